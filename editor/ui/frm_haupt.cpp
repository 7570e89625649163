// The main window: its layout, captions, languages, command states, preview and help.
#include "frm_haupt.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeData>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QWebEngineHistory>
#include <QWindow>

#include <algorithm>
#include <functional>

#include "ausgabe_ort.h"
#include "berichte.h"
#include "systemfehler.h"
#include "dateiarten.h"
#include "pfade.h"
#include "frm_erstellen.h"
#include "header.h"
#include "frm_neues_projekt.h"
#include "menue_kuerzel.h"
#include "zugang.h"
#include "projekt.h"
#include "typen_angebot.h"
#include "verknuepfung.h"
#include "vorschau.h"
#include "vorpruefung.h"
#include "vorschau_regeln.h"

namespace pagora {

namespace {

// Each text number is passed to editorQText through text(), so every caption or message below
// comes from the table of the current language.
constexpr int kTextUeber = 126;
constexpr int kTextHilfeFehlt = 81;
constexpr int kTextHilfeDatei = 82;
constexpr int kTextDateiFehlt = 56;
constexpr int kTextFuerHilfeNoetig = 61;
constexpr int kTextViewerFehlt = 137;
constexpr int kTextSpeichernFrage = 95;
constexpr int kTextBauLaeuft = 170;
constexpr int kTextWillkommen = 169;
// The zoom range of the web view.
constexpr double kZoomKleinster = 0.25;
// Both zoomen and the restore in fensterEinstellungenLesen keep the view's zoom factor between
// kZoomKleinster and this bound.
constexpr double kZoomGroesster = 5.0;
constexpr int kTextProjektTyp = 106;
constexpr int kTextAnsicht = 208;
constexpr int kTextOrdnerAnlegen = 201;
constexpr int kTextOrdnerNichtAngelegt = 202;
constexpr int kTextZoomGroesser = 209;
constexpr int kTextZoomKleiner = 210;
constexpr int kTextZoomNormal = 211;

// Every read and write of the editor's settings goes through this one store, so language, recent
// projects, last folder, window geometry and zoom are kept together.
QSettings einstellungen() { return QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")); }

// Restores the default cursor when the step that set the hour-glass ends.
class Sanduhr {
 public:
  // Holding an instance shows the wait cursor, and the destructor pops it from Qt's override stack
  // when the scope ends. Each construction is therefore paired with exactly one restore, even if
  // the guarded call throws.
  Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
  // Copying is forbidden because a copy would call restoreOverrideCursor a second time for a
  // single setOverrideCursor.
  Sanduhr(const Sanduhr&) = delete;
  Sanduhr& operator=(const Sanduhr&) = delete;
};

// Prefers the desktop theme's icon called `themenName`. When the theme has none, the style's
// standard pixmap `ersatz` is used instead, so each button still gets a picture.
QIcon symbol(const char* themenName, QStyle::StandardPixmap ersatz) {
  return QIcon::fromTheme(QLatin1String(themenName), QApplication::style()->standardIcon(ersatz));
}

}  // namespace

// Order matters here. The language and the recent list are read before any caption is set, and
// Qt's translations are installed before the widgets are built. The actions must exist before
// CaptionsSetzen and LetzteProjekteMenue touch them, and the saved geometry is applied after the
// default size and centring so that it overrides both.
TfrmHaupt::TfrmHaupt(EditorDienste dienste, QString programmOrdner, QWidget* parent)
    : QMainWindow(parent), m_dienste(std::move(dienste)), m_programmOrdner(std::move(programmOrdner)) {
  setObjectName(QStringLiteral("frmHaupt"));
  zugangEinrichten();
  {
    // The settings object lives only in this block; only reads happen here.
    const QSettings s = einstellungen();
    m_sprachIndex = SprachIndexLesen(s);
    m_letzteProjekte.lesen(s);
    m_letzterOrdner = s.value(QStringLiteral("Dialoge/LetzterOrdner")).toString();
  }
  qtTexteLaden();
  fensterBauen();
  CaptionsSetzen();
  LetzteProjekteMenue();
  // The reserved fields start blank.
  for (const KopfFeld& f : kKopfFelder) {
    // Fields are matched by member pointer, so the check does not depend on their order in
    // kKopfFelder.
    if (f.field == &TKopfdaten::Reserve255 || f.field == &TKopfdaten::Reserve8A) feldSetzen(m_projekt.Kopfdaten, f, "");
  }
  // A fresh project starts with its project commands off. Save, Options and Start page stay
  // disabled until ProjektBefehleAktivieren is called.
  NeuesProjekt();
  projektBefehle(false);
  // The default is 630 by 460, centred on the primary screen. A geometry saved earlier, read two
  // lines below, replaces both.
  resize(630, 460);
  if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
    // rect().center() is relative to the window, so subtracting it turns the screen's centre into
    // a top-left position. For example, an available area of 1920 by 1040 at 0,0 has its centre at
    // 959,519; the 630 by 460 window's centre is 314,229, so the window moves to 645,290.
    move(bildschirm->availableGeometry().center() - rect().center());
  }
  // Files dragged onto the frame arrive in dragEnterEvent and dropEvent. The preview reports its
  // own drops through dateienAbgelegt, which is wired to the same handler.
  setAcceptDrops(true);
  fensterEinstellungenLesen(einstellungen());
  willkommenZeigen();
}

// A build window that still exists is stopped first, so its worker thread has ended before
// deletion. It is deleted by hand because ErstellenStarten creates it without a parent, so no Qt
// parent deletes it.
TfrmHaupt::~TfrmHaupt() {
  if (m_erstellen) {
    m_erstellen->abbrechenUndWarten();
    delete m_erstellen.data();
  }
}

// Handles the single command-line argument. Surrounding spaces are trimmed, and an empty argument
// opens nothing.
void TfrmHaupt::ProgrammStart(const QString& argument) {
  const QString pfad = argument.trimmed();
  if (!pfad.isEmpty()) {
    // A page or a folder starts a new project as a drop does (a folder without a start page is
    // ignored); any other regular file is a project to open; anything else is ignored like a
    // name that does not exist.
    const QFileInfo datei(pfad);
    if (datei.isDir() || (datei.isFile() && dateiartVon(endungGross(stdPfad(datei.fileName()))) == Dateiart::Seite)) {
      dateienAblegen({QUrl::fromLocalFile(datei.absoluteFilePath())});
    } else if (datei.isFile()) {
      // NeuesProjekt resets the current project before ProjektLaden fills it, so nothing from the
      // startup project carries over into the loaded one.
      NeuesProjekt();
      ProjektLaden(datei.absoluteFilePath());
    }
  }
  // Runs whether or not an argument was given, so on every start the project file type is checked
  // against this executable.
  DateizuordnungSchreiben();
}

// All captions come from the text table for m_sprachIndex. Changing that index and then calling
// CaptionsSetzen is how the language switches.
QString TfrmHaupt::text(int nummer) const { return editorQText(nummer, m_sprachIndex); }

void TfrmHaupt::fensterBauen() {
  // Actions are parented to the window, so they live as long as it does and aktion() can find them
  // by object name.
  auto neueAktion = [this](const char* name) {
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    return a;
  };

  // Tool bar: buttons with the picture above the caption.
  m_werkzeuge = addToolBar(QString());
  m_werkzeuge->setObjectName(QStringLiteral("ToolBar"));
  m_werkzeuge->setMovable(false);
  m_werkzeuge->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The generic `slot` accepts both member-function pointers and lambdas. Each button is wired to
  // clicked and added to the bar before it has any text.
  auto neuerKnopf = [this](const char* name, const QIcon& bild, auto slot) {
    auto* k = new QToolButton(m_werkzeuge);
    k->setObjectName(QLatin1String(name));
    k->setIcon(bild);
    k->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    k->setAutoRaise(true);
    k->setMinimumHeight(40);
    connect(k, &QToolButton::clicked, this, slot);
    m_werkzeuge->addWidget(k);
    return k;
  };
  m_sbNeu = neuerKnopf("sbNeu", symbol("document-new", QStyle::SP_FileIcon), &TfrmHaupt::sbNeuClick);
  m_sbOeffnen = neuerKnopf("sbOeffnen", symbol("document-open", QStyle::SP_DialogOpenButton), &TfrmHaupt::sbOeffnenClick);
  m_sbSpeichern = neuerKnopf("sbSpeichern", symbol("document-save", QStyle::SP_DialogSaveButton), &TfrmHaupt::sbSpeichernClick);
  m_werkzeuge->addSeparator();
  // Options on the tool bar opens the options dialog on its start and output page.
  m_sbOptionen = neuerKnopf("sbOptionen", symbol("document-properties", QStyle::SP_FileDialogDetailedView),
                            [this] { ProjektOptionenZeigen(OptionenSeite::tsStartAusgabedatei); });
  m_sbStartseite = neuerKnopf("sbStartseite", symbol("go-home", QStyle::SP_DirHomeIcon), &TfrmHaupt::sbStartseiteClick);
  m_sbErstellen = neuerKnopf("sbErstellen", symbol("system-run", QStyle::SP_MediaPlay), &TfrmHaupt::sbErstellenClick);
  m_werkzeuge->addSeparator();
  m_sbUeber = neuerKnopf("sbUeber", symbol("help-about", QStyle::SP_MessageBoxInformation), &TfrmHaupt::sbUeberClick);

  // Main menu.
  m_menProjekt = menuBar()->addMenu(QString());
  m_menProjekt->setObjectName(QStringLiteral("menProjekt"));
  m_menNeu = m_menProjekt->addMenu(QString());
  m_menNeu->setObjectName(QStringLiteral("menNeu"));
  m_menMitWizard = neueAktion("menMitWizard");
  connect(m_menMitWizard, &QAction::triggered, this, &TfrmHaupt::menMitWizardClick);
  m_menAlsLeereVorlage = neueAktion("menAlsLeereVorlage");
  connect(m_menAlsLeereVorlage, &QAction::triggered, this, &TfrmHaupt::menAlsLeereVorlageClick);
  m_menNeu->addAction(m_menMitWizard);
  m_menNeu->addAction(m_menAlsLeereVorlage);
  m_menOeffnen = neueAktion("menOeffnen");
  m_menOeffnen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(m_menOeffnen, &QAction::triggered, this, &TfrmHaupt::sbOeffnenClick);
  m_menSpeichern = neueAktion("menSpeichern");
  m_menSpeichern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(m_menSpeichern, &QAction::triggered, this, &TfrmHaupt::sbSpeichernClick);
  m_menSpeichernUnter = neueAktion("menSpeichernUnter");
  m_menSpeichernUnter->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  connect(m_menSpeichernUnter, &QAction::triggered, this, &TfrmHaupt::menSpeichernUnterClick);
  m_menProjekt->addAction(m_menOeffnen);
  m_menProjekt->addAction(m_menSpeichern);
  m_menProjekt->addAction(m_menSpeichernUnter);
  m_menOptionen = m_menProjekt->addMenu(QString());
  m_menOptionen->setObjectName(QStringLiteral("menOptionen"));
  // Every options item opens the same dialog, only on a different page. The page is captured by
  // value, so each action keeps its own page.
  auto optionenPunkt = [&](const char* name, OptionenSeite seite) {
    QAction* a = neueAktion(name);
    connect(a, &QAction::triggered, this, [this, seite] { ProjektOptionenZeigen(seite); });
    m_menOptionen->addAction(a);
    return a;
  };
  m_menFenster = optionenPunkt("menFenster", OptionenSeite::tsFenster);
  // Window and bars share one page, and so do restrictions and password protection. Language opens
  // the start and output page.
  m_menLeisten = optionenPunkt("menLeisten", OptionenSeite::tsFenster);
  m_menEinschraenkungen = optionenPunkt("menEinschraenkungen", OptionenSeite::tsEinschraenkungen);
  m_menSprache = optionenPunkt("menSprache", OptionenSeite::tsStartAusgabedatei);
  m_menPasswortschutz = optionenPunkt("menPasswortschutz", OptionenSeite::tsEinschraenkungen);
  m_menErstellen = neueAktion("menErstellen");
  connect(m_menErstellen, &QAction::triggered, this, &TfrmHaupt::sbErstellenClick);
  m_menProjekt->addAction(m_menErstellen);
  m_menTrennlinie1 = m_menProjekt->addSeparator();
  // The recent-project slots are made once, one per element of m_menProjektLaden.
  // LetzteProjekteMenue only changes their text and visibility afterwards.
  for (std::size_t i = 0; i < m_menProjektLaden.size(); ++i) {
    QAction* a = neueAktion("menProjektLaden");
    // The name set by neueAktion is replaced by a numbered one, so that each slot is distinct. For
    // example, slot 0 becomes menProjektLaden1.
    a->setObjectName(QStringLiteral("menProjektLaden%1").arg(i + 1));
    connect(a, &QAction::triggered, this, [this, i] {
      // The index is checked against the list at click time because the list can shrink after the
      // menu was built. A slot beyond the list does nothing.
      if (i >= m_letzteProjekte.eintraege().size()) return;
      // Surrounding spaces are cut from the stored path before the project is opened.
      const QString pfad = qPfad(m_letzteProjekte.eintraege()[i]).trimmed();
      ProjektOeffnen(pfad);
    });
    m_menProjekt->addAction(a);
    m_menProjektLaden[i] = a;
  }
  m_menTrennlinie2 = m_menProjekt->addSeparator();
  m_menBeenden = neueAktion("menBeenden");
  m_menBeenden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Quit goes through close(), so closeEvent's questions about a running build and unsaved changes
  // still apply.
  connect(m_menBeenden, &QAction::triggered, this, &QWidget::close);
  m_menProjekt->addAction(m_menBeenden);

  // The view menu: the preview's history and zoom (its actions are made with the preview below).
  m_menAnsicht = menuBar()->addMenu(QString());
  m_menAnsicht->setObjectName(QStringLiteral("menAnsicht"));

  m_menSprache2 = menuBar()->addMenu(QString());
  m_menSprache2->setObjectName(QStringLiteral("menSprache2"));

  m_menHilfe = menuBar()->addMenu(QString());
  m_menHilfe->setObjectName(QStringLiteral("menHilfe"));
  m_menHilfe2 = neueAktion("menHilfe2");
  m_menHilfe2->setShortcut(QKeySequence(Qt::Key_F1));
  // F1 opens the help page for the main window.
  connect(m_menHilfe2, &QAction::triggered, this, [this] { HilfeAnzeigen(hilfeSeite(hilfe::kHauptfenster)); });
  m_menHilfe->addAction(m_menHilfe2);
  m_menHilfe->addSeparator();
  m_menPagoraHomepage = neueAktion("menPagoraHomepage");
  connect(m_menPagoraHomepage, &QAction::triggered, this, &TfrmHaupt::menPagoraHomepageClick);
  m_menHilfe->addAction(m_menPagoraHomepage);
  m_menUeberPagora = neueAktion("menUeberPagora");
  connect(m_menUeberPagora, &QAction::triggered, this, &TfrmHaupt::sbUeberClick);
  m_menHilfe->addAction(m_menUeberPagora);

  // A key without a menu item of its own: New (the new-project dialog).
  auto* neu = neueAktion("aktNeu");
  neu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(neu, &QAction::triggered, this, &TfrmHaupt::sbNeuClick);
  addAction(neu);

  // The preview and its pop-up menu.
  auto* mitte = new QWidget(this);
  auto* mitteLayout = new QVBoxLayout(mitte);
  mitteLayout->setContentsMargins(0, 0, 0, 0);
  mitteLayout->setSpacing(0);
  // The preview receives the same URL-opening service that the homepage item uses.
  m_html = new Vorschau(m_dienste.oeffnen, mitte);
  m_html->setObjectName(QStringLiteral("HTML"));
  setCentralWidget(mitte);
  m_popRightClick = new QMenu(this);
  m_popRightClick->setObjectName(QStringLiteral("popRightClick"));
  m_menZurueck = neueAktion("menZurueck");
  m_menVorwaerts = neueAktion("menVorwaerts");
  // Back and Forward start disabled; verlaufGeaendert switches them from the preview's history.
  m_menZurueck->setEnabled(false);
  m_menVorwaerts->setEnabled(false);
  connect(m_menZurueck, &QAction::triggered, this, [this] {
    // The wait cursor lasts only for this call and is restored when the lambda returns.
    Sanduhr sanduhr;
    m_html->zurueck();
  });
  connect(m_menVorwaerts, &QAction::triggered, this, [this] {
    Sanduhr sanduhr;
    m_html->vorwaerts();
  });
  m_popRightClick->addAction(m_menZurueck);
  m_popRightClick->addAction(m_menVorwaerts);
  m_menZurueck->setIcon(symbol("go-previous", QStyle::SP_ArrowBack));
  m_menVorwaerts->setIcon(symbol("go-next", QStyle::SP_ArrowForward));
  // The actions are also added to the View menu, so Alt+Left and Alt+Right work from anywhere in
  // the window, not only in the pop-up.
  m_menZurueck->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
  m_menVorwaerts->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
  m_menAnsicht->addAction(m_menZurueck);
  m_menAnsicht->addAction(m_menVorwaerts);
  m_menAnsicht->addSeparator();
  // Each zoom action passes its factor to zoomen, which multiplies the current zoom by it. A
  // factor of 0 means a reset to 1.0.
  const auto zoomAktion = [&](const char* name, QList<QKeySequence> tasten, double faktor) {
    QAction* a = neueAktion(name);
    a->setShortcuts(tasten);
    connect(a, &QAction::triggered, this, [this, faktor] { zoomen(faktor); });
    m_menAnsicht->addAction(a);
    return a;
  };
  // Ctrl+= is a second key for zooming in.
  m_aktZoomGroesser = zoomAktion("aktZoomGroesser",
                                 {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1.1);
  // Dividing by 1.1 undoes one step of 1.1 up to rounding, so zooming in and then out returns to
  // the same factor unless a bound was hit.
  m_aktZoomKleiner = zoomAktion("aktZoomKleiner", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, 1 / 1.1);
  m_aktZoomNormal = zoomAktion("aktZoomNormal", {QKeySequence(Qt::CTRL | Qt::Key_0)}, 0);
  // Back and forward as buttons beside the preview, not only in its pop-up menu.
  auto* leiste = new QHBoxLayout;
  leiste->setContentsMargins(2, 2, 2, 2);
  // Each button takes its action through setDefaultAction, so icon, tooltip, shortcut and enabled
  // state follow the action without further wiring.
  for (const auto& [name, aktion] : {std::pair{"sbVorschauZurueck", m_menZurueck}, std::pair{"sbVorschauVorwaerts", m_menVorwaerts}}) {
    auto* k = new QToolButton(mitte);
    k->setObjectName(QLatin1String(name));
    k->setDefaultAction(aktion);
    k->setAutoRaise(true);
    k->setToolButtonStyle(Qt::ToolButtonIconOnly);
    leiste->addWidget(k);
  }
  leiste->addStretch(1);
  mitteLayout->addLayout(leiste);
  // A stretch of 1 gives the preview all the height left under the button row.
  mitteLayout->addWidget(m_html, 1);
  // The preview's own context menu is replaced by the back and forward pop-up. It opens at the
  // click point, converted to screen coordinates.
  m_html->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_html, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& punkt) { m_popRightClick->popup(m_html->mapToGlobal(punkt)); });
  connect(m_html, &Vorschau::verlaufGeaendert, this, &TfrmHaupt::verlaufGeaendert);
  // Files dropped on the preview take the same path as files dropped on the frame.
  connect(m_html, &Vorschau::dateienAbgelegt, this, &TfrmHaupt::dateienAblegen);

