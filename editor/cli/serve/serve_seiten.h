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
  bool suche = false;      // the full-text search is offered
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

// Hits shown on one result page of a search: a page of hits is all that an answer holds.
inline constexpr std::size_t kTrefferJeSeite = 100;

// One hit of a search.
struct Treffer {
  std::size_t mitglied = 0;
  std::string titel;  // UTF-8
};

// One page of a search's hits: the whole count, which page (from 1) and its hits.
struct TrefferSeite {
  std::size_t gesamt = 0;
  std::size_t seite = 1;
  std::size_t seiten = 1;  // pages in all
  std::vector<Treffer> treffer;
};

// The search page of container `name`: the form with `text` and `grossKlein`, and (when
// `ergebnis` is given) the count of hits and this page's hits as links to their members under
// the version `fassung`, with links to the page before and after, in the viewer language.
std::string suchSeite(const std::string& name, const std::string& fassung, const std::string& text, bool grossKlein,
                      const TrefferSeite* ergebnis, int viewerSprache);

// The same hits as JSON: {"query", "caseSensitive", "total", "page", "pages", "hits": [{"member",
// "title", "href"}], and "next" (the address of the next page) when there is one}.
std::string suchJson(const std::string& name, const std::string& fassung, const std::string& text, bool grossKlein,
                     const TrefferSeite& ergebnis);

// The address of result page `seite` of a search.
std::string suchAdresse(const std::string& name, const std::string& text, bool grossKlein, std::size_t seite);

// The short page of a container that offers no full-text search, in its viewer language.
std::string keineSucheSeite(const std::string& name, int viewerSprache);

// A short page for an error status.
std::string fehlerSeite(unsigned status, const std::string& grund);

}  // namespace pagora::serve
