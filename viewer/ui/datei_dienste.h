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

// What tests replace: the sound device, the modal windows and the temporary folder's place.
struct DateiDiensteOptionen {
  // Makes the sound device; `beiEnde` reports each complete play. Empty: a KlangSpieler.
  std::function<std::unique_ptr<KlangGeraet>(std::function<void()> beiEnde)> klangGeraet;
  // Shows the download window modally; true for OK. Empty: exec().
  std::function<bool(TfrmDownload& fenster)> downloadZeigen;
  // The save dialog preset to `vorschlag`: the chosen path, or empty when cancelled.
  std::function<QString(QWidget* besitzer, const QString& vorschlag)> speichernDialog;
  // Where the run's private folder goes; empty: QDir::tempPath().
  QString tempBasis;
};

// The sound state, the downloads and the form submissions of one run, over the opened
// container. Owned by the run; the closing clean-up calls `aufraeumen`.
class DateiDienste : public QObject {
  Q_OBJECT

 public:
  DateiDienste(const MitgliedSpeicher& speicher, const Sprache& sprache, Meldungen& meldungen,
               ShellOeffner shell, OffeneKopien& offeneKopien, DateiDiensteOptionen optionen,
               QObject* parent = nullptr);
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
  DateiDiensteOptionen m_optionen;
  TempOrdner m_tempOrdner;
  std::unique_ptr<KlangGeraet> m_geraet;
  std::unique_ptr<KlangSteuerung> m_klang;
  std::string m_klangQuelleSrc;
};

// The save dialog of the main window (dlgSave), preset to `vorschlag`.
QString speichernDialogZeigen(QWidget* besitzer, const QString& vorschlag);

}  // namespace pagora