  // Status bar: one panel with the link under the mouse.
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("StatusBar"));
  m_status->setMinimumWidth(400);
  statusBar()->addWidget(m_status, 1);
  // Local files are shown as plain paths and other links as full URLs. Leaving a link sends an
  // empty URL, which clears the panel.
  connect(m_html->page(), &QWebEnginePage::linkHovered, m_status,
          [this](const QUrl& url) { m_status->setText(url.isLocalFile() ? url.toLocalFile() : url.toString()); });
}

// Sets every visible text from the table for m_sprachIndex. It runs once after building and again
// after each language switch, and tool buttons use their caption as tooltip too.
void TfrmHaupt::CaptionsSetzen() {
  const std::pair<QToolButton*, int> knoepfe[] = {{m_sbNeu, 98},       {m_sbOeffnen, 101},   {m_sbSpeichern, 115},
                                                  {m_sbOptionen, 104}, {m_sbStartseite, 122}, {m_sbErstellen, 67},
                                                  {m_sbUeber, kTextUeber}};
  for (const auto& [knopf, nummer] : knoepfe) {
    knopf->setText(text(nummer));
    knopf->setToolTip(text(nummer));
  }
  // Each menu gets Alt-letter mnemonics of its own, chosen anew for the language.
  const auto menue = [this](std::initializer_list<std::pair<std::function<void(const QString&)>, QString>> punkte) {
    std::vector<std::string> texte;
    for (const auto& p : punkte) texte.push_back(p.second.toStdString());
    const std::vector<std::string> mit = mitKuerzeln(texte);
    std::size_t i = 0;
    for (const auto& p : punkte) p.first(QString::fromStdString(mit[i++]));
  };
  // titel and punkt wrap a menu or an action as a setter, so submenu titles and plain items can
  // share one group.
  const auto titel = [](QMenu* m) { return [m](const QString& t) { m->setTitle(t); }; };
  const auto punkt = [](QAction* a) { return [a](const QString& t) { a->setText(t); }; };
  menue({{titel(m_menProjekt), text(106)},
         {titel(m_menAnsicht), text(kTextAnsicht)},
         {titel(m_menSprache2), text(118)},
         {titel(m_menHilfe), text(80)}});
  // The New and Options submenus sit in the same group as the items beside them, because they
  // share one menu and must not share a mnemonic.
  menue({{titel(m_menNeu), text(98)},
         {punkt(m_menOeffnen), text(101)},
         {punkt(m_menSpeichern), text(115)},
         {punkt(m_menSpeichernUnter), text(116)},
         {titel(m_menOptionen), text(104)},
         {punkt(m_menErstellen), text(31)},
         {punkt(m_menBeenden), text(32)}});
  menue({{punkt(m_menMitWizard), text(94)}, {punkt(m_menAlsLeereVorlage), text(28)}});
  menue({{punkt(m_menFenster), text(73)},
         {punkt(m_menLeisten), text(90)},
         {punkt(m_menEinschraenkungen), text(65)},
         {punkt(m_menSprache), text(118)},
         {punkt(m_menPasswortschutz), text(105)}});
  menue({{punkt(m_menHilfe2), text(80)},
         {punkt(m_menPagoraHomepage), text(133)},
         {punkt(m_menUeberPagora), text(kTextUeber) + QStringLiteral(" Pagora")}});
  menue({{punkt(m_menZurueck), text(140)},
         {punkt(m_menVorwaerts), text(131)},
         {punkt(m_aktZoomGroesser), text(kTextZoomGroesser)},
         {punkt(m_aktZoomKleiner), text(kTextZoomKleiner)},
         {punkt(m_aktZoomNormal), text(kTextZoomNormal)}});
  // A project without a file name gets the untitled caption in the new language. A named project
  // keeps its title.
  if (m_projekt.Projekt.Projektdatei.empty()) titelSetzen(text(kTextUnbenannt));
  // The language menu is rebuilt because its entries come from the text table as well.
  SpracheMenueFuellen();
  // The welcome page is HTML built from a text, so it is rebuilt only while it is the page shown.
  if (m_html->zeigtWillkommen()) willkommenZeigen();
}

