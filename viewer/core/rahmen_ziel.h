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

}  // namespace pagora
