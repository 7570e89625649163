// What leaves the container as a file or address: background sounds, downloads and forms.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "frm_viewer.h"
#include "klang_regeln.h"
#include "temp_ordner.h"

namespace pagora {

class Meldungen;
class MitgliedSpeicher;
class OffeneKopien;
class Sprache;
class TfrmDownload;

// The viewer's text for a sound too large to play ("The file %s is too large to be played.").
inline constexpr int kTextZuGrossZumAbspielen = 77;
// "This form cannot be sent from here."
inline constexpr int kTextFormularNichtGesendet = 80;

// Where the save dialogs start: the desktop's Downloads folder (XDG), until the reader saves
// into another folder; that one is then proposed for the rest of the run. One per run.
class SpeicherOrt {
 public:
  // The full path proposed for a file called `name`; its folder exists (the Downloads folder is
  // made when it is missing; the home folder when that fails).
  QString vorschlag(const QString& name) const;
  // The reader saved to `pfad`: its folder is proposed from now on.
  void gewaehlt(const QString& pfad);

 private:
  QString m_ordner;
};

// The save dialog, preset to `vorschlag` (a full path): the chosen path, or empty when cancelled.
using SpeichernDialog = std::function<QString(QWidget* besitzer, const QString& vorschlag)>;

// What tests replace: the sound device, the modal windows and the temporary folder's place.
struct DateiDiensteOptionen {
  // Makes the sound device; `beiEnde` reports each complete play. Empty: a KlangSpieler.
  std::function<std::unique_ptr<KlangGeraet>(std::function<void()> beiEnde)> klangGeraet;
  // Shows the download window modally; true for OK. Empty: exec().
  std::function<bool(TfrmDownload& fenster)> downloadZeigen;
  // The save dialog preset to `vorschlag`: the chosen path, or empty when cancelled.
  SpeichernDialog speichernDialog;
  // Where the run's private folder goes; empty: QDir::tempPath().
  QString tempBasis;
};

// The sound state, the downloads and the form submissions of one run, over the opened
// container. Owned by the run; the closing clean-up calls `aufraeumen`.
class DateiDienste : public QObject {
  Q_OBJECT

 public:
  // `speicherOrt` is the run's, shared with the main window's "Save image as...".
  DateiDienste(const MitgliedSpeicher& speicher, const Sprache& sprache, Meldungen& meldungen,
               ShellOeffner shell, OffeneKopien& offeneKopien, SpeicherOrt& speicherOrt,
               DateiDiensteOptionen optionen, QObject* parent = nullptr);
  ~DateiDienste() override;

  // A page of the container (or a disk page) was served to the view `ansicht` (its URL):
  // each of its background sounds raises a sound request once the request is answered.
  void seiteBedient(const QUrl& ansicht, const QByteArray& html);
  // The view's whole page is being replaced: the sound of any of its frames stops.
  void seiteErsetzt();

  // The download of member `n`, shown as `name` (lower case), with `besitzer` owning its boxes.
  void herunterladen(int n, const QString& name, QWidget* besitzer);

  // A form was sent with method "get" to `adresse` (its fields already in its query): web
  // addresses go to the desktop's browser, anything else is ignored.
  void formularGesendet(const QUrl& adresse);
  // A form that cannot leave the viewer (a "post", an action that is no web address): the
  // reader is told so in a small warning owned by `besitzer`.
  void formularAbgelehnt(QWidget* besitzer);

  // The closing clean-up's part: the sound stopped, its copy and every opened copy deleted
  // with the private folder.
  void aufraeumen() noexcept;

  KlangSteuerung& klang() noexcept { return *m_klang; }
  TempOrdner& tempOrdner() noexcept { return m_tempOrdner; }

 private:
  void oeffnen(int n, const QString& name, QWidget* besitzer);
  void speichern(int n, const QString& name, QWidget* besitzer);

  const MitgliedSpeicher& m_speicher;
  const Sprache& m_sprache;
  Meldungen& m_meldungen;
  ShellOeffner m_shell;
  OffeneKopien& m_offeneKopien;
  SpeicherOrt& m_speicherOrt;
  DateiDiensteOptionen m_optionen;
  TempOrdner m_tempOrdner;
  std::unique_ptr<KlangGeraet> m_geraet;
  std::unique_ptr<KlangSteuerung> m_klang;
  std::string m_klangQuelleSrc;
};

// The save dialog of the main window (dlgSave), in the folder of `vorschlag` with its name.
QString speichernDialogZeigen(QWidget* besitzer, const QString& vorschlag);

// The one saving of a member the reader asked for (a download, a picture): asks `dialog` for the
// target, proposing `name` in the folder of `ort`, then streams member n there in bounded memory
// (dateiSchreiben); a saved file's folder becomes the next proposal. A write that fails warns
// with text 48 and loses nothing; damage found on the way ends the viewer (EndeMeldung).
void mitgliedSpeichernUnter(const MitgliedSpeicher& speicher, std::size_t n, const QString& name,
                            SpeicherOrt& ort, const SpeichernDialog& dialog, const Sprache& sprache,
                            Meldungen& meldungen, QWidget* besitzer);

}  // namespace pagora
