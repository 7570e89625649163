// Background sounds: the sound request, playing a number of times and stopping.
#include "klang_regeln.h"

#include <QFile>

#include "ascii.h"
#include "failure.h"
#include "feld_zahl.h"
#include "meldung.h"
#include "mitglied_speicher.h"
#include "temp_ordner.h"
#include "temp_speichern.h"

namespace pagora {

namespace {

constexpr int kEndlos = 9999;

bool endetAuf(std::string_view name, std::string_view endung) {
  return name.size() >= endung.size() &&
         gleichOhneFall(name.substr(name.size() - endung.size()), endung);
}

bool istLeer(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The attributes of the tag whose name ends at `pos`, up to its ">"; `pos` ends past the tag.
std::vector<std::pair<std::string, std::string>> attribute(const QByteArray& s, qsizetype& pos) {
  std::vector<std::pair<std::string, std::string>> liste;
  const qsizetype n = s.size();
  while (pos < n) {
    while (pos < n && (istLeer(s[pos]) || s[pos] == '/')) ++pos;
    if (pos >= n || s[pos] == '>') break;
    std::string name;
    while (pos < n && !istLeer(s[pos]) && s[pos] != '=' && s[pos] != '>' && s[pos] != '/') {
      name += kleinZeichen(s[pos++]);
    }
    while (pos < n && istLeer(s[pos])) ++pos;
    std::string wert;
    if (pos < n && s[pos] == '=') {
      ++pos;
      while (pos < n && istLeer(s[pos])) ++pos;
      if (pos < n && (s[pos] == '"' || s[pos] == '\'')) {
        const char q = s[pos++];
        while (pos < n && s[pos] != q) wert += s[pos++];
        if (pos < n) ++pos;
      } else {
        while (pos < n && !istLeer(s[pos]) && s[pos] != '>') wert += s[pos++];
      }
    }
    if (!name.empty()) liste.emplace_back(std::move(name), std::move(wert));
  }
  if (pos < n) ++pos;  // the ">"
  return liste;
}

int loopWert(const std::string& text) {
  if (const std::optional<int> zahl = zahlLesen(text)) return *zahl;
  return ohneRand(text).empty() ? 1 : -1;  // "infinite" and other words: endless
}

}  // namespace

int klangAnzahl(int loop) {
  if (loop < 0) return kEndlos;
  if (loop == 0) return 1;
  return loop;
}

std::vector<HintergrundKlang> hintergrundKlaenge(const QByteArray& seite) {
  std::vector<HintergrundKlang> klaenge;
  static const QByteArray kName = QByteArrayLiteral("bgsound");
  qsizetype pos = 0;
  const qsizetype n = seite.size();
  while (pos < n) {
    const qsizetype lt = seite.indexOf('<', pos);
    if (lt < 0) break;
    if (seite.mid(lt, 4) == "<!--") {
      const qsizetype ende = seite.indexOf("-->", lt + 4);
      if (ende < 0) break;
      pos = ende + 3;
      continue;
    }
    pos = lt + 1;
    if (n - pos < kName.size() || seite.mid(pos, kName.size()).toLower() != kName) continue;
    const qsizetype nach = pos + kName.size();
    if (nach < n && !istLeer(seite[nach]) && seite[nach] != '>' && seite[nach] != '/') continue;
    pos = nach;
    HintergrundKlang klang;
    bool hatQuelle = false;
    for (const auto& [name, wert] : attribute(seite, pos)) {
      if (name == "src" && !hatQuelle) {
        klang.quelle = wert;
        hatQuelle = true;
      } else if (name == "loop") {
        klang.loop = loopWert(wert);
      }
    }
    if (hatQuelle) klaenge.push_back(std::move(klang));
  }
  return klaenge;
}

KlangSteuerung::KlangSteuerung(KlangGeraet& geraet, const MitgliedSpeicher& speicher,
                               TempOrdner& ordner)
    : m_geraet(geraet), m_speicher(speicher), m_ordner(ordner) {}

void KlangSteuerung::HTMLSoundRequest(std::string_view quelle, int loop, bool stopp,
                                      const QString& ansicht) {
  bewacht(ViewerLocation::kSoundAnfrage, [&] {
    const std::string_view s = ohneRand(quelle);
    if (s.empty()) return;
    if (stopp) {
      if (!m_quelle.isEmpty() && ansicht == m_quelle) {
        KlangStoppen();
        m_quelle.clear();
      }
      return;
    }
    const int anzahl = klangAnzahl(loop);
    if (s.front() != '?') return;
    const int n = zahlAusText(s.substr(1));
    if (n < 1) throw RangeFailure("member " + std::to_string(n) + " does not exist");
    const std::string name(ohneRand(m_speicher.DateiName(static_cast<std::size_t>(n))));
    if (!endetAuf(name, ".MID") && !endetAuf(name, ".WAV")) return;
    const QByteArray daten = m_speicher.DateiLaden(static_cast<std::size_t>(n));
    KlangStoppen();
    QString kopie = QString::fromStdString(name);
    const QString ordner = m_ordner.pfad();
    if (!ordner.isEmpty() && TempSpeichern(daten, kopie, ordner)) {
      KlangSpielen(kopie, anzahl);
      m_quelle = ansicht;
    }
  });
}

void KlangSteuerung::KlangSpielen(const QString& pfad, int anzahl) {
  bewacht(ViewerLocation::kSoundStarten, [&] {
    m_klangDatei = pfad;
    m_wiederholungen = anzahl;
    const std::string p = pfad.trimmed().toStdString();
    KlangGeraet::Typ typ;
    if (endetAuf(p, ".WAV")) {
      typ = KlangGeraet::Typ::WaveAudio;
    } else if (endetAuf(p, ".MID")) {
      typ = KlangGeraet::Typ::Sequencer;
    } else {
      return;
    }
    m_geraet.oeffnenUndSpielen(pfad.trimmed(), typ);
    --m_wiederholungen;
  });
}

void KlangSteuerung::KlangStoppen() {
  bewacht(ViewerLocation::kSoundStoppen, [&] {
    m_geraet.schliessen();
    if (!m_klangDatei.isEmpty()) {
      QFile::remove(m_klangDatei);
    }
    m_klangDatei.clear();
  });
}

void KlangSteuerung::abspielEnde() {
  bewacht(ViewerLocation::kSoundFertig, [&] {
    if (m_wiederholungen <= 0) {
      KlangStoppen();
      m_quelle.clear();
      return;
    }
    m_geraet.nochmal();
    --m_wiederholungen;
  });
}

}  // namespace pagora