// The first line of the welcome text becomes the heading and each further line a paragraph. Every
// line is HTML-escaped, so a '<' in a translation is shown, not parsed.
void TfrmHaupt::willkommenZeigen() {
  const QStringList zeilen = text(kTextWillkommen).split(u'\n');
  QString html = QStringLiteral(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
      "body{font-family:sans-serif;color:#333;margin:48px;max-width:34em;line-height:1.5}"
      "h1{font-size:150%;font-weight:normal;color:#17365d}</style></head><body>");
  for (int i = 0; i < zeilen.size(); ++i) {
    const QString zeile = zeilen[i].toHtmlEscaped();
    html += i == 0 ? QStringLiteral("<h1>%1</h1>").arg(zeile) : QStringLiteral("<p>%1</p>").arg(zeile);
  }
  html += QStringLiteral("</body></html>");
  m_html->willkommenZeigen(html);
}

// Runs at start and on every language switch. Deleting the previous translator also removes it
// from the application.
void TfrmHaupt::qtTexteLaden() {
  // Qt's own words (dialog buttons, file dialogs, key names) follow the editor's language.
  delete m_qtTexte;
  m_qtTexte = nullptr;
  // Dates and numbers that Qt formats (the file dialog's list) follow the language as well.
  QLocale::setDefault(m_sprachIndex == kSprachIndexDeutsch ? QLocale(QLocale::German, QLocale::Germany)
                                                           : QLocale::system());
  // Only German loads Qt's translation; for any other index Qt keeps its built-in words and the
  // system locale.
  if (m_sprachIndex != kSprachIndexDeutsch) return;
  auto* texte = new QTranslator(this);
  // Looks for qt_de in Qt's own translation folder. When it is missing, the translator is
  // discarded and m_qtTexte stays null.
  if (texte->load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(texte);
    m_qtTexte = texte;
  } else {
    delete texte;
  }
}

