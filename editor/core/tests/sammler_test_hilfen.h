// Helpers of the collector and builder tests: fixture sites in temporary folders, a recording writer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"
#include "sammler.h"

namespace pagora::test {

// Copies the fixture site `name` into `ziel`, replacing "@SITE@" in every .htm file by the
// copy's absolute path (for the file: references, which must name real paths).
inline std::filesystem::path fixtureKopieren(const std::string& name, const std::filesystem::path& ziel) {
  namespace fs = std::filesystem;
  const fs::path quelle = fs::path(PAGORA_FIXTURES) / name;
  fs::copy(quelle, ziel, fs::copy_options::recursive);
  for (const auto& e : fs::recursive_directory_iterator(ziel)) {
    if (!e.is_regular_file() || e.path().extension() != ".htm") continue;
    std::string text = readWholeFile(e.path());
    for (std::size_t p; (p = text.find("@SITE@")) != std::string::npos;) text.replace(p, 6, ziel.string());
    writeWholeFile(e.path(), text);
  }
  return ziel;
}

// Records what the collector hands to the member writers.
class Aufzeichner : public MitgliedSchreiber {
 public:
  struct Mitglied {
    bool seite;
    std::string pfad;
    std::string text;
  };
  void SeiteSchreiben(std::string text, const std::string& pfad) override {
    mitglieder.push_back({true, pfad, std::move(text)});
  }
  void DateiSchreiben(const std::string& pfad) override { mitglieder.push_back({false, pfad, {}}); }
  void VerzeichnisSchreiben() override { verzeichnis = true; }
  void aktuelleDatei(const std::string& pfad) override { seiten.push_back(pfad); }
  bool abbruchAngefordert() const override { return abbruchNach >= 0 && ++abfragen > abbruchNach; }

  // The text handed over for the page `pfad`.
  std::string seitenText(const std::string& pfad) const {
    for (const auto& m : mitglieder) {
      if (m.seite && m.pfad == pfad) return m.text;
    }
    return "<not written>";
  }

  std::vector<Mitglied> mitglieder;
  std::vector<std::string> seiten;
  bool verzeichnis = false;
  long abbruchNach = -1;  // answer Cancel after this many questions; -1 never
  mutable long abfragen = 0;
};

}  // namespace pagora::test
