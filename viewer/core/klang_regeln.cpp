// Background sounds: the sound request, playing a number of times and stopping.
#include "klang_regeln.h"

#include <QFile>

#include "dateiarten.h"
#include "failure.h"
#include "feld_zahl.h"
#include "html_tags.h"
#include "meldung.h"
#include "mitglied_speicher.h"
#include "temp_ordner.h"
#include "temp_speichern.h"

namespace pagora {

namespace {

// The play count for a negative loop count; abspielEnde counts it down one play at a time.
constexpr int kEndlos = 9999;

// The name's extension from its last "." on (empty without one).
std::string_view endungVon(std::string_view name) {
  const std::size_t punkt = name.rfind('.');
  return punkt == std::string_view::npos ? std::string_view{} : name.substr(punkt);
}

// A loop count: text that zahlLesen reads as a number is returned as it is, blank text counts as 1
// (as an absent LOOP does), and any other word gives -1, which klangAnzahl turns into 9999 plays.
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
  // An element without SRC is skipped; one without LOOP plays once.
  tagsDurchgehen(seite, QByteArrayLiteral("bgsound"), [&](const TagAttribute& attribute) {
    const std::string* quelle = attribut(attribute, "src");
    if (quelle == nullptr) return;
    const std::string* loop = attribut(attribute, "loop");
    klaenge.push_back({*quelle, loop == nullptr ? 1 : loopWert(*loop)});
  });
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
    // A stop request only ends the sound that the same view started. Nothing is stopped while
    // m_quelle is empty, so an empty view name can never stop a sound.
    if (stopp) {
      if (!m_quelle.isEmpty() && ansicht == m_quelle) {
        KlangStoppen();
        m_quelle.clear();
      }
      return;
    }
    const int anzahl = klangAnzahl(loop);
    // Only member links "?N" are played; any other source is ignored. A number below 1, such as
    // "?0", throws RangeFailure.
    if (s.front() != '?') return;
    const int n = zahlAusText(s.substr(1));
    if (n < 1) throw RangeFailure("member " + std::to_string(n) + " does not exist");
    const std::string name(ohneRand(m_speicher.DateiName(static_cast<std::size_t>(n))));
    // A member whose extension is not of the sound type is ignored.
    if (dateiartVon(endungVon(name)) != Dateiart::Klang) return;
    // A sound is played from a copy made in memory: one larger than the viewer holds is no damage.
    if (m_speicher.istGross(static_cast<std::size_t>(n))) {
      if (m_zuGross) m_zuGross(QString::fromStdString(name));
      return;
    }
    const QByteArray daten = m_speicher.DateiLaden(static_cast<std::size_t>(n));
    // The running sound is stopped and its copy deleted before the new copy is written.
    KlangStoppen();
    QString kopie = QString::fromStdString(name);
    const QString ordner = m_ordner.pfad();
    // m_quelle is set only when the copy was written, so a failed copy leaves no view owning a
    // sound.
    if (!ordner.isEmpty() && TempSpeichern(daten, kopie, ordner)) {
      KlangSpielen(kopie, anzahl);
      m_quelle = ansicht;
    }
  });
}

void KlangSteuerung::KlangSpielen(const QString& pfad, int anzahl) {
  bewacht(ViewerLocation::kSoundStarten, [&] {
    // Path and count are kept before the type check, so a file that is not played is still deleted
    // by KlangStoppen.
    m_klangDatei = pfad;
    m_wiederholungen = anzahl;
    const std::string p = pfad.trimmed().toStdString();
    const std::string_view endung = endungVon(p);
    if (dateiartVon(endung) != Dateiart::Klang) return;
    // MIDI goes to the sequencer, every other sound to the wave device.
    const KlangGeraet::Typ typ =
        mimeTypVon(endung) == "audio/midi" ? KlangGeraet::Typ::Sequencer : KlangGeraet::Typ::WaveAudio;
    m_geraet.oeffnenUndSpielen(pfad.trimmed(), typ);
    // The first play counts. For anzahl 3 the count drops to 2 here, abspielEnde replays at 2 and
    // at 1, and the third end (at 0) stops the sound.
    --m_wiederholungen;
  });
}

void KlangSteuerung::KlangStoppen() {
  bewacht(ViewerLocation::kSoundStoppen, [&] {
    // The device is closed before the copy is deleted, so the file is no longer open when it is
    // removed.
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