// An empty geometry, as on the first start, keeps the default size and centred position. A zoom
// that is unreadable or outside 0.25 to 5.0 is ignored, and the view keeps its own factor.
void TfrmHaupt::fensterEinstellungenLesen(const QSettings& s) {
  const QByteArray geometrie = s.value(QStringLiteral("Fenster/Geometrie")).toByteArray();
  if (!geometrie.isEmpty()) restoreGeometry(geometrie);
  bool ok = false;
  const double zoom = s.value(QStringLiteral("Vorschau/Zoom")).toDouble(&ok);
  if (ok && zoom >= kZoomKleinster && zoom <= kZoomGroesster) m_html->setZoomFactor(zoom);
}

// Written on close together with the recent-projects list; fensterEinstellungenLesen reads back
// the same keys.
void TfrmHaupt::fensterEinstellungenSchreiben(QSettings& s) const {
  s.setValue(QStringLiteral("Fenster/Geometrie"), saveGeometry());
  s.setValue(QStringLiteral("Vorschau/Zoom"), m_html->zoomFactor());
  s.setValue(QStringLiteral("Dialoge/LetzterOrdner"), m_letzterOrdner);
}

// Each step multiplies the current zoom and clamps the result. For example, from 1.0 zooming in
// gives 1.1, then 1.21; from 4.8 it gives 5.28, which is clamped to 5.0. A factor of 0 resets to
// 1.0.
void TfrmHaupt::zoomen(double faktor) {
  const double neu = faktor == 0 ? 1.0 : std::clamp(m_html->zoomFactor() * faktor, kZoomKleinster, kZoomGroesster);
  m_html->setZoomFactor(neu);
}

