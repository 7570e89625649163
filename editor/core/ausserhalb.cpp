// The lines that tell an author what a build left outside its container.
#include "ausserhalb.h"

#include <algorithm>
#include <functional>

#include "failure.h"
#include "lesbar.h"
#include "pfade.h"
#include "texte.h"

namespace pagora {

AusserhalbTexte ausserhalbTexteEditor(int sprachIndex) {
  // Each field takes the editor text of the given number in the chosen language.
  const auto t = [sprachIndex](int n) { return editorText(n, sprachIndex); };
  AusserhalbTexte x;
  x.typen = t(161);
  x.typ = t(162);
  x.fehlend = t(163);
  x.typEins = t(166);
  x.fehlendEins = t(240);
  x.fehlendMindestens = t(241);
  x.datei = t(242);
  x.dateiEins = t(243);
  x.mehrDateien = t(244);
  x.mehrDateienEins = t(245);
  x.mehrDateienMindestens = t(246);
  x.jenseits = t(247);
  x.jenseitsEins = t(248);
  x.jenseitsMindestens = t(249);
  x.ohneTyp = t(250);
  x.ohneTypEins = t(251);
  return x;
}

namespace {

// The lines of one list of files that stay outside: the files by name, then how many more.
void dateiZeilen(std::vector<std::string>& zeilen, const std::vector<OutsideSummary::MissingReference>& dateien,
                 std::size_t verschiedene, bool mindestens, std::size_t gezeigt, const AusserhalbTexte& texte,
                 const std::function<std::string(const std::string&)>& zeigen) {
  // With 14 collected files and gezeigt 10, ten lines are written; if verschiedene is 20, one more
  // line then tells of the 10 left over.
  const std::size_t gelistet = std::min(dateien.size(), gezeigt);
  for (std::size_t i = 0; i < gelistet; ++i) {
    const OutsideSummary::MissingReference& d = dateien[i];
    // A file named by a single reference takes the shorter form without a count.
    zeilen.push_back(d.references == 1
                         ? formatText(texte.dateiEins, {zeigen(d.path), zeigen(d.page)})
                         : formatText(texte.datei, {zeigen(d.path), std::to_string(d.references), zeigen(d.page)}));
  }
  // Nothing more to add when every different file was listed, or when the count is smaller than
  // the list.
  if (verschiedene <= gelistet) return;
  const std::size_t rest = verschiedene - gelistet;
  // When the count is only a lower bound, the "at least" form is used even when rest is 1.
  if (mindestens) {
    zeilen.push_back(formatText(texte.mehrDateienMindestens, {std::to_string(rest)}));
  } else {
    zeilen.push_back(rest == 1 ? texte.mehrDateienEins : formatText(texte.mehrDateien, {std::to_string(rest)}));
  }
}

}  // namespace

std::vector<std::string> ausserhalbZeilen(const OutsideSummary& summary, const std::string& siteOrdner,
                                          std::size_t gezeigteDateien, const AusserhalbTexte& texte) {
  // Paths and references come from pages someone else wrote: nothing in them may drive the
  // terminal or break the text.
  const std::function<std::string(const std::string&)> gezeigt = [&siteOrdner](const std::string& pfad) {
    // An empty site folder leaves the path as it stands; otherwise the path is made relative
    // first, and both go through lesbar.
    return lesbar(siteOrdner.empty() ? pfad : relativerPfad(pfad, siteOrdner));
  };
  std::vector<std::string> zeilen;
  // Files without an extension (or ending in "."), which no list of types can take in.
  std::vector<const OutsideSummary::SkippedType*> mitTyp;
  std::size_t ohneTyp = 0;
  std::string ohneTypBeispiel;
  // Untyped files from several entries fold into one count, and the example shown is taken from
  // the first such entry.
  for (const OutsideSummary::SkippedType& t : summary.skippedTypes) {
    if (t.extension.empty() || t.extension == ".") {
      if (ohneTyp == 0) ohneTypBeispiel = t.example;
      ohneTyp += t.files;
    } else {
      mitTyp.push_back(&t);
    }
  }
  if (!mitTyp.empty()) {
    zeilen.push_back(texte.typen);
    for (const OutsideSummary::SkippedType* t : mitTyp) {
      // An extension is not a path, so it is only escaped and never made relative.
      const std::string endung = lesbar(t->extension);
      zeilen.push_back(t->files == 1 ? formatText(texte.typEins, {endung, gezeigt(t->example)})
                                     : formatText(texte.typ, {endung, std::to_string(t->files), gezeigt(t->example)}));
    }
  }
  if (ohneTyp > 0) {
    zeilen.push_back(ohneTyp == 1 ? formatText(texte.ohneTypEins, {gezeigt(ohneTypBeispiel)})
                                  : formatText(texte.ohneTyp, {std::to_string(ohneTyp), gezeigt(ohneTypBeispiel)}));
  }
  if (summary.outsideReferences > 0) {
    const std::string ordner = lesbar(summary.insideFolder);
    const std::string verweise = std::to_string(summary.outsideReferences);
    // The heading form is chosen in this order: a lower bound first, then one file, then many. For
    // 5 references to a single file, jenseitsEins gets the folder and "5".
    if (summary.outsideTargetsAtLeast) {
      zeilen.push_back(formatText(texte.jenseitsMindestens, {ordner, verweise, std::to_string(summary.outsideTargets)}));
    } else if (summary.outsideTargets == 1) {
      zeilen.push_back(formatText(texte.jenseitsEins, {ordner, verweise}));
    } else {
      zeilen.push_back(formatText(texte.jenseits, {ordner, verweise, std::to_string(summary.outsideTargets)}));
    }
    // Both lists, beyond the folder and missing, are cut at the same gezeigteDateien.
    dateiZeilen(zeilen, summary.firstOutside, summary.outsideTargets, summary.outsideTargetsAtLeast,
                gezeigteDateien, texte, gezeigt);
  }
  if (summary.missingReferences > 0) {
    const std::string verweise = std::to_string(summary.missingReferences);
    if (summary.missingTargetsAtLeast) {
      zeilen.push_back(formatText(texte.fehlendMindestens, {verweise, std::to_string(summary.missingTargets)}));
    } else if (summary.missingTargets == 1) {
      zeilen.push_back(formatText(texte.fehlendEins, {verweise}));
    } else {
      zeilen.push_back(formatText(texte.fehlend, {verweise, std::to_string(summary.missingTargets)}));
    }
    dateiZeilen(zeilen, summary.firstMissing, summary.missingTargets, summary.missingTargetsAtLeast,
                gezeigteDateien, texte, gezeigt);
  }
  // Empty when no skipped types, outside references or missing references were counted.
  return zeilen;
}

}  // namespace pagora
