// Single-entry zip archives in memory: the storage form of every container member.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pagora {

// The one entry name of every member archive.
inline constexpr std::string_view kEintragName = "...jw1qik.";
// Deflate level of member archives.
inline constexpr int kPackStufe = 6;

// Opens one archive through libzip once per process, before anything else does. libzip 1.7
// fills two static capability masks on its first zip_open_from_source without a lock: a thread
// that sees the first filled and the second not yet takes a writable source for read-only
// ("Read-only archive"). Every function here that opens an archive calls this first; call it
// before starting threads that use libzip directly. Cheap after the first call.
void libzipVorbereiten();

// Packs `content` into a zip archive with the single entry "...jw1qik.", deflate level 6, and a
// fixed time stamp (1 January 1980, 00:00), so equal content gives equal bytes.
// Throws ZipFailure when libzip fails.
std::string mitgliedPacken(std::string_view content);

// The same archive with its frame made by libzip (mitgliedPacken writes the frame itself and
// leaves libzip only archives of 4 GB and more); the tests hold the two to the same bytes.
std::string mitgliedPackenLibzip(std::string_view content);

// Extracts the entry "...jw1qik." of the archive `archive`. Throws ZipFailure when the archive
// is damaged, DefectFailure when it lacks that entry. The result's allocation is bounded by what the archive can
// really inflate to, not by the size it declares.
std::string Entpacken(std::string_view archive);

// For an archive of the one shape the builder writes (one entry "...jw1qik.", no zip64, no
// encryption): the size its entry declares and, with `ganz`, the check that its data inflates
// to exactly that size with the declared CRC-32 (ZipFailure when not), as MitgliedStrom's
// bisZumEnde checks it, without opening the archive through libzip. Nothing for any other shape
// and, with `ganz`, for entries over 1 MB (the caller then takes MitgliedStrom, which checks in
// bounded memory and also names what is wrong).
std::optional<std::uint64_t> einfachPruefen(std::string_view archiv, bool ganz);

}  // namespace pagora
