// Which file types a site uses that its project does not take in.
#include "typen_angebot.h"

#include <sys/stat.h>

#include "ascii.h"
#include "pfade.h"
#include "texte.h"

namespace pagora {
namespace {

// Receives the members of a reading of the site and keeps none of them.
class NurLesen : public MitgliedSchreiber {
 public:
  explicit NurLesen(const std::function<bool()>& abgebrochen) : m_abgebrochen(abgebrochen) {}
  void SeiteSchreiben(std::string, const std::string&) override {}
  void DateiSchreiben(const std::string&) override {}
  void VerzeichnisSchreiben() override {}
  void aktuelleDatei(const std::string&) override {}
  bool abbruchAngefordert() const override { return m_abgebrochen && m_abgebrochen(); }

 private:
  const std::function<bool()>& m_abgebrochen;
};

// Receives the members of a reading of the site and tells whether one is a given file.
class EingabeSuchen : public MitgliedSchreiber {
 public:
  explicit EingabeSuchen(const struct stat& ziel) : m_ziel(ziel) {}
  void SeiteSchreiben(std::string, const std::string& pfad) override { pruefen(pfad); }
  void DateiSchreiben(const std::string& pfad) override { pruefen(pfad); }
  void VerzeichnisSchreiben() override {}
  void aktuelleDatei(const std::string&) override {}
  bool abbruchAngefordert() const override { return m_gefunden; }
  bool gefunden() const { return m_gefunden; }

 private:
  void pruefen(const std::string& pfad) {
    struct stat st;
    if (!m_gefunden && ::stat(pfad.c_str(), &st) == 0 && st.st_dev == m_ziel.st_dev && st.st_ino == m_ziel.st_ino) {
      m_gefunden = true;
    }
  }
  struct stat m_ziel;
  bool m_gefunden = false;
};

std::string ohnePunkt(std::string_view typ) {
  if (!typ.empty() && typ[0] == '.') typ.remove_prefix(1);
  return grossAscii(typ);
}

std::string getrimmtGross(std::string_view text) {
  std::size_t a = 0;
  std::size_t e = text.size();
  while (a < e && static_cast<unsigned char>(text[a]) <= ' ') ++a;
  while (e > a && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return grossAscii(text.substr(a, e - a));
}

}  // namespace

std::vector<std::string> ungenutzteTypenDerSite(const TProjektOptionen& projekt,
                                                const std::function<bool()>& abgebrochen,
                                                bool* skripte) {
  TProjektOptionen lesen = projekt;
  lesen.LeistenBrandmarke.clear();
  NurLesen schreiber(abgebrochen);
  Sammler sammler(lesen, schreiber);
  sammler.alleTypenAufnehmen();
  try {
    sammler.SammelnStarten(lesen.Startdatei);
  } catch (const OrtsFehler&) {
    // The build reports what cannot be read; the offer names what was found before it.
  }
  if (skripte != nullptr) *skripte = sammler.seitenMitSkripten();
  return sammler.zusaetzlicheTypen();
}

bool istEingabeDesProjekts(const TProjektOptionen& projekt, const std::string& pfad) {
  struct stat ziel;
  if (pfad.empty() || ::stat(pfad.c_str(), &ziel) != 0) return false;
  EingabeSuchen schreiber(ziel);
  // The logo is member 1 of every build that shows the navigation bar; the collector takes it
  // in as a file, so the reading below finds it with the site's pages.
  Sammler sammler(projekt, schreiber);
  try {
    sammler.SammelnStarten(projekt.Startdatei);
  } catch (const OrtsFehler&) {
    // A site that cannot be read whole still had its readable files compared.
  }
  return schreiber.gefunden();
}

std::vector<std::string> ungenutzteTypen(const OutsideSummary& draussen) {
  std::vector<std::string> typen;
  for (const auto& t : draussen.skippedTypes) {
    if (istListenEndung(t.extension)) typen.push_back(t.extension);
  }
  return typen;
}

std::string dateitypenMit(std::string_view dateitypen, const std::vector<std::string>& typen,
                          std::size_t hoechstens) {
  std::vector<std::string> eintraege;
  for (std::size_t i = 0; i <= dateitypen.size();) {
    std::size_t j = dateitypen.find('/', i);
    if (j == std::string_view::npos) j = dateitypen.size();
    if (j > i) eintraege.emplace_back(dateitypen.substr(i, j - i));
    i = j + 1;
  }
  for (const std::string& typ : typen) {
    const std::string name = ohnePunkt(typ);
    if (name.empty()) continue;
    bool da = false;
    for (std::string& e : eintraege) {
      if (getrimmtGross(std::string_view(e).substr(1)) == name) {
        e[0] = '1';
        da = true;
      }
    }
    if (!da && eintraege.size() < hoechstens) eintraege.push_back("1" + name);
  }
  std::string out;
  for (const std::string& e : eintraege) {
    if (!out.empty()) out.push_back('/');
    out += e;
  }
  return out;
}

std::string typenFrage(const std::vector<std::string>& typen, int sprachIndex) {
  std::string liste;
  for (std::size_t i = 0; i < typen.size(); ++i) {
    if (i + 1 == typen.size() && i > 0) {
      liste = meldungText(EditorMeldung{kTextTypenUnd, {}, {}, {}, {liste, ohnePunkt(typen[i])}}, sprachIndex);
    } else {
      if (i > 0) liste += ", ";
      liste += ohnePunkt(typen[i]);
    }
  }
  return meldungText(EditorMeldung{kTextTypenAnbieten, {}, {}, {}, {liste}}, sprachIndex);
}

}  // namespace pagora
