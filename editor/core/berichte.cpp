// The editor's error reports, formatted from its text table.
#include "berichte.h"

#include "ascii.h"
#include "systemfehler.h"
#include "texte.h"

namespace pagora {

namespace {
constexpr int kTextEingabeUnlesbar = 160;  // "The input file ... could not be read: ..."
}  // namespace

std::string berichtTitel(std::string_view programmDatei) {
  const std::size_t schraegstrich = programmDatei.find_last_of('/');
  return kleinAscii(schraegstrich == std::string_view::npos ? programmDatei
                                                           : programmDatei.substr(schraegstrich + 1));
}

Bericht FehlerBericht(int sprachIndex, std::string_view programmDatei, std::string_view message,
                      std::string_view typeName, int location) {
  return {berichtTitel(programmDatei),
          FehlerText(editorTextLookup(sprachIndex), kEditorFehlerText, message, typeName, location),
          true};
}

Bericht FehlerBericht(int sprachIndex, std::string_view programmDatei, const Failure& failure,
                      int location) {
  return FehlerBericht(sprachIndex, programmDatei, failure.what(), failure.typeName(), location);
}

Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei, int errnoValue,
                             std::string_view message, std::string_view eingabeDatei) {
  const TextLookup text = editorTextLookup(sprachIndex);
  std::string bericht = AusgabeFehlerText(text, errnoValue, meldungInSprache(message, errnoValue, sprachIndex));
  if (!eingabeDatei.empty()) {
    bericht += "\n" + formatText(text(kTextEingabeUnlesbar),
                                 {eingabeDatei, systemFehlerText(errnoValue, sprachIndex)});
  }
  return {berichtTitel(programmDatei), std::move(bericht), false};
}

Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei,
                             const IoFailure& failure) {
  return AusgabeFehlerBericht(sprachIndex, programmDatei, failure.errorCode(), failure.what(),
                              failure.eingabeDatei());
}

}  // namespace pagora
