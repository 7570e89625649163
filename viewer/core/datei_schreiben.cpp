// Writing a file the reader asked for, whole or not at all, through the container library's writer.
#include "datei_schreiben.h"

#include <filesystem>

#include "failure.h"
#include "ganze_datei.h"

namespace pagora {

bool dateiSchreiben(const QString& ziel, const DateiFueller& fuellen) {
  const std::filesystem::path pfad = ziel.toStdString();
  std::error_code ec;
  if (ziel.isEmpty() || std::filesystem::is_directory(pfad, ec)) return false;
  try {
    GanzeDatei datei(pfad, 0666, FremdesZiel::Hineinschreiben);
    const bool ganz = fuellen([&datei](std::string_view block) {
      try {
        datei.schreiben(block);
        return true;
      } catch (const IoFailure&) {
        return false;
      }
    });
    // An unfinished file goes with `datei`.
    if (!ganz) return false;
    datei.festschreiben(true);
    return true;
  } catch (const IoFailure&) {
    return false;
  }
}

DateiFueller ausSpeicher(std::string_view daten) {
  return [daten](const std::function<bool(std::string_view)>& schreiben) { return schreiben(daten); };
}

}  // namespace pagora
