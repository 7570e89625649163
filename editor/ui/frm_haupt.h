// `TfrmHaupt`: the editor's main window: project commands, recent projects, languages, help, and
// the preview of the project's start page.
//
// What the other windows use (the options dialog, the wizard, the small dialogs):
// - projekt(), sprachIndex(), text(n), dienste(): the open project, the language, texts, and the
//   desktop services (message boxes go through dienste().meldung).
// - VorschauAktualisieren(): clear the preview's history and show `Startdatei` (or nothing).
// - ProjektBefehleAktivieren(), ErstellenBefehlPruefen(): enable the project commands; enable
//   the build command when the build rule holds.
// - GeaendertMarkieren(): `Gespeichert` = false.
// - ErstellenStarten(): the build window for the open project, the main window disabled until
//   it closes; returns the window (nullptr when the start file does not exist, after text 20).
// - HilfeAnzeigen(seite, thema): the help container at page `seite` and `thema`; hilfeSeite()
//   picks the English or German page number.
// - ProjektOptionenZeigen(seite) and WizardZeigen(): the options dialog and the wizard.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <array>
#include <string>

#include "editor_dienste.h"
#include "hilfe_seiten_tabelle.h"
#include "frm_erstellen.h"
#include "letzte_projekte.h"
#include "projekt_optionen.h"
#include "vorpruefung.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QSettings;
class QTranslator;

namespace pagora {

class Vorschau;

// The pages of the project options dialog that the main window opens it on.
enum class OptionenSeite { tsStartAusgabedatei, tsFenster, tsEinschraenkungen, tsDateitypen };

// The product's web address (home-page item).
// The same address as the viewer's.
inline constexpr const char* kHomepage = "https://pagora.example/";

class TfrmHaupt : public QMainWindow {
  Q_OBJECT

 public:
  // `programmOrdner`: the folder of the programs (viewer, help containers, Branding/).
  TfrmHaupt(EditorDienste dienste, QString programmOrdner, QWidget* parent = nullptr);
  ~TfrmHaupt() override;

  // The start: a project named by `argument` (the first command-line argument) is loaded when
  // it names an existing file; then the .pgj association is written.
  void ProgrammStart(const QString& argument);

  OffenesProjekt& projekt() { return m_projekt; }
  int sprachIndex() const { return m_sprachIndex; }
  QString text(int nummer) const;
  const EditorDienste& dienste() const { return m_dienste; }
  const QString& programmOrdner() const { return m_programmOrdner; }
  Vorschau* HTML() const { return m_html; }
  const LetzteProjekte& letzteProjekte() const { return m_letzteProjekte; }
  // The build window while one is open.
  TfrmErstellen* erstellenFenster() const { return m_erstellen; }

  int hilfeSeite(hilfe::Seite seite) const { return m_sprachIndex == kSprachIndexEnglisch ? seite.englisch : seite.deutsch; }

  void VorschauAktualisieren();
  void ProjektBefehleAktivieren();
  void ErstellenBefehlPruefen();
  void GeaendertMarkieren();
  // Call after anything that may have changed `Gespeichert`: the caption follows it.
  void gespeichertAnzeigen() { titelAnzeigen(); }
  TfrmErstellen* ErstellenStarten();
  void HilfeAnzeigen(int seite, const QString& thema = QString());
  void ProjektOptionenZeigen(OptionenSeite seite);
  void WizardZeigen();

  // `NeuesProjekt`: resets the project, disables the build command, caption "untitled".
  void NeuesProjekt();
  // `ProjektLaden` and what follows a successful load; false after the failure's message. The
  // file is read into a project of its own first: a file that cannot be loaded leaves the open
  // project as it is, and the message names the file.
  bool ProjektLaden(const QString& pfad);
  // Open, a recent project, a dropped project file: the save question first (Cancel keeps
  // everything), then ProjektLaden.
  bool ProjektOeffnen(const QString& pfad);
  // The save question (text 95) before the open project is replaced; false on Cancel or when
  // the project could not be saved. True at once when there is nothing unsaved.
  bool aenderungenSichern();
  // The projects folder: the folder last used in a project dialog, else the home folder.
  QString projekteOrdner() const;
  // `ProjektSpeichern`; false after the failure's message.
  bool ProjektSpeichern(const QString& pfad);
  // `LetzteProjekteAktualisieren`: `pfad` to the top of the recent list, menu rebuilt.
  void LetzteProjekteAktualisieren(const std::string& pfad);
  // Switches the interface language (0 English, 1 German) as the language menu does, Qt's own
  // words (dialog buttons, file dialogs, key names) with it.
  void SpracheWaehlen(int index);

