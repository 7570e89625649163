// The system's error texts in English and German.
#include "systemfehler.h"

#include <cerrno>
#include <cstring>
#include <locale.h>

namespace pagora {

namespace {

// One row of the kTexte table, holding an errno value with its English and German text. eintrag
// matches rows by err, so if two rows shared an err value, only the first would ever be found.
struct SystemText {
  int err;
  const char* englisch;
  const char* deutsch;
};

// The English texts are glibc's; the German ones follow glibc's German translation.
constexpr SystemText kTexte[] = {
    {EPERM, "Operation not permitted", "Die Operation ist nicht erlaubt"},
    {ENOENT, "No such file or directory", "Datei oder Verzeichnis nicht gefunden"},
    {EIO, "Input/output error", "Eingabe-/Ausgabefehler"},
    {ENXIO, "No such device or address", "Kein solches Gerät oder keine solche Adresse"},
    {EBADF, "Bad file descriptor", "Ungültiger Dateideskriptor"},
    {ENOMEM, "Cannot allocate memory", "Nicht genügend Hauptspeicher verfügbar"},
    {EACCES, "Permission denied", "Keine Berechtigung"},
    {EBUSY, "Device or resource busy", "Das Gerät oder die Ressource ist belegt"},
    {EEXIST, "File exists", "Die Datei existiert bereits"},
    {EXDEV, "Invalid cross-device link", "Ungültiger Link über Gerätegrenzen hinweg"},
    {ENODEV, "No such device", "Kein passendes Gerät gefunden"},
    {ENOTDIR, "Not a directory", "Ist kein Verzeichnis"},
    {EISDIR, "Is a directory", "Ist ein Verzeichnis"},
    {EINVAL, "Invalid argument", "Das Argument ist ungültig"},
    {ENFILE, "Too many open files in system", "Zu viele offene Dateien im System"},
    {EMFILE, "Too many open files", "Zu viele offene Dateien"},
    {ETXTBSY, "Text file busy", "Das Programm kann nicht ausgeführt oder verändert werden (busy)"},
    {EFBIG, "File too large", "Die Datei ist zu groß"},
    {ENOSPC, "No space left on device", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
    {ESPIPE, "Illegal seek", "Ungültige Positionierung"},
    {EROFS, "Read-only file system", "Das Dateisystem ist nur lesbar"},
    {EMLINK, "Too many links", "Zu viele Links"},
    {ENAMETOOLONG, "File name too long", "Der Dateiname ist zu lang"},
    {ENOTEMPTY, "Directory not empty", "Das Verzeichnis ist nicht leer"},
    {ELOOP, "Too many levels of symbolic links", "Zu viele Ebenen aus symbolischen Links"},
    {EDQUOT, "Disk quota exceeded", "Der zugewiesene Plattenplatz (Quota) ist überschritten"},
    {ESTALE, "Stale file handle", "Veraltete Dateizugriffsnummer (file handle)"},
    {ENOTCONN, "Transport endpoint is not connected", "Der Transportendpunkt ist nicht verbunden"},
    {ETIMEDOUT, "Connection timed out", "Die Wartezeit für die Verbindung ist abgelaufen"},
};

// Searches kTexte in order and returns nullptr for any errno value without a row. systemFehlerText
// answers that case with the C library's English text.
const SystemText* eintrag(int err) {
  for (const SystemText& t : kTexte) {
    if (t.err == err) return &t;
  }
  return nullptr;
}

// The C library's English text, whatever locale the process runs in.
std::string englischVonC(int err) {
  // A fresh "C" locale lets strerror_l give the English wording even when the process runs under
  // another locale. The text is copied into a std::string before the locale is freed.
  const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // If the locale cannot be created, plain strerror answers in the process's current locale, which
  // need not be English.
  if (c == static_cast<locale_t>(nullptr)) return std::strerror(err);
  std::string text = ::strerror_l(err, c);
  ::freelocale(c);
  return text;
}

}  // namespace

// sprachIndex 0 picks English and any other value picks German. For example, EACCES with 1 gives
// "Keine Berechtigung", while an errno outside the table gives the same C-library English text in
// both languages.
std::string systemFehlerText(int err, int sprachIndex) {
  if (const SystemText* t = eintrag(err)) return sprachIndex == 0 ? t->englisch : t->deutsch;
  return englischVonC(err);
}

// err 0 carries no system text, so the message is returned unchanged. Otherwise the current-locale
// text is tried first, then the English one, since either may open the message.
std::string meldungInSprache(std::string_view meldung, int err, int sprachIndex) {
  if (err == 0) return std::string(meldung);
  const std::string gesucht[] = {std::strerror(err), englischVonC(err)};
  for (const std::string& s : gesucht) {
    // The empty check stops an empty system text from matching every message as a prefix. Only the
    // leading text is swapped; for example, with EACCES and sprachIndex 1, "Permission denied: x"
    // becomes "Keine Berechtigung: x".
    if (!s.empty() && meldung.substr(0, s.size()) == s) {
      return systemFehlerText(err, sprachIndex) + std::string(meldung.substr(s.size()));
    }
  }
  return std::string(meldung);
}

}  // namespace pagora
