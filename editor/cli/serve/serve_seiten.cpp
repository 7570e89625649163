// The pages pgx serve writes itself. Texts inside a container come from the viewer's language
// table in the container's language; the library page has its own two-language table.
#include "serve_seiten.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "passwort.h"
#include "serve_http.h"
#include "sprache.h"

namespace pagora::serve {

namespace {

// The viewer's text saying that a container offers no full-text search.
constexpr int kKeineSucheText = 90;

// Keys into kTexte. An id with no entry there makes text() return an empty view, and the page then
// shows nothing in that place.
enum class Text {
  Bibliothek, Titel, Groesse, Mitglieder, Passwort, NichtLesbar, NichtDurchgesetzt,
  Copy, Print, SaveImage, KeyLock, External, EndPassword, Window, Leer, Suche, Leser,
};

// One row of the library page's own table: an id with its English and German wording, both written
// into pages declared as UTF-8.
struct Eintrag {
  Text id;
  std::string_view english;
  std::string_view german;
};

// Searched front to back by text(), so the order of rows does not matter. If an id appeared twice,
// only its first row would ever be used.
constexpr std::array kTexte{
    Eintrag{Text::Bibliothek, "Library", "Bibliothek"},
    Eintrag{Text::Titel, "Title", "Titel"},
    Eintrag{Text::Groesse, "Size", "Größe"},
    Eintrag{Text::Mitglieder, "Files", "Dateien"},
    Eintrag{Text::Passwort, "password required", "Passwort nötig"},
    Eintrag{Text::NichtLesbar, "cannot be read at the moment", "zurzeit nicht lesbar"},
    Eintrag{Text::NichtDurchgesetzt, "Not enforced in a browser", "Im Browser nicht durchgesetzt"},
    Eintrag{Text::Copy, "copy lock", "Kopiersperre"},
    Eintrag{Text::Print, "print lock", "Drucksperre"},
    Eintrag{Text::SaveImage, "image saving lock", "Sperre für Bilder speichern"},
    Eintrag{Text::KeyLock, "key lock", "Tastensperre"},
    Eintrag{Text::External, "external links lock", "Sperre externer Verweise"},
    Eintrag{Text::EndPassword, "end password", "Passwort zum Beenden"},
    Eintrag{Text::Window, "window mode", "Fensterart"},
    Eintrag{Text::Leer, "No containers.", "Keine Container."},
    Eintrag{Text::Suche, "search", "Suche"},
    Eintrag{Text::Leser, "Read a container file of your own in this browser",
            "Eine eigene Container-Datei in diesem Browser lesen"},
};

// Any language other than 0 gives German, so callers fold their index to 0 or 1 first, as
// bibliothekSeite does.
std::string_view text(Text id, int sprache) {
  for (const Eintrag& e : kTexte) {
    if (e.id == id) return sprache == 0 ? e.english : e.german;
  }
  // Reached only for an id without a row in kTexte.
  return {};
}

// Maps one id of BibliotheksEintrag::nichtDurchgesetzt to its label. Any id not named here, not
// only "window", ends up with the window-mode label.
Text optionsText(const std::string& id) {
  if (id == "copy") return Text::Copy;
  if (id == "print") return Text::Print;
  if (id == "saveimage") return Text::SaveImage;
  if (id == "keylock") return Text::KeyLock;
  if (id == "external") return Text::External;
  if (id == "endpassword") return Text::EndPassword;
  return Text::Window;
}

// Steps of 1024 with one decimal: 512 gives "512 B", 1536 gives "1.5 KB", 3145728 gives "3.0 MB".
// There is no unit above MB, and even the largest 64-bit count, about 1.8e13 MB, fits the 32-byte
// buffer.
std::string groesseText(std::uint64_t bytes) {
  char puffer[32];
  if (bytes < 1024) {
    std::snprintf(puffer, sizeof puffer, "%llu B", static_cast<unsigned long long>(bytes));
  } else if (bytes < 1024 * 1024) {
    std::snprintf(puffer, sizeof puffer, "%.1f KB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(puffer, sizeof puffer, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return puffer;
}

// The viewer's text n in language `sprache`, HTML-escaped; the English one if that fails.
std::string viewerText(int n, int sprache) {
  // A fresh Sprache per call, so the language chosen here never leaks into another call.
  Sprache s;
  try {
    s.spracheWaehlen(sprache);
    return htmlText(s.SprachText(n));
  } catch (const std::exception&) {
    s.spracheWaehlen(0);
    return htmlText(s.SprachText(n));
  }
}

// One inline stylesheet shared by every page built with kopf. Class "n" right-aligns the number
// columns, "hinweis" greys the small notes and "schloss" lines up the padlock.
constexpr std::string_view kStil =
    "<style>body{font-family:sans-serif;margin:2em;max-width:60em}"
    "table{border-collapse:collapse}td,th{padding:.3em .8em;text-align:left;border-bottom:1px solid #ccc}"
    "td.n{text-align:right}.hinweis{color:#666;font-size:90%}svg.schloss{vertical-align:-2px}</style>";

// A padlock drawn inline: no font on the reader's machine needs to have a symbol for it.
constexpr std::string_view kSchloss =
    "<svg class=\"schloss\" width=\"11\" height=\"13\" viewBox=\"0 0 11 13\" aria-hidden=\"true\">"
    "<path d=\"M2.5 6V4a3 3 0 0 1 6 0v2\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"1.6\"/>"
    "<rect x=\"0.5\" y=\"6\" width=\"10\" height=\"7\" rx=\"1\" fill=\"currentColor\"/></svg>";

// Writes everything up to the opened body. titel goes in unescaped, so callers pass text that is
// already HTML-safe, such as viewerText output or htmlText(name).
std::string kopf(std::string_view titel, int sprache) {
  // The viewer's languages in their table's order.
  static constexpr std::array<std::string_view, 8> kKuerzel{"en", "de", "es", "it", "fr", "nl", "eo", "pt"};
  // Out-of-range languages are clamped: -1 gives "en" and 12 gives "pt". This affects only the
  // lang attribute; the texts themselves come from the tables.
  return std::string("<!DOCTYPE html>\n<html lang=\"") + std::string(kKuerzel[static_cast<std::size_t>(std::clamp(sprache, 0, 7))]) +
         "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
         "<title>" + std::string(titel) + "</title>" + std::string(kStil) + "</head><body>\n";
}

}  // namespace

std::string bibliothekSeite(const std::vector<BibliotheksEintrag>& eintraege, int sprachIndex, bool leserLink) {
  // Folds every nonzero index to 1, so the table texts and the lang attribute ("de") agree.
  const int s = sprachIndex == 0 ? 0 : 1;
  const std::string titel(text(Text::Bibliothek, s));
  std::string h = kopf(titel, s) + "<h1>" + titel + "</h1>\n";
  if (leserLink) h += "<p><a href=\"/_reader/\">" + std::string(text(Text::Leser, s)) + "</a></p>\n";
  // With no entries the page ends here, closing body and html itself, and no table is written.
  if (eintraege.empty()) return h + "<p>" + std::string(text(Text::Leer, s)) + "</p></body></html>\n";
  h += "<table><tr><th>" + std::string(text(Text::Titel, s)) + "</th><th>" +
       std::string(text(Text::Groesse, s)) + "</th><th>" + std::string(text(Text::Mitglieder, s)) +
       "</th></tr>\n";
  for (const BibliotheksEintrag& e : eintraege) {
    // Without a known title the address name is shown. With one, the name follows it in
    // parentheses, so the address can still be seen.
    const std::string anzeige = e.titel.empty() ? e.name : e.titel;
    // The name is URL-escaped for the href and HTML-escaped wherever it is shown as text.
    h += "<tr><td><a href=\"/" + urlWert(e.name) + "/\">" + htmlText(anzeige) + "</a>";
    if (!e.titel.empty()) h += " <span class=\"hinweis\">(" + htmlText(e.name) + ")</span>";
    // The search link is left out for an unreadable entry even when search is offered, since its
    // page could not answer.
    if (e.suche && e.lesbar) {
      h += " <a class=\"hinweis\" href=\"/" + urlWert(e.name) + "/search\">" + std::string(text(Text::Suche, s)) + "</a>";
    }
    if (e.passwort) h += " <span class=\"hinweis\">" + std::string(kSchloss) + " " + std::string(text(Text::Passwort, s)) + "</span>";
    if (!e.lesbar) h += " <span class=\"hinweis\">" + std::string(text(Text::NichtLesbar, s)) + "</span>";
    // Each lock the browser cannot enforce is listed by its label, joined by ", ". For example,
    // {"copy","print"} in English gives "Not enforced in a browser: copy lock, print lock".
    if (!e.nichtDurchgesetzt.empty()) {
      h += "<br><span class=\"hinweis\">" + std::string(text(Text::NichtDurchgesetzt, s)) + ": ";
      for (std::size_t i = 0; i < e.nichtDurchgesetzt.size(); ++i) {
        if (i > 0) h += ", ";
        h += text(optionsText(e.nichtDurchgesetzt[i]), s);
      }
      h += "</span>";
    }
    // For an unreadable entry the member count is shown as an en dash, while the size column still
    // shows dateiBytes.
    h += "</td><td class=\"n\">" + groesseText(e.dateiBytes) + "</td><td class=\"n\">" +
         (e.lesbar ? std::to_string(e.mitglieder) : std::string("&ndash;")) + "</td></tr>\n";
  }
  return h + "</table>\n</body></html>\n";
}

std::string anmeldeSeite(const std::string& name, const std::string& ziel, bool falsch, int viewerSprache) {
  const std::string prompt = viewerText(kPasswortStartText, viewerSprache) + ":";
  // The container name becomes the page title, escaped because kopf inserts it as it stands.
  std::string h = kopf(htmlText(name), viewerSprache);
  // The form posts to /NAME/login with the fields "passwort" and "ziel".
  h += "<form method=\"post\" action=\"/" + urlWert(name) + "/login\">\n<p><label for=\"p\">" + prompt +
       "</label></p>\n";
  if (falsch) h += "<p><strong>" + viewerText(kPasswortFalschText, viewerSprache) + "</strong></p>\n";
  // The length limit comes from kPasswortMaxZeichen. The return address rides along in a hidden
  // field, HTML-escaped for the attribute value.
  h += "<p><input type=\"password\" id=\"p\" name=\"passwort\" maxlength=\"" +
       std::to_string(kPasswortMaxZeichen) + "\" autofocus autocomplete=\"current-password\">"
       "<input type=\"hidden\" name=\"ziel\" value=\"" + htmlText(ziel) + "\"> "
       "<button type=\"submit\">" + viewerText(kPasswortOkText, viewerSprache) + "</button></p>\n</form>\n"
       "</body></html>\n";
  return h;
}

// The case flag is added only when set, and the page only above 1. For example, ("a","x",true,3)
// gives "/a/search?q=x&case=1&page=3" and ("a","x",false,1) gives "/a/search?q=x".
std::string suchAdresse(const std::string& name, const std::string& text, bool grossKlein, std::size_t seite) {
  std::string a = "/" + urlWert(name) + "/search?q=" + urlWert(text);
  if (grossKlein) a += "&case=1";
  if (seite > 1) a += "&page=" + std::to_string(seite);
  return a;
}

std::string suchSeite(const std::string& name, const std::string& fassung, const std::string& text, bool grossKlein,
                      const TrefferSeite* ergebnis, int viewerSprache) {
  // Viewer texts: 3 "Back", 4 "Forward", 37 "Fulltext-search", 38 "Search for", 39 "Case
  // sensitive", 40 "Search", 41 "Search results".
  const std::string titel = viewerText(37, viewerSprache);
  std::string h = kopf(titel, viewerSprache) + "<h1>" + titel + "</h1>\n";
  h += "<form method=\"get\" action=\"/" + urlWert(name) + "/search\">\n<p><label for=\"q\">" +
       viewerText(38, viewerSprache) + ":</label> <input type=\"search\" id=\"q\" name=\"q\" value=\"" +
       htmlText(text) + "\" autofocus> <label><input type=\"checkbox\" name=\"case\" value=\"1\"" +
       (grossKlein ? " checked" : "") + "> " + viewerText(39, viewerSprache) + "</label> <button type=\"submit\">" +
       viewerText(40, viewerSprache) + "</button></p>\n</form>\n";
  // A null result gives only the form, for example when no query was given yet.
  if (ergebnis != nullptr) {
    const TrefferSeite& e = *ergebnis;
    h += "<h2>" + viewerText(41, viewerSprache) + ": " + std::to_string(e.gesamt) + "</h2>\n";
    // Numbering continues across pages: with 100 hits per page, page 3 starts at 201. This
    // requires e.seite of at least 1, as TrefferSeite's default gives.
    const std::size_t erster = (e.seite - 1) * kTrefferJeSeite + 1;
    h += "<ol start=\"" + std::to_string(erster) + "\">\n";
    for (const Treffer& t : e.treffer) {
      // Each hit links to its member number as the query string under the version path fassung,
      // which is inserted as it stands.
      h += "<li><a href=\"/" + urlWert(name) + "/" + fassung + "/?" + std::to_string(t.mitglied) + "\">" +
           htmlText(t.titel) + "</a></li>\n";
    }
    h += "</ol>\n";
    // The pager appears only with more than one page. "Back" is left out on the first page and
    // "Forward" on the last.
    if (e.seiten > 1) {
      h += "<p>";
      if (e.seite > 1) {
        // suchAdresse returns a raw address, so it is HTML-escaped before going into the href
        // attribute.
        h += "<a rel=\"prev\" href=\"" + htmlText(suchAdresse(name, text, grossKlein, e.seite - 1)) + "\">&larr; " +
             viewerText(3, viewerSprache) + "</a> ";
      }
      h += std::to_string(e.seite) + " / " + std::to_string(e.seiten);
      if (e.seite < e.seiten) {
        h += " <a rel=\"next\" href=\"" + htmlText(suchAdresse(name, text, grossKlein, e.seite + 1)) + "\">" +
             viewerText(4, viewerSprache) + " &rarr;</a>";
      }
      h += "</p>\n";
    }
  }
  return h + "</body></html>\n";
}

// Builds the same data as suchSeite for clients that ask for JSON. Hits carry the same hrefs as
// the HTML links.
std::string suchJson(const std::string& name, const std::string& fassung, const std::string& text, bool grossKlein,
                     const TrefferSeite& ergebnis) {
  QJsonArray liste;
  for (const Treffer& t : ergebnis.treffer) {
    QJsonObject o;
    o.insert(QStringLiteral("member"), static_cast<qint64>(t.mitglied));
    // fromStdString reads the std::string as UTF-8, matching Treffer::titel.
    o.insert(QStringLiteral("title"), QString::fromStdString(t.titel));
    o.insert(QStringLiteral("href"),
             QString::fromStdString("/" + urlWert(name) + "/" + fassung + "/?" + std::to_string(t.mitglied)));
    liste.append(o);
  }
  QJsonObject wurzel;
  wurzel.insert(QStringLiteral("query"), QString::fromStdString(text));
  wurzel.insert(QStringLiteral("caseSensitive"), grossKlein);
  wurzel.insert(QStringLiteral("total"), static_cast<qint64>(ergebnis.gesamt));
  wurzel.insert(QStringLiteral("page"), static_cast<qint64>(ergebnis.seite));
  wurzel.insert(QStringLiteral("pages"), static_cast<qint64>(ergebnis.seiten));
  wurzel.insert(QStringLiteral("hits"), liste);
  // There is only a "next" key, and only while a later page exists; a client follows it until it
  // disappears.
  if (ergebnis.seite < ergebnis.seiten) {
    wurzel.insert(QStringLiteral("next"),
                  QString::fromStdString(suchAdresse(name, text, grossKlein, ergebnis.seite + 1)));
  }
  // Written compact, without whitespace between tokens.
  return QJsonDocument(wurzel).toJson(QJsonDocument::Compact).toStdString();
}

std::string keineSucheSeite(const std::string& name, int viewerSprache) {
  // Viewer texts: 37 "Fulltext-search", 90 that the container offers none.
  const std::string titel = viewerText(37, viewerSprache);
  // Viewer text 6 labels a link back to the container's start address.
  return kopf(titel, viewerSprache) + "<h1>" + titel + "</h1>\n<p>" + viewerText(kKeineSucheText, viewerSprache) +
         "</p>\n<p><a href=\"/" + urlWert(name) + "/\">" + viewerText(6, viewerSprache) + "</a></p>\n</body></html>\n";
}

// A bare page with no stylesheet and no lang attribute. The reason is escaped, the status is
// written as a number, and together they form both the title and the heading, for example "404 Not
// Found".
std::string fehlerSeite(unsigned status, const std::string& grund) {
  const std::string titel = std::to_string(status) + " " + htmlText(grund);
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + titel + "</title></head><body><h1>" +
         titel + "</h1></body></html>\n";
}

}  // namespace pagora::serve
