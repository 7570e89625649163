// The main window's preview: a web view that shows the project's start page straight from disk.
#pragma once

#include <QUrl>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;

namespace pagora {

// Pages of the site are followed inside the view, everything else goes to the desktop by the
// preview's link rules (vorschau_regeln.h). Page scripts never run and nothing is loaded from
// the network: only files and inline data reach the view.
class Vorschau : public QWebEngineView {
  Q_OBJECT

 public:
  // `shell` opens an address with the desktop's default program.
  Vorschau(std::function<bool(const QUrl&)> shell, QWidget* parent = nullptr);
  ~Vorschau() override;

  // Clears the history, then shows the file at `pfad` (an empty view when `pfad` is empty or
  // names no file).
  void dateiZeigen(const QString& pfad);
  // Clears the history and shows an empty page.
  void leeren();

  bool kannZurueck() const;
  bool kannVorwaerts() const;

 signals:
  // The view's history changed: back and forward may have become possible or impossible.
  void verlaufGeaendert();

 private:
  bool navigation(const QUrl& url, int art, bool hauptFrame);

  std::function<bool(const QUrl&)> m_shell;
  QWebEngineProfile* m_profile;
  // The page whose finished load replaces the history ("data:" for the empty page).
  QUrl m_verlaufLeerenBei;
  // Back and forward as last reported.
  bool m_zurueck = false;
  bool m_vorwaerts = false;
};

}  // namespace pagora
