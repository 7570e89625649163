// One run of the viewer: finding and opening the container and showing its first page.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>

#include "datei_dienste.h"
#include "frm_viewer.h"
#include "meldungen.h"
#include "offene_kopien.h"
#include "scheme_handler.h"
#include "sprache.h"
#include "tasten_sperre.h"

class QWebEngineProfile;

namespace pagora {

class MitgliedSpeicher;
class SeitenAnfragen;
class TfrmLaden;

// What a run needs from its surroundings; tests replace the parts that would block or leave
// the process.
struct SitzungsOptionen {
  // Shows a report's message box.
  MeldungsAnzeige meldungsAnzeige = meldungsboxZeigen;
  // The open dialog: the chosen container file, or empty when the reader cancels.
  std::function<QString(QWidget* parent)> dateiWaehlen;
  // Hands a file or address to the desktop.
  ShellOeffner shell;
  // Ends the process's event loop with the exit status.
  std::function<void(int exitCode)> beiEnde;
  // Where the scan of the program's own file for its container starts: a portable output's
  // launcher knows that nothing before its container can be a marker.
  std::uint64_t eigeneMarkeAb = 0;
  // Checks the ".pgx" association after a bare viewer opened a container.
  std::function<void()> assoziationPruefen;
  // Opens another container from the bare viewer (File > Open..., the recent list, a drop).
  // Empty: a new viewer process for it.
  std::function<void(const QString& pfad)> containerOeffnen;
  // Offers to go on at the page where the reader left the container; calls `weiter` when the
  // reader takes it up. Empty: a question box that does not block the window.
  std::function<void(QWidget* besitzer, const QString& frage, std::function<void()> weiter)>
      fortsetzenAnbieten;
  // The key lock's keyboard grab (tastaturGreifen when empty).
  TastaturGreifer tastaturGreifer;
  // Sound device, download and save windows, temporary folder.
  DateiDiensteOptionen dateiDienste;
};

// The viewer's process-wide records for one run: the language, the reports and their ending
// state, the opened container with its member store and page requests, the web profile that
// serves it, the splash and the main window. Owned by the program's entry.
class ViewerSitzung : public QObject {
  Q_OBJECT

 public:
  // `programmDatei` is the running program file: its own container, if any, and the caption
  // of every report.
  explicit ViewerSitzung(const QString& programmDatei, SitzungsOptionen optionen = {},
                         QObject* parent = nullptr);
  ~ViewerSitzung() override;

  // Program start: the container in the program file itself (the start parameter is the first
  // argument), else the file named by the first argument if it is an existing file (not a folder
  // or device; the start parameter is the second), else the one chosen in the open dialog. Shows at most one report; when it returns, either
  // the first page is on screen or the program is ending.
  void ProgrammStart(const QStringList& argumente);

  // The system asked the process to end (SIGTERM, SIGINT, SIGHUP): the closing clean-up runs as
  // for File > Exit, but no end password is asked, which a signal cannot answer. The exit
  // status is 128 + `signal`.
  void signalEnde(int signal);

  bool endet() const noexcept { return m_meldungen.endet(); }
  int exitCode() const noexcept { return m_meldungen.exitCode(); }

  Sprache& sprache() noexcept { return m_sprache; }
  Meldungen& meldungen() noexcept { return m_meldungen; }
  TfrmViewer* hauptfenster() const noexcept { return m_hauptfenster.get(); }
  TfrmLaden* splash() const noexcept { return m_splash.get(); }
  const MitgliedSpeicher* speicher() const noexcept { return m_speicher.get(); }
  SeitenAnfragen* anfragen() const noexcept { return m_anfragen.get(); }
  const QString& quelldatei() const noexcept { return m_quelldatei; }
  TastenSperre& tastenSperre() noexcept { return m_tastenSperre; }
  // Sounds, downloads and forms of the opened container (none before it is open).
  DateiDienste* dateiDienste() const noexcept { return m_dienste.get(); }

  // The records that the closing clean-up empties: the temporary copies of opened downloads,
  // and the stop of a playing sound (which also deletes its temporary copy).
  OffeneKopien& offeneKopien() noexcept { return m_offeneKopien; }
  void klangStoppenSetzen(std::function<void()> klangStoppen) {
    m_klangStoppen = std::move(klangStoppen);
  }

 private:
  void containerZeigen(const QString& pfad, std::uint64_t markenEnde, const QString& parameter);
  void ContainerOeffnen(std::uint64_t markenEnde);
  void StartseiteZeigen(const QString& parameter);
  void hauptfensterErzeugen();
  void splashZeigen();
  void dateiDiensteAnlegen();
  // A bare viewer showed the container `m_quelldatei`: it joins the recent list, and the window
  // offers opening others.
  void blosserViewerEinrichten();
  // The reading position: offered (page) and restored (zoom, window) after the first page;
  // kept at the end.
  void leseStandAnbieten();
  void leseStandMerken() noexcept;
  // Scrolls the shown page to `rollen` (CSS pixels); nothing for the top.
  void rollenSetzen(const QPoint& rollen);
  // The key of the reading position, computed once per container (on a worker while the first
  // page loads: over a million members it hashes every name).
  void leseStandSchluesselBeginnen();
  QString leseStandSchluesselHolen();
  bool startPasswortFragen();
  // The closing clean-up, run once on every path by which the run ends: key lock released,
  // sound stopped, temporary copies deleted.
  void schlussAufraeumen();
  SchemeAntwort beantworten(const QUrl& url, const QMap<QByteArray, QByteArray>& kopfzeilen);

  SitzungsOptionen m_optionen;
  Sprache m_sprache;
  Meldungen m_meldungen;
  QString m_programmDatei;
  QString m_quelldatei;
  TastenSperre m_tastenSperre;
  OffeneKopien m_offeneKopien;
  SpeicherOrt m_speicherOrt;
  std::function<void()> m_klangStoppen;
  bool m_aufgeraeumt = false;
  // Declared before the window: pages must go before the profile that serves them.
  std::unique_ptr<QWebEngineProfile> m_profile;
  std::unique_ptr<MitgliedSpeicher> m_speicher;
  // Declared after the store it reads: it is waited for before the store goes.
  std::shared_future<QString> m_leseStandSchluessel;
  std::unique_ptr<SeitenAnfragen> m_anfragen;
  std::unique_ptr<DateiDienste> m_dienste;
  std::unique_ptr<TfrmLaden> m_splash;
  std::unique_ptr<TfrmViewer> m_hauptfenster;
};

}  // namespace pagora
