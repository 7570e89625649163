// Web outputs: the reader's files copied beside the container, or everything in one HTML file.
#include "web_ausgabe.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "failure.h"

namespace pagora {

namespace {

// Reads the whole file as bytes, in binary mode so line ends are not translated; when opening
// fails the error is errno, or ENOENT where errno holds nothing.
std::string dateiLesen(const std::filesystem::path& pfad) {
  std::ifstream ein(pfad, std::ios::binary);
  if (!ein) throw IoFailure::beimLesen(errno != 0 ? errno : ENOENT, pfad.string());
  std::ostringstream inhalt;
  inhalt << ein.rdbuf();
  return inhalt.str();
}

// Writes `inhalt` under a temporary name beside `ziel` and renames it to `ziel`.
void dateiSchreiben(const std::filesystem::path& ziel, std::string_view inhalt) {
  // The temporary name is the full target name plus ".part", so "index.html" is first written as
  // "index.html.part" in the same folder and then renamed.
  std::filesystem::path teil = ziel;
  teil += ".part";
  {
    // The inner block closes the stream before the rename, so all content is written under the
    // temporary name first.
    std::ofstream aus(teil, std::ios::binary | std::ios::trunc);
    if (!aus) throw IoFailure::fromErrno(errno != 0 ? errno : EACCES, teil.string());
    aus.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
    aus.flush();
    // A failed write removes the partial ".part" file; errno is saved before the remove can change
    // it, with EIO when it is zero.
    if (!aus) {
      const int fehler = errno != 0 ? errno : EIO;
      std::error_code ec;
      std::filesystem::remove(teil, ec);
      throw IoFailure::fromErrno(fehler, teil.string());
    }
  }
  // std::filesystem::rename replaces an existing target, so a previous output is replaced only
  // once the new content is complete.
  std::error_code ec;
  std::filesystem::rename(teil, ziel, ec);
  if (ec) {
    std::filesystem::remove(teil, ec);
    throw IoFailure::fromErrno(ec.value(), ziel.string());
  }
}

// The modules of the reader, in the order module.txt gives.
std::vector<std::string> module(const std::filesystem::path& leserOrdner) {
  // Each remaining line is a file name relative to the reader's folder; the order matters because
  // eineHtmlDatei joins the modules one after another into one script.
  std::istringstream liste(dateiLesen(leserOrdner / "module.txt"));
  std::vector<std::string> namen;
  for (std::string zeile; std::getline(liste, zeile);) {
    if (!zeile.empty() && zeile.front() != '#') namen.push_back(zeile);
  }
  return namen;
}

// A module's text without its import statements, its "export { … }" lines and the word "export"
// in front of declarations: in one script, every module's names are already in scope.
std::string ohneImporte(const std::string& text) {
  std::istringstream ein(text);
  std::string aus;
  bool imImport = false;
  for (std::string zeile; std::getline(ein, zeile);) {
    // An import may span lines: a line without ";" keeps imImport set, so "import {", "  a," and
    // "} from './x.js';" are all dropped, the last because it holds the ";".
    if (imImport || zeile.rfind("import ", 0) == 0) {
      imImport = zeile.find(';') == std::string::npos;
      continue;
    }
    if (zeile.rfind("export {", 0) == 0) continue;
    // "export function f()" becomes "function f()": seven characters, the word and its blank.
    if (zeile.rfind("export ", 0) == 0) zeile.erase(0, 7);
    aus += zeile;
    aus += '\n';
  }
  return aus;
}

// Only the first occurrence of `alt` is replaced; a missing marker throws instead of yielding a
// page without its style, code or container.
std::string ersetzen(std::string text, std::string_view alt, std::string_view neu) {
  const std::size_t pos = text.find(alt);
  if (pos == std::string::npos) throw Failure("the reader's page lacks " + std::string(alt));
  return text.replace(pos, alt.size(), neu);
}

// `text` for an HTML attribute value in double quotes.
std::string attributWert(std::string_view text) {
  std::string aus;
  for (const char c : text) {
    switch (c) {
      case '&': aus += "&amp;"; break;
      case '"': aus += "&quot;"; break;
      case '<': aus += "&lt;"; break;
      default: aus += c;
    }
  }
  return aus;
}

std::string base64(std::string_view bytes) {
  static constexpr char kZeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string aus;
  // Four characters per started group of three bytes, one line break per 57 bytes, and two more:
  // for 100 bytes 136 + 1 + 2 = 139.
  aus.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 2);
  std::size_t i = 0;
  std::size_t zeile = 0;
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  // Each full group of three bytes gives 24 bits, split into four 6-bit indices into kZeichen.
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
    aus += kZeichen[v >> 18];
    aus += kZeichen[(v >> 12) & 63];
    aus += kZeichen[(v >> 6) & 63];
    aus += kZeichen[v & 63];
    // Lines of 76 characters: editors and mail programs handle the file.
    if (++zeile == 19) {
      aus += '\n';
      zeile = 0;
    }
  }
  // One or two bytes are left: two give three characters and "=", one gives two characters and
  // "==".
  if (i < bytes.size()) {
    std::uint32_t v = b(i) << 16;
    if (i + 1 < bytes.size()) v |= b(i + 1) << 8;
    aus += kZeichen[v >> 18];
    aus += kZeichen[(v >> 12) & 63];
    aus += i + 1 < bytes.size() ? kZeichen[(v >> 6) & 63] : '=';
    aus += '=';
  }
  return aus;
}

}  // namespace

bool webAusgabe(const std::string& art) {
  // Both constants are compared as one-character strings, so a longer string beginning with '3' or
  // '4' does not count.
  return art == std::string(1, kAusgabeWebOrdner) || art == std::string(1, kAusgabeEineHtml);
}

