// The fonts of a page view: the engine's own, resolved through fontconfig.
#include "seiten_schriften.h"

#include <QWebEngineSettings>

namespace pagora {

void seitenSchriftenWieImBrowser(QWebEngineSettings* einstellungen) {
  for (const auto familie : {QWebEngineSettings::StandardFont, QWebEngineSettings::FixedFont,
                             QWebEngineSettings::SerifFont, QWebEngineSettings::SansSerifFont,
                             QWebEngineSettings::CursiveFont, QWebEngineSettings::FantasyFont,
                             QWebEngineSettings::PictographFont}) {
    einstellungen->resetFontFamily(familie);
  }
}

}  // namespace pagora
