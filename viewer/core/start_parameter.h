// The start parameter of the viewer: first page, its anchor and the frames of a frameset start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagora {

// What StartseiteZeigen opens.
struct StartZiel {
  long long mitglied = 0;               // member number of the first page (StartNummer when garbled)
  std::string anker;                    // "#name" or empty
  std::vector<std::string> startRahmen; // StartRahmen: "N" or "N#a" or "" per frame, in order
  bool startRahmenAktiv = false;        // StartRahmenAktiv after the parameter was read
  bool parameterLeer = true;            // the trimmed parameter was empty

  // The link that opens the page with the target "_top": "?" + member + anchor.
  std::string link() const { return "?" + std::to_string(mitglied) + anker; }

  bool operator==(const StartZiel&) const = default;
};

// StartseiteZeigen's reading of `parameter` (trimmed first) for a container whose start page is
// `startNummer` and whose member table has `tabellenEintraege` entries (members + end entry).
// Forms: "" → start page; "N" → member startNummer + N − 1; "N#a" adds the anchor;
// "#a" → the start page at anchor a; "!P|F1|F2…" as "P" with frame items F1, F2, … rewritten to
// member numbers (out of range, not numeric or without a number → empty item, which leaves its
// frame as the page has it). Never throws for what the parameter says.
StartZiel startParameterLesen(std::string_view parameter, int startNummer,
                              std::size_t tabellenEintraege);

}  // namespace pagora