// Entries come from one multi-line text, one line per language, and a line's position is its
// language index. The group makes the items exclusive, and the current index is checked.
void TfrmHaupt::SpracheMenueFuellen() {
  m_menSprache2->clear();
  const std::vector<std::string> sprachen = mitKuerzeln(editorTextZeilen(154, m_sprachIndex));
  auto* gruppe = new QActionGroup(m_menSprache2);
  for (std::size_t i = 0; i < sprachen.size(); ++i) {
    QAction* a = m_menSprache2->addAction(QString::fromStdString(sprachen[i]));
    a->setObjectName(QStringLiteral("menSprache2_%1").arg(i));
    a->setCheckable(true);
    a->setChecked(static_cast<int>(i) == m_sprachIndex);
    gruppe->addAction(a);
    const int index = static_cast<int>(i);
    // The menu is rebuilt by the switch: the choice runs once the menu has closed.
    connect(a, &QAction::triggered, this, [this, index] {
      // clear() in the rebuild would delete the very action whose signal is running. Queuing
      // defers SpracheWaehlen until control is back in the event loop.
      QMetaObject::invokeMethod(this, [this, index] { SpracheWaehlen(index); }, Qt::QueuedConnection);
    });
  }
}

// Ignores a repeat of the current language and any index outside 0 to 1. The new index is stored
// at once, not on close.
void TfrmHaupt::SpracheWaehlen(int index) {
  if (index == m_sprachIndex || index < 0 || index > 1) return;
  m_sprachIndex = index;
  qtTexteLaden();
  CaptionsSetzen();
  QSettings s = einstellungen();
  SprachIndexSchreiben(s, m_sprachIndex);
}

