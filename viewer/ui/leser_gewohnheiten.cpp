// Readers' habits in the page view: history keys and buttons, zoom, a harmless F5.
#include "leser_gewohnheiten.h"

#include <QAction>
#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWidget>

#include <array>
#include <cmath>

#include "frm_laden.h"

namespace pagora {

namespace {

// The ladder must stay in ascending order, because zoomSchritt scans it forwards to step up and
// backwards to step down.
constexpr std::array<double, 17> kZoomStufen = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                                1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};
// Tolerance for factors that are not exact: a stored 1.0005 still counts as the step 1.0, so
// stepping up gives 1.1 and not 1.0 again.
constexpr double kGleich = 0.001;

}  // namespace

// The bundled pictures are loaded before the lookup, so the resource path exists as a fallback
// when the theme has no icon of that name.
QIcon knopfBild(const QString& name) {
  viewerBilderLaden();
  return QIcon::fromTheme(name, QIcon(QStringLiteral(":/pagorun/icons/") + name + QStringLiteral(".svg")));
}

// Any `richtung` that is not positive steps down. For example, 1.0 up gives 1.1, 1.0 down gives
// 0.9, and 0.6 down gives 0.5. Beyond either end of the ladder, the result is that end.
double zoomSchritt(double faktor, int richtung) {
  if (richtung > 0) {
    for (const double stufe : kZoomStufen) {
      if (stufe > faktor + kGleich) return stufe;
    }
    return kZoomStufen.back();
  }
  for (auto it = kZoomStufen.rbegin(); it != kZoomStufen.rend(); ++it) {
    if (*it < faktor - kGleich) return *it;
  }
  return kZoomStufen.front();
}

LeserGewohnheiten::LeserGewohnheiten(QWidget* fenster, QWebEngineView* ansicht,
                                     std::function<void()> zurueck, std::function<void()> vorwaerts)
    : QObject(fenster), m_ansicht(ansicht), m_zurueck(std::move(zurueck)),
      m_vorwaerts(std::move(vorwaerts)) {
  // WindowShortcut lets the keys work wherever the focus is in the window. The actions belong to
  // `fenster`, and the lambda is only used inside this constructor.
  const auto aktion = [&](const QList<QKeySequence>& tasten, std::function<void()> tun) {
    auto* a = new QAction(fenster);
    a->setShortcuts(tasten);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, std::move(tun));
    fenster->addAction(a);
  };
  aktion({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}, [this] { m_zurueck(); });
  aktion({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)},
         [this] { m_vorwaerts(); });
  aktion({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), QKeySequence(Qt::Key_ZoomIn)},
         [this] { zoomen(1); });
  aktion({QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::Key_ZoomOut)},
         [this] { zoomen(-1); });
  aktion({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { m_ansicht->setZoomFactor(1.0); });
  // Taken here, so that neither the page nor the engine reloads anything.
  aktion({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R),
          QKeySequence(Qt::CTRL | Qt::Key_F5), QKeySequence(Qt::SHIFT | Qt::Key_F5)},
         [] {});
  // Only the widgets present now are covered here; the engine's later child widgets are picked up
  // through ChildAdded.
  beobachten(ansicht);
}

// Recurses through widget children only, so every nested widget that can receive input passes
// through this filter.
void LeserGewohnheiten::beobachten(QObject* objekt) {
  objekt->installEventFilter(this);
  for (QObject* kind : objekt->children()) {
    if (kind->isWidgetType()) beobachten(kind);
  }
}

void LeserGewohnheiten::zoomen(int richtung) {
  m_ansicht->setZoomFactor(zoomSchritt(m_ansicht->zoomFactor(), richtung));
}

bool LeserGewohnheiten::eventFilter(QObject* objekt, QEvent* ereignis) {
  switch (ereignis->type()) {
    case QEvent::ChildAdded: {
      // The engine puts its drawing widget into the view once a page exists.
      QObject* kind = static_cast<QChildEvent*>(ereignis)->child();
      if (kind->isWidgetType()) beobachten(kind);
      break;
    }
    // Release and double-click of the back and forward buttons are swallowed too, so the engine
    // never acts on them; only the press steps the history.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* maus = static_cast<QMouseEvent*>(ereignis);
      if (maus->button() == Qt::BackButton || maus->button() == Qt::ForwardButton) {
        if (ereignis->type() == QEvent::MouseButtonPress) {
          if (maus->button() == Qt::BackButton) {
            m_zurueck();
          } else {
            m_vorwaerts();
          }
        }
        return true;
      }
      break;
    }
    case QEvent::Wheel: {
      const auto* rad = static_cast<QWheelEvent*>(ereignis);
      // Each event gives one step whatever the size of its delta. A horizontal-only wheel event (y
      // 0) is swallowed without zooming.
      if (rad->modifiers() & Qt::ControlModifier) {
        const int delta = rad->angleDelta().y();
        if (delta != 0) zoomen(delta > 0 ? 1 : -1);
        return true;
      }
      break;
    }
    case QEvent::ShortcutOverride: {
      // The engine would take these keys for itself before the window's shortcuts see them.
      auto* taste = static_cast<QKeyEvent*>(ereignis);
      const QKeyCombination k = taste->keyCombination();
      // Without the keypad bit, the numeric keypad's plus and minus match like the main keys.
      const Qt::KeyboardModifiers m = k.keyboardModifiers() & ~Qt::KeypadModifier;
      const Qt::Key key = k.key();
      // Control only has to be present, so Ctrl+Shift+plus counts as ours; for the Alt keys it
      // must be the only modifier, so Alt+Shift+Left stays with the engine.
      const bool unsere =
          ((m == Qt::AltModifier) && (key == Qt::Key_Left || key == Qt::Key_Right)) ||
          ((m & Qt::ControlModifier) &&
           (key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Equal || key == Qt::Key_0 ||
            key == Qt::Key_R)) ||
          key == Qt::Key_F5;
      if (unsere) {
        // Ignoring the override tells Qt to offer the key to the window's shortcuts instead of the
        // engine.
        taste->ignore();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(objekt, ereignis);
}

}  // namespace pagora
