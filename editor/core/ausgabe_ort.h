// Where an output goes: the folder proposed for a new project's output, the projects folder the
// file dialogs start in, and an output folder that does not exist yet.
#pragma once

#include <optional>
#include <string>

namespace pagora {

// Whether outputs may be proposed inside `ordner`: an existing folder outside the system's own
// trees (/usr, /opt, /etc, /var, /boot, /bin, /sbin, /lib*, /snap, /proc, /sys, /dev, /run),
// owned by the running user, with its owner's write permission, and writable now. A read-only
// folder counts as read-only for root too, although root could write into it.
bool ordnerDesAutors(const std::string& ordner);

// The projects folder: `letzterOrdner` (the folder last used in a project dialog) when it is an
// existing folder, else `heimOrdner`.
std::string projekteOrdner(const std::string& letzterOrdner, const std::string& heimOrdner);

// The proposed output for the start page `startdatei`, still with the start page's extension
// (the output-kind rule replaces it): beside the start page when its folder is the author's
// (ordnerDesAutors), else the start page's name in `projekteOrdner`.
std::string ausgabeVorschlag(const std::string& startdatei, const std::string& projekteOrdner);

// The folder of `ausgabedatei` when it does not exist (to offer creating it); nothing when it
// exists or the path has no folder part.
std::optional<std::string> fehlenderAusgabeOrdner(const std::string& ausgabedatei);

// Creates `ordner` with every missing parent; 0, or the errno of the step that failed.
int ordnerAnlegen(const std::string& ordner);

}  // namespace pagora