// Shows one slot per list entry and hides the rest; the lower separator appears only when at least
// one entry exists. For example, with 2 entries, slots 1 and 2 show and all later slots hide.
void TfrmHaupt::LetzteProjekteMenue() {
  const auto& eintraege = m_letzteProjekte.eintraege();
  for (std::size_t i = 0; i < m_menProjektLaden.size(); ++i) {
    if (i < eintraege.size()) {
      m_menProjektLaden[i]->setText(qPfad(letzteProjekteMenuePunkt(i + 1, eintraege[i])));
      m_menProjektLaden[i]->setVisible(true);
    } else {
      m_menProjektLaden[i]->setVisible(false);
    }
  }
  m_menTrennlinie2->setVisible(!eintraege.empty());
}

// Updates the list and redraws the menu; the list reaches the settings only in closeEvent.
void TfrmHaupt::LetzteProjekteAktualisieren(const std::string& pfad) {
  m_letzteProjekte.aktualisieren(pfad);
  LetzteProjekteMenue();
}

void TfrmHaupt::titelSetzen(const QString& titel) {
  m_titel = titel;
  titelAnzeigen();
}

// The star marks unsaved changes, so a saved project titled X shows the prefix followed by X, and
// an unsaved one shows the prefix, '*', then X.
void TfrmHaupt::titelAnzeigen() {
  setWindowTitle(QStringLiteral("Pagora - ") + (m_projekt.Projekt.Gespeichert ? QString() : QStringLiteral("*")) + m_titel);
}

// Switches the commands that need an open project. Build is switched separately by
// erstellenBefehl, and New, Open and Quit are not touched here.
void TfrmHaupt::projektBefehle(bool an) {
  for (QToolButton* k : {m_sbSpeichern, m_sbOptionen, m_sbStartseite}) k->setEnabled(an);
  for (QAction* a : {m_menSpeichern, m_menSpeichernUnter, m_menFenster, m_menLeisten,
                     m_menEinschraenkungen, m_menSprache, m_menPasswortschutz}) {
    a->setEnabled(an);
  }
}

void TfrmHaupt::erstellenBefehl(bool an) {
  m_sbErstellen->setEnabled(an);
  m_menErstellen->setEnabled(an);
}

void TfrmHaupt::ProjektBefehleAktivieren() { projektBefehle(true); }

// Only enables: when erstellenMoeglich is false, the Build command is left as it is.
void TfrmHaupt::ErstellenBefehlPruefen() {
  if (erstellenMoeglich(m_projekt)) erstellenBefehl(true);
}

// Clears the saved flag and redraws the title so that the star appears.
void TfrmHaupt::GeaendertMarkieren() {
  m_projekt.Projekt.Gespeichert = false;
  titelAnzeigen();
}

// Script permission is set from the header before the start file is shown, so the page opens with
// that setting.
void TfrmHaupt::VorschauAktualisieren() {
  m_html->skripteErlauben(seitenSkripteErlaubt(m_projekt.Kopfdaten));
  m_html->dateiZeigen(qPfad(m_projekt.Projekt.Startdatei));
}

void TfrmHaupt::verlaufGeaendert() {
  m_menZurueck->setEnabled(m_html->kannZurueck());
  m_menVorwaerts->setEnabled(m_html->kannVorwaerts());
}

// Messages go through the injected meldung service; without one, nothing is shown.
void TfrmHaupt::meldung(const EditorMeldung& m) {
  if (m_dienste.meldung) m_dienste.meldung(this, editorMeldungsBox(m, m_sprachIndex));
}

// Both lookups search the window's children by object name and return null when none matches.
QAction* TfrmHaupt::aktion(const char* name) const { return findChild<QAction*>(QLatin1String(name)); }

QToolButton* TfrmHaupt::knopf(const char* name) const { return findChild<QToolButton*>(QLatin1String(name)); }

// The button and the menu item both lead here, and a build starts only when at least one of them
// is enabled.
void TfrmHaupt::sbErstellenClick() {
  if (!m_sbErstellen->isEnabled() && !m_menErstellen->isEnabled()) return;
  ErstellenStarten();
}

