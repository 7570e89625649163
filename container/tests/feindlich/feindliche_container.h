// Crafted hostile inputs for tests and measurements: decompression bombs, archives whose
// declared sizes or CRC lie, pages that frame themselves, a page with a million links.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pagora::feindlich {

// A single-entry member archive ("...jw1qik.") whose entry inflates to `groesse` zero bytes
// (a multiple of 1 MiB), with the correct CRC-32: a few kilobytes per megabyte, made in well
// under a second even for gigabytes.
std::string bombenArchiv(std::uint64_t groesse);

// A member archive of `inhalt` whose local and central headers declare `groesse` as the
// entry's size.
std::string archivMitGroesse(std::string_view inhalt, std::uint32_t groesse);

// A member archive of `inhalt` whose headers carry a wrong CRC-32.
std::string archivMitFalscherCrc(std::string_view inhalt);

// A .pgx whose start page shows a picture member that inflates to `groesse` zero bytes.
void bombenContainer(const std::filesystem::path& ziel, std::uint64_t groesse);

// A .pgx whose start page frames itself through ever-new addresses ("a/?2" and "b/?2").
void selbstRahmenContainer(const std::filesystem::path& ziel);

// A .pgx whose two pages frame each other through ever-new addresses ("a/?3", "b/?2").
void paarRahmenContainer(const std::filesystem::path& ziel);

// A page of `anzahl` links to the container's second page, as a documentation index would hold.
std::string linkSeite(std::size_t anzahl);

// A .pgx whose start page is linkSeite(anzahl).
void linkContainer(const std::filesystem::path& ziel, std::size_t anzahl);

}  // namespace pagora::feindlich
