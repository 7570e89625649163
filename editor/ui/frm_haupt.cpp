// The main window: its layout, captions, languages, command states, preview and help.
#include "frm_haupt.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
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
#include <QWebEngineHistory>
#include <QWindow>

#include "frm_erstellen.h"
#include "header.h"
#include "frm_neues_projekt.h"
#include "projekt.h"
#include "verknuepfung.h"
#include "vorschau.h"
#include "vorschau_regeln.h"

namespace pagora {

namespace {

constexpr int kTextUeber = 126;
constexpr int kTextHilfeFehlt = 81;
constexpr int kTextHilfeDatei = 82;
constexpr int kTextDateiFehlt = 56;
constexpr int kTextFuerHilfeNoetig = 61;
constexpr int kTextViewerFehlt = 137;
constexpr int kTextStartdateiFehlt = 20;
constexpr int kTextSpeichernFrage = 95;
constexpr int kTextProjektTyp = 106;

QSettings einstellungen() { return QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")); }

// Restores the default cursor when the step that set the hour-glass ends.
class Sanduhr {
 public:
  Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
  Sanduhr(const Sanduhr&) = delete;
  Sanduhr& operator=(const Sanduhr&) = delete;
};

QIcon symbol(const char* themenName, QStyle::StandardPixmap ersatz) {
  return QIcon::fromTheme(QLatin1String(themenName), QApplication::style()->standardIcon(ersatz));
}

}  // namespace

TfrmHaupt::TfrmHaupt(EditorDienste dienste, QString programmOrdner, QWidget* parent)
    : QMainWindow(parent), m_dienste(std::move(dienste)), m_programmOrdner(std::move(programmOrdner)) {
  setObjectName(QStringLiteral("frmHaupt"));
  {
    const QSettings s = einstellungen();
    m_sprachIndex = SprachIndexLesen(s);
    m_letzteProjekte.lesen(s);
  }
  fensterBauen();
  CaptionsSetzen();
  LetzteProjekteMenue();
  // The reserved fields start blank.
  for (const KopfFeld& f : kKopfFelder) {
    if (f.field == &TKopfdaten::Reserve255 || f.field == &TKopfdaten::Reserve8A) feldSetzen(m_projekt.Kopfdaten, f, "");
  }
  NeuesProjekt();
  projektBefehle(false);
  resize(630, 460);
  if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
    move(bildschirm->availableGeometry().center() - rect().center());
  }
}

TfrmHaupt::~TfrmHaupt() {
  if (m_erstellen) {
    m_erstellen->abbrechenUndWarten();
    delete m_erstellen.data();
  }
}

void TfrmHaupt::ProgrammStart(const QString& argument) {
  const QString pfad = argument.trimmed();
  if (!pfad.isEmpty()) {
    const QFileInfo datei(pfad);
    if (datei.exists()) {
      NeuesProjekt();
      ProjektLaden(datei.absoluteFilePath());
    }
  }
  DateizuordnungSchreiben();
}

QString TfrmHaupt::text(int nummer) const { return editorQText(nummer, m_sprachIndex); }

void TfrmHaupt::fensterBauen() {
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
  connect(m_menSpeichernUnter, &QAction::triggered, this, &TfrmHaupt::menSpeichernUnterClick);
  m_menProjekt->addAction(m_menOeffnen);
  m_menProjekt->addAction(m_menSpeichern);
  m_menProjekt->addAction(m_menSpeichernUnter);
  m_menOptionen = m_menProjekt->addMenu(QString());
  m_menOptionen->setObjectName(QStringLiteral("menOptionen"));
  auto optionenPunkt = [&](const char* name, OptionenSeite seite) {
    QAction* a = neueAktion(name);
    connect(a, &QAction::triggered, this, [this, seite] { ProjektOptionenZeigen(seite); });
    m_menOptionen->addAction(a);
    return a;
  };
  m_menFenster = optionenPunkt("menFenster", OptionenSeite::tsFenster);
  m_menLeisten = optionenPunkt("menLeisten", OptionenSeite::tsFenster);
  m_menEinschraenkungen = optionenPunkt("menEinschraenkungen", OptionenSeite::tsEinschraenkungen);
  m_menSprache = optionenPunkt("menSprache", OptionenSeite::tsStartAusgabedatei);
  m_menPasswortschutz = optionenPunkt("menPasswortschutz", OptionenSeite::tsEinschraenkungen);
  m_menErstellen = neueAktion("menErstellen");
  connect(m_menErstellen, &QAction::triggered, this, &TfrmHaupt::sbErstellenClick);
  m_menProjekt->addAction(m_menErstellen);
  m_menTrennlinie1 = m_menProjekt->addSeparator();
  for (std::size_t i = 0; i < m_menProjektLaden.size(); ++i) {
    QAction* a = neueAktion("menProjektLaden");
    a->setObjectName(QStringLiteral("menProjektLaden%1").arg(i + 1));
    connect(a, &QAction::triggered, this, [this, i] {
      if (i >= m_letzteProjekte.eintraege().size()) return;
      const QString pfad = qPfad(m_letzteProjekte.eintraege()[i]).trimmed();
      NeuesProjekt();
      ProjektLaden(pfad);
    });
    m_menProjekt->addAction(a);
    m_menProjektLaden[i] = a;
  }
  m_menTrennlinie2 = m_menProjekt->addSeparator();
  m_menBeenden = neueAktion("menBeenden");
  connect(m_menBeenden, &QAction::triggered, this, &QWidget::close);
  m_menProjekt->addAction(m_menBeenden);

  m_menSprache2 = menuBar()->addMenu(QString());
  m_menSprache2->setObjectName(QStringLiteral("menSprache2"));

  m_menHilfe = menuBar()->addMenu(QString());
  m_menHilfe->setObjectName(QStringLiteral("menHilfe"));
  m_menHilfe2 = neueAktion("menHilfe2");
  m_menHilfe2->setShortcut(QKeySequence(Qt::Key_F1));
  connect(m_menHilfe2, &QAction::triggered, this, [this] { HilfeAnzeigen(kHilfeHauptfenster); });
  m_menHilfe->addAction(m_menHilfe2);
  m_menHilfe->addSeparator();
  m_menPagoraHomepage = neueAktion("menPagoraHomepage");
  connect(m_menPagoraHomepage, &QAction::triggered, this, &TfrmHaupt::menPagoraHomepageClick);
  m_menHilfe->addAction(m_menPagoraHomepage);
  m_menUeberPagora = neueAktion("menUeberPagora");
  connect(m_menUeberPagora, &QAction::triggered, this, &TfrmHaupt::sbUeberClick);
  m_menHilfe->addAction(m_menUeberPagora);

  // The preview and its pop-up menu.
  m_html = new Vorschau(m_dienste.oeffnen, this);
  m_html->setObjectName(QStringLiteral("HTML"));
  setCentralWidget(m_html);
  m_popRightClick = new QMenu(this);
  m_popRightClick->setObjectName(QStringLiteral("popRightClick"));
  m_menZurueck = neueAktion("menZurueck");
  m_menVorwaerts = neueAktion("menVorwaerts");
  m_menZurueck->setEnabled(false);
  m_menVorwaerts->setEnabled(false);
  connect(m_menZurueck, &QAction::triggered, this, [this] {
    Sanduhr sanduhr;
    m_html->back();
  });
  connect(m_menVorwaerts, &QAction::triggered, this, [this] {
    Sanduhr sanduhr;
    m_html->forward();
  });
  m_popRightClick->addAction(m_menZurueck);
  m_popRightClick->addAction(m_menVorwaerts);
  m_html->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_html, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& punkt) { m_popRightClick->popup(m_html->mapToGlobal(punkt)); });
  connect(m_html, &Vorschau::verlaufGeaendert, this, &TfrmHaupt::verlaufGeaendert);

  // Status bar: one panel with the link under the mouse.
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("StatusBar"));
  m_status->setMinimumWidth(400);
  statusBar()->addWidget(m_status, 1);
  connect(m_html->page(), &QWebEnginePage::linkHovered, m_status,
          [this](const QUrl& url) { m_status->setText(url.isLocalFile() ? url.toLocalFile() : url.toString()); });
}

