// The viewer's main window: menu, navigation bar with logo, page view, status bar.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fenster_konfiguration.h"
#include "link_schreibweisen.h"
#include "such_treffer_liste.h"
#include "volltext_lauf.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMovie;
class QPrinter;
class QProgressBar;
class QProgressDialog;
class QSplitter;
class QToolBar;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;

namespace pagora {

class Meldungen;
class MitgliedSpeicher;
class SeitenAnfragen;
class Sprache;
class TastenSperre;
class TfrmBeenden;
class SeitenSuche;
class SpeicherOrt;
class VolltextSuchLauf;
struct LinkAktion;
struct LinkUmgebung;

// Hands a file or address to the desktop (ShellOeffnen); false when no program takes it.
using ShellOeffner = std::function<bool(const QUrl& url)>;

// TfrmViewer. Turns the page view's events into calls of the link rules and carries out what
// they decide; the window's arrangement comes from the container header (FensterEinrichten).
class LeserHandlung;

class TfrmViewer : public QMainWindow {
  Q_OBJECT

 public:
  // `profile` serves the container (scheme handler and request filter installed) and must
  // outlive the window, as must `tastenSperre`, the run's key lock.
  TfrmViewer(QWebEngineProfile* profile, Sprache& sprache, Meldungen& meldungen,
             ShellOeffner shell, TastenSperre& tastenSperre, QWidget* parent = nullptr);
  ~TfrmViewer() override;

  // The opened container; both must outlive the window. Called once the header is read.
  void containerSetzen(const MitgliedSpeicher& speicher, SeitenAnfragen& anfragen);

  // Applies the header's window configuration (with the key lock and the exit-button window),
  // then the language. Location 11.
  void FensterEinrichten();
  // Shows member 1 at 40 x 40 in the navigation bar (nothing when the bar is hidden).
  // Location 13 (and 15 for the image itself).
  void LogoAnzeigen();

  // HTMLHotSpotTargetClick as called directly (first page, home): shows `link` in the whole
  // view. Returns true when a page load started.
  bool linkOeffnen(const std::string& link);
  // Empties the page view and its history.
  void ansichtLeeren();
  // The bare viewer's comforts (not in an executable output): File > Open..., the recently
  // opened containers `letzte` (newest first) and a ".pgx" dropped on the window, each handed to
  // `oeffnen`; `waehlen` is the open dialog (empty result: cancelled).
  void dateiOeffnenEinrichten(const QStringList& letzte, std::function<void(const QString&)> oeffnen,
                              std::function<QString(QWidget*)> waehlen);
  QAction* menOeffnen() const noexcept { return m_menOeffnen; }
  QMenu* menLetzte() const noexcept { return m_menLetzte; }

  // Shows the window for the first time, maximized when the header asks for it, and then the
  // exit-button window when there is one.
  void anzeigen();

  // Button, menu and link-command handlers.
  void sbZurueckClick();
  void sbVorwaertsClick();
  void sbStartseiteClick();
  void menExitClick();
  void menSpracheClick(int index);
  // View > Dark pages: served pages get the dark style (remembered in the settings); the shown
  // page is served again.
  void menDunkelClick(bool an);
  bool dunkleSeiten() const;
  // View > Zoom: sets the page's zoom; the menu's title shows the level.
  void zoomSetzen(double faktor);
  QMenu* menZoom() const noexcept { return m_menZoom; }
  QAction* menDrucken() const noexcept { return m_druckenTaste; }

  // The full-text search (frm_viewer_suche.cpp): toggling the panel, the tool-bar search
  // button, starting a search, the "search:" command and opening a hit.
  void menVolltextsucheClick();
  void sbSuchenClick();
  void sbSucheStartenClick();
  void volltextSuchen(const QString& text);
  void lbSuchergebnisClick(int index);
  // Stops a running search; its hits so far stay listed and the count says it was stopped.
  void volltextSucheStoppen();
  bool sucheLaeuft() const noexcept { return m_suchLauf != nullptr; }

