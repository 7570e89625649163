// The main window: its controls, the header's configuration, the logo and the page view's state.
#include "frm_viewer.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QGuiApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPixmap>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QClipboard>
#include <QMimeData>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cmath>

#include "dateiarten.h"
#include "failure.h"
#include "frm_beenden.h"
#include "fenster_platz.h"
#include "frm_passwort.h"
#include "leser_gewohnheiten.h"
#include "meldungen.h"
#include "ordner_kurz.h"
#include "mitglied_speicher.h"
#include "seiten_anfrage.h"
#include "seiten_skripte.h"
#include "header.h"
#include "passwort.h"
#include "sprache.h"
#include "tasten_sperre.h"
#include "viewer_page.h"
#include "volltext_lauf.h"
#include "seiten_schriften.h"
#include "sprach_datum.h"
#include "menue_kuerzel.h"
#include "zugang.h"

namespace pagora {

namespace {

// Sizes of the navigation bar's design.
constexpr int kNavLeisteHoehePx = 47;
constexpr int kKnopfBreitePx = 75;
constexpr int kKnopfHoehePx = 40;
constexpr int kLogoSeitePx = 40;
constexpr int kLogoTrennerPx = 8;
constexpr int kLogoRandPx = 4;
constexpr int kStatusFeldBreitePx = 400;
constexpr int kVerlaufsPruefungMs = 250;
// "&Zoom (%s%)": the View menu's zoom entry, titled with the current level.
constexpr int kTextZoom = 86;

QWidget* trenner(int breitePx, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setFixedWidth(breitePx);
  return w;
}

}  // namespace

TfrmViewer::TfrmViewer(QWebEngineProfile* profile, Sprache& sprache, Meldungen& meldungen,
                       ShellOeffner shell, TastenSperre& tastenSperre, QWidget* parent)
    : QMainWindow(parent),
      m_profile(profile),
      m_sprache(sprache),
      m_meldungen(meldungen),
      m_shell(std::move(shell)),
      m_tastenSperre(tastenSperre) {
  setObjectName(QStringLiteral("frmViewer"));
  zugangEinrichten();
  resize(kEntwurfBreitePx, kEntwurfHoehePx);
  oberflaecheAufbauen();
}

TfrmViewer::~TfrmViewer() {
  volltextSucheStoppen();
  // A print job still waiting for its layout ends with the page and must not reach this window.
  *m_lebt = false;
  // The page must go before the profile that serves it; the view owns it.
  delete m_html;
}

void TfrmViewer::oberflaecheAufbauen() {
  menueAufbauen();
  navLeisteAufbauen();
  popupMenueAufbauen();

  m_html = new QWebEngineView;
  m_html->setObjectName(QStringLiteral("HTML"));
  auto* page = new ViewerPage(
      m_profile,
      [this](const QUrl& url, QWebEnginePage::NavigationType art, bool hauptFrame) {
        return navigation(url, art, hauptFrame);
      },
      m_html);
  QWebEngineSettings* s = page->settings();
  // Pages that declare no charset are read as windows-1252, whatever the desktop's locale.
  s->setDefaultTextEncoding(QStringLiteral("windows-1252"));
  // A reader opens files that others made: no scripts, no plug-ins, nothing from the network.
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  // Nothing reaches the network all the same: the request filter blocks every web request. The
  // engine's own remote-access check would deny a form's submission before the filter sees it,
  // and only the filter knows the method that decides whether a form goes to the desktop's browser.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  // Container pages are local content: they reach each other and the files beside the container,
  // file URLs included, which the request filter hands to the scheme handler's rules.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
  s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  seitenSchriftenWieImBrowser(s);
  page->setBackgroundColor(Qt::white);
  m_html->setPage(page);
  m_leserHandlung = new LeserHandlung(m_html);
  m_html->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_html, &QWidget::customContextMenuRequested, this, &TfrmViewer::kontextMenue);
  connect(page, &QWebEnginePage::linkHovered, this, &TfrmViewer::HTMLHotSpotTargetCovered);
  connect(page, &QWebEnginePage::urlChanged, this, &TfrmViewer::HTMLHistoryChange);
  // Navigations inside frames change the history but raise no signal of the page: the buttons
  // are compared with the history while the window is shown.
  auto* verlaufsPruefung = new QTimer(this);
  verlaufsPruefung->setInterval(kVerlaufsPruefungMs);
  connect(verlaufsPruefung, &QTimer::timeout, this, [this] {
    const QWebEngineHistory* verlauf = seite()->history();
    if (isVisible() && (verlauf->canGoBack() != m_sbZurueck->isEnabled() ||
                        verlauf->canGoForward() != m_sbVorwaerts->isEnabled())) {
      HTMLHistoryChange();
    }
  });
  verlaufsPruefung->start();
  connect(page, &QWebEnginePage::loadFinished, this, &TfrmViewer::seiteFertig);
  new LeserGewohnheiten(
      this, m_html, [this] { if (m_sbZurueck->isEnabled()) sbZurueckClick(); },
      [this] { if (m_sbVorwaerts->isEnabled()) sbVorwaertsClick(); });

