// The table of pgx's own texts, English and German.
#include "cli_texts.h"

#include <array>
#include <cstddef>

#include "failure.h"

namespace pagora {

namespace {

// One row of the text table: a text's id and its English and German wording. The views point at
// string literals, so the table owns no strings and can be constexpr.
struct Entry {
  // Must equal the row's position in kEntries, because cliText indexes the table by this value and
  // does not search it.
  CliText id;
  // Each %s is a placeholder that formatText fills in order. Callers pass one argument list for
  // both languages, so the English and German wordings of a row need the same count and order of
  // placeholders.
  std::string_view english;
  std::string_view german;
};

// The help text is written as adjacent literals, which the compiler joins into one string before
// the string_view refers to it. It is the English wording of the Help entry. Every command and
// option described here also appears in kHelpGerman in the same order, so a change to one text
// belongs in the other as well.
constexpr std::string_view kHelpEnglish =
    "Usage: pgx COMMAND ...\n"
    "\n"
    "Builds Pagora outputs from the command line and looks into finished ones.\n"
    "No display is needed.\n"
    "\n"
    "  pgx build PROJECT.pgj [-o OUTPUT] [--portable] [--inside DIR] [--scripts]\n"
    "      Builds the project's output as the editor's Create command does. Paths\n"
    "      that the project holds relative count from the project file's folder.\n"
    "      -o OUTPUT  write the output there instead of the project's output file\n"
    "      --inside DIR take in only files inside the folder DIR (instead of the\n"
    "                   project's own setting): references that lead beyond it\n"
    "                   through \"..\", absolute paths or links are not taken in\n"
    "                   and are listed after the build. For sites someone else wrote.\n"
    "\n"
    "  pgx build START.htm -o OUTPUT [--exe [--portable]] [--logo FILE] [--no-nav] [--types LIST]\n"
    "            [--inside DIR] [--scripts]\n"
    "      Builds a site from its start page with the settings of a new project.\n"
    "      --exe        an executable output: the viewer without debugging sections\n"
    "                   (pagorun-front beside pgx) with the container appended;\n"
    "                   without it a .pgx container\n"
    "      --portable   a portable executable output: a small launcher, the viewer\n"
    "                   with every library it needs (pagorun-portable beside pgx,\n"
    "                   about 88 MB more) and the container; it runs on Linux\n"
    "                   systems without Qt. Also with a project: pgx build P.pgj --portable\n"
    "      --logo FILE  the 40 x 40 logo of the navigation bar\n"
    "                   (default: Branding/qmark.gif beside pgx)\n"
    "      --no-nav     hide the navigation bar and its logo\n"
    "      --types LIST also take in files of these types, as the project's extra\n"
    "                   file types do (for example --types png,svg,css,js);\n"
    "                   --types auto takes in every type the site uses\n"
    "      --scripts    pages may run their own scripts in the viewer (off unless\n"
    "                   given; with a project it turns the option on)\n"
    "\n"
    "  pgx build PROJECT.pgj|START.htm --web FOLDER | --html FILE.html\n"
    "      An output that any web browser reads, with nothing installed:\n"
    "      --web FOLDER     FOLDER/index.html, the reader's files and the container,\n"
    "                       for any web host (pages are fetched as they are opened)\n"
    "      --html FILE.html one HTML file holding reader and container, opened by\n"
    "                       double-click (containers up to 64 MB)\n"
    "\n"
    "  After a build, pgx lists what stays outside the output: files whose type is\n"
    "  not taken in, by type, and the files that references name but that do not\n"
    "  exist, each with its count of references and the first page naming it.\n"
    "  A last line says what was built: its kind, path, members and size.\n"
    "\n"
    "  pgx list OUTPUT [--sizes]\n"
    "      A line of column titles, then one line per member from the start page\n"
    "      on: the page number that the viewer's start parameter takes (the start\n"
    "      page is 1), the member number that inspect, extract and the server's\n"
    "      ?N take (the start page is 2), and the member's name, read from the\n"
    "      member table alone.\n"
    "      --sizes      also each member's size in bytes as its archive declares\n"
    "                   it; reads and checks every archive\n"
    "\n"
    "  pgx inspect OUTPUT\n"
    "      The decoded header fields, each with what it means and, for a switch,\n"
    "      whether it is on, and the member table (passwords hidden).\n"
    "\n"
    "  pgx verify OUTPUT\n"
    "      Checks every checksum and every header field that the viewer reads, and\n"
    "      unpacks every member, holding it to its declared size and CRC-32.\n"
    "\n"
    "  pgx extract OUTPUT N [-o FILE]\n"
    "      Writes member N (numbered as 'pgx inspect' shows: 1 is the logo, 2 the\n"
    "      start page) to FILE, or under its own name into the current folder.\n"
    "      An existing FILE is replaced; a device or pipe as FILE is written\n"
    "      into; an existing file of the member's own name is not replaced.\n"
    "      \"-o -\" writes to standard output.\n"
    "\n"
    "  pgx serve [--port N] [--bind ADDR] [--host NAME] [--threads N] [--timeout S]\n"
    "            [--quiet] CONTAINER...\n"
    "      Serves containers to any web browser, read in place: /NAME/ is the\n"
    "      start page of the container NAME (its file name without extension),\n"
    "      /NAME/?N member N, /NAME/search?q=TEXT its full-text search and / a\n"
    "      library page of all of them. Logs one line per request (common log\n"
    "      format) on standard output; Ctrl+C or SIGTERM stops it.\n"
    "      --port N     the port (default 8080; 0 takes any free one)\n"
    "      --bind ADDR  the address to listen on (default 127.0.0.1, this machine\n"
    "                   only; 0.0.0.0 or :: for a network)\n"
    "      --host NAME  a further name of this machine that browsers may use while\n"
    "                   the server listens on a loopback address (may be repeated)\n"
    "      --threads N  worker threads (default: one per processor)\n"
    "      --timeout S  seconds a client has to send a request (default 10)\n"
    "      --quiet      no request log\n"
    "\n"
    "  pgx --help\n"
    "      This text.\n"
    "\n"
    "On a terminal, building shows the file being worked on and the output's size.\n"
    "An existing output is replaced only once the new one is complete; a failed or\n"
    "interrupted build leaves nothing behind; an OUTPUT that is a device or pipe\n"
    "is refused, never replaced. Texts are German when LANG starts with \"de\".\n"
    "\n"
    "Exit status: 0 success; 1 the build or the command failed (verify: the\n"
    "container is not sound); 2 wrong use of the command line.\n";

// The German wording of the Help entry, returned for any language index other than 0. It follows
// kHelpEnglish section by section, including the exit status lines, so the two must be kept in
// step whenever a command or option is added, renamed or removed.
constexpr std::string_view kHelpGerman =
    "Aufruf: pgx BEFEHL ...\n"
    "\n"
    "Erstellt Pagora-Ausgabedateien auf der Kommandozeile und sieht in fertige hinein.\n"
    "Eine Anzeige wird nicht gebraucht.\n"
    "\n"
    "  pgx build PROJEKT.pgj [-o AUSGABE] [--portable] [--inside ORDNER] [--scripts]\n"
    "      Erstellt die Ausgabedatei des Projekts wie der Befehl Erstellen des\n"
    "      Editors. Relative Pfade im Projekt gelten vom Ordner der Projektdatei aus.\n"
    "      -o AUSGABE  die Ausgabedatei dorthin schreiben statt an die des Projekts\n"
    "      --inside ORDNER nur Dateien im Ordner ORDNER aufnehmen (statt der\n"
    "                  Einstellung des Projekts): Verweise, die über \"..\",\n"
    "                  absolute Pfade oder Links aus ihm hinausführen, werden nicht\n"
    "                  aufgenommen und nach dem Erstellen aufgeführt. Für Sites,\n"
    "                  die jemand anders geschrieben hat.\n"
    "\n"
    "  pgx build START.htm -o AUSGABE [--exe [--portable]] [--logo DATEI] [--no-nav] [--types LISTE]\n"
    "            [--inside ORDNER] [--scripts]\n"
    "      Erstellt eine Site ab ihrer Startseite mit den Einstellungen eines neuen\n"
    "      Projekts.\n"
    "      --exe         lauffähige Ausgabedatei: der Viewer ohne Debug-Abschnitte\n"
    "                    (pagorun-front neben pgx) mit angehängtem Container; ohne\n"
    "                    dies ein .pgx-Container\n"
    "      --portable    portable lauffähige Ausgabedatei: ein kleiner Starter, der\n"
    "                    Viewer mit allen Bibliotheken, die er braucht\n"
    "                    (pagorun-portable neben pgx, etwa 88 MB mehr), und der\n"
    "                    Container; läuft auf Linux-Systemen ohne Qt. Auch mit einem\n"
    "                    Projekt: pgx build P.pgj --portable\n"
    "      --logo DATEI  das 40 x 40 große Logo der Navigations-Leiste\n"
    "                    (Vorgabe: Branding/qmark.gif neben pgx)\n"
    "      --no-nav      Navigations-Leiste und Logo ausblenden\n"
    "      --types LISTE auch Dateien dieser Typen aufnehmen, wie die zusätzlichen\n"
    "                    Dateitypen eines Projekts (etwa --types png,svg,css,js);\n"
    "                    --types auto nimmt jeden Typ auf, den die Site verwendet\n"
    "      --scripts     Seiten dürfen im Viewer ihre eigenen Skripte ausführen\n"
    "                    (sonst nicht; mit einem Projekt schaltet es die Option ein)\n"
    "\n"
    "  pgx build PROJEKT.pgj|START.htm --web ORDNER | --html DATEI.html\n"
    "      Eine Ausgabe, die jeder Webbrowser liest, ohne Installation:\n"
    "      --web ORDNER      ORDNER/index.html, die Dateien des Lesers und der\n"
    "                        Container, für jeden Webserver (Seiten werden erst\n"
    "                        geladen, wenn sie geöffnet werden)\n"
    "      --html DATEI.html eine HTML-Datei mit Leser und Container, per\n"
    "                        Doppelklick zu öffnen (Container bis 64 MB)\n"
    "\n"
    "  Nach dem Erstellen nennt pgx, was draußen bleibt: Dateien, deren Typ nicht\n"
    "  aufgenommen wird, nach Typ, und die Dateien, die Verweise nennen, die es aber\n"
    "  nicht gibt, jede mit der Zahl ihrer Verweise und der ersten Seite, die sie\n"
    "  nennt. Eine letzte Zeile sagt, was erstellt wurde: Art, Pfad, Mitglieder\n"
    "  und Größe.\n"
    "\n"
    "  pgx list AUSGABE [--sizes]\n"
    "      Eine Zeile mit Spaltentiteln, dann eine Zeile je Mitglied ab der\n"
    "      Startseite: die Seitennummer für den Startparameter des Viewers (die\n"
    "      Startseite ist 1), die Mitgliedsnummer, die inspect, extract und ?N des\n"
    "      Servers nehmen (die Startseite ist 2), und der Name des Mitglieds,\n"
    "      allein aus dem Verzeichnis gelesen.\n"
    "      --sizes       dazu die Größe jedes Mitglieds in Bytes, wie sein Archiv\n"
    "                    sie angibt; liest und prüft jedes Archiv\n"
    "\n"
    "  pgx inspect AUSGABE\n"
    "      Die entschlüsselten Kopffelder, jedes mit seiner Bedeutung und bei einem\n"
    "      Schalter, ob er an ist, und das Verzeichnis (Passwörter verborgen).\n"
    "\n"
    "  pgx verify AUSGABE\n"
    "      Prüft jede Prüfsumme und jedes Kopffeld, das der Viewer liest, und entpackt\n"
    "      jedes Mitglied, gemessen an seiner angegebenen Größe und CRC-32.\n"
    "\n"
    "  pgx extract AUSGABE N [-o DATEI]\n"
    "      Schreibt Mitglied N (gezählt wie 'pgx inspect' zeigt: 1 ist das Logo,\n"
    "      2 die Startseite) in DATEI oder unter seinem eigenen Namen in den\n"
    "      aktuellen Ordner. Eine vorhandene DATEI wird ersetzt, in ein Gerät\n"
    "      oder eine Pipe als DATEI wird hineingeschrieben; eine vorhandene Datei\n"
    "      mit dem Namen des Mitglieds wird nicht ersetzt. \"-o -\" schreibt auf\n"
    "      die Standardausgabe.\n"
    "\n"
    "  pgx serve [--port N] [--bind ADRESSE] [--host NAME] [--threads N]\n"
    "            [--timeout S] [--quiet] CONTAINER...\n"
    "      Bietet Container jedem Webbrowser an, gelesen an Ort und Stelle: /NAME/\n"
    "      ist die Startseite des Containers NAME (sein Dateiname ohne Endung),\n"
    "      /NAME/?N Mitglied N, /NAME/search?q=TEXT seine Volltextsuche und / eine\n"
    "      Bibliotheksseite aller Container. Schreibt eine Zeile je Anfrage\n"
    "      (Common Log Format) auf die Standardausgabe; Strg+C oder SIGTERM beendet.\n"
    "      --port N        der Port (Vorgabe 8080; 0 nimmt einen freien)\n"
    "      --bind ADRESSE  die Adresse (Vorgabe 127.0.0.1, nur dieser Rechner;\n"
    "                      0.0.0.0 oder :: für ein Netz)\n"
    "      --host NAME     ein weiterer Name dieses Rechners, den Browser nutzen\n"
    "                      dürfen, solange nur dieser Rechner bedient wird\n"
    "                      (mehrfach möglich)\n"
    "      --threads N     Arbeitsthreads (Vorgabe: einer je Prozessor)\n"
    "      --timeout S     Sekunden, die ein Client für eine Anfrage hat (Vorgabe 10)\n"
    "      --quiet         keine Zeilen je Anfrage\n"
    "\n"
    "  pgx --help\n"
    "      Dieser Text.\n"
    "\n"
    "Auf einem Terminal zeigt das Erstellen die aktuelle Datei und die Größe der\n"
    "Ausgabedatei. Eine vorhandene Ausgabedatei wird erst ersetzt, wenn die neue\n"
    "vollständig ist; ein fehlgeschlagenes oder abgebrochenes Erstellen hinterlässt\n"
    "nichts; eine AUSGABE, die ein Gerät oder eine Pipe ist, wird abgelehnt, nie\n"
    "ersetzt. Die Texte sind deutsch, wenn LANG mit \"de\" beginnt.\n"
    "\n"
    "Rückgabewert: 0 Erfolg; 1 Erstellen oder Befehl fehlgeschlagen (verify: der\n"
    "Container ist nicht in Ordnung); 2 falscher Aufruf.\n";

// The text table indexed by CliText: the row at position N is the text whose enum value is N, and
// the assertions below enforce this at compile time. Class template argument deduction makes it a
// std::array of Entry with as many elements as rows. A new text goes into the row matching its
// enum position, with both wordings.
constexpr std::array kEntries{
    Entry{CliText::Help, kHelpEnglish, kHelpGerman},
    Entry{CliText::UsageHint, "Try 'pgx --help'.", "Hilfe gibt 'pgx --help'."},
    Entry{CliText::UnknownCommand, "pgx: unknown command '%s'.", "pgx: unbekannter Befehl '%s'."},
    Entry{CliText::UnknownOption, "pgx: unknown option '%s'.", "pgx: unbekannte Option '%s'."},
    Entry{CliText::MissingValue, "pgx: the option '%s' needs a value.",
          "pgx: die Option '%s' braucht einen Wert."},
    Entry{CliText::MissingArgument, "pgx %s: an argument is missing.",
          "pgx %s: ein Argument fehlt."},
    Entry{CliText::SurplusArgument, "pgx: one argument too many: '%s'.",
          "pgx: ein Argument zu viel: '%s'."},
    Entry{CliText::OptionNotHere, "pgx: the option '%s' does not belong to '%s'.",
          "pgx: die Option '%s' gehört nicht zu '%s'."},
    Entry{CliText::OutputRequired, "pgx build: building a start page needs -o OUTPUT.",
          "pgx build: das Erstellen ab einer Startseite braucht -o AUSGABE."},
    Entry{CliText::LogoAndNoNav, "pgx build: --logo and --no-nav exclude each other.",
          "pgx build: --logo und --no-nav schließen einander aus."},
    Entry{CliText::NotAMemberNumber, "pgx extract: '%s' is no member number.",
          "pgx extract: '%s' ist keine Mitgliedsnummer."},
    Entry{CliText::NoSuchMember, "Member %s does not exist; the container has %s members.",
          "Mitglied %s gibt es nicht; der Container hat %s Mitglieder."},
    Entry{CliText::NotAContainer, "The file \"%s\" is not a Pagora-file.",
          "Die Datei \"%s\" ist keine Pagora-Datei."},
    Entry{CliText::NewerVersion, "The file \"%s\" needs a newer version of Pagora.",
          "Die Datei \"%s\" braucht eine neuere Version von Pagora."},
    Entry{CliText::Defective, "The Pagora file \"%s\" is defective: %s",
          "Die Pagora-Datei \"%s\" ist defekt: %s"},
    Entry{CliText::CannotOpen, "The file \"%s\" cannot be read: %s",
          "Die Datei \"%s\" kann nicht gelesen werden: %s"},
    Entry{CliText::MemberDamaged, "Member %s is defective: %s", "Mitglied %s ist defekt: %s"},
    Entry{CliText::TrailingBytes,
          "Note: %s bytes after the member table (which ends at byte %s) are not part of the container; "
          "no reader looks at them.",
          "Hinweis: %s Bytes nach dem Verzeichnis (es endet bei Byte %s) gehören nicht zum Container; "
          "kein Leser liest sie."},
    Entry{CliText::VerifySound, "OK: header, member table and %s members are sound.",
          "OK: Kopf, Verzeichnis und %s Mitglieder sind in Ordnung."},
    Entry{CliText::VerifyUnsound, "DEFECTIVE: %s problems found.",
          "DEFEKT: %s Fehler gefunden."},
    Entry{CliText::ExtractNoName, "Member %s has no name; give the target with -o FILE.",
          "Mitglied %s hat keinen Namen; bitte das Ziel mit -o DATEI angeben."},
    Entry{CliText::ExtractUnsafeName,
          "Member %s is named \"%s\", which is no plain file name; give the target with -o FILE.",
          "Mitglied %s heißt \"%s\", das ist kein einfacher Dateiname; bitte das Ziel mit -o "
          "DATEI angeben."},
    Entry{CliText::ExtractExists,
          "The file \"%s\" exists already; to replace it, name it with -o.",
          "Die Datei \"%s\" existiert bereits; um sie zu ersetzen, bitte mit -o angeben."},
    Entry{CliText::ExtractIsContainer, "\"%s\" is the container itself; it is not overwritten.",
          "\"%s\" ist der Container selbst; er wird nicht überschrieben."},
    Entry{CliText::ExtractWriteFailed, "The file \"%s\" could not be written: %s",
          "Die Datei \"%s\" konnte nicht geschrieben werden: %s"},
    Entry{CliText::Extracted, "Member %s written to \"%s\" (%s bytes).",
          "Mitglied %s nach \"%s\" geschrieben (%s Bytes)."},
    Entry{CliText::InspectHeader, "Header", "Kopf"},
    Entry{CliText::InspectMembers, "Members (number, offset, archive bytes, checksum, name)",
          "Mitglieder (Nummer, Position, Archiv-Bytes, Prüfsumme, Name)"},
    Entry{CliText::InspectPasswordHidden, "(set, hidden)", "(gesetzt, verborgen)"},
    Entry{CliText::InspectMarker, "Marker at byte %s, format version %s",
          "Marke bei Byte %s, Formatversion %s"},
    Entry{CliText::Cancelled, "The build was interrupted; no output was written.",
          "Das Erstellen wurde abgebrochen; es wurde keine Ausgabedatei geschrieben."},
    Entry{CliText::BadType, "pgx build: '%s' is no list of file types (such as png,css,js).",
          "pgx build: '%s' ist keine Liste von Dateitypen (etwa png,css,js)."},
    Entry{CliText::OutsideTypes,
          "Left outside, their type is not taken in (add it with --types or to the project's "
          "file types):",
          "Draußen geblieben, ihr Typ wird nicht aufgenommen (mit --types oder in den "
          "Dateitypen des Projekts hinzufügen):"},
    Entry{CliText::OutsideType, "  %s: %s files, for example %s", "  %s: %s Dateien, zum Beispiel %s"},
    Entry{CliText::OutsideMissing, "References to missing files: %s, to %s different files:",
          "Verweise auf fehlende Dateien: %s, auf %s verschiedene Dateien:"},
    Entry{CliText::OutsideReference, "  %s: %s", "  %s: %s"},
    Entry{CliText::OutsideMore, "  ... and %s more", "  ... und %s weitere"},
    Entry{CliText::EmptyOptionValue, "pgx: the option '%s' needs a file name, not an empty text.",
          "pgx: die Option '%s' braucht einen Dateinamen, keinen leeren Text."},
    Entry{CliText::EmptyArgument, "pgx %s: a file name is empty.",
          "pgx %s: ein Dateiname ist leer."},
    Entry{CliText::HeaderFieldUnreadable,
          "The header field %s holds \"%s\", which the viewer cannot read.",
          "Das Kopffeld %s enthält \"%s\", was der Viewer nicht lesen kann."},
    Entry{CliText::TypesTakenIn, "Taken in because the site uses them: %s",
          "Aufgenommen, weil die Site sie verwendet: %s"},
    Entry{CliText::OutsideTypeOne, "  %s: 1 file, %s", "  %s: 1 Datei, %s"},
    Entry{CliText::BadNumber, "pgx: the option '%s' takes no '%s'.",
          "pgx: die Option '%s' nimmt kein '%s'."},
    Entry{CliText::StdoutWriteFailed, "pgx: the standard output could not be written: %s",
          "pgx: die Standardausgabe konnte nicht geschrieben werden: %s"},
    Entry{CliText::ListHeader, "page\tmember\tname", "Seite\tMitglied\tName"},
    Entry{CliText::ListHeaderSizes, "page\tmember\tname\tbytes", "Seite\tMitglied\tName\tBytes"},
    Entry{CliText::Built, "Built: %s %s, %s members, %s bytes (%s)",
          "Erstellt: %s %s, %s Mitglieder, %s Bytes (%s)"},
    Entry{CliText::KindContainer, "container", "Container"},
    Entry{CliText::KindExecutable, "executable output", "lauffähige Ausgabedatei"},
    Entry{CliText::KindPortable, "portable executable output", "portable lauffähige Ausgabedatei"},
    Entry{CliText::InspectOn, "on", "an"},
    Entry{CliText::InspectOff, "off", "aus"},
    Entry{CliText::InspectBadValue, "a value the viewer cannot read", "ein Wert, den der Viewer nicht lesen kann"},
    Entry{CliText::WindowStandard, "standard size", "Standardgröße"},
    Entry{CliText::WindowMaximized, "maximized", "maximiert"},
    Entry{CliText::WindowSpecial, "special size", "besondere Größe"},
    Entry{CliText::InspectScriptsOn, "Pages may run their own scripts: yes",
          "Seiten dürfen ihre eigenen Skripte ausführen: ja"},
    Entry{CliText::InspectScriptsOff, "Pages may run their own scripts: no",
          "Seiten dürfen ihre eigenen Skripte ausführen: nein"},
    Entry{CliText::ScriptsWillNotRun,
          "This site's pages use scripts, which will not run. Let them run with --scripts.",
          "Die Seiten dieser Site verwenden Skripte, die nicht ausgeführt werden. Mit --scripts "
          "werden sie ausgeführt."},
};

// One row of kFelder: a header field's name, as callers pass it to kopfFeldBeschreibung, and its
// plain-words description in each language.
struct FeldEintrag {
  // Compared exactly and case-sensitively with the name asked for; the first equal row answers.
  std::string_view name;
  std::string_view english;
  std::string_view german;
};

// The header fields in plain words; a flag's text names the function that its value switches
// on or off.
constexpr std::array kFelder{
    FeldEintrag{"VerzeichnisAnfang", "where the member table starts (byte offset)",
                "wo das Verzeichnis beginnt (Byte-Position)"},
    FeldEintrag{"VerzeichnisEnde", "where the member table ends (byte offset, the file's length)",
                "wo das Verzeichnis endet (Byte-Position, die Länge der Datei)"},
    FeldEintrag{"Kennung", "build identifier (four random letters)", "Kennung des Erstellens (vier zufällige Buchstaben)"},
    FeldEintrag{"StartNummer", "member number of the start page", "Mitgliedsnummer der Startseite"},
    FeldEintrag{"Reserve255", "reserved", "reserviert"},
    FeldEintrag{"Reserve8A", "reserved", "reserviert"},
    FeldEintrag{"SpracheAuswahl", "language of the viewer", "Sprache des Viewers"},
    FeldEintrag{"FensterArt", "window", "Fenster"},
    FeldEintrag{"FensterRahmen", "border of the maximized window", "Rahmen des maximierten Fensters"},
    FeldEintrag{"FensterBeenden", "exit button of the maximized window without border",
                "Beenden-Knopf des maximierten Fensters ohne Rahmen"},
    FeldEintrag{"FensterBreite", "window width in pixels (special size)", "Fensterbreite in Pixeln (besondere Größe)"},
    FeldEintrag{"FensterHoehe", "window height in pixels (special size)", "Fensterhöhe in Pixeln (besondere Größe)"},
    FeldEintrag{"FensterFixiert", "resizing the window of special size", "Größe des Fensters besonderer Größe ändern"},
    FeldEintrag{"LeistenMenue", "menu bar", "Menüleiste"},
    FeldEintrag{"LeistenNav", "navigation bar", "Navigationsleiste"},
    FeldEintrag{"LeistenStat", "status bar", "Statusleiste"},
    FeldEintrag{"EinschraenkungenKopieren", "copying", "Kopieren"},
    FeldEintrag{"EinschraenkungenDrucken", "printing", "Drucken"},
    FeldEintrag{"EinschraenkungenSuchen", "search on the shown page", "Suche auf der angezeigten Seite"},
    FeldEintrag{"VolltextsucheAktivieren", "full-text search", "Volltextsuche"},
    FeldEintrag{"VolltextsucheErgebnisframe", "frame that shows full-text search hits (blank: the whole window)",
                "Frame, der die Treffer der Volltextsuche zeigt (leer: das ganze Fenster)"},
    FeldEintrag{"EinschraenkungenExterneLinks", "links and files outside the container",
                "Links und Dateien außerhalb des Containers"},
    FeldEintrag{"EinschraenkungenTastenkombinationen", "lock of the system key combinations",
                "Sperre der System-Tastenkombinationen"},
    FeldEintrag{"EinschraenkungenBildSpeichernUnter", "saving images", "Bilder speichern"},
    FeldEintrag{"PasswortStartAktiv", "start password", "Startpasswort"},
    FeldEintrag{"PasswortStart", "the start password", "das Startpasswort"},
    FeldEintrag{"PasswortEndeAktiv", "end password", "Endpasswort"},
    FeldEintrag{"PasswortEnde", "the end password", "das Endpasswort"},
    FeldEintrag{"Reserve1", "reserved", "reserviert"},
    FeldEintrag{"Reserve8", "reserved", "reserviert"},
    FeldEintrag{"Pruefsumme", "checksum of the header", "Prüfsumme des Kopfes"},
};

// Runs at compile time and returns false at the first row whose id differs from its position. Two
// swapped rows, a skipped enum value or a doubled row all make it fail.
constexpr bool tableInEnumOrder() {
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    if (static_cast<std::size_t>(kEntries[i].id) != i) return false;
  }
  return true;
}
// A table out of enum order stops the build here rather than giving wrong texts at run time, which
// is what lets cliText index without searching.
static_assert(tableInEnumOrder(), "the text table must list every CliText in enum order");
// Together with the order check, this proves that every id from 0 through ScriptsWillNotRun has
// exactly one row. The assertion names ScriptsWillNotRun as the last id, so a text added after it
// needs this line changed as well.
static_assert(kEntries.size() == static_cast<std::size_t>(CliText::ScriptsWillNotRun) + 1);

}  // namespace

