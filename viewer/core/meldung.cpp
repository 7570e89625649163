// Mapping failures to the viewer's reports, and the reports' texts.
#include "meldung.h"

#include "feld_zahl.h"
#include "lesbar.h"
#include "sprache.h"

namespace pagora {

namespace {

constexpr int kVersionFehlerText = 29;
constexpr int kDefektText = 31;

}  // namespace

// The first branch whose type the failure is, or derives from, decides. Each branch sets only the
// fields its box reads and leaves the rest at their defaults, so comparing two Meldung values with
// == compares just those fields.
Meldung meldungAus(const Failure& failure, int ort, const std::string& pfad) {
  Meldung m;
  if (dynamic_cast<const TextDefectFailure*>(&failure) != nullptr) {
    m.art = MeldungArt::DefektAnzeigenFest;
  } else if (dynamic_cast<const DefectFailure*>(&failure) != nullptr) {
    m.art = MeldungArt::DefektAnzeigen;
  } else if (dynamic_cast<const NotAContainerFailure*>(&failure) != nullptr) {
    m.art = MeldungArt::KeineDateiAnzeigen;
    m.pfad = pfad;
  } else if (dynamic_cast<const NewerVersionFailure*>(&failure) != nullptr) {
    m.art = MeldungArt::VersionFehlerAnzeigen;
    m.pfad = pfad;
  } else {
    m.art = MeldungArt::FehlerAnzeigen;
    m.ort = ort;
    // Messages quote what the container or a page holds: nothing of it may reach the box raw.
    m.nachricht = lesbar(failure.what());
    m.typName = failure.typeName();
  }
  return m;
}

// Blanks are trimmed first, then everything up to the last "/" goes: "  /a/b/Buch.pgr " gives
// "Buch.pgr". A path with no "/" is returned whole, and one ending in "/" gives "". A backslash is
// not a separator here.
std::string dateiNameOhneOrdner(const std::string& pfad) {
  const std::string_view p = ohneRand(pfad);
  const std::size_t schnitt = p.find_last_of('/');
  return std::string(schnitt == std::string_view::npos ? p : p.substr(schnitt + 1));
}

std::string meldungsTitel(const std::string& programmDatei) {
  return kleinAscii(dateiNameOhneOrdner(programmDatei));
}

MeldungsBox meldungsBox(const Meldung& m, const Sprache& sprache) {
  // SprachText and FehlerText read the language table. When they throw TextDefectFailure, the
  // catch below leaves the switch and the fixed text is returned.
  try {
    switch (m.art) {
      case MeldungArt::FehlerAnzeigen:
        return {true, FehlerText(sprache.lookup(), kViewerFehlerText, m.nachricht, m.typName, m.ort)};
      case MeldungArt::KeineDateiAnzeigen:
        // This text uses no language table, so a damaged table cannot affect this box.
        return {false, "The file \"" + dateiNameOhneOrdner(m.pfad) + "\" is not a Pagora-file !!!"};
      case MeldungArt::VersionFehlerAnzeigen:
        return {false, formatText(sprache.SprachText(kVersionFehlerText),
                                  {dateiNameOhneOrdner(m.pfad)})};
      case MeldungArt::DefektAnzeigen:
        return {true, sprache.SprachText(kDefektText)};
      case MeldungArt::DefektAnzeigenFest:
        // Leaves the switch to share the fixed-text return with the catch.
        break;
    }
  } catch (const TextDefectFailure&) {
    // The table itself is damaged: only the fixed text can be trusted.
  }
  return {true, std::string(kDefektFestText)};
}

}  // namespace pagora
