// The editor preview's link and form rules, the help call's page argument, and where a project's
// relative paths count from.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "projekt_optionen.h"

namespace pagora {

// What happens with a link clicked in the preview.
enum class VorschauAktion {
  ViewFolgt,     // the preview follows the link itself
  ShellOeffnen,  // the desktop opens it with its default program
  Nichts,        // nothing happens
};

// `HTMLHotSpotTargetClick` of the preview. `link` is the clicked link as the view resolved it:
// a local file path for links into the site (with its "#anchor", if any), the address itself for
// links with a scheme ("mailto:", "http:"), or "#anchor" for a jump within the page.
// - "#..." is followed by the view.
// - The extension of the link (the anchor and a query left aside) in upper case: anything but
//   .HTML, .HTM, .SHTM, .SHTML, .GIF, .JPG, .JPEG and .BMP goes to the shell.
// - Otherwise the view follows a local file that exists (`dateiExistiert`); any other link,
//   such as a web page whose name ends in .html, does nothing.
VorschauAktion vorschauLinkAktion(std::string_view link,
                                  const std::function<bool(const std::string&)>& dateiExistiert);

// `HTMLFormSubmit`: true when a form submission with method `methode` to `adresse` (the action
// with the form's fields already appended as the query) is handed to the shell: the method,
// trimmed and in lower case, is "get" and the address begins with "http://" or "https://" (any
// case). Other forms do nothing.
bool formularAnShell(std::string_view methode, std::string_view adresse);

// The viewer's start parameter for help page `seite` with `thema`: "!1|2|n", then the topic
// with "#" put in front when it lacks one ("!1|2|23#neu").
std::string hilfeParameter(int seite, std::string_view thema);

}  // namespace pagora
