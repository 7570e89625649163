// Packing one member for the output builder: pages and small files in memory, large files streamed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ganze_datei.h"

namespace pagora {

// Thrown by the packers when the build was stopped while they ran.
struct PackenAbgebrochen {};

// One packed member: either `archiv` in memory with its `pruefsumme`, or (large files) the
// temporary archive file `archivDatei` (removed when the last holder lets go), whose checksum
// the writer sums while copying it.
struct GepacktesMitglied {
  std::string archiv;
  std::string pruefsumme;
  std::shared_ptr<TempDatei> archivDatei;
};

// Packs a page text (`Packen`). Throws OrtsFehler with location 1 when packing fails.
GepacktesMitglied seitePacken(std::string text);

// Packs the file `pfad` (`DateiSchreiben`'s reading and `Packen`): in memory when it holds at
// most `schwelleBytes`, otherwise streamed into a new temporary archive file ".pagora-m-…" (a
// TempDatei) in `tempOrdner`, the output's folder. The file is opened without blocking and
// must be a regular file. Throws OrtsFehler:
// location 5 with IoFailure when the file cannot be read (EISDIR for a folder) or the temporary
// archive cannot be written, location 1 when packing fails; PackenAbgebrochen when `abgebrochen`
// answers true between two blocks of a streamed file. Leaves no temporary file behind on failure.
GepacktesMitglied dateiPacken(const std::string& pfad, std::uint64_t schwelleBytes,
                              const std::string& tempOrdner, const std::function<bool()>& abgebrochen);

// Streams the content of the open file `fd` (`groesseBytes` long) into a single-entry member
// archive written to the open, empty file `zielFd` (named `ziel` in reports), deflated by zlib at the same level as mitgliedPacken (which
// needs the whole content in memory); the framing is the same, the deflate data may differ. The
// result depends only on the content. Throws IoFailure (reading `fd`, writing `ziel`, or the file
// changed its size), ZipFailure, PackenAbgebrochen.
void mitgliedPackenStrom(int fd, std::uint64_t groesseBytes, int zielFd, const std::string& ziel,
                         const std::function<bool()>& abgebrochen);

}  // namespace pagora
