// The link handler's decisions: what a clicked link does, the status text under the mouse, and
// the link text a web-view URL stands for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QUrl>

#include "header.h"
#include "member_table.h"
#include "oeffner.h"

namespace pagora {

class Sprache;

// The link commands for page authors, in the order they are matched.
enum class Befehl {
  Exit,              // "exit"
  SearchOnThisPage,  // "searchonthispage"
  Search,            // "search"
  SearchText,        // "search:" + text
  Print,             // "print"
  Home,              // "home"
  Back,              // "back"
  Forward,           // "forward"
  Language,          // "language:" + index
  Unbekannt,
};

// A command link "*…" read: the command and its argument (the text after "search:" as written,
// the text after "language:").
struct BefehlsLink {
  Befehl befehl = Befehl::Unbekannt;
  std::string argument;
};

// The command of a link text that starts with "*": the rest trimmed, matched in lower case
// (ASCII) against the table in its order ("search" before "search:").
BefehlsLink befehlLesen(std::string_view link);

// Anzeigeendungen: the extensions the page view shows, pages and every picture it can display
// (seitenansichtZeigt). `name` is a member name; it is trimmed of blanks and control characters
// first.
bool istAnzeigeendung(std::string_view name);

// What the UI does after a click. Handled is false only for SelbstFolgen.
struct LinkAktion {
  enum class Art {
    Nichts,                // ignore (busy, unknown command, disabled function, external links off)
    MitgliedZeigen,        // load "?N" into the frame `ziel` ("" = the clicked link's own target),
                           // scroll to `anker` when not empty, caption = document title
    MitgliedHerunterladen, // member N is of another type: offer its download as `name`
    NachOben,              // "#TOP": scroll the frame's viewer to the top
    AnkerZeigen,           // "#a": scroll the frame's viewer to the anchor `anker` (without "#")
    Beenden,               // close the main window (end password decides)
    TextSuchen,            // search on the current page
    VolltextUmschalten,    // toggle the full-text panel
    VolltextSuchen,        // toggle it; when open afterwards put `text` in and start when enabled
    Drucken,
    Startseite,            // as the home button: link startLink() with target "_top"
    Zurueck,
    Vorwaerts,
    SpracheWaehlen,        // select language `sprache`
    ShellOeffnen,          // hand `text` (the whole link) to the desktop
    SelbstFolgen,          // Handled = false: the page view loads the disk file itself
  };
  Art art = Art::Nichts;
  std::size_t mitglied = 0;  // MitgliedZeigen, MitgliedHerunterladen
  std::string anker;         // MitgliedZeigen, AnkerZeigen: the anchor name without "#"
  std::string ziel;          // MitgliedZeigen: the frame name
  std::string name;          // MitgliedHerunterladen: member name in lower case, trimmed
  std::string text;          // VolltextSuchen: search text; ShellOeffnen: the link
  int sprache = 0;           // SpracheWaehlen

  bool operator==(const LinkAktion&) const = default;
};

// The stored names the link handler looks up: the opened member table, or a plain list.
class DateiNamenSicht {
 public:
  DateiNamenSicht() = default;
  // Implicit, so either is assigned as a pointer to it.
  DateiNamenSicht(const std::vector<std::string>* liste) : m_liste(liste) {}
  DateiNamenSicht(const Verzeichnis* tabelle) : m_tabelle(tabelle) {}
  bool vorhanden() const noexcept { return m_liste != nullptr || m_tabelle != nullptr; }
  std::size_t size() const noexcept {
    return m_tabelle != nullptr ? m_tabelle->size() : m_liste != nullptr ? m_liste->size() : 0;
  }
  // The name of entry i (from 0); i below size().
  std::string_view operator[](std::size_t i) const noexcept {
    return m_tabelle != nullptr ? m_tabelle->name(i) : std::string_view((*m_liste)[i]);
  }

 private:
  const std::vector<std::string>* m_liste = nullptr;
  const Verzeichnis* m_tabelle = nullptr;
};

// What the link handler reads besides the link.
struct LinkUmgebung {
  static constexpr int kSprachEintraegeStandard = 8;
  const TKopfdaten* kopf = nullptr;                 // StartNummer and the restriction flags
  DateiNamenSicht dateiNamen;      // DateiNamen, end entry included
  QString ordner;                  // the container's folder, ending in "/"
  bool zurueckAktiv = false;       // sbZurueck enabled
  bool vorwaertsAktiv = false;     // sbVorwaerts enabled
  int sprachEintraege = kSprachEintraegeStandard;  // entries of menSprache
};

// HTMLHotSpotTargetClick's decision for the link text `link` with the frame name `ziel`.
// `ladenAktiv` is LadenAktiv: a member link while it is set gives Nichts; a member link that
// passes sets it, and the UI clears it (ladenBeendet) once the page is shown or the download
// ended. A "?" link whose number does not convert or names no member gives Nichts and leaves
// `ladenAktiv` as it was. Throws EndeMeldung (general report, location 21) for a flag field
// that is not a number.
LinkAktion HTMLHotSpotTargetClick(std::string_view link, std::string_view ziel,
                                  const LinkUmgebung& umgebung, bool& ladenAktiv);

// The link of the home button and the "home" command: "?" + StartNummer trimmed.
std::string startLink(const TKopfdaten& kopf);

// HTMLHotSpotTargetCovered: the status text (UTF-8) for the link under the mouse; `sprachNamen`
// are the captions of menSprache. Throws EndeMeldung: location 22, or DefektAnzeigenFest when a
// text fails its check.
std::string HTMLHotSpotTargetCovered(std::string_view link, const Sprache& sprache,
                                     const std::vector<std::string>& sprachNamen);

// The link text that the web view's `url` stands for, as the rules above expect it:
// - pgx://container<folder>/?N#a → "?N#a"; the same document as `aktuell` with a fragment → "#a";
// - a path segment that starts with "*" → the command link from that segment on (decoded);
// - another file path → relative to `ordner` when inside it, else the absolute path (decoded),
//   with "#fragment" when it has one;
// - a file URL → as the container URL of the same path (containerUrlFuerDatei, query dropped);
// - any other URL (web, mail) → the URL as text.
// An empty URL gives "".
std::string linkTextAusUrl(const QUrl& url, const QString& ordner, const QUrl& aktuell = {});

// The URL the desktop opens for ShellOeffnen of `link`: a web/mail/other address as it is; a
// path resolved against `ordner` as a local file URL (without its "#anchor").
QUrl shellUrl(std::string_view link, const QString& ordner);

// Whether a "get" form sent to `adresse` (the action with the fields as its query) goes to the
// desktop's browser: only a web address, and only while external links are allowed, since a
// form leaves the container as a link does.
bool formularAnBrowser(const QUrl& adresse, const TKopfdaten& kopf);

}  // namespace pagora
