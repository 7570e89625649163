// The main window's preview: a web view that shows the project's start page straight from disk.
#pragma once

#include <QUrl>
#include <QWebEngineView>

#include <functional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QWebEngineProfile;

namespace pagora {

class LeserHandlung;

// Pages of the site are followed inside the view, everything else goes to the desktop by the
// preview's link rules (vorschau_regeln.h). Page scripts run only when the project lets them,
// and then reach the desktop only after the author's own click or key; nothing is loaded from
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
  // Clears the history and shows `html`, the first-start page; zeigtWillkommen() tells until
  // anything else is shown.
  void willkommenZeigen(const QString& html);
  bool zeigtWillkommen() const { return m_willkommen; }

  // The project's "pages may run their own scripts": takes effect with the next page shown.
  void skripteErlauben(bool erlaubt);
  bool skripteErlaubt() const { return m_skripte; }

  // Back and forward within the last kVerlaufEintraege entries of the history.
  bool kannZurueck() const;
  bool kannVorwaerts() const;
  void zurueck();
  void vorwaerts();

 signals:
  // The view's history changed: back and forward may have become possible or impossible.
  void verlaufGeaendert();
  // Local files were dropped onto the view.
  void dateienAbgelegt(const QList<QUrl>& dateien);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool navigation(const QUrl& url, int art, bool hauptFrame);
  void inhaltZeigen(const QString& html, bool willkommen);

  std::function<bool(const QUrl&)> m_shell;
  QWebEngineProfile* m_profile;
  // The page whose finished load replaces the history ("data:" for the empty page).
  QUrl m_verlaufLeerenBei;
  bool m_willkommen = false;
  bool m_skripte = false;
  LeserHandlung* m_leserHandlung = nullptr;
};

// Entries the preview's history keeps.
inline constexpr int kVerlaufEintraege = 10;

}  // namespace pagora
