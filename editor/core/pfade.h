// Path helpers of the site collector: ASCII case mapping, reference normalising, case-tolerant lookup.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ascii.h"

namespace pagora {


// `PfadNormalisieren`: turns a reference (the part before "#") into a file path text.
// 1. Percent decoding, once and as a browser does it: every "%" followed by two hexadecimal
//    digits becomes the byte they give, wherever it stands; any other "%" stays, and a "%" that
//    decoding gives is not decoded again ("50%25%20off.htm" is "50% off.htm").
// 2. Every "\" becomes "/".
// 3. A leading "file:" URL (any case) is reduced to its local path: "file:///x" and "file://x"
//    lose the scheme and the authority slashes but keep the path's leading "/"; a drive letter
//    right behind them ("C|/", "C:/", "/C|/", "/C:/") is dropped, since it has no meaning here.
// The case of the text is kept: the lookup (pfadAufloesen) is case-tolerant instead.
std::string PfadNormalisieren(std::string_view referenz);

// The outcome of looking a path up on disk.
struct Fundstelle {
  // The absolute, lexically normal path. Its existing leading folders (and the file, when found)
  // carry their real case on disk; what does not exist stays as written. Symbolic links are
  // followed for the lookup but not resolved in this text.
  std::string pfad;
  // True when `pfad` names an existing regular file (after following symbolic links).
  bool datei = false;
};

// Folder listings for case-tolerant lookups, each folder read once. A site's pages name the same
// folders over and over (and every web or broken link misses the exact lookup), so one build
// keeps one of these instead of reading a folder for every reference.
class OrdnerListen {
 public:
  OrdnerListen() = default;
  ~OrdnerListen();
  OrdnerListen(const OrdnerListen&) = delete;
  OrdnerListen& operator=(const OrdnerListen&) = delete;

  // Whether `name` (one component) in the folder `ordner` is a regular file, following links.
  // The folder last asked about stays open, so the files of one folder are looked up by their
  // name alone rather than by a walk down the whole path each time. A folder asked about many
  // times in a row is listed once (if it is not huge): a regular file in that listing counts as
  // found, as if it had been looked up when the listing was read; every other answer (links,
  // names not listed) is still looked up on disk.
  bool istDatei(const std::string& ordner, const std::string& name);

  // The entries of `ordner` whose ASCII upper-case name is `grossName`, in byte order.
  const std::vector<std::string>& kandidaten(const std::string& ordner, const std::string& grossName);

  // A folder named by an absolute lexical path, looked up once per build: `da` when it exists
  // (as a folder), `pfad` its path with real case where it exists and as written below that.
  struct Ordner {
    bool da = false;
    std::string pfad;
  };
  const Ordner& ordner(const std::string& lexikalisch);

 private:
  using Liste = std::unordered_map<std::string, std::vector<std::string>>;
  std::unordered_map<std::string, Liste> m_ordner;
  std::unordered_map<std::string, Ordner> m_ordnerFunde;
  // The answer for a missing folder once m_ordnerFunde holds kFehlendeOrdnerHoechst entries.
  static constexpr std::size_t kFehlendeOrdnerHoechst = std::size_t{1} << 16;
  Ordner m_ohneOrdner;
  void dateienLesen(const std::string& ordner);

  std::string m_offenOrdner;
  int m_offenFd = -1;
  // The folder asked about in a row, how often; the last folders listed (most recent first)
  // with their regular files, so that lookups alternating between a few folders list each once.
  std::string m_fragOrdner;
  unsigned m_fragen = 0;
  struct DateienListe {
    std::string ordner;
    std::unordered_set<std::string> dateien;
  };
  std::vector<DateienListe> m_gelistet;
};

// Looks up `pfad` (absolute, or relative to the absolute folder `ordner`), with "." and ".."
// resolved lexically. The exact spelling wins; otherwise each component is matched against its
// folder's entries ignoring ASCII case (the first match in byte order when several fit). Never
// throws: unreadable folders, loops of symbolic links and folders where a file is wanted count
// as "not found". With `listen`, folder listings and the folders on the way are taken from and
// kept in it, so a build looks each folder up once; the file itself is still checked on disk.
Fundstelle pfadAufloesen(std::string_view ordner, std::string_view pfad, OrdnerListen* listen = nullptr);

// The absolute path that `pfad` (absolute, or relative to the absolute folder `ordner`) names,
// with "." and ".." resolved lexically ("/" at most), empty components dropped, and without a
// trailing "/": the `pfad` text of pfadAufloesen's answer when nothing on the way needs its case
// mended. Touches no file.
std::string absolutNormal(std::string_view ordner, std::string_view pfad);

// The folder part of an absolute path (without the trailing "/"; "/" for the root).
std::string ordnerVon(std::string_view pfad);
// The file name part of a path (after the last "/").
std::string dateinameVon(std::string_view pfad);
// The extension of a reference, from its last "." behind the last "/" or "\", in ASCII upper case
// with its dot; empty when there is none.
std::string endungGross(std::string_view referenz);

// The path of the absolute path `pfad` relative to the absolute folder `basis`: one "../" per
// folder level of `basis` below the part both share, then `pfad`'s remaining folders, each
// followed by "/", then its file name. Folder names are compared exactly (the file system is
// case-sensitive; pfadAufloesen has already given found parts their real case).
std::string relativerPfad(std::string_view pfad, std::string_view basis);

// A decoded path written back into a page as a reference: the bytes that cannot stand there as
// they are (control bytes, NUL among them, quotes, "<", ">") and "%" percent-encoded, so that the
// reference reads back as the same path and never ends its attribute or breaks the page.
std::string alsVerweis(std::string_view pfad);

}  // namespace pagora