  suchFeldAufbauen();
  m_splitter = new QSplitter(Qt::Horizontal);
  m_splitter->setObjectName(QStringLiteral("Splitter"));
  m_splitter->setChildrenCollapsible(false);
  m_splitter->addWidget(m_pnlSuchen);
  m_splitter->addWidget(m_html);
  m_splitter->setStretchFactor(1, 1);
  m_pnlSuchen->hide();
  setCentralWidget(m_splitter);
  sucheVerbinden();
  bearbeitenVerbinden();

  m_statusText = new QLabel;
  m_statusText->setFixedWidth(kStatusFeldBreitePx);
  statusBar()->addWidget(m_statusText);
  statusBar()->setSizeGripEnabled(true);

  HTMLHistoryChange();
}

void TfrmViewer::menueAufbauen() {
  m_menDatei = menuBar()->addMenu(QString());
  m_menExit = m_menDatei->addAction(QString(), this, [this] { menExitClick(); });
  // Ctrl+P and Ctrl+Q, as readers expect of any reader; they live on the window so that they
  // work without the menu bar, and follow the header's choices in konfigurationAnwenden.
  // The File menu's Print... entry is the same action, so the key is never claimed twice.
  m_druckenTaste = new QAction(this);
  m_druckenTaste->setObjectName(QStringLiteral("druckenTaste"));
  m_druckenTaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(m_druckenTaste, &QAction::triggered, this, [this] { sbDruckenClick(); });
  addAction(m_druckenTaste);
  m_menDatei->insertAction(m_menExit, m_druckenTaste);
  m_menDruckenTrenner = m_menDatei->insertSeparator(m_menExit);
  m_beendenTaste = new QAction(this);
  m_beendenTaste->setObjectName(QStringLiteral("beendenTaste"));
  m_beendenTaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(m_beendenTaste, &QAction::triggered, this, [this] { menExitClick(); });
  addAction(m_beendenTaste);
  // F10 opens the menu bar's first menu under every style; some styles give Alt alone no such
  // meaning, and a keyboard reader must reach Language, Dark pages, About and Exit.
  m_menueTaste = new QAction(this);
  m_menueTaste->setObjectName(QStringLiteral("menueTaste"));
  m_menueTaste->setShortcut(QKeySequence(Qt::Key_F10));
  connect(m_menueTaste, &QAction::triggered, this, [this] {
    if (!menuBar()->isVisible()) return;
    for (QAction* eintrag : menuBar()->actions()) {
      if (eintrag->isVisible() && eintrag->isEnabled()) {
        menuBar()->setActiveAction(eintrag);
        return;
      }
    }
  });
  addAction(m_menueTaste);

  m_menBearbeiten = menuBar()->addMenu(QString());
  m_menKopieren = m_menBearbeiten->addAction(QString());
  m_menKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(m_menKopieren, &QAction::triggered, this,
          [this] { seite()->triggerAction(QWebEnginePage::Copy); });
  m_menAllesauswaehlen = m_menBearbeiten->addAction(QString());
  connect(m_menAllesauswaehlen, &QAction::triggered, this,
          [this] { seite()->triggerAction(QWebEnginePage::SelectAll); });
  m_menTextsuchen = m_menBearbeiten->addAction(QString());
  m_menTextsuchen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(m_menTextsuchen, &QAction::triggered, this, &TfrmViewer::textsucheAngefordert);
  m_menVolltextsuche = m_menBearbeiten->addAction(QString());
  connect(m_menVolltextsuche, &QAction::triggered, this,
          &TfrmViewer::volltextUmschaltenAngefordert);
  connect(m_menBearbeiten, &QMenu::aboutToShow, this,
          [this] { m_menKopieren->setEnabled(seite()->hasSelection()); });

  // View > Dark pages: remembered; at the first start it follows the desktop's colours.
  m_menAnsicht = menuBar()->addMenu(QString());
  m_menDunkel = m_menAnsicht->addAction(QString());
  m_menDunkel->setObjectName(QStringLiteral("menDunkel"));
  m_menDunkel->setCheckable(true);
  {
    const QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
    const QVariant gemerkt = einstellungen.value(QStringLiteral("Viewer/DarkPages"));
    m_menDunkel->setChecked(gemerkt.isValid()
                                ? gemerkt.toBool()
                                : QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
  }
  connect(m_menDunkel, &QAction::toggled, this, [this](bool an) { menDunkelClick(an); });
  // View > Zoom, its title showing the current level. The keys are the window's own (reader
  // habits); the entries only name them.
  m_menZoom = m_menAnsicht->addMenu(QString());
  m_menZoom->setObjectName(QStringLiteral("menZoom"));
  m_menGroesser = m_menZoom->addAction(QString(), this, [this] { zoomSetzen(zoomSchritt(m_html->zoomFactor(), 1)); });
  m_menKleiner = m_menZoom->addAction(QString(), this, [this] { zoomSetzen(zoomSchritt(m_html->zoomFactor(), -1)); });
  m_menNormalgroesse = m_menZoom->addAction(QString(), this, [this] { zoomSetzen(1.0); });
  connect(m_menAnsicht, &QMenu::aboutToShow, this, [this] { zoomTitelSetzen(); });

  m_menSprache = menuBar()->addMenu(QString());
  m_sprachGruppe = new QActionGroup(this);
  m_sprachGruppe->setExclusive(true);

  m_menUeber = menuBar()->addMenu(QString());
  m_menUeber2 = m_menUeber->addAction(QString());
  connect(m_menUeber2, &QAction::triggered, this, &TfrmViewer::ueberAngefordert);
}

namespace {

// The first local container file among dropped URLs, or empty.
QString pgxAusUrls(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString pfad = url.toLocalFile();
    const qsizetype punkt = pfad.lastIndexOf(QLatin1Char('.'));
    if (punkt > pfad.lastIndexOf(QLatin1Char('/')) &&
        dateiartVon(pfad.mid(punkt).toStdString()) == Dateiart::Container) {
      return pfad;
    }
  }
  return QString();
}

}  // namespace

