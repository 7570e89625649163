// Tool windows without border icons.
#include "werkzeug_fenster.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pagora {

namespace {

// The Motif window-manager hints as X11 window managers read them (MwmUtil.h).
struct MotifHinweise {
  // The five fields are written to the window as five 32-bit items straight from this struct, so
  // their order and width must stay as they are or the window manager reads other values.
  std::uint32_t flags;
  std::uint32_t functions;
  std::uint32_t decorations;
  std::int32_t inputMode;
  std::uint32_t status;
};
// The flags word says which of the later fields count: here functions and decorations, so
// inputMode and status are left at zero.
constexpr std::uint32_t kMwmHintsFunctions = 1u << 0;
constexpr std::uint32_t kMwmHintsDecorations = 1u << 1;
// Moving is the only function allowed, and border and title the only decorations asked for, so the
// manager has no reason to offer minimize, maximize or close.
constexpr std::uint32_t kMwmFuncMove = 1u << 2;
constexpr std::uint32_t kMwmDecorBorder = 1u << 1;
constexpr std::uint32_t kMwmDecorTitle = 1u << 3;

void nurVerschiebenErlauben(QWidget* fenster) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Off X11, or before the widget has a native window, this does nothing; the show filter gives it
  // another chance each time.
  if (x11 == nullptr || x11->connection() == nullptr || fenster->windowHandle() == nullptr) return;
  xcb_connection_t* verbindung = x11->connection();
  const char name[] = "_MOTIF_WM_HINTS";
  // This waits for the server's reply; a failed lookup gives null and the hints are skipped.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      verbindung, xcb_intern_atom(verbindung, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  if (atom == nullptr) return;
  const MotifHinweise hinweise{kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove,
                               kMwmDecorBorder | kMwmDecorTitle, 0, 0};
  // Replace mode overwrites whatever hints Qt wrote when it mapped the window.
  xcb_change_property(verbindung, XCB_PROP_MODE_REPLACE,
                      static_cast<xcb_window_t>(fenster->windowHandle()->winId()), atom->atom,
                      atom->atom, 32, 5, &hinweise);
  xcb_flush(verbindung);
  std::free(atom);
}

// Sets the hints each time the window is shown: Qt writes its own when it maps the window.
class BeimZeigen : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override {
    // Returning false lets the Show event go on to the widget as usual.
    if (ereignis->type() == QEvent::Show) nurVerschiebenErlauben(static_cast<QWidget*>(objekt));
    return false;
  }
};

}  // namespace

void werkzeugFensterOhneKnoepfe(QWidget* fenster) {
  fenster->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The filter is a child of the window, so it is deleted with it.
  fenster->installEventFilter(new BeimZeigen(fenster));
}

}  // namespace pagora