// Collects what the checks and the build must not overwrite: the two viewer programs beside the
// editor, the open project file if it has one, and the running editor executable.
VorpruefungsUmfeld TfrmHaupt::erstellenUmfeld() const {
  VorpruefungsUmfeld umfeld;
  umfeld.pagorun = stdPfad(m_programmOrdner + QStringLiteral("/pagorun-front"));
  umfeld.portabel = stdPfad(m_programmOrdner + QStringLiteral("/pagorun-portable"));
  // The open project file and the editor itself are inputs too: no output may replace them.
  if (!m_projekt.Projekt.Projektdatei.empty()) umfeld.weitereEingaben.emplace_back(m_projekt.Projekt.Projektdatei);
  umfeld.weitereEingaben.emplace_back(stdPfad(QCoreApplication::applicationFilePath()));
  return umfeld;
}

// Returns null when a build window already exists, when a check fails, or when the output folder
// is missing and not created. Otherwise it returns the new window with its build already started.
// The main window stays disabled until that window emits geschlossen.
TfrmErstellen* TfrmHaupt::ErstellenStarten() {
  if (m_erstellen) return nullptr;
  const VorpruefungsUmfeld umfeld = erstellenUmfeld();
  // A failed check shows its own text in place of the message's default text.
  if (const std::optional<VorpruefungsFehler> fehler = erstellenVorpruefen(m_projekt, umfeld)) {
    EditorMeldungsBox box = editorMeldungsBox(fehler->meldung, m_sprachIndex);
    box.text = QString::fromStdString(vorpruefungsText(*fehler, m_sprachIndex));
    if (fehler->art == VorpruefungsFehler::Art::AusgabeIstEingabe) {
      // The same report as the builder's, under the same caption.
      box.titel = qPfad(berichtTitel(stdPfad(QCoreApplication::applicationFilePath())));
    }
    if (m_dienste.meldung) m_dienste.meldung(this, box);
    return nullptr;
  }
  // The folder question comes after the checks, so no folder is created for a project that fails
  // them.
  if (!ausgabeOrdnerSichern()) return nullptr;
  auto* fenster = new TfrmErstellen(m_projekt, m_sprachIndex, m_dienste, m_programmOrdner);
  fenster->umfeldSetzen(umfeld);
  m_erstellen = fenster;
  connect(fenster, &TfrmErstellen::geschlossen, this, &TfrmHaupt::erstellenBeendet);
  // The main window stays disabled for the build's whole time; erstellenBeendet enables it again.
  setEnabled(false);
  // A window of its own (a child would be disabled with the main window), kept above it.
  fenster->winId();
  if (fenster->windowHandle() != nullptr && windowHandle() != nullptr) {
    fenster->windowHandle()->setTransientParent(windowHandle());
  }
  // Where the author left it last time, else centred over the main window.
  if (!fenster->geometrieLaden()) {
    fenster->adjustSize();
    fenster->move(geometry().center() - fenster->rect().center());
  }
  fenster->show();
  // The window is on screen before AusgabeErstellen may ask about replacing the output and start
  // the worker.
  fenster->AusgabeErstellen();
  return fenster;
}

// Returns true when the trimmed output path's folder exists or has been created. It returns false
// when the answer is not Yes, when there is no message service, or when creation fails, in which
// case the system error text is shown.
bool TfrmHaupt::ausgabeOrdnerSichern() {
  const std::optional<std::string> fehlt = fehlenderAusgabeOrdner(std::string(getrimmt(m_projekt.Projekt.Ausgabedatei)));
  if (!fehlt) return true;
  EditorMeldungsBox frage = editorMeldungsBox(
      EditorMeldung{kTextOrdnerAnlegen, "Pagora", MeldungSymbol::Frage, MeldungKnoepfe::JaNein, {*fehlt}}, m_sprachIndex);
  if (!m_dienste.meldung || m_dienste.meldung(this, frage) != QMessageBox::Yes) return false;
  if (const int err = ordnerAnlegen(*fehlt); err != 0) {
    meldung(EditorMeldung{kTextOrdnerNichtAngelegt, "Pagora", MeldungSymbol::Fehler, MeldungKnoepfe::Ok,
                          {*fehlt, systemFehlerText(err, m_sprachIndex)}});
    return false;
  }
  return true;
}

// Runs on the build window's geschlossen signal. The unused file types are read before m_erstellen
// is cleared, because the result lives in the build window, and only a finished build offers them.
void TfrmHaupt::erstellenBeendet() {
  setEnabled(true);
  // Files left outside because of their type: the next build can take them in.
  std::vector<std::string> typen;
  if (m_erstellen && m_erstellen->ergebnis() && m_erstellen->ergebnis()->status == ErstellenStatus::Fertig) {
    typen = ungenutzteTypen(m_erstellen->ergebnis()->outside);
  }
  m_erstellen = nullptr;
  typenAnbieten(typen);
}

