// Web outputs: the browser reader beside its container (a web folder) or around it (one HTML file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pagora {

// The two output kinds of the project's AusgabedateiArt that a web browser reads.
inline constexpr char kAusgabeWebOrdner = '3';  // a folder: index.html, the reader's files, the container
inline constexpr char kAusgabeEineHtml = '4';   // one HTML file holding reader and container

// Editor texts of the two kinds and of a container too large for one HTML file.
inline constexpr int kTextWebOrdner = 260;
inline constexpr int kTextEineHtml = 261;
inline constexpr int kTextEineHtmlZuGross = 262;

// The largest container one HTML file takes. Base64 makes it a third larger, and the browser
// holds the page's text, its decoded bytes and the parsed document at once: above this size,
// opening by double-click takes seconds and hundreds of megabytes (bench/web_reader_bench.sh).
inline constexpr std::uint64_t kEineHtmlGrenzeBytes = std::uint64_t{64} << 20;

// Whether `ausgabedateiArt` is one of the two web kinds.
bool webAusgabe(const std::string& ausgabedateiArt);

// The reader's files beside the running program (web/), as the builder finds them.
std::filesystem::path leserOrdnerStandard();

// Where the builder writes the container of a web output `ausgabe`: inside the folder under the
// folder's own name (web folder), or beside the HTML file as a part file that the finished
// output replaces (one HTML file).
std::filesystem::path webContainerPfad(char art, const std::filesystem::path& ausgabe);

// The name of the container in a web folder: the folder's name with every character outside
// A-Z, a-z, 0-9, ".", "_" and "-" made "_" (so that it stands in an address as it is), ".pgx".
std::string webContainerName(const std::filesystem::path& ordner);

// The reader's index page for a web folder whose container is `containerName`.
std::string webIndexSeite(const std::filesystem::path& leserOrdner, const std::string& containerName);

// One HTML file: the reader's page with its style sheet, its modules (one after another, without
// their imports) and the container (Base64) inside. `name` is the container's name the reader
// shows in its reports. Throws IoFailure when a reader file cannot be read.
std::string eineHtmlDatei(const std::filesystem::path& leserOrdner, std::string_view container,
                          const std::string& name);

// Finishes a web output after its container was written to webContainerPfad: copies the reader's
// files into the folder and writes its index page, or writes the one HTML file and removes the
// part file. Every file is written under a temporary name and renamed when complete. Throws
// IoFailure (writing; EFBIG with `zuGrossText` when the container exceeds
// kEineHtmlGrenzeBytes, the part file then removed).
void webAusgabeFertigstellen(char art, const std::filesystem::path& ausgabe,
                             const std::filesystem::path& leserOrdner, const std::string& zuGrossText);

}  // namespace pagora