void TfrmHaupt::CaptionsSetzen() {
  m_sbNeu->setText(text(98));
  m_sbOeffnen->setText(text(101));
  m_sbSpeichern->setText(text(115));
  m_sbOptionen->setText(text(104));
  m_sbStartseite->setText(text(122));
  m_sbErstellen->setText(text(67));
  m_sbUeber->setText(text(kTextUeber));
  m_menProjekt->setTitle(text(106));
  m_menNeu->setTitle(text(98));
  m_menMitWizard->setText(text(94));
  m_menAlsLeereVorlage->setText(text(28));
  m_menOeffnen->setText(text(101));
  m_menSpeichern->setText(text(115));
  m_menSpeichernUnter->setText(text(116));
  m_menOptionen->setTitle(text(104));
  m_menFenster->setText(text(73));
  m_menLeisten->setText(text(90));
  m_menEinschraenkungen->setText(text(65));
  m_menSprache->setText(text(118));
  m_menPasswortschutz->setText(text(105));
  m_menErstellen->setText(text(31));
  m_menBeenden->setText(text(32));
  m_menSprache2->setTitle(text(118));
  m_menHilfe->setTitle(text(80));
  m_menHilfe2->setText(text(80));
  m_menPagoraHomepage->setText(text(133));
  m_menUeberPagora->setText(text(kTextUeber) + QStringLiteral(" Pagora"));
  m_menZurueck->setText(text(140));
  m_menVorwaerts->setText(text(131));
  if (m_projekt.Projekt.Projektdatei.empty()) titelSetzen(text(kTextUnbenannt));
  SpracheMenueFuellen();
}