void TfrmViewer::dateiOeffnenEinrichten(const QStringList& letzte,
                                         std::function<void(const QString&)> oeffnen,
                                         std::function<QString(QWidget*)> waehlen) {
  if (m_menOeffnen != nullptr) return;
  m_containerOeffnen = std::move(oeffnen);
  m_menOeffnen = new QAction(this);
  m_menOeffnen->setObjectName(QStringLiteral("menOeffnen"));
  m_menOeffnen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(m_menOeffnen, &QAction::triggered, this, [this, waehlen = std::move(waehlen)] {
    if (m_meldungen.endet()) return;
    const QString pfad = waehlen(this);
    if (!pfad.isEmpty()) m_containerOeffnen(pfad);
  });
  m_menLetzte = new QMenu(this);
  m_menLetzte->setObjectName(QStringLiteral("menLetzte"));
  for (const QString& pfad : letzte) {
    // The name, and its folder beside it: containers of the same name stay apart.
    QAction* eintrag = m_menLetzte->addAction(letzteDateiEintrag(pfad, QDir::homePath()));
    eintrag->setToolTip(pfad);
    eintrag->setData(pfad);
    connect(eintrag, &QAction::triggered, this, [this, pfad] {
      if (!m_meldungen.endet()) m_containerOeffnen(pfad);
    });
  }
  m_menLetzte->menuAction()->setVisible(!letzte.isEmpty());
  m_menDatei->insertAction(m_druckenTaste, m_menOeffnen);
  m_menDatei->insertMenu(m_druckenTaste, m_menLetzte);
  m_menDatei->insertSeparator(m_druckenTaste);
  // A container dropped anywhere on the window; the page view passes drops on to it.
  m_html->setAcceptDrops(false);
  setAcceptDrops(true);
  SpracheAnwenden();
}

