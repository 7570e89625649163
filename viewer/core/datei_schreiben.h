// The one way the viewer writes a file that a reader asked for: a download saved or opened, a
// picture saved.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

namespace pagora {

// Hands a file's bytes over in blocks to `schreiben` (which answers false when a block could not
// be written; the filler then answers false at once). May throw (damage found on the way).
using DateiFueller = std::function<bool(const std::function<bool(std::string_view)>& schreiben)>;

// Writes the bytes of `fuellen` as the file `ziel`. A regular file (or none yet) is written
// beside the target and takes its name only when complete, so a full disk, a refused folder or
// damage found on the way leaves neither a half file nor a damaged older one; a symbolic link is
// written through to its target; a device or pipe there is written into, never replaced; a folder
// is refused. Answers false when writing failed. What `fuellen` throws passes on, after the
// unfinished file is gone.
bool dateiSchreiben(const QString& ziel, const DateiFueller& fuellen);

// A filler of bytes held in memory.
DateiFueller ausSpeicher(std::string_view daten);

}  // namespace pagora
