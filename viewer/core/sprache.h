// The viewer's eight-language text table with integrity tags, and the current language.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "failure.h"

namespace pagora {

// Number of languages in the built-in table and the stride of their numbers.
inline constexpr int kSprachenAnzahl = 8;
inline constexpr int kSprachSchritt = 1000;

// The product's own addresses: the end of text 29 and the contact lines 49 (mail) and 50 (web).
inline constexpr std::string_view kProduktWebAdresse = "https://pagora.example/";
inline constexpr std::string_view kProduktMailAdresse = "info@pagora.example";

// Stored strings by full number (n + 1000 × language): the 4-character tag, then the text (UTF-8).
class SprachTabelle {
 public:
  // The table compiled into the program from texts/viewer_texts.txt.
  static SprachTabelle eingebaut();

  explicit SprachTabelle(std::map<int, std::string> gespeichert)
      : m_gespeichert(std::move(gespeichert)) {}

  // The stored string (tag + text) under `nummer`, or nothing.
  std::optional<std::string_view> gespeichert(int nummer) const;
  const std::map<int, std::string>& alle() const noexcept { return m_gespeichert; }

 private:
  std::map<int, std::string> m_gespeichert;
};

// The tagged form of `text` under `nummer`: Pruefzeichen(text, nummer) + text.
std::string sprachEintrag(std::string_view text, int nummer);

// The current language (SpracheAuswahl) over a table.
class Sprache {
 public:
  // Starts in language "00", as at program start.
  explicit Sprache(SprachTabelle tabelle = SprachTabelle::eingebaut());

  // SprachText: text n of the current language without its tag. Throws TextDefectFailure when
  // the tag does not match or the text is missing, ConvertFailure when SpracheAuswahl is no number.
  std::string SprachText(int n) const;
  // The same as a QString.
  QString text(int n) const { return QString::fromStdString(SprachText(n)); }
  // SprachText as the lookup the report texts take.
  TextLookup lookup() const;

  // SpracheAuswahl as stored ("00", " 3", "1").
  const std::string& SpracheAuswahl() const noexcept { return m_auswahl; }
  // SpracheAuswahl as a number (the checked menu entry). Throws ConvertFailure.
  int sprachIndex() const;

  // Takes the header's SpracheAuswahl (the last step of reading the header); falls back to "00"
  // when the table has no text 0 for that language. Throws EndeMeldung (general report,
  // location 8) when the field is no number.
  void spracheAusKopf(const std::string& feld);

  // menSpracheClick: SpracheAuswahl = `index` in decimal without padding.
  void spracheWaehlen(int index);

  // SprachMenueAufbauen: captions of the language entries for k = 0, 1000, ... up to the first
  // missing one; the tag is cut off and not checked.
  std::vector<std::string> sprachNamen() const;

  const SprachTabelle& tabelle() const noexcept { return m_tabelle; }

 private:
  SprachTabelle m_tabelle;
  std::string m_auswahl = "00";
};

}  // namespace pagora
