// The access passwords: header fields, comparison, prompt and the password window's decisions.
#include "passwort.h"

#include "ascii.h"
#include "sprache.h"

namespace pagora {

namespace {

std::optional<std::string> passwortFeld(const std::string& aktiv, const std::string& passwort) {
  // Only exactly "1" turns the password on; " 1" or "01" leave it off. An active but blank
  // password gives "", which matches only an empty entry.
  if (aktiv != "1") {
    return std::nullopt;
  }
  return std::string(getrimmt(passwort));
}

}  // namespace

std::optional<std::string> startPasswort(const TKopfdaten& kopf) {
  return passwortFeld(kopf.PasswortStartAktiv, kopf.PasswortStart);
}

std::optional<std::string> endePasswort(const TKopfdaten& kopf) {
  return passwortFeld(kopf.PasswortEndeAktiv, kopf.PasswortEnde);
}

bool passwortStimmt(std::string_view erwartet, std::string_view eingabe) {
  // Lengths must agree first. After that, each byte is compared after grossZeichen, so "abc1"
  // matches "ABC1".
  if (erwartet.size() != eingabe.size()) {
    return false;
  }
  for (std::size_t i = 0; i < erwartet.size(); ++i) {
    if (grossZeichen(erwartet[i]) != grossZeichen(eingabe[i])) {
      return false;
    }
  }
  return true;
}

std::string wieGespeichert(std::string_view eingabe) {
  if (eingabe.size() <= kPasswortFeldBytes) return std::string(eingabe);
  std::size_t ende = kPasswortFeldBytes;
  // Back to the start of the character that the cut would split (continuation bytes 10xxxxxx).
  while (ende > 0 && (static_cast<unsigned char>(eingabe[ende]) & 0xC0) == 0x80) --ende;
  while (ende > 0 && eingabe[ende - 1] == ' ') --ende;
  return std::string(eingabe.substr(0, ende));
}

std::string passwortPrompt(PasswortArt art, const Sprache& sprache) {
  return sprache.SprachText(art == PasswortArt::Start ? kPasswortStartText : kPasswortEndeText) +
         ":";
}

// Sets only the expected text and the kind; the may-close flag is not touched here.
void PasswortZustand::PasswortInit(std::string erwartet, PasswortArt art) {
  m_erwartet = std::move(erwartet);
  m_art = art;
}

PasswortZustand::Folge PasswortZustand::ok(std::string_view eingabe) {
  const bool zuLang = eingabe.size() > kPasswortFeldBytes;
  // The stored form is tried only for an entry longer than the field. Example: stored
  // "ABCDEFGHIJKLMNOPQRST" and a typed 25-byte text starting with those letters gives a 20-byte
  // cut that matches.
  if (!passwortStimmt(m_erwartet, eingabe) && !(zuLang && passwortStimmt(m_erwartet, wieGespeichert(eingabe)))) {
    // A wrong entry leaves may-close as it was.
    return Folge::Falsch;
  }
  m_darfSchliessen = true;
  return m_art == PasswortArt::Start ? Folge::Weiter : Folge::Beenden;
}

PasswortZustand::Folge PasswortZustand::abbruch() {
  m_darfSchliessen = true;
  // Cancel always allows closing. Cancelling the start window ends the program, while cancelling
  // the end window keeps the viewer open.
  return m_art == PasswortArt::Start ? Folge::ProgrammEnde : Folge::OffenBleiben;
}

}  // namespace pagora