  // Printing, page search, clipboard, save image, About (frm_viewer_bearbeiten.cpp).
  // sbDruckenClick asks with the print dialog; druckenAuf prints pages `von` to `bis` of the
  // view as the print dialog set up `drucker` (a PDF file or a CUPS printer; read at once) and
  // shows a printer failure.
  void sbDruckenClick();
  void druckenAuf(QPrinter& drucker, int von, int bis);
  void menTextsuchenClick();
  void popLinkKopierenClick();
  void popBildSpeichernUnterClick();
  void menUeberClick();
  // Where "Save image as..." starts: the run's, shared with the downloads; must outlive the window.
  void speicherOrtSetzen(SpeicherOrt& ort) noexcept { m_speicherOrt = &ort; }
  // The save dialog of "Save image as...": the chosen file, or empty when cancelled. Tests
  // replace it.
  void dateiSpeichernDialogSetzen(std::function<QString(QWidget*, const QString& name)> dialog) {
    m_dateiSpeichernDialog = std::move(dialog);
  }
  SeitenSuche* seitenSuche() const noexcept { return m_seitenSuche; }
  QAction* popBildSpeichernUnter() const noexcept { return m_popBildSpeichernUnter; }
  QAction* popLinkKopieren() const noexcept { return m_popLinkKopieren; }
  QAction* popKopieren() const noexcept { return m_popKopieren; }
  // The busy note while a print job is made (none before the first).
  QProgressDialog* druckAnzeige() const noexcept { return m_druckAnzeige; }
  const QString& bildQuelle() const noexcept { return m_bildQuelle; }
  // Fills the context menu's entries for a right click: `link` and `bild` are the link and
  // image addresses under the mouse (empty when none), `bildGeladen` whether the image is shown.
  void HTMLRightClick(const QUrl& link, const QUrl& bild, bool bildGeladen);

  // Languages: captions of the window, and the language menu.
  void SpracheAnwenden();
  void SprachMenueAufbauen();

  // What the controls show, for the parts that build on this window and for tests.
  QWebEngineView* HTML() const noexcept { return m_html; }
  QWebEnginePage* seite() const;
  QToolBar* ToolBar() const noexcept { return m_toolBar; }
  QToolButton* sbZurueck() const noexcept { return m_sbZurueck; }
  QToolButton* sbVorwaerts() const noexcept { return m_sbVorwaerts; }
  QToolButton* sbStartseite() const noexcept { return m_sbStartseite; }
  QToolButton* sbSuchen() const noexcept { return m_sbSuchen; }
  QToolButton* sbDrucken() const noexcept { return m_sbDrucken; }
  QLabel* htmlToolbarLogo() const noexcept { return m_htmlToolbarLogo; }
  QLabel* statusText() const noexcept { return m_statusText; }
  QMenu* menSprache() const noexcept { return m_menSprache; }
  QMenu* PopupMenu() const noexcept { return m_popupMenu; }
  QWidget* pnlSuchen() const noexcept { return m_pnlSuchen; }
  QLineEdit* edSuchen() const noexcept { return m_edSuchen; }
  QCheckBox* cbSuchenCaseSensitive() const noexcept { return m_cbSuchenCaseSensitive; }
  QToolButton* sbSucheStarten() const noexcept { return m_sbSucheStarten; }
  QToolButton* sbSuchenClose() const noexcept { return m_sbSuchenClose; }
  QListView* lbSuchergebnis() const noexcept { return m_lbSuchergebnis; }
  SuchTrefferModell* suchTreffer() const noexcept { return m_suchTreffer; }
  QProgressBar* pbSuchen() const noexcept { return m_pbSuchen; }
  // Says that a finished search found nothing; hidden otherwise.
  QLabel* lblKeineTreffer() const noexcept { return m_lblKeineTreffer; }
  // The number of hits listed, and whether the search was stopped before its end.
  QLabel* lblTrefferZahl() const noexcept { return m_lblTrefferZahl; }
  QAction* menVolltextsuche() const noexcept { return m_menVolltextsuche; }
  // The member numbers of the listed hits (Treffernummern).
  const std::vector<std::size_t>& treffernummern() const noexcept { return m_suchTreffer->mitglieder(); }
  const FensterKonfiguration& konfiguration() const noexcept { return m_konfiguration; }
  // Where the exit-button window goes (valid when the configuration asks for one).
  Position beendenFensterPos() const noexcept { return m_beendenPosition; }
  // The exit-button window, when the header asks for one; it lives as long as this window.
  TfrmBeenden* frmBeenden() const noexcept { return m_frmBeenden; }
  bool ladenAktiv() const noexcept { return m_ladenAktiv; }
  // Links with a scheme as their authors wrote them, fed with every page served.
  LinkSchreibweisen& linkSchreibweisen() noexcept { return m_linkSchreibweisen; }
  // The title of the document the view shows as a whole; empty when it has none.
  QString dokumentTitel() const;

