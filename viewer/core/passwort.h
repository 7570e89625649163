// The access passwords: when they are asked, the prompt, the comparison and what OK and Cancel decide.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "header.h"

namespace pagora {

class Sprache;

// The two kinds of password window.
enum class PasswortArt { Start, Ende };

// The entry field takes at most this many characters, as the header field holds.
inline constexpr int kPasswortMaxZeichen = 20;
// Texts of the password window: the two prompts, the wrong-password box, the buttons.
inline constexpr int kPasswortStartText = 26;
inline constexpr int kPasswortEndeText = 27;
inline constexpr int kPasswortFalschText = 28;
inline constexpr int kPasswortOkText = 1;
inline constexpr int kPasswortAbbruchText = 2;

// The start password to ask for: PasswortStart without its blanks when PasswortStartAktiv is
// exactly "1"; nothing otherwise (the open sequence goes straight on).
std::optional<std::string> startPasswort(const TKopfdaten& kopf);
// The end password to ask for on closing: PasswortEnde without its blanks when
// PasswortEndeAktiv is exactly "1"; nothing otherwise (the window closes at once).
std::optional<std::string> endePasswort(const TKopfdaten& kopf);

// True when `eingabe` (as typed, not trimmed) matches `erwartet` after both have their letters
// a to z made upper case; every other byte (digits, blanks, accented letters in any encoding)
// must match exactly. Two empty texts match.
bool passwortStimmt(std::string_view erwartet, std::string_view eingabe);

// The bytes the header field of a password holds.
inline constexpr std::size_t kPasswortFeldBytes = 20;

// `eingabe` as an older editor stored a longer password: cut to kPasswortFeldBytes bytes of
// UTF-8, never inside a character, and without trailing blanks. A text that fits stays as it is.
std::string wieGespeichert(std::string_view eingabe);

// The prompt of a password window: text 26 (start) or 27 (end) followed by ":". Throws what
// Sprache::SprachText throws.
std::string passwortPrompt(PasswortArt art, const Sprache& sprache);

// The password window's state: the expected password, its kind and the may-close flag.
class PasswortZustand {
 public:
  // What the window does after OK or Cancel.
  enum class Folge {
    Falsch,        // wrong password: box with text 28, the window stays with the typed text
    Weiter,        // start password right: the window closes, the open sequence goes on
    Beenden,       // end password right: closing clean-up, the program ends
    ProgrammEnde,  // start cancelled: the program ends without showing a page
    OffenBleiben,  // end cancelled: the window closes, the viewer stays open
  };

  // PasswortInit: stores the expected password and the kind. The may-close flag stays false.
  void PasswortInit(std::string erwartet, PasswortArt art);

  // OK with the typed text; a right password or not, see Folge. Sets may-close when right. A
  // typed text longer than the field is also right when its stored form (wieGespeichert)
  // matches, since outputs built before held such passwords cut.
  Folge ok(std::string_view eingabe);
  // Cancel: sets may-close.
  Folge abbruch();

  // The window may be closed only after a right password or Cancel.
  bool darfSchliessen() const noexcept { return m_darfSchliessen; }
  PasswortArt art() const noexcept { return m_art; }

 private:
  std::string m_erwartet;
  PasswortArt m_art = PasswortArt::Start;
  bool m_darfSchliessen = false;
};

}  // namespace pagora