void TfrmHaupt::SpracheMenueFuellen() {
  m_menSprache2->clear();
  const std::vector<std::string> sprachen = editorTextZeilen(154, m_sprachIndex);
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
      QMetaObject::invokeMethod(this, [this, index] { SpracheWaehlen(index); }, Qt::QueuedConnection);
    });
  }
}

void TfrmHaupt::SpracheWaehlen(int index) {
  if (index == m_sprachIndex || index < 0 || index > 1) return;
  m_sprachIndex = index;
  CaptionsSetzen();
  QSettings s = einstellungen();
  SprachIndexSchreiben(s, m_sprachIndex);
}

void TfrmHaupt::LetzteProjekteMenue() {
  const auto& eintraege = m_letzteProjekte.eintraege();
  for (std::size_t i = 0; i < m_menProjektLaden.size(); ++i) {
    if (i < eintraege.size()) {
      // "&" would become a keyboard accelerator.
      QString caption = qPfad(letzteProjekteMenueText(eintraege[i]));
      m_menProjektLaden[i]->setText(caption.replace(u'&', QStringLiteral("&&")));
      m_menProjektLaden[i]->setVisible(true);
    } else {
      m_menProjektLaden[i]->setVisible(false);
    }
  }
  m_menTrennlinie2->setVisible(!eintraege.empty());
}

void TfrmHaupt::LetzteProjekteAktualisieren(const std::string& pfad) {
  m_letzteProjekte.aktualisieren(pfad);
  LetzteProjekteMenue();
}

void TfrmHaupt::titelSetzen(const QString& titel) {
  m_titel = titel;
  setWindowTitle(QStringLiteral("Pagora - ") + titel);
}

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

void TfrmHaupt::ErstellenBefehlPruefen() {
  if (erstellenMoeglich(m_projekt)) erstellenBefehl(true);
}