 signals:
  // Link decisions that other windows carry out.
  void herunterladenAngefordert(int mitglied, const QString& name);
  // A form was sent to an address that is no web address: it goes nowhere.
  void formularAbgelehnt();
  void textsucheAngefordert();
  void volltextUmschaltenAngefordert();
  void volltextSuchenAngefordert(const QString& text);
  void druckenAngefordert();
  void ueberAngefordert();
  // The first page after a load finished in the whole view.
  void seiteGeladen(bool ok);
  // The whole page is about to be replaced by another document (its sounds end).
  void seiteErsetzt();
  // A print job ended; `fehler` is empty when it went well.
  void druckenFertig(const QString& fehler);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The close query: without an end password the program ends (its closing clean-up runs as it
  // ends); with one the close is refused and the password asked, and only a right one ends the
  // program. While the program is ending anyway the window just closes. Location 16.
  void closeEvent(QCloseEvent* event) override;

 private:
  void oberflaecheAufbauen();
  void menueAufbauen();
  void navLeisteAufbauen();
  void suchFeldAufbauen();
  void popupMenueAufbauen();
  void konfigurationAnwenden(const FensterKonfiguration& k);
  QToolButton* navKnopf(const QIcon& bild);

  bool navigation(const QUrl& url, QWebEnginePage::NavigationType art, bool hauptFrame);
  bool aktionAusfuehren(const LinkAktion& aktion, bool ausKlick);
  LinkUmgebung linkUmgebung() const;
  void spaeter(std::function<void()> schritt);
  void hauptSeiteWechselt(const QUrl& url);
  void HTMLHotSpotTargetCovered(const QString& url);
  void HTMLHistoryChange();
  void seiteFertig(bool ok);
  void kontextMenue(const QPoint& pos);
  void zoomTitelSetzen();
  void sucheVerbinden();
  void bearbeitenVerbinden();
  void suchFundeAbholen();
  void suchFundeZeigen();
  void keineTrefferZeigen();
  void volltextSucheBeenden(bool angehalten);
  void trefferZahlZeigen(bool angehalten);
  void trefferSuchen(const QString& text, bool grossKlein);

  QWebEngineProfile* m_profile;
  Sprache& m_sprache;
  Meldungen& m_meldungen;
  ShellOeffner m_shell;
  TastenSperre& m_tastenSperre;
  const MitgliedSpeicher* m_speicher = nullptr;
  SeitenAnfragen* m_anfragen = nullptr;
  QString m_ordner;

  FensterKonfiguration m_konfiguration;
  Position m_beendenPosition;
  bool m_ladenAktiv = false;
  bool m_verlaufsSchritt = false;
  // The author let the pages run their scripts; what they may do alone is less than a click.
  bool m_skripte = false;
  LeserHandlung* m_leserHandlung = nullptr;
  bool m_eigeneZwischenablage = false;
  LinkSchreibweisen m_linkSchreibweisen;
  bool m_geschlossen = false;
  bool m_passwortFragt = false;
  TfrmBeenden* m_frmBeenden = nullptr;

  QWebEngineView* m_html = nullptr;
  QSplitter* m_splitter = nullptr;
  QToolBar* m_toolBar = nullptr;
  QToolButton* m_sbZurueck = nullptr;
  QToolButton* m_sbVorwaerts = nullptr;
  QToolButton* m_sbStartseite = nullptr;
  QToolButton* m_sbSuchen = nullptr;
  QToolButton* m_sbDrucken = nullptr;
  QAction* m_sbSuchenAktion = nullptr;
  QAction* m_sbDruckenAktion = nullptr;
  QLabel* m_htmlToolbarLogo = nullptr;
  QLabel* m_statusText = nullptr;

  QMenu* m_menDatei = nullptr;
  QAction* m_menExit = nullptr;
  QAction* m_menOeffnen = nullptr;
  QMenu* m_menLetzte = nullptr;
  std::function<void(const QString&)> m_containerOeffnen;
  QAction* m_druckenTaste = nullptr;
  QAction* m_beendenTaste = nullptr;
  QAction* m_menueTaste = nullptr;
  QMenu* m_menBearbeiten = nullptr;
  QAction* m_menKopieren = nullptr;
  QAction* m_menAllesauswaehlen = nullptr;
  QAction* m_menTextsuchen = nullptr;
  QAction* m_menVolltextsuche = nullptr;
  QMenu* m_menAnsicht = nullptr;
  QAction* m_menDunkel = nullptr;
  QMenu* m_menZoom = nullptr;
  QAction* m_menGroesser = nullptr;
  QAction* m_menKleiner = nullptr;
  QAction* m_menNormalgroesse = nullptr;
  QAction* m_menDruckenTrenner = nullptr;
  QMenu* m_menSprache = nullptr;
  QActionGroup* m_sprachGruppe = nullptr;
  QMenu* m_menUeber = nullptr;
  QAction* m_menUeber2 = nullptr;

  QMenu* m_popupMenu = nullptr;
  QAction* m_popZurueck = nullptr;
  QAction* m_popVorwaerts = nullptr;
  QAction* m_popTrennstrich1 = nullptr;
  QAction* m_popBildSpeichernUnter = nullptr;
  QAction* m_popTrennstrich2 = nullptr;
  QAction* m_popKopieren = nullptr;
  QAction* m_popLinkKopieren = nullptr;
  QAction* m_popAllesAuswaehlen = nullptr;
  QAction* m_popTextSuchen = nullptr;
  QAction* m_popVolltextsuche = nullptr;
  QAction* m_popUeber = nullptr;
  QAction* m_popBeenden = nullptr;

  QWidget* m_pnlSuchen = nullptr;
  QLabel* m_lblVolltextsuche = nullptr;
  QLabel* m_lblSuchenNach = nullptr;
  QLineEdit* m_edSuchen = nullptr;
  QCheckBox* m_cbSuchenCaseSensitive = nullptr;
  QToolButton* m_sbSucheStarten = nullptr;
  QLabel* m_lblSuchergebnis = nullptr;
  QToolButton* m_sbSuchenClose = nullptr;
  QListView* m_lbSuchergebnis = nullptr;
  SuchTrefferModell* m_suchTreffer = nullptr;
  QProgressBar* m_pbSuchen = nullptr;
  QLabel* m_lblKeineTreffer = nullptr;
  QLabel* m_lblTrefferZahl = nullptr;
  bool m_trefferAngehalten = false;

  std::unique_ptr<VolltextSuchLauf> m_suchLauf;
  std::unique_ptr<QPrinter> m_drucker;
  bool m_druckt = false;
  QProgressDialog* m_druckAnzeige = nullptr;
  std::shared_ptr<bool> m_lebt = std::make_shared<bool>(true);
  SeitenSuche* m_seitenSuche = nullptr;
  QString m_bildQuelle;
  SpeicherOrt* m_speicherOrt = nullptr;
  QString m_linkKopieren;
  std::function<QString(QWidget*, const QString& name)> m_dateiSpeichernDialog;
  // The searchable pages of the open container, gathered at its first search.
  std::vector<SuchSeite> m_suchSeiten;
  bool m_suchSeitenGelesen = false;  // m_suchSeiten belong to the container now set
  // Hits handed over but not yet listed, and when the panel was last brought up to date.
  std::vector<SuchTreffer> m_suchNeu;
  std::chrono::steady_clock::time_point m_suchGezeigt{};
  QTimer m_suchAnzeige;
  std::uint64_t m_suchGesamtBytes = 0;
  std::uint64_t m_suchErledigtBytes = 0;
  std::atomic<bool> m_suchAbholenAngestossen{false};
  QMetaObject::Connection m_trefferSuche;
};

}  // namespace pagora
