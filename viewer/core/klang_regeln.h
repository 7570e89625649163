// Background sounds: the sound request, playing a number of times and stopping.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pagora {

class MitgliedSpeicher;
class TempOrdner;

// The number of plays for a background sound's loop count: 9999 when negative, 1 when 0,
// otherwise the count.
int klangAnzahl(int loop);

// The sound device (one at a time). Implementations never throw for a sound that cannot be
// opened or played: it stays silent. The end of a complete play is reported back to
// KlangSteuerung::abspielEnde.
class KlangGeraet {
 public:
  enum class Typ { WaveAudio, Sequencer };
  virtual ~KlangGeraet() = default;
  // Opens the file as a device of `typ`, sets it to the start and plays it once.
  virtual void oeffnenUndSpielen(const QString& pfad, Typ typ) = 0;
  // Sets the open device to the start and plays it once more.
  virtual void nochmal() = 0;
  // Closes the device (nothing when none is open).
  virtual void schliessen() = 0;
};

// A background-sound element of a served page: its source as written and its loop count
// (LOOP absent counts as 1, "INFINITE" and other words as -1).
struct HintergrundKlang {
  std::string quelle;
  int loop = 1;

  bool operator==(const HintergrundKlang&) const = default;
};

// The background-sound elements (<BGSOUND SRC=… LOOP=…>) of an HTML page, in page order.
// Reads bytes only (attribute values are ASCII in practice); comments are skipped.
std::vector<HintergrundKlang> hintergrundKlaenge(const QByteArray& seite);

// The sound state of the run: KlangDatei, KlangWiederholungen and KlangQuelle over one device.
// A view is named by a text of the caller's choice (empty: none).
class KlangSteuerung {
 public:
  // Members come from `speicher`, copies go into `ordner`; all three must outlive this.
  KlangSteuerung(KlangGeraet& geraet, const MitgliedSpeicher& speicher, TempOrdner& ordner);

  // HTMLSoundRequest: `quelle` as the page gives it, `loop` its loop count, `stopp` the stop
  // flag, `ansicht` the view that raises it. Throws EndeMeldung: location 29 (and the reports
  // of DateiLaden for a damaged member).
  void HTMLSoundRequest(std::string_view quelle, int loop, bool stopp, const QString& ansicht);

  // KlangSpielen: plays the file `pfad` `anzahl` times (.WAV and .MID only). Location 2.
  void KlangSpielen(const QString& pfad, int anzahl);
  // KlangStoppen: closes the device and deletes the copy. Location 1.
  void KlangStoppen();
  // The device finished one complete play (the successful notification). Location 3.
  void abspielEnde();

  const QString& KlangDatei() const noexcept { return m_klangDatei; }
  int KlangWiederholungen() const noexcept { return m_wiederholungen; }
  const QString& KlangQuelle() const noexcept { return m_quelle; }

  // Called with the member's name (as stored) instead of playing a sound that is too large to
  // hold in memory (more than kGanzGrenzeBytes): the reader is told so, the viewer goes on.
  void beiZuGross(std::function<void(const QString& name)> melden) { m_zuGross = std::move(melden); }

 private:
  KlangGeraet& m_geraet;
  const MitgliedSpeicher& m_speicher;
  TempOrdner& m_ordner;
  QString m_klangDatei;
  int m_wiederholungen = 0;
  QString m_quelle;
  std::function<void(const QString& name)> m_zuGross;
};

}  // namespace pagora
