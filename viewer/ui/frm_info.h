// The About window: "created with" Pagora and the publisher's contact lines.
#pragma once

#include <QDialog>
#include <QPoint>

#include "frm_viewer.h"

class QLabel;

namespace pagora {

class Sprache;

// Publisher's contact lines (the mail and web addresses are viewer texts 49 and 50).
inline constexpr const char* kHerausgeberName = "Pagora Software";
inline constexpr const char* kHerausgeberAnschrift = "Lindenweg 12, 20095 Hamburg";

// TfrmInfo: fixed size, centred on the screen, modal. With external links allowed the mail and
// web lines are links handed to `shell`; otherwise plain text. Dragging anywhere moves it; OK or
// Enter closes it.
class TfrmInfo : public QDialog {
  Q_OBJECT

 public:
  TfrmInfo(const Sprache& sprache, bool externeLinks, ShellOeffner shell, QWidget* besitzer);

  QLabel* lblMail() const noexcept { return m_lblMail; }
  QLabel* lblWeb() const noexcept { return m_lblWeb; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* objekt, QEvent* event) override;

 private:
  QLabel* adresse(const QString& text, const QUrl& ziel);

  bool m_externeLinks;
  ShellOeffner m_shell;
  QLabel* m_lblMail = nullptr;
  QLabel* m_lblWeb = nullptr;
  QPoint m_griff;
};

}  // namespace pagora
