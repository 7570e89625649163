// Frames of a page by name: which names a frameset defines, and showing a member in one of them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>

namespace pagora {

class MitgliedSpeicher;

// One <FRAME> or <IFRAME> of a page: its NAME and SRC values as written (empty when missing).
struct RahmenEintrag {
  std::string name;
  std::string quelle;
};

// The frames that `seite` defines, in the order of the source. Tags inside comments count too,
// as they cost nothing and a wrong extra name only sends a hit to the whole window.
std::vector<RahmenEintrag> rahmenDerSeite(const QByteArray& seite);

// Whether two frame names are the same (ASCII letters without regard to case).
bool gleicherRahmenName(std::string_view a, std::string_view b);

// `seite` with the SRC value of the first frame named `name` replaced by `quelle` (a SRC
// attribute is added when the frame has none). `ersetzt` tells whether such a frame was found;
// otherwise the page comes back unchanged.
QByteArray rahmenQuelleSetzen(const QByteArray& seite, std::string_view name, std::string_view quelle,
                              bool& ersetzt);

// Whether the document of member `oben` (shown in the whole view) defines a frame named `name`,
// itself or in the framesets of its frames that show members ("?N"), down to a few levels.
// `seiteLaden` gives a member's page bytes, or nothing for a member that is no page.
bool rahmenNameVorhanden(std::size_t oben, std::string_view name,
                         const std::function<std::optional<QByteArray>(std::size_t)>& seiteLaden);

// Where a hit of the full-text search opens: the link of the hit page, and the author's frame
// for hits (the header's VolltextsucheErgebnisframe, trimmed) when the document shown in the
// whole view has a frame of that name; otherwise `rahmen` is empty and the hit replaces the
// whole view.
struct TrefferOrt {
  std::string link;    // "?N"
  std::string rahmen;  // empty: the whole view ("_top")
};

// `treffer` is the hit's member number; `ergebnisRahmen` the header field as stored; `oben` the
// member link of the document the whole view shows ("?N"; anything else is no member, so no
// frame of it is known); `seiteLaden` as for rahmenNameVorhanden.
TrefferOrt trefferOrt(std::size_t treffer, std::string_view ergebnisRahmen, std::string_view oben,
                      const std::function<std::optional<QByteArray>(std::size_t)>& seiteLaden);
// The same over an opened container: its header's frame for hits, and its members that are
// pages (a damaged one throws as DateiLaden does).
TrefferOrt trefferOrt(const MitgliedSpeicher& speicher, std::size_t treffer, std::string_view oben);

}  // namespace pagora
