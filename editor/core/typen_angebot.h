// Which file types a site uses that its project does not take in, and taking them in.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "projekt_optionen.h"
#include "sammler.h"

namespace pagora {

// Text numbers of the offer.
inline constexpr int kTextTypenAnbieten = 190;  // "This site also uses %s files, ... Take them in?"
inline constexpr int kTextTypenUnd = 191;       // "%s and %s"

// The types (upper case with their dot, ".CSS") of existing files that the site of
// `projekt.Startdatei` names, through its pages and style sheets, and that `projekt.Dateitypen`
// does not take in, in the order first met. Reads the site as a build would, taking in every
// type on the way so that style sheets not yet taken in are read too, and writes nothing.
// Only types that can stand in the list of file types count (istListenEndung). A missing or
// unreadable start page gives none; a page that cannot be read ends the search with what was
// found. `abgebrochen`, polled as a build polls Cancel, ends it early with what was found.
// `skripte`, when given, is set to whether the pages read hold scripts.
std::vector<std::string> ungenutzteTypenDerSite(const TProjektOptionen& projekt,
                                                const std::function<bool()>& abgebrochen = {},
                                                bool* skripte = nullptr);

// Text of the note that a site's pages use scripts that will not run.
inline constexpr int kTextSkripteLaufenNicht = 196;  // "This site's pages use scripts, ... Let them run?"


// Whether the existing file `pfad` is one of the inputs of `projekt`'s build: its start page,
// its logo, or a file its site takes in (read as a build reads it, writing nothing). Files are
// compared as the file system names them (device and inode), so another spelling of the same
// file counts. A file that does not exist is no input.
bool istEingabeDesProjekts(const TProjektOptionen& projekt, const std::string& pfad);

// The types of a finished build's summary of what stayed outside that could be taken in:
// those of its skipped types that can stand in the list of file types, most files first.
std::vector<std::string> ungenutzteTypen(const OutsideSummary& draussen);

// `dateitypen` (the project's "1WAV/0TXT/…") with each of `typen` (".CSS" or "CSS") ticked: an
// entry of that type (any case) gets "1", a type not listed is appended as "1" and its name,
// up to `hoechstens` entries in all. Entries already ticked and the order stay.
std::string dateitypenMit(std::string_view dateitypen, const std::vector<std::string>& typen,
                          std::size_t hoechstens = 40);

// The question that offers `typen` (not empty): text 190 with the types without their dots,
// "CSS, PNG, JS and SVG" (text 191 joins the last two), in the language `sprachIndex`.
std::string typenFrage(const std::vector<std::string>& typen, int sprachIndex);

}  // namespace pagora
