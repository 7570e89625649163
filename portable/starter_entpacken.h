// The launcher's work on the runtime: find it in the own file, unpack it once into the cache,
// and trust what the cache holds only after checking it.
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

  // Where the container begins: right after the archive and its line feed.
  std::uint64_t containerStart() const { return archivStart + kopf.archivBytes + 1; }
};

// Opens `datei` and finds the header and archive behind the launcher, and the container's marker
// right after them. False, with a message for the reader in `fehler`, when the file cannot be
// read, holds no runtime, or is cut short anywhere before the container's marker.
bool laufzeitFinden(const std::string& datei, Laufzeit& laufzeit, std::string& fehler);

// True when the folder open at `ordnerFd` holds exactly the runtime of `kopf` and only its
// reader could have put it there: the folder, every folder in it and every file belong to this
// process's user and cannot be changed by others, nothing is a symbolic link, the marker's
// entry list is the one the header names, no entry is missing or extra, and every file has its
// size, its mode and the hash of its content.
bool ordnerGueltig(int ordnerFd, const Kopf& kopf);

// The runtime ready to run: its folder's path and a descriptor open on it.
struct Bereit {
  std::string ordner;
  int fd = -1;
};

// Makes sure `cache`/pagora/runtime-<hash> holds the runtime, unpacking it when it does not:
// under a lock (concurrent starts unpack once), into a temporary folder that takes the name only
// when complete and checked (the archive's hash, every size, the stream's end), replacing a
// damaged or foreign folder. The cache base `cache`/pagora must be a folder of this user that
// nobody else can change and no symbolic link, on a file system that lets programs run; every
// file is made and opened below it through descriptors, never through a symbolic link. False
// with a message for the reader in `fehler`.
bool laufzeitBereitstellen(const Laufzeit& laufzeit, const std::string& cache, Bereit& bereit,
                           std::string& fehler);

}  // namespace pagora::laufzeit
