// The lines that tell an author what a build left outside its container.
#include "ausserhalb.h"

#include <algorithm>

#include "failure.h"
#include "pfade.h"
#include "texte.h"

namespace pagora {

AusserhalbTexte ausserhalbTexteEditor(int sprachIndex) {
  return {editorText(161, sprachIndex), editorText(162, sprachIndex), editorText(163, sprachIndex),
          editorText(164, sprachIndex), editorText(165, sprachIndex), editorText(166, sprachIndex)};
}

std::vector<std::string> ausserhalbZeilen(const OutsideSummary& summary, const std::string& siteOrdner,
                                          std::size_t gezeigteVerweise, const AusserhalbTexte& texte) {
  const auto gezeigt = [&siteOrdner](const std::string& pfad) {
    return siteOrdner.empty() ? pfad : relativerPfad(pfad, siteOrdner);
  };
  std::vector<std::string> zeilen;
  if (!summary.skippedTypes.empty()) {
    zeilen.push_back(texte.typen);
    for (const OutsideSummary::SkippedType& t : summary.skippedTypes) {
      const std::string endung = t.extension.empty() ? std::string("-") : t.extension;
      zeilen.push_back(t.files == 1 ? formatText(texte.typEins, {endung, gezeigt(t.example)})
                                    : formatText(texte.typ, {endung, std::to_string(t.files), gezeigt(t.example)}));
    }
  }
  if (summary.missingReferences > 0) {
    zeilen.push_back(formatText(texte.fehlend, {std::to_string(summary.missingReferences),
                                                std::to_string(summary.missingTargets)}));
    const std::size_t gelistet = std::min(summary.firstMissing.size(), gezeigteVerweise);
    for (std::size_t i = 0; i < gelistet; ++i) {
      zeilen.push_back(formatText(texte.verweis, {gezeigt(summary.firstMissing[i].page), summary.firstMissing[i].reference}));
    }
    if (summary.missingReferences > gelistet) {
      zeilen.push_back(formatText(texte.mehr, {std::to_string(summary.missingReferences - gelistet)}));
    }
  }
  return zeilen;
}

}  // namespace pagora