std::filesystem::path leserOrdnerStandard() {
  std::error_code ec;
  const std::filesystem::path selbst = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, the current directory is used; should that fail too,
  // current_path yields an empty path and the result is the relative "web".
  return (ec ? std::filesystem::current_path(ec) : selbst.parent_path()) / "web";
}

std::string webContainerName(const std::filesystem::path& ordner) {
  std::string name = ordner.filename().string();
  // A path ending in a separator, such as "/out/site/", has an empty file name, so the last
  // folder's name ("site") is taken.
  if (name.empty()) name = ordner.parent_path().filename().string();
  // Each byte outside the set is replaced on its own: "Meine Seite" becomes "Meine_Seite", and a
  // two-byte UTF-8 letter becomes "__".
  for (char& c : name) {
    const bool gut = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
    if (!gut) c = '_';
  }
  // "site" goes in front of an empty name or one beginning with ".": ".x" gives "site.x.pgx".
  if (name.empty() || name.front() == '.') name.insert(0, "site");
  return name + ".pgx";
}

std::filesystem::path webContainerPfad(char art, const std::filesystem::path& ausgabe) {
  if (art == kAusgabeWebOrdner) return ausgabe / webContainerName(ausgabe);
  std::filesystem::path teil = ausgabe;
  // "out/buch.html" gives "out/buch.html.pgx.part", which webAusgabeFertigstellen reads into the
  // page and removes.
  teil += ".pgx.part";
  return teil;
}

std::string webIndexSeite(const std::filesystem::path& leserOrdner, const std::string& containerName) {
  return ersetzen(dateiLesen(leserOrdner / "index.html"), "data-container=\"\"",
                  "data-container=\"" + attributWert(containerName) + "\"");
}

std::string eineHtmlDatei(const std::filesystem::path& leserOrdner, std::string_view container,
                          const std::string& name) {
  // This line is part of the script "pgx-code" itself: where `document` exists, it turns that
  // script's own text into a Blob URL in globalThis.pgxArbeiterUrl; elsewhere it does nothing.
  std::string code =
      "if (typeof document !== 'undefined') globalThis.pgxArbeiterUrl = URL.createObjectURL(new Blob("
      "[document.getElementById('pgx-code').textContent], { type: 'text/javascript' }));\n";
  for (const std::string& modul : module(leserOrdner)) code += ohneImporte(dateiLesen(leserOrdner / modul));
  // The code sits inside a script element, which "</script" would close early; Base64 holds no
  // "<", so only the code is checked.
  if (code.find("</script") != std::string::npos) throw Failure("the reader's code holds </script");
  std::string seite = dateiLesen(leserOrdner / "index.html");
  seite = ersetzen(seite, "<link rel=\"stylesheet\" href=\"leser.css\">",
                   "<style>\n" + dateiLesen(leserOrdner / "leser.css") + "</style>");
  seite = ersetzen(seite, "data-container=\"\"", "data-name=\"" + attributWert(name) + "\"");
  std::string skripte = "<script type=\"application/octet-stream\" id=\"pgx-daten\">\n";
  skripte += base64(container);
  skripte += "\n</script>\n<script type=\"module\" id=\"pgx-code\">\n";
  skripte += code;
  skripte += "</script>";
  // The container goes into a script element of a type the browser does not run ("pgx-daten"), and
  // all modules into one module script that takes the place of the link to leser.js.
  return ersetzen(seite, "<script type=\"module\" src=\"leser.js\"></script>", skripte);
}

void webAusgabeFertigstellen(char art, const std::filesystem::path& ausgabe,
                             const std::filesystem::path& leserOrdner, const std::string& zuGrossText) {
  const std::filesystem::path container = webContainerPfad(art, ausgabe);
  if (art == kAusgabeWebOrdner) {
    try {
      std::vector<std::string> dateien = module(leserOrdner);
      // Besides the modules from module.txt, sw.js and leser.css are copied, each written under
      // its ".part" name first.
      for (const char* weitere : {"sw.js", "leser.css"}) dateien.emplace_back(weitere);
      for (const std::string& datei : dateien) dateiSchreiben(ausgabe / datei, dateiLesen(leserOrdner / datei));
      // The index page last: a folder with it is complete.
      dateiSchreiben(ausgabe / "index.html", webIndexSeite(leserOrdner, container.filename().string()));
    } catch (...) {
      // On any failure the container is removed as well, so an incomplete folder holds no
      // container; the exception is rethrown unchanged.
      std::error_code ec;
      std::filesystem::remove(container, ec);
      throw;
    }
    return;
  }
  std::error_code ec;
  const std::uintmax_t groesse = std::filesystem::file_size(container, ec);
  // A size that cannot be read is not handled here; dateiLesen below then throws.
  if (!ec && groesse > kEineHtmlGrenzeBytes) {
    std::filesystem::remove(container, ec);
    throw IoFailure(EFBIG, zuGrossText);
  }
  try {
    const std::string bytes = dateiLesen(container);
    std::filesystem::path name = ausgabe.filename();
    // The reader shows the HTML file's name with ".pgx" as its extension: "buch.html" gives
    // "buch.pgx".
    name.replace_extension(".pgx");
    dateiSchreiben(ausgabe, eineHtmlDatei(leserOrdner, bytes, name.string()));
  } catch (...) {
    std::filesystem::remove(container, ec);
    throw;
  }
  // The part file is no longer needed once the HTML file is in place; a failed remove is ignored.
  std::filesystem::remove(container, ec);
}

}  // namespace pagora
