// How the launcher shows a message on screen when it cannot start the viewer: a reader who
// started the output from a file manager never sees stderr.
#pragma once

#include <string>

namespace pagora::laufzeit {

// Shows `text` under `titel` on the desktop, trying in turn: the desktop's notification service
// over the session bus (spoken to directly, no library needed), then the dialog programs zenity,
// kdialog and xmessage. Does nothing without DISPLAY or WAYLAND_DISPLAY. Returns how it was
// shown ("dbus", "zenity", "kdialog", "xmessage") or empty when none of them could.
std::string aufDemBildschirmZeigen(const std::string& titel, const std::string& text);

// Sends the notification over the session bus at `adresse` (a D-Bus address such as
// "unix:path=/run/user/1000/bus"); true when the service answered it.
bool dbusBenachrichtigen(const std::string& adresse, const std::string& titel, const std::string& text);

}  // namespace pagora::laufzeit