void TfrmViewer::dragEnterEvent(QDragEnterEvent* event) {
  if (m_containerOeffnen && event->mimeData()->hasUrls() &&
      !pgxAusUrls(event->mimeData()->urls()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void TfrmViewer::dropEvent(QDropEvent* event) {
  const QString pfad = event->mimeData()->hasUrls() ? pgxAusUrls(event->mimeData()->urls()) : QString();
  if (!m_containerOeffnen || pfad.isEmpty() || m_meldungen.endet()) return;
  event->acceptProposedAction();
  m_containerOeffnen(pfad);
}

void TfrmViewer::menDunkelClick(bool an) {
  if (m_menDunkel->isChecked() != an) {
    m_menDunkel->setChecked(an);  // its toggled signal comes back here
    return;
  }
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).setValue(QStringLiteral("Viewer/DarkPages"), an);
  // The pages are served again, now with (or without) the dark style; their style sheets too,
  // which a plain reload would take from the engine's cache with their old colours.
  if (!seite()->url().isEmpty()) seite()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

bool TfrmViewer::dunkleSeiten() const { return m_menDunkel->isChecked(); }

void TfrmViewer::zoomSetzen(double faktor) {
  m_html->setZoomFactor(faktor);
  zoomTitelSetzen();
}

void TfrmViewer::zoomTitelSetzen() {
  const int prozent = static_cast<int>(std::lround(m_html->zoomFactor() * 100));
  // The View menu's two entries keep Alt letters that do not clash as the level changes.
  const std::vector<std::string> mit =
      mitKuerzeln({m_sprache.text(72).toStdString(),
                   textMitWerten(m_sprache.text(kTextZoom), {QString::number(prozent)}).remove(QLatin1Char('&')).toStdString()});
  m_menDunkel->setText(QString::fromStdString(mit[0]));
  m_menZoom->setTitle(QString::fromStdString(mit[1]));
}

QToolButton* TfrmViewer::navKnopf(const QIcon& bild) {
  auto* knopf = new QToolButton;
  knopf->setAutoRaise(true);
  knopf->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  knopf->setIcon(bild);
  // At least the designed width, wider where a language's caption needs it.
  knopf->setMinimumWidth(kKnopfBreitePx);
  knopf->setFixedHeight(kKnopfHoehePx);
  return knopf;
}

void TfrmViewer::navLeisteAufbauen() {
  m_toolBar = new QToolBar;
  m_toolBar->setObjectName(QStringLiteral("ToolBar"));
  m_toolBar->setMovable(false);
  m_toolBar->setFloatable(false);
  m_toolBar->setFixedHeight(kNavLeisteHoehePx);
  m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, m_toolBar);

  m_sbZurueck = navKnopf(knopfBild(QStringLiteral("go-previous")));
  m_sbVorwaerts = navKnopf(knopfBild(QStringLiteral("go-next")));
  m_sbStartseite = navKnopf(knopfBild(QStringLiteral("go-home")));
  m_sbSuchen = navKnopf(knopfBild(QStringLiteral("edit-find")));
  m_sbDrucken = navKnopf(knopfBild(QStringLiteral("document-print")));
  connect(m_sbZurueck, &QToolButton::clicked, this, [this] { sbZurueckClick(); });
  connect(m_sbVorwaerts, &QToolButton::clicked, this, [this] { sbVorwaertsClick(); });
  connect(m_sbStartseite, &QToolButton::clicked, this, [this] { sbStartseiteClick(); });
  connect(m_sbSuchen, &QToolButton::clicked, this, [this] { sbSuchenClick(); });
  connect(m_sbDrucken, &QToolButton::clicked, this, &TfrmViewer::druckenAngefordert);

  m_toolBar->addWidget(trenner(3, m_toolBar));
  m_toolBar->addWidget(trenner(3, m_toolBar));
  m_toolBar->addWidget(m_sbZurueck);
  m_toolBar->addWidget(m_sbVorwaerts);
  m_toolBar->addWidget(m_sbStartseite);
  m_toolBar->addWidget(trenner(20, m_toolBar));
  m_sbSuchenAktion = m_toolBar->addWidget(m_sbSuchen);
  m_sbDruckenAktion = m_toolBar->addWidget(m_sbDrucken);
  // The stretching gap keeps the logo at the bar's right end, whatever the window's width.
  auto* luecke = new QWidget(m_toolBar);
  luecke->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_toolBar->addWidget(luecke);
  m_toolBar->addWidget(trenner(kLogoTrennerPx, m_toolBar));
  m_htmlToolbarLogo = new QLabel;
  m_htmlToolbarLogo->setObjectName(QStringLiteral("htmlToolbarLogo"));
  m_htmlToolbarLogo->setFixedSize(kLogoSeitePx, kLogoSeitePx);
  m_htmlToolbarLogo->setCursor(Qt::ArrowCursor);
  m_toolBar->addWidget(m_htmlToolbarLogo);
  m_toolBar->addWidget(trenner(kLogoRandPx, m_toolBar));
}

void TfrmViewer::suchFeldAufbauen() {
  m_pnlSuchen = new QWidget;
  m_pnlSuchen->setObjectName(QStringLiteral("pnlSuchen"));
  m_pnlSuchen->setMinimumWidth(100);
  auto* spalte = new QVBoxLayout(m_pnlSuchen);
  m_lblVolltextsuche = new QLabel;
  m_sbSuchenClose = new QToolButton;
  m_sbSuchenClose->setText(QStringLiteral("X"));
  m_sbSuchenClose->setAutoRaise(true);
  auto* kopf = new QHBoxLayout;
  kopf->addWidget(m_lblVolltextsuche, 1);
  kopf->addWidget(m_sbSuchenClose);
  spalte->addLayout(kopf);
  m_lblSuchenNach = new QLabel;
  m_edSuchen = new QLineEdit;
  m_cbSuchenCaseSensitive = new QCheckBox;
  m_sbSucheStarten = new QToolButton;
  m_sbSucheStarten->setEnabled(false);
  m_lblSuchergebnis = new QLabel;
  m_lbSuchergebnis = new QListView;
  m_lblSuchenNach->setBuddy(m_edSuchen);
  m_lblSuchergebnis->setBuddy(m_lbSuchergebnis);
  m_lbSuchergebnis->setObjectName(QStringLiteral("lbSuchergebnis"));
  m_suchTreffer = new SuchTrefferModell(m_lbSuchergebnis);
  m_lbSuchergebnis->setModel(m_suchTreffer);
  m_lbSuchergebnis->setItemDelegate(new SuchTrefferDelegate(m_suchTreffer, m_lbSuchergebnis));
  m_lblKeineTreffer = new QLabel;
  m_lblKeineTreffer->setObjectName(QStringLiteral("lblKeineTreffer"));
  m_lblKeineTreffer->setWordWrap(true);
  m_lblKeineTreffer->hide();
  m_lblTrefferZahl = new QLabel;
  m_lblTrefferZahl->setObjectName(QStringLiteral("lblTrefferZahl"));
  m_lblTrefferZahl->hide();
  // A screen reader hears the search's outcome, not only sees it.
  ansageMarkieren(m_lblKeineTreffer);
  ansageMarkieren(m_lblTrefferZahl);
  m_pbSuchen = new QProgressBar;
  m_pbSuchen->setRange(0, 100);
  m_pbSuchen->setValue(0);
  spalte->addWidget(m_lblSuchenNach);
  spalte->addWidget(m_edSuchen);
  spalte->addWidget(m_cbSuchenCaseSensitive);
  spalte->addWidget(m_sbSucheStarten, 0, Qt::AlignRight);
  spalte->addWidget(m_lblSuchergebnis);
  spalte->addWidget(m_lbSuchergebnis, 1);
  spalte->addWidget(m_lblTrefferZahl);
  spalte->addWidget(m_lblKeineTreffer);
  spalte->addWidget(m_pbSuchen);
}

void TfrmViewer::popupMenueAufbauen() {
  m_popupMenu = new QMenu(this);
  m_popupMenu->setObjectName(QStringLiteral("PopupMenu"));
  m_popZurueck = m_popupMenu->addAction(QString(), this, [this] { sbZurueckClick(); });
  m_popVorwaerts = m_popupMenu->addAction(QString(), this, [this] { sbVorwaertsClick(); });
  m_popTrennstrich1 = m_popupMenu->addSeparator();
  m_popBildSpeichernUnter = m_popupMenu->addAction(QString());
  m_popTrennstrich2 = m_popupMenu->addSeparator();
  m_popKopieren = m_popupMenu->addAction(QString(), this,
                                         [this] { seite()->triggerAction(QWebEnginePage::Copy); });
  m_popLinkKopieren = m_popupMenu->addAction(QString());
  m_popAllesAuswaehlen = m_popupMenu->addAction(
      QString(), this, [this] { seite()->triggerAction(QWebEnginePage::SelectAll); });
  m_popTextSuchen = m_popupMenu->addAction(QString(), this, &TfrmViewer::textsucheAngefordert);
  m_popVolltextsuche =
      m_popupMenu->addAction(QString(), this, &TfrmViewer::volltextUmschaltenAngefordert);
  m_popupMenu->addSeparator();
  m_popUeber = m_popupMenu->addAction(QString(), this, &TfrmViewer::ueberAngefordert);
  m_popBeenden = m_popupMenu->addAction(QString(), this, [this] { menExitClick(); });
}

QWebEnginePage* TfrmViewer::seite() const { return m_html->page(); }

void TfrmViewer::containerSetzen(const MitgliedSpeicher& speicher, SeitenAnfragen& anfragen) {
  m_speicher = &speicher;
  m_anfragen = &anfragen;
  // A store of another container may sit at the same address: its pages are gathered anew.
  m_suchSeitenGelesen = false;
  m_ordner = speicher.ordner();
}

void TfrmViewer::FensterEinrichten() {
  m_meldungen.bewacht(ViewerLocation::kFensterEinrichten, [&] {
    QRect schirm(0, 0, kEntwurfBreitePx, kEntwurfHoehePx);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
      schirm = s->geometry();
    }
    const FensterKonfiguration k =
        pagora::FensterEinrichten(m_speicher->kopf(), m_sprache.SpracheAuswahl(),
                                  schirm.width(), schirm.height());
    konfigurationAnwenden(k);
    m_skripte = seitenSkripteErlaubt(m_speicher->kopf());
    seitenSkripteEinrichten(seite(), m_skripte, k.noSelect);
    if (m_anfragen != nullptr) m_anfragen->skripteSetzen(m_skripte);
    if (m_skripte && k.noSelect) {
      // Whatever way a script found to the clipboard while this window is in front, nothing of
      // the container stays there when copying is off.
      connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        QClipboard* ablage = QGuiApplication::clipboard();
        const QMimeData* daten = ablage->mimeData();
        if (m_eigeneZwischenablage || !isActiveWindow() || daten == nullptr || daten->formats().isEmpty()) {
          return;
        }
        // Clearing changes the clipboard too: that change is the viewer's own.
        m_eigeneZwischenablage = true;
        ablage->clear();
        m_eigeneZwischenablage = false;
      });
    }
    SpracheAnwenden();
    SprachMenueAufbauen();
    const QList<QAction*> eintraege = m_menSprache->actions();
    if (k.sprachIndex >= 0 && k.sprachIndex < eintraege.size()) {
      eintraege[k.sprachIndex]->setChecked(true);
    }
  });
}

