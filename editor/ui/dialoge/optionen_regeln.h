// The rules the options dialog and the wizard share, apart from their widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "dateiarten.h"

namespace pagora {

// The output-kind rule: `text` trimmed, its extension removed (the last "." of the last path
// part and what follows it), then ".pgx" appended for a container. An executable output has
// no extension on this system, so nothing is appended for it. An empty box thus becomes "" or
// ".pgx", and ".pgx" back "" again.
QString ausgabeArtRegel(const QString& text, bool container);

// `pfad` without the extension of its last path part (same reading as ausgabeArtRegel).
QString ohneEndung(const QString& pfad);

// The extension of the last path part in upper case, with its dot (".HTM"), or empty.
QString endungGross(const QString& pfad);

// A file-type entry of the list: extension and whether its files are embedded.
struct DateitypEintrag {
  QString endung;
  bool eingebettet = false;
};

// Splits a `Dateitypen` text ("1WAV/0ZIP") into its entries; empty entries are skipped.
std::vector<DateitypEintrag> dateitypenZerlegen(const std::string& dateitypen);

// Joins entries into a `Dateitypen` text: flag, extension in upper case without blanks, "/".
std::string dateitypenZusammensetzen(const std::vector<DateitypEintrag>& eintraege);

// `text` as a field value of at most `breite` bytes: cut to `breite` characters, and further
// when its UTF-8 form is longer, never inside a character.
std::string feldText(const QString& text, int breite);

// True when `text` fits a header field of `breiteBytes` bytes whole: its UTF-8 form is at most
// that long, so that what is stored is exactly what was typed.
bool passtInsFeld(const QString& text, int breiteBytes);

// True when `text` is a window size the viewer can open: 1 to 4 digits, not zero.
bool fenstergroesseGueltig(const QString& text);

// A number field shown in its box: the value read as a decimal number and written back
// ("0795" shows 795); a text that is no decimal number is shown trimmed as it is.
QString zahlAnzeige(const std::string& feld);

// A field read as a decimal number, leading and trailing blanks ignored; -1 when it is none.
int feldZahl(const std::string& feld);

// A Qt name filter "beschreibung (*.a *.b)" for the given patterns; each pattern is also
// accepted in upper case, since sites carry names of either case.
QString namensFilter(const QString& beschreibung, const QStringList& muster);

// The same for the extensions of kind `art` in the extension table (only the ones the page
// view shows when `nurAngezeigte`), in both cases.
QString namensFilter(const QString& beschreibung, Dateiart art, bool nurAngezeigte = false);

// The kind of the extension of `pfad` (Sonstige without one); `angezeigt` tells whether the
// page view shows it.
Dateiart dateiartVonPfad(const QString& pfad, bool* angezeigt = nullptr);

}  // namespace pagora
