// The editor's error reports, formatted from its text table.
#include "berichte.h"

#include "ascii.h"
#include "ausgabe.h"
#include "lesbar.h"
#include "systemfehler.h"
#include "texte.h"

namespace pagora {

namespace {
constexpr int kTextEingabeUnlesbar = 160;  // "The input file ... could not be read: ..."
constexpr int kTextKeineAusgabe = 252;     // "No output file was written."
constexpr int kTextAusgabedatei = 253;     // "Output file: %s"
}  // namespace

std::string berichtTitel(std::string_view programmDatei) {
  // Only the part after the last "/" is kept, so "/opt/x/Editor" gives "editor"; a name without
  // "/" is taken whole.
  const std::size_t schraegstrich = programmDatei.find_last_of('/');
  return kleinAscii(schraegstrich == std::string_view::npos ? programmDatei
                                                           : programmDatei.substr(schraegstrich + 1));
}

// The trailing true is programmEndet: after the general report the program ends.
Bericht FehlerBericht(int sprachIndex, std::string_view programmDatei, std::string_view message,
                      std::string_view typeName, int location) {
  return {berichtTitel(programmDatei),
          FehlerText(editorTextLookup(sprachIndex), kEditorFehlerText, message, typeName, location),
          true};
}

Bericht FehlerBericht(int sprachIndex, std::string_view programmDatei, const Failure& failure,
                      int location) {
  // The failure's own text and type name are passed on to the string overload, so both overloads
  // give the same report.
  return FehlerBericht(sprachIndex, programmDatei, failure.what(), failure.typeName(), location);
}

Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei, int errnoValue,
                             std::string_view message, std::string_view eingabeDatei,
                             std::string_view ausgabeDatei) {
  const TextLookup text = editorTextLookup(sprachIndex);
  std::string bericht;
  // A non-empty input file selects the input branch; `message` and `ausgabeDatei` are then not
  // used at all.
  if (!eingabeDatei.empty()) {
    bericht = formatText(text(kTextEingabeUnlesbar),
                         {lesbar(eingabeDatei), systemFehlerText(errnoValue, sprachIndex)}) +
              "\n\n" + text(kTextKeineAusgabe);
  } else {
    // The error code is passed both to AusgabeFehlerText and to meldungInSprache, which together
    // choose the text for the code or fall back to the message.
    bericht = AusgabeFehlerText(text, errnoValue, meldungInSprache(message, errnoValue, sprachIndex));
    // The output file line follows the error text on a line of its own, without the blank line
    // that the input branch uses.
    if (!ausgabeDatei.empty()) bericht += "\n" + formatText(text(kTextAusgabedatei), {lesbar(ausgabeDatei)});
  }
  // False: after the output-file report the program goes on.
  return {berichtTitel(programmDatei), std::move(bericht), false};
}

Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei,
                             const IoFailure& failure) {
  // This overload passes no output file, so its report never carries the "Output file" line.
  return AusgabeFehlerBericht(sprachIndex, programmDatei, failure.errorCode(), failure.what(),
                              failure.eingabeDatei());
}

Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei,
                             const ErstellenErgebnis& e) {
  return AusgabeFehlerBericht(sprachIndex, programmDatei, e.fehlerCode, e.meldung, e.eingabeDatei,
                              e.ausgabeDatei);
}

}  // namespace pagora
