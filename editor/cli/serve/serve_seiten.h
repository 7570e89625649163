// The pages pgx serve writes itself: library, login, search results (HTML and JSON), errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pagora::serve {

// One line of the library page.
struct BibliotheksEintrag {
  std::string name;        // address name
  std::string titel;       // the start page's title, UTF-8; empty when unknown
  std::uint64_t dateiBytes = 0;
  std::size_t mitglieder = 0;
  bool passwort = false;   // a start password is asked
  bool lesbar = true;      // false: the file cannot be opened at the moment
  std::vector<std::string> nichtDurchgesetzt;  // ids: copy print saveimage keylock external endpassword window
};

// The library page in `sprachIndex` (0 English, otherwise German).
// With `leserLink`, a link to the browser reader (/_reader/) that opens a container file.
std::string bibliothekSeite(const std::vector<BibliotheksEintrag>& eintraege, int sprachIndex,
                            bool leserLink = false);

// The login page of container `name` in the viewer language `viewerSprache`: the start password
// prompt, a password field and OK; `falsch` adds the wrong-password text. `ziel` is the address
// to go to afterwards.
std::string anmeldeSeite(const std::string& name, const std::string& ziel, bool falsch, int viewerSprache);

// One hit of a search.
struct Treffer {
  std::size_t mitglied = 0;
  std::string titel;  // UTF-8
};

// The search page of container `name`: the form with `text` and `grossKlein`, and the hits (none
// listed when `gesucht` is false) as links to their members, in the viewer language.
std::string suchSeite(const std::string& name, const std::string& text, bool grossKlein, bool gesucht,
                      const std::vector<Treffer>& treffer, int viewerSprache);

// The same hits as JSON: {"query", "caseSensitive", "hits": [{"member", "title", "href"}]}.
std::string suchJson(const std::string& name, const std::string& text, bool grossKlein,
                     const std::vector<Treffer>& treffer);

// A short page for an error status.
std::string fehlerSeite(unsigned status, const std::string& grund);

}  // namespace pagora::serve
