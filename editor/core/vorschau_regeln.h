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
// - A link with a scheme (a web page, whatever its name ends in, or a mail address) goes to the
//   shell.
// - The extension of the link (the anchor and a query left aside): a file the page view does not
//   show (seitenansichtZeigt) goes to the shell, which is given the file's folder instead when
//   the file would run as a program (sichereShellUrl, as in the viewer).
// - Otherwise the view follows a local file that exists (`dateiExistiert`); a missing one does
//   nothing.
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
