// The launcher's work on the runtime: find it in the own file, unpack it once into the cache.
#pragma once

#include <cstdint>
#include <string>

#include "laufzeit_format.h"

namespace pagora::laufzeit {

// The runtime archive of an opened portable output.
struct Laufzeit {
  std::string datei;           // the output's path
  int fd = -1;                 // open on `datei`, close-on-exec
  std::uint64_t archivStart = 0;
  Kopf kopf;
};

// Opens `datei` and finds the header and archive behind the launcher. False, with a message
// for the reader in `fehler`, when the file cannot be read, holds no runtime or is cut short.
bool laufzeitFinden(const std::string& datei, Laufzeit& laufzeit, std::string& fehler);

// True when `ordner` holds a complete unpacked runtime with the hash `hash`: its marker names
// that hash and every file it lists has its size.
bool ordnerGueltig(const std::string& ordner, const std::string& hash);

// Makes sure `basis`/runtime-<hash> holds the runtime, unpacking it when it does not: under a
// lock (concurrent starts unpack once), into a temporary folder that takes the name only when
// complete and checked (the archive's hash, every size, the stream's end), replacing a damaged
// or foreign folder. Sets `ordner`; false with a message for the reader in `fehler`.
bool laufzeitBereitstellen(const Laufzeit& laufzeit, const std::string& basis, std::string& ordner,
                           std::string& fehler);

}  // namespace pagora::laufzeit
