// The lines that tell an author what a build left outside its container, for pgx and the build
// window alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sammler.h"

namespace pagora {

// Files that stay outside listed by name after a build, in the build window and in pgx alike;
// the lines say how many more there are.
inline constexpr std::size_t kAusserhalbVerweise = 10;

// The line forms, each with its "%s" places.
struct AusserhalbTexte {
  std::string typen;       // heading of the types not taken in
  std::string typ;         // one type: extension, number of files, an example
  std::string fehlend;     // heading of the missing files: references, different files
  std::string typEins;     // one type of a single file: extension, the file
  std::string fehlendEins;        // heading for one missing file: references
  std::string fehlendMindestens;  // heading when more files were missing than counted
  std::string datei;              // one file: file, references, first page
  std::string dateiEins;          // one file with one reference: file, page
  std::string mehrDateien;        // the number of files not listed
  std::string mehrDateienEins;    // one file not listed
  std::string mehrDateienMindestens;  // more files not listed than counted: a lower bound
  std::string jenseits;           // heading beyond the inside folder: folder, references, files
  std::string jenseitsEins;       // the same for one file: folder, references
  std::string jenseitsMindestens; // the same beyond the count: folder, references, files
  std::string ohneTyp;            // files without a type: number, an example
  std::string ohneTypEins;        // one file without a type
};

// The editor's forms of the lines (texts 161-163, 166 and 240-251) in `sprachIndex`.
AusserhalbTexte ausserhalbTexteEditor(int sprachIndex);

// The lines for `summary`, paths relative to `siteOrdner` (as they stand when it is empty), with
// at most `gezeigteDateien` missing files (and as many beyond the inside folder) listed by name,
// each with its count of references and the first page that names it. Bytes that cannot be
// shown (control characters, broken UTF-8) are written as escapes. No lines when nothing stays
// outside.
std::vector<std::string> ausserhalbZeilen(const OutsideSummary& summary, const std::string& siteOrdner,
                                          std::size_t gezeigteDateien, const AusserhalbTexte& texte);

}  // namespace pagora
