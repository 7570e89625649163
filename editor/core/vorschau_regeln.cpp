// The preview's link and form rules, the help page argument, and a project's relative paths.
#include "vorschau_regeln.h"

#include "ascii.h"
#include "dateiarten.h"
#include "header.h"
#include "pfade.h"

namespace pagora {

namespace {

bool hatSchema(std::string_view link) {
  // A scheme is a letter, then letters, digits, "+", "-" or ".", and a colon after the second
  // character ("c:" alone would be a drive letter); a path such as "/s/a:b.htm" has none.
  const std::size_t doppelpunkt = link.find(':');
  if (doppelpunkt == std::string_view::npos || doppelpunkt < 2) return false;
  const std::string_view schema = link.substr(0, doppelpunkt);
  const auto buchstabe = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!buchstabe(schema[0])) return false;
  for (char c : schema) {
    if (!buchstabe(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return grossAscii(schema) != "FILE";
}

}  // namespace

VorschauAktion vorschauLinkAktion(std::string_view link,
                                  const std::function<bool(const std::string&)>& dateiExistiert) {
  if (link.starts_with('#')) return VorschauAktion::ViewFolgt;
  // A web or mail address is the desktop's, whatever its name ends in.
  if (hatSchema(link)) return VorschauAktion::ShellOeffnen;
  // The anchor and a query belong to the address, not to the file name.
  std::string_view datei = link.substr(0, link.find('#'));
  datei = datei.substr(0, datei.find('?'));
  const std::string endung = endungGross(datei);
  if (!seitenansichtZeigt(endung)) {
    return VorschauAktion::ShellOeffnen;
  }
  if (dateiExistiert && dateiExistiert(std::string(datei))) {
    return VorschauAktion::ViewFolgt;
  }
  return VorschauAktion::Nichts;
}

bool formularAnShell(std::string_view methode, std::string_view adresse) {
  if (kleinAscii(getrimmt(methode)) != "get") return false;
  const std::string ziel = kleinAscii(getrimmt(adresse));
  return ziel.starts_with("http://") || ziel.starts_with("https://");
}

std::string hilfeParameter(int seite, std::string_view thema) {
  std::string parameter = "!1|2|" + std::to_string(seite);
  if (!thema.empty()) {
    if (!thema.starts_with('#')) parameter += '#';
    parameter += thema;
  }
  return parameter;
}

}  // namespace pagora