// Checks the viewer first, then the help file whose name comes from the text table, so each
// language can name its own help file. Either missing file ends in an error box, and nothing
// starts.
void TfrmHaupt::HilfeAnzeigen(int seite, const QString& thema) {
  const QString viewer = m_programmOrdner + QStringLiteral("/pagorun");
  const QString hilfe = m_programmOrdner + u'/' + text(kTextHilfeDatei);
  if (!QFileInfo(viewer).isFile()) {
    EditorMeldung m;
    m.text = kTextDateiFehlt;
    m.argumente = {"pagorun"};
    EditorMeldungsBox box;
    box.titel = text(kTextViewerFehlt);
    box.symbol = QMessageBox::Critical;
    // The missing-viewer error adds a second paragraph after a blank line.
    box.text = QString::fromStdString(meldungText(m, m_sprachIndex)) + QStringLiteral("\n\n") + text(kTextFuerHilfeNoetig);
    if (m_dienste.meldung) m_dienste.meldung(this, box);
    return;
  }
  if (!QFileInfo(hilfe).isFile()) {
    EditorMeldung m;
    m.text = kTextDateiFehlt;
    m.argumente = {stdPfad(hilfe)};
    EditorMeldungsBox box;
    box.titel = text(kTextHilfeFehlt);
    box.symbol = QMessageBox::Critical;
    box.text = QString::fromStdString(meldungText(m, m_sprachIndex));
    if (m_dienste.meldung) m_dienste.meldung(this, box);
    return;
  }
  // One help window at a time: F1 again replaces it with the page asked for.
  if (m_dienste.hilfeStarten) {
    // The viewer receives two arguments: the help file and the page parameter built from `seite`
    // and `thema`.
    m_dienste.hilfeStarten(viewer, {hilfe, QString::fromStdString(hilfeParameter(seite, thema.toStdString()))});
  }
}

void TfrmHaupt::menPagoraHomepageClick() {
  if (m_dienste.oeffnen) m_dienste.oeffnen(QUrl(QLatin1String(kHomepage)));
}

void TfrmHaupt::sbUeberClick() {
  EditorMeldungsBox box;
  box.titel = text(kTextUeber) + QStringLiteral(" Pagora");
  box.symbol = QMessageBox::Information;
  box.text = QStringLiteral("Pagora %1\n\n%2").arg(QStringLiteral("1.3"), QLatin1String(kHomepage));
  if (m_dienste.meldung) m_dienste.meldung(this, box);
}

// Registers the project file type for the current user with the trimmed path of this executable.
// The type's caption uses the current language.
void TfrmHaupt::DateizuordnungSchreiben() {
  const QString programm = QCoreApplication::applicationFilePath().trimmed();
  AssoziationPruefen(DateiArt::Projekt, programm, QStringLiteral("Pagora-") + text(kTextProjektTyp),
                     VerknuepfungsOrte::desBenutzers());
}

// A running build needs a Yes before closing goes on; No, or a missing message service, keeps the
// window open. Only then are unsaved changes asked about.
bool TfrmHaupt::schliessenErlaubt() {
  if (m_erstellen && m_erstellen->laeuft()) {
    EditorMeldungsBox box = editorMeldungsBox(
        EditorMeldung{kTextBauLaeuft, "Pagora", MeldungSymbol::Frage, MeldungKnoepfe::Ok, {}}, m_sprachIndex);
    // The buttons set by the message are replaced with Yes and No.
    box.knoepfe = QMessageBox::Yes | QMessageBox::No;
    if (!m_dienste.meldung || m_dienste.meldung(this, box) != QMessageBox::Yes) return false;
  }
  return aenderungenSichern();
}

// Yes saves and returns whether the save worked, No discards the changes, and Cancel keeps the
// window open. Without a message service the answer counts as No, so the changes are dropped.
bool TfrmHaupt::aenderungenSichern() {
  if (m_projekt.Projekt.Gespeichert) return true;
  EditorMeldungsBox box = editorMeldungsBox(
      EditorMeldung{kTextSpeichernFrage, "Pagora", MeldungSymbol::Frage, MeldungKnoepfe::JaNeinAbbrechen, {}},
      m_sprachIndex);
  const QMessageBox::StandardButton antwort = m_dienste.meldung ? m_dienste.meldung(this, box) : QMessageBox::No;
  if (antwort == QMessageBox::Cancel) return false;
  if (antwort == QMessageBox::Yes) {
    sbSpeichernClick();
    // A project that could not be saved (dialog cancelled, or the save failed) is not lost.
    return m_projekt.Projekt.Gespeichert;
  }
  return true;
}

void TfrmHaupt::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* daten = event->mimeData();
  // Accepted only when the first URL is a local file; the other URLs are not looked at here.
  if (daten != nullptr && daten->hasUrls() && daten->urls().constFirst().isLocalFile()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void TfrmHaupt::dropEvent(QDropEvent* event) {
  const QMimeData* daten = event->mimeData();
  if (daten == nullptr || !daten->hasUrls()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The drag's source waits until the drop returns: the questions come afterwards.
  const QList<QUrl> urls = daten->urls();
  QMetaObject::invokeMethod(this, [this, urls] { dateienAblegen(urls); }, Qt::QueuedConnection);
}

void TfrmHaupt::closeEvent(QCloseEvent* event) {
  // Every question comes before anything is stopped: an answer that keeps the window open
  // leaves a running build running. The window is disabled while a build runs; its questions
  // and the save dialog need it enabled for their time.
  if (m_erstellen) setEnabled(true);
  if (!schliessenErlaubt()) {
    if (m_erstellen) setEnabled(false);
    event->ignore();
    return;
  }
  if (m_erstellen) {
    // A running build stops now; its unfinished output is deleted.
    m_erstellen->abbrechenUndWarten();
    // Closes the stopped build window as well.
    m_erstellen->close();
  }
  // Settings are written only once closing is certain; the language was already stored when it was
  // chosen.
  QSettings s = einstellungen();
  m_letzteProjekte.schreiben(s);
  fensterEinstellungenSchreiben(s);
  event->accept();
}

}  // namespace pagora
