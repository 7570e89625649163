// Tool windows without border icons (the password and download windows).
#pragma once

class QWidget;

namespace pagora {

// Makes `fenster` a tool window with a title and no border icons: no minimize, maximize or close
// button. Qt's flags alone only ask the window manager for fewer decorations, which most of them
// ignore; on X11 the window's Motif hints also allow nothing but moving it, so that the manager
// offers no buttons. Call before the window is first shown.
void werkzeugFensterOhneKnoepfe(QWidget* fenster);

}  // namespace pagora