void TfrmViewer::konfigurationAnwenden(const FensterKonfiguration& k) {
  m_konfiguration = k;
  // Copying forbidden: the pages served from now on allow no selection, so neither a shortcut
  // nor a drag can take text out of them.
  if (m_anfragen != nullptr) m_anfragen->auswahlSperrenSetzen(k.noSelect);
  using Rahmen = FensterKonfiguration::Rahmen;

  Qt::WindowFlags flags = Qt::Window;
  if (k.rahmen == Rahmen::Keiner) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (k.systemMenue) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (k.minimierenKnopf) flags |= Qt::WindowMinimizeButtonHint;
    if (k.maximierenKnopf) flags |= Qt::WindowMaximizeButtonHint;
  }
  setWindowFlags(flags);
  if (k.rahmen == Rahmen::EinfachFest) {
    setFixedSize(k.breitePx, k.hoehePx);
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(k.breitePx, k.hoehePx);
  }
  move(k.linksPx, k.obenPx);
  statusBar()->setSizeGripEnabled(k.groessenGriff);

  for (QAction* eintrag : menuBar()->actions()) {
    eintrag->setVisible(k.menueLeiste);
  }
  menuBar()->setVisible(k.menueLeiste);
  m_toolBar->setVisible(k.navLeiste);
  statusBar()->setVisible(k.statusLeiste);

  m_menKopieren->setVisible(k.menKopieren);
  m_popKopieren->setVisible(k.popKopieren);
  m_popLinkKopieren->setVisible(k.popLinkKopieren);
  m_menAllesauswaehlen->setVisible(k.menAllesauswaehlen);
  m_popAllesAuswaehlen->setVisible(k.popAllesAuswaehlen);
  m_sbDruckenAktion->setVisible(k.sbDrucken);
  // Printing forbidden: no entry and no key.
  m_druckenTaste->setEnabled(k.sbDrucken);
  m_druckenTaste->setVisible(k.sbDrucken);
  m_menDruckenTrenner->setVisible(k.sbDrucken);
  // Quitting by key where the reader has a way to quit anyway: the menu or the exit button.
  m_beendenTaste->setEnabled(k.menueLeiste || k.beendenFenster);
  switch (k.sbSuchen) {
    case FensterKonfiguration::Knopf::Sichtbar: m_sbSuchenAktion->setVisible(true); break;
    case FensterKonfiguration::Knopf::Versteckt: m_sbSuchenAktion->setVisible(false); break;
    case FensterKonfiguration::Knopf::Entfernt:
      if (m_sbSuchen != nullptr) {
        m_toolBar->removeAction(m_sbSuchenAktion);
        m_sbSuchenAktion = nullptr;
        m_sbSuchen = nullptr;  // the removed button's widget went with its action
      }
      break;
  }
  m_menTextsuchen->setVisible(k.menTextsuchen);
  m_popTextSuchen->setVisible(k.popTextSuchen);
  m_menVolltextsuche->setVisible(k.menVolltextsuche);
  m_popVolltextsuche->setVisible(k.popVolltextsuche);
  m_popBildSpeichernUnter->setVisible(k.popBildSpeichernUnter);
  m_popTrennstrich1->setVisible(k.popTrennstrich1);
  m_menBearbeiten->menuAction()->setVisible(k.menueLeiste && k.menBearbeiten);
  m_popTrennstrich2->setVisible(k.popTrennstrich2);

  if (k.tastenSperre) {
    m_tastenSperre.setzen(*k.tastenSperre, this);
  }

  if (k.beendenFenster) {
    if (m_frmBeenden == nullptr) {
      m_frmBeenden = new TfrmBeenden(this);
    }
    m_beendenPosition = beendenFensterPosition(k, kNavLeisteHoehePx, m_frmBeenden->width());
    m_frmBeenden->move(m_beendenPosition.linksPx, m_beendenPosition.obenPx);
  }
}

