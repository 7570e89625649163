// The fonts of a page view: as a plain web view on this desktop shows pages.
#pragma once

class QWebEngineSettings;

namespace pagora {

// Gives `einstellungen` the engine's own font families, which it resolves through fontconfig
// as a plain web view does: the generic serif, sans-serif and monospace families, and the
// families that fontconfig maps names such as Arial, Helvetica, Times New Roman and Courier
// New to. Literal names such as "sans-serif" would not be resolved and would show as serif.
// Families set before are undone. The viewer and the editor's preview both call it.
void seitenSchriftenWieImBrowser(QWebEngineSettings* einstellungen);

}  // namespace pagora
