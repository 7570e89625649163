// Pages' own scripts in the page view, and the reader's own actions.
#include "seiten_skripte.h"

#include <QChildEvent>
#include <QEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWidget>

namespace pagora {

namespace {

const QString kWaechterName = QStringLiteral("pagora-kopierschutz");

// Runs before any script of the page in every frame. The listeners sit on the window in the
// capture phase, so they come first; the page has no reference to remove them. A cancelled copy
// with nothing set puts nothing of the page on the clipboard.
const char* const kKopierschutz = R"JS(
(function () {
  var halt = function (e) { e.stopImmediatePropagation(); e.preventDefault(); };
  window.addEventListener('copy', halt, true);
  window.addEventListener('cut', halt, true);
  try { Object.defineProperty(Navigator.prototype, 'clipboard', { get: function () { return undefined; } }); } catch (e) {}
})();
)JS";

}  // namespace

void seitenSkripteEinrichten(QWebEnginePage* seite, bool erlaubt, bool kopierenGesperrt) {
  QWebEngineSettings* s = seite->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, erlaubt);
  // Scripts that use storage fail without it; the profile keeps it in memory for the run only.
  s->setAttribute(QWebEngineSettings::LocalStorageEnabled, erlaubt);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
  QWebEngineScriptCollection& skripte = seite->scripts();
  for (const QWebEngineScript& alt : skripte.find(kWaechterName)) skripte.remove(alt);
  if (erlaubt && kopierenGesperrt) {
    QWebEngineScript waechter;
    waechter.setName(kWaechterName);
    waechter.setSourceCode(QString::fromLatin1(kKopierschutz));
    waechter.setInjectionPoint(QWebEngineScript::DocumentCreation);
    waechter.setWorldId(QWebEngineScript::MainWorld);
    waechter.setRunsOnSubFrames(true);
    skripte.insert(waechter);
  }
}

LeserHandlung::LeserHandlung(QWidget* ansicht) : QObject(ansicht) { beobachten(ansicht); }

bool LeserHandlung::kuerzlich() const {
  return m_letzte.isValid() && m_letzte.elapsed() <= kLeserHandlungMs;
}

void LeserHandlung::beobachten(QObject* objekt) {
  objekt->installEventFilter(this);
  for (QObject* kind : objekt->children()) {
    if (kind->isWidgetType()) beobachten(kind);
  }
}

bool LeserHandlung::eventFilter(QObject* objekt, QEvent* ereignis) {
  switch (ereignis->type()) {
    case QEvent::ChildAdded: {
      QObject* kind = static_cast<QChildEvent*>(ereignis)->child();
      if (kind != nullptr && kind->isWidgetType()) beobachten(kind);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchEnd:
      m_letzte.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(objekt, ereignis);
}

}  // namespace pagora
