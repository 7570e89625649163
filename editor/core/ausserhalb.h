// The lines that tell an author what a build left outside its container, for pgx and the build
// window alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sammler.h"

namespace pagora {

// Missing references listed by name after a build, in the build window and in pgx alike; the
// lines say how many more there are.
inline constexpr std::size_t kAusserhalbVerweise = 10;

// The line forms, each with its "%s" places: the heading of the types not taken in; one type
// (extension, number of files, an example); the heading of the missing files (references,
// different files); one missing reference (page, reference); the count of those not listed; one
// type of a single file (extension, the file).
struct AusserhalbTexte {
  std::string typen;
  std::string typ;
  std::string fehlend;
  std::string verweis;
  std::string mehr;
  std::string typEins;
};

// The editor's forms of the lines (texts 161-166) in `sprachIndex`.
AusserhalbTexte ausserhalbTexteEditor(int sprachIndex);

// The lines for `summary`, paths relative to `siteOrdner` (as they stand when it is empty), with
// at most `gezeigteVerweise` missing references listed by name. No lines when nothing stays
// outside.
std::vector<std::string> ausserhalbZeilen(const OutsideSummary& summary, const std::string& siteOrdner,
                                          std::size_t gezeigteVerweise, const AusserhalbTexte& texte);

}  // namespace pagora