void TfrmHaupt::GeaendertMarkieren() { m_projekt.Projekt.Gespeichert = false; }

void TfrmHaupt::VorschauAktualisieren() { m_html->dateiZeigen(qPfad(m_projekt.Projekt.Startdatei)); }

void TfrmHaupt::verlaufGeaendert() {
  m_menZurueck->setEnabled(m_html->kannZurueck());
  m_menVorwaerts->setEnabled(m_html->kannVorwaerts());
}

void TfrmHaupt::meldung(const EditorMeldung& m) {
  if (m_dienste.meldung) m_dienste.meldung(this, editorMeldungsBox(m, m_sprachIndex));
}

QAction* TfrmHaupt::aktion(const char* name) const { return findChild<QAction*>(QLatin1String(name)); }

QToolButton* TfrmHaupt::knopf(const char* name) const { return findChild<QToolButton*>(QLatin1String(name)); }

void TfrmHaupt::sbErstellenClick() {
  if (!m_sbErstellen->isEnabled() && !m_menErstellen->isEnabled()) return;
  ErstellenStarten();
}

TfrmErstellen* TfrmHaupt::ErstellenStarten() {
  if (m_erstellen) return nullptr;
  if (!QFileInfo(qPfad(m_projekt.Projekt.Startdatei)).isFile()) {
    EditorMeldung m;
    m.text = kTextStartdateiFehlt;
    meldung(m);
    return nullptr;
  }
  auto* fenster = new TfrmErstellen(m_projekt, m_sprachIndex, m_dienste, m_programmOrdner);
  m_erstellen = fenster;
  connect(fenster, &TfrmErstellen::geschlossen, this, &TfrmHaupt::erstellenBeendet);
  setEnabled(false);
  // A window of its own (a child would be disabled with the main window), kept above it.
  fenster->winId();
  if (fenster->windowHandle() != nullptr && windowHandle() != nullptr) {
    fenster->windowHandle()->setTransientParent(windowHandle());
  }
  fenster->adjustSize();
  fenster->move(geometry().center() - fenster->rect().center());
  fenster->show();
  fenster->AusgabeErstellen();
  return fenster;
}

void TfrmHaupt::erstellenBeendet() {
  setEnabled(true);
  m_erstellen = nullptr;
}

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
  if (m_dienste.starten) {
    m_dienste.starten(viewer, {hilfe, QString::fromStdString(hilfeParameter(seite, thema.toStdString()))});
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

void TfrmHaupt::DateizuordnungSchreiben() {
  const QString programm = QCoreApplication::applicationFilePath().trimmed();
  AssoziationPruefen(DateiArt::Projekt, programm, QStringLiteral("Pagora-") + text(kTextProjektTyp),
                     VerknuepfungsOrte::desBenutzers());
}

void TfrmHaupt::closeEvent(QCloseEvent* event) {
  if (m_erstellen) {
    // A running build stops first; its unfinished output is deleted.
    m_erstellen->abbrechenUndWarten();
    m_erstellen->close();
  }
  if (!m_projekt.Projekt.Gespeichert) {
    EditorMeldungsBox box = editorMeldungsBox(EditorMeldung{kTextSpeichernFrage, "Pagora", MeldungSymbol::Frage,
                                                MeldungKnoepfe::JaNeinAbbrechen, {}},
                                  m_sprachIndex);
    const QMessageBox::StandardButton antwort =
        m_dienste.meldung ? m_dienste.meldung(this, box) : QMessageBox::No;
    if (antwort == QMessageBox::Cancel) {
      event->ignore();
      return;
    }
    if (antwort == QMessageBox::Yes) {
      sbSpeichernClick();
      // A project that could not be saved (dialog cancelled, or the save failed) is not lost.
      if (!m_projekt.Projekt.Gespeichert) {
        event->ignore();
        return;
      }
    }
  }
  QSettings s = einstellungen();
  m_letzteProjekte.schreiben(s);
  event->accept();
}

}  // namespace pagora
