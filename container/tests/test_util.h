// Helpers shared by every test of the project: temporary folders, whole-file I/O, and small
// containers built on the spot.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "header.h"
#include "member_zip.h"
#include "writer.h"

namespace pagora::test {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("pagora-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

inline std::string readWholeFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeWholeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The container marker, assembled so that it stands in no binary as one literal.
inline std::string marker() { return std::string("*M2") + std::string("E*"); }

// Deterministic pseudo-random bytes.
inline std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// A header with the builder's defaults: start member 2, language 0, standard window, every
// function allowed.
inline TKopfdaten standardKopf() {
  TKopfdaten k = leererKopf();
  k.Kennung = "TEST";
  k.StartNummer = " 2";
  k.SpracheAuswahl = "00";
  k.FensterArt = "0";
  k.FensterRahmen = "0";
  k.FensterBeenden = "1";
  k.FensterBreite = " 640";
  k.FensterHoehe = " 480";
  for (auto* flag : {&k.FensterFixiert, &k.LeistenMenue, &k.LeistenNav, &k.LeistenStat,
                     &k.EinschraenkungenKopieren, &k.EinschraenkungenDrucken,
                     &k.EinschraenkungenSuchen, &k.VolltextsucheAktivieren,
                     &k.EinschraenkungenExterneLinks, &k.EinschraenkungenTastenkombinationen,
                     &k.EinschraenkungenBildSpeichernUnter, &k.PasswortStartAktiv,
                     &k.PasswortEndeAktiv}) {
    *flag = "0";
  }
  return k;
}

struct Mitglied {
  std::string name;    // table name, upper case
  std::string inhalt;  // file bytes
};

// Writes a .pgx container with `mitglieder` (member 1 first) to `pfad`.
inline void containerBauen(const std::filesystem::path& pfad, const TKopfdaten& kopf,
                           const std::vector<Mitglied>& mitglieder) {
  ContainerWriter writer(pfad, false);
  writer.kopfSchreiben(kopf);
  for (const Mitglied& m : mitglieder) writer.mitgliedSchreiben(mitgliedPacken(m.inhalt), m.name);
  writer.abschliessen();
}

}  // namespace pagora::test
