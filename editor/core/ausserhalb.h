// The lines that tell an author what a build left outside its container, for pgx and the build
// window alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sammler.h"

namespace pagora {

// The five line forms, each with its "%s" places: the heading of the types not taken in; one
// type (extension, number of files, an example); the heading of the missing files (references,
// different files); one missing reference (page, reference); the count of those not listed.
struct AusserhalbTexte {
  std::string typen;
  std::string typ;
  std::string fehlend;
  std::string verweis;
  std::string mehr;
};

// The editor's forms of the lines (texts 161-165) in `sprachIndex`.
AusserhalbTexte ausserhalbTexteEditor(int sprachIndex);

// The lines for `summary`, paths relative to `siteOrdner` (as they stand when it is empty), with
// at most `gezeigteVerweise` missing references listed by name. No lines when nothing stays
// outside.
std::vector<std::string> ausserhalbZeilen(const OutsideSummary& summary, const std::string& siteOrdner,
                                          std::size_t gezeigteVerweise, const AusserhalbTexte& texte);

}  // namespace pagora