void TfrmViewer::LogoAnzeigen() {
  m_meldungen.bewacht(ViewerLocation::kLogoAnzeigen, [&] {
    if (!m_konfiguration.navLeiste || m_anfragen == nullptr) {
      return;
    }
    const Antwort bild = m_anfragen->logoBildAnfrage("?1");
    m_htmlToolbarLogo->clear();
    if (!bild.beantwortet || bild.daten.isEmpty()) {
      return;
    }
    auto* puffer = new QBuffer;
    puffer->setData(bild.daten);
    puffer->open(QIODevice::ReadOnly);
    auto* film = new QMovie(puffer, QByteArray(), m_htmlToolbarLogo);
    puffer->setParent(film);
    if (film->isValid()) {
      film->setScaledSize(QSize(kLogoSeitePx, kLogoSeitePx));
      m_htmlToolbarLogo->setMovie(film);
      film->start();
      return;
    }
    delete film;
    QPixmap pixmap;
    if (pixmap.loadFromData(bild.daten)) {
      m_htmlToolbarLogo->setPixmap(
          pixmap.scaled(kLogoSeitePx, kLogoSeitePx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
  });
}

void TfrmViewer::ansichtLeeren() {
  // The view starts blank; only what it went through before has to go.
  seite()->history()->clear();
  HTMLHistoryChange();
}

void TfrmViewer::anzeigen() {
  if (m_konfiguration.maximiert) {
    showMaximized();
  } else {
    // The header's (or the last run's) place and size, kept on the screen that shows the window.
    const QScreen* schirm = QGuiApplication::screenAt(geometry().center());
    if (schirm == nullptr) schirm = QGuiApplication::screenAt(pos());
    if (schirm == nullptr) schirm = QGuiApplication::primaryScreen();
    if (schirm != nullptr) {
      const bool fest = minimumSize() == maximumSize();
      const QRect platz = aufSchirmHalten(schirm->availableGeometry(), QRect(pos(), size()), !fest);
      if (platz.size() != size()) resize(platz.size());
      if (platz.topLeft() != pos()) move(platz.topLeft());
    }
    show();
  }
  // A grab taken before the window existed on screen reaches the desktop only now.
  m_tastenSperre.zurueckgeben();
  if (m_frmBeenden != nullptr) {
    m_frmBeenden->show();
  }
}

QString TfrmViewer::dokumentTitel() const {
  const QString titel = seite()->title();
  // Without a <title> the page reports its address instead; that is no title.
  if (titel == seite()->url().toString() || titel == seite()->url().toDisplayString()) {
    return QString();
  }
  return titel;
}

void TfrmViewer::HTMLHistoryChange() {
  if (m_meldungen.endet()) {
    return;
  }
  QWebEngineHistory* verlauf = seite()->history();
  m_sbVorwaerts->setEnabled(verlauf->canGoForward());
  m_sbZurueck->setEnabled(verlauf->canGoBack());
  if (isVisible()) {
    m_html->setFocus();
  }
}

void TfrmViewer::seiteFertig(bool ok) {
  HTMLHistoryChange();
  if (m_meldungen.endet()) {
    return;
  }
  // The caption follows documents of the container; a disk page the view followed by itself
  // leaves it as it is.
  const std::string quelle = quelleAusUrl(seite()->url());
  if ((!quelle.empty() && quelle.front() == '?') || m_verlaufsSchritt) {
    setWindowTitle(dokumentTitel());
  }
  m_verlaufsSchritt = false;
  emit seiteGeladen(ok);
}

void TfrmViewer::kontextMenue(const QPoint& pos) {
  m_popZurueck->setEnabled(m_sbZurueck->isEnabled());
  m_popVorwaerts->setEnabled(m_sbVorwaerts->isEnabled());
  m_popKopieren->setEnabled(seite()->hasSelection());
  m_popAllesAuswaehlen->setEnabled(m_menAllesauswaehlen->isEnabled());
  m_popTextSuchen->setEnabled(m_menTextsuchen->isEnabled());
  const QWebEngineContextMenuRequest* anfrage = m_html->lastContextMenuRequest();
  const bool bild = anfrage != nullptr &&
                    anfrage->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
  HTMLRightClick(anfrage != nullptr ? anfrage->linkUrl() : QUrl(),
                 bild ? anfrage->mediaUrl() : QUrl(), bild);
  m_popupMenu->popup(m_html->mapToGlobal(pos));
}

void TfrmViewer::closeEvent(QCloseEvent* event) {
  if (m_geschlossen || m_meldungen.endet()) {
    volltextSucheStoppen();
    m_geschlossen = true;
    event->accept();
    return;
  }
  // Refused until the query below decides otherwise; a second close while the password window
  // is up stays refused.
  event->ignore();
  if (m_passwortFragt) {
    return;
  }
  m_meldungen.bewacht(ViewerLocation::kFensterSchliessen, [&] {
    const std::optional<std::string> passwort =
        m_speicher != nullptr ? endePasswort(m_speicher->kopf()) : std::nullopt;
    if (passwort) {
      m_passwortFragt = true;
      TfrmPasswort fenster(m_sprache, m_meldungen, m_tastenSperre, this);
      fenster.PasswortInit(*passwort, PasswortArt::Ende);
      const PasswortZustand::Folge folge = fenster.zeigen();
      m_passwortFragt = false;
      if (folge != PasswortZustand::Folge::Beenden) {
        return;
      }
    }
    // The run's closing clean-up goes with the program's end.
    m_geschlossen = true;
    m_meldungen.beenden(0);
  });
  if (m_meldungen.endet()) {
    volltextSucheStoppen();
    m_geschlossen = true;
    event->accept();
  }
}

}  // namespace pagora