// Returns the unformatted wording, placeholders included, as a view into the table's literals. The
// view stays valid for the whole run because it refers to static storage.
std::string_view cliText(CliText text, int sprachIndex) {
  // Direct indexing by the enum value; the compile-time checks guarantee the row is the right one.
  const Entry& entry = kEntries[static_cast<std::size_t>(text)];
  // Index 0 picks English and any other value picks German: 1 gives German, and so would 2 or -1.
  return sprachIndex == 0 ? entry.english : entry.german;
}

// Searches the 31 rows of kFelder one by one for an exact name match and returns the description
// in the chosen language, with the same 0-is-English rule as cliText. An unknown name gives an
// empty view, which callers can test with empty().
std::string_view kopfFeldBeschreibung(std::string_view name, int sprachIndex) {
  for (const FeldEintrag& f : kFelder) {
    // Names in kFelder are distinct, so at most one row can match.
    if (f.name == name) return sprachIndex == 0 ? f.english : f.german;
  }
  // No row has this name: the empty result stands for no description.
  return {};
}

// The formatting overload looks up the wording as above, then fills its placeholders from `args`
// in order with formatText. It returns an owned string because the filled text is built afresh for
// each call. For example, Built with its five arguments gives a line such as "Built: container
// /work/site.pgx, 12 members, ...".
std::string cliText(CliText text, int sprachIndex, std::initializer_list<std::string_view> args) {
  return formatText(cliText(text, sprachIndex), args);
}

}  // namespace pagora