  // What a drop of `dateien` onto the window does: a project file is opened (after the save
  // question), an HTML page or a folder holding index.htm(l) becomes the start page of a new
  // project. Returns false when nothing of it could be taken.
  bool dateienAblegen(const QList<QUrl>& dateien);
  // The viewer program and the files no output may replace, for the checks before a build.
  VorpruefungsUmfeld erstellenUmfeld() const;

  // The commands, for the other windows and the tests.
  QAction* aktion(const char* name) const;
  QToolButton* knopf(const char* name) const;

 public slots:
  void sbNeuClick();
  void menAlsLeereVorlageClick();
  void menMitWizardClick();
  void sbOeffnenClick();
  void sbSpeichernClick();
  void menSpeichernUnterClick();
  void sbStartseiteClick();
  void sbErstellenClick();
  void menPagoraHomepageClick();
  void sbUeberClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void fensterBauen();
  void CaptionsSetzen();
  void SpracheMenueFuellen();
  void LetzteProjekteMenue();
  void titelSetzen(const QString& titel);
  // The caption from m_titel, with "*" in front of the name while there are unsaved changes.
  void titelAnzeigen();
  void projektBefehle(bool an);
  void erstellenBefehl(bool an);
  void verlaufGeaendert();
  void meldung(const EditorMeldung& m);
  void erstellenBeendet();
  // Before a build: an output folder that does not exist is offered to be created (text 201);
  // false when the author declines or it could not be created (text 202).
  bool ausgabeOrdnerSichern();
  // Asks once whether the project takes in `typen` (the types its site uses and it does not
  // take in); Yes ticks them in the project's file types.
  void typenAnbieten(const std::vector<std::string>& typen);
  // Offers to let the pages run their scripts when they hold some and may not yet.
  void skripteAnbieten(bool seitenMitSkripten);
  // The types of the start page's site that the project does not take in, offered at once.
  void typenDerSiteAnbieten();
  void DateizuordnungSchreiben();
  // The questions before the window closes; false when the author keeps it open.
  bool schliessenErlaubt();
  void qtTexteLaden();
  void willkommenZeigen();
  void fensterEinstellungenLesen(const QSettings& s);
  void fensterEinstellungenSchreiben(QSettings& s) const;
  void zoomen(double faktor);

  EditorDienste m_dienste;
  QString m_programmOrdner;
  int m_sprachIndex = 0;
  OffenesProjekt m_projekt;
  LetzteProjekte m_letzteProjekte;
  QString m_titel;
  QTranslator* m_qtTexte = nullptr;
  // The folder of the last file chosen in a project dialog.
  QString m_letzterOrdner;

  Vorschau* m_html = nullptr;
  QLabel* m_status = nullptr;
  QToolBar* m_werkzeuge = nullptr;
  QPointer<TfrmErstellen> m_erstellen;

  QToolButton* m_sbNeu = nullptr;
  QToolButton* m_sbOeffnen = nullptr;
  QToolButton* m_sbSpeichern = nullptr;
  QToolButton* m_sbOptionen = nullptr;
  QToolButton* m_sbStartseite = nullptr;
  QToolButton* m_sbErstellen = nullptr;
  QToolButton* m_sbUeber = nullptr;

  QMenu* m_menProjekt = nullptr;
  QMenu* m_menNeu = nullptr;
  QAction* m_menMitWizard = nullptr;
  QAction* m_menAlsLeereVorlage = nullptr;
  QAction* m_menOeffnen = nullptr;
  QAction* m_menSpeichern = nullptr;
  QAction* m_menSpeichernUnter = nullptr;
  QMenu* m_menOptionen = nullptr;
  QAction* m_menFenster = nullptr;
  QAction* m_menLeisten = nullptr;
  QAction* m_menEinschraenkungen = nullptr;
  QAction* m_menSprache = nullptr;
  QAction* m_menPasswortschutz = nullptr;
  QAction* m_menErstellen = nullptr;
  QAction* m_menTrennlinie1 = nullptr;
  std::array<QAction*, LetzteProjekte::kMaxEintraege> m_menProjektLaden{};
  QAction* m_menTrennlinie2 = nullptr;
  QAction* m_menBeenden = nullptr;
  QMenu* m_menSprache2 = nullptr;
  QMenu* m_menAnsicht = nullptr;
  QAction* m_aktZoomGroesser = nullptr;
  QAction* m_aktZoomKleiner = nullptr;
  QAction* m_aktZoomNormal = nullptr;
  QMenu* m_menHilfe = nullptr;
  QAction* m_menHilfe2 = nullptr;
  QAction* m_menPagoraHomepage = nullptr;
  QAction* m_menUeberPagora = nullptr;
  QMenu* m_popRightClick = nullptr;
  QAction* m_menZurueck = nullptr;
  QAction* m_menVorwaerts = nullptr;
};

}  // namespace pagora
