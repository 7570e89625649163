// The project wizard: a new project in ten pages, ending with a build.
#include "frm_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <iterator>

#include "ausgabe_ort.h"
#include "dialog_umgebung.h"
#include "hilfe_seiten_tabelle.h"
#include "klick_label.h"
#include "optionen_felder.h"
#include "zugang.h"
#include "optionen_regeln.h"
#include "texte.h"
#include "typen_angebot.h"

namespace pagora {

namespace {

// This text number is both the window title's prefix and the title of warnings; it is also handed
// to OptionenFelder as titelText.
constexpr int kTextTitel = 108;
// One help topic per page.
static_assert(std::size(hilfe::kWizardThemen) == kWizardSeiten);
// The static_cast relies on every panel's layout being the QVBoxLayout created in panel().
QVBoxLayout* spalte(QWidget* panel) { return static_cast<QVBoxLayout*>(panel->layout()); }

}  // namespace

// The pages are built before the buttons exist. seiteZeigen, which uses both, runs last, after
// fuellen has loaded the project into the fields.
TfrmWizard::TfrmWizard(OffenesProjekt& projekt, DialogUmgebung& umgebung, QWidget* parent)
    : QDialog(parent), m_projekt(projekt), m_umgebung(umgebung) {
  setObjectName(QStringLiteral("frmWizard"));
  // With startFuelltAusgabe off, the output path is proposed by Forward on page 2 in
  // btnVorwaertsClick.
  m_felder = new OptionenFelder(this, umgebung, FelderArt{.startFuelltAusgabe = false, .passwortTickImmer = true, .titelText = kTextTitel});
  OptionenFelder::dialogRahmen(this);
  // The wizard shows no logo preview.
  m_felder->HTMLBrandmarkeVorschau->hide();

  auto* bild = new QLabel(this);
  bild->setObjectName(QStringLiteral("imgWizard"));
  bild->setPixmap(QPixmap(QStringLiteral(":/pagora_dialoge/wizard.png")));
  bild->setFixedSize(97, 224);
  bild->setFrameShape(QFrame::Box);
  bild->setStyleSheet(QStringLiteral("background: white;"));
  bild->setAlignment(Qt::AlignCenter);

  m_stapel = new QStackedWidget(this);
  m_stapel->setMinimumSize(345, 225);
  seitenBauen();

  auto* linie = new QFrame(this);
  linie->setFrameShape(QFrame::HLine);
  linie->setFrameShadow(QFrame::Sunken);

  // Every wizard button is made without autoDefault, so Enter always triggers Forward, the one
  // default button.
  const auto knopf = [this](const char* name) {
    auto* k = new QPushButton(this);
    k->setObjectName(QLatin1String(name));
    k->setAutoDefault(false);
    return k;
  };
  btnAbbruch = knopf("btnAbbruch");
  btnAbbruch->setText(m_felder->text(25));
  btnZurueck = knopf("btnZurueck");
  // Forward gets its text per page in seiteZeigen.
  btnZurueck->setText(QStringLiteral("<  ") + m_felder->text(140));
  btnVorwaerts = knopf("btnVorwaerts");
  btnVorwaerts->setDefault(true);
  btnHilfe = knopf("btnHilfe");
  btnHilfe->setText(m_felder->text(80));

  auto* oben = new QHBoxLayout;
  oben->addWidget(bild, 0, Qt::AlignTop);
  oben->addWidget(m_stapel, 1);
  auto* unten = new QHBoxLayout;
  unten->addWidget(btnAbbruch);
  unten->addStretch(1);
  unten->addWidget(btnZurueck);
  unten->addWidget(btnVorwaerts);
  unten->addWidget(btnHilfe);
  auto* haupt = new QVBoxLayout(this);
  haupt->addLayout(oben);
  haupt->addWidget(linie);
  haupt->addLayout(unten);
  haupt->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnAbbruch, &QPushButton::clicked, this, &TfrmWizard::btnAbbruchClick);
  connect(btnZurueck, &QPushButton::clicked, this, &TfrmWizard::btnZurueckClick);
  connect(btnVorwaerts, &QPushButton::clicked, this, &TfrmWizard::btnVorwaertsClick);
  connect(btnHilfe, &QPushButton::clicked, this, &TfrmWizard::btnHilfeClick);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, &TfrmWizard::btnHilfeClick);

  m_felder->fuellen(projekt);
  // Pages are numbered from 1 in m_seite, while the stack index starts at 0.
  seiteZeigen(1);
}

TfrmWizard::~TfrmWizard() = default;

// Page `nummer` is stored at panels[nummer - 1] and appended to the stack. Pages must therefore be
// built in order 1 to kWizardSeiten, so that stack index and page number stay one apart.
QWidget* TfrmWizard::panel(int nummer, const char* name, int ueberschrift) {
  auto* p = new QWidget;
  p->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(p);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* kopf = new QLabel(m_felder->text(ueberschrift), p);
  QFont fett = kopf->font();
  fett.setBold(true);
  kopf->setFont(fett);
  layout->addWidget(kopf);
  panels[static_cast<std::size_t>(nummer - 1)] = p;
  m_stapel->addWidget(p);
  return p;
}

// The label is returned so that a caller can hand it on, as page 5 does with navigationAbhaengig.
QLabel* TfrmWizard::erklaerung(QWidget* p, const QString& text) {
  auto* label = new QLabel(text, p);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  spalte(p)->addWidget(label);
  return label;
}

void TfrmWizard::seitenBauen() {
  OptionenFelder& f = *m_felder;
  const auto t = [&f](int n) { return f.text(n); };
  const auto pfadZeile = &OptionenFelder::pfadZeile;
  const auto eingerueckt = &OptionenFelder::eingerueckt;

  // These page numbers match the cases in btnVorwaertsClick: 2 start page, 3 output, 4 window
  // size, 5 logo, 8 password.
  QWidget* p = panel(1, "pnlWillkommen", 138);
  erklaerung(p, t(13) + QStringLiteral("\n\n") + t(14) + QStringLiteral("\n\n") + t(15) + QStringLiteral("\n\n") + t(16));
  spalte(p)->addStretch(1);

  p = panel(2, "pnlStartdatei", 120);
  erklaerung(p, t(12));
  spalte(p)->addLayout(pfadZeile(f.edStartdatei, f.sbStartdateiBrowse));
  spalte(p)->addStretch(1);

  p = panel(3, "pnlAusgabedatei", 30);
  erklaerung(p, t(37));
  spalte(p)->addLayout(pfadZeile(f.edAusgabedatei, f.sbAusgabedateiBrowse));
  erklaerung(p, t(36));
  spalte(p)->addWidget(f.rbAusgabedateiExe);
  spalte(p)->addWidget(f.rbAusgabedateiPgx);
  spalte(p)->addWidget(f.rbAusgabedateiPortabel);
  spalte(p)->addWidget(f.rbAusgabedateiWebOrdner);
  spalte(p)->addWidget(f.rbAusgabedateiEineHtml);
  spalte(p)->addStretch(1);

  p = panel(4, "pnlFenster", 73);
  erklaerung(p, t(6));
  spalte(p)->addWidget(f.rbFensterStandard);
  spalte(p)->addWidget(f.rbFensterMaximiert);
  spalte(p)->addWidget(eingerueckt(f.cbFensterRahmen, 1));
  spalte(p)->addWidget(eingerueckt(f.cbFensterBeenden, 2));
  spalte(p)->addWidget(f.rbFensterSpezielleGroesse);
  auto* groesse = new QHBoxLayout;
  groesse->setContentsMargins(OptionenFelder::kEinzug, 0, 0, 0);
  groesse->addWidget(f.lblFensterBreite);
  groesse->addWidget(f.edFensterBreite);
  groesse->addWidget(f.lblFensterHoehe);
  groesse->addWidget(f.edFensterHoehe);
  groesse->addWidget(f.cbFensterFixiert);
  groesse->addStretch(1);
  spalte(p)->addLayout(groesse);
  spalte(p)->addStretch(1);

  p = panel(5, "pnlLeisten", 90);
  erklaerung(p, t(7));
  spalte(p)->addWidget(f.cbLeistenMenue);
  spalte(p)->addWidget(f.cbLeistenNav);
  spalte(p)->addWidget(f.cbLeistenStat);
  // The logo's explanation label is handed to navigationAbhaengig, as the options dialog hands
  // over its logo group.
  f.navigationAbhaengig(erklaerung(p, t(8)));
  spalte(p)->addLayout(pfadZeile(f.edLeistenBrandmarke, f.sbLeistenBrandmarkeBrowse));
  spalte(p)->addStretch(1);

  p = panel(6, "pnlEinschraenkungen", 65);
  erklaerung(p, t(4));
  f.einschraenkungenEinfuegen(spalte(p));
  spalte(p)->addStretch(1);

  p = panel(7, "pnlVolltextsuche", 141);
  erklaerung(p, t(144));
  spalte(p)->addWidget(f.cbVolltextsucheAktivieren);
  auto* rahmen = new QHBoxLayout;
  rahmen->addWidget(f.lblVolltextsucheErgebnisframe);
  rahmen->addWidget(f.edVolltextsucheErgebnisframe, 1);
  spalte(p)->addLayout(rahmen);
  erklaerung(p, t(145));
  spalte(p)->addStretch(1);

  p = panel(8, "pnlPasswort", 105);
  erklaerung(p, t(9));
  auto* passwort = new QGridLayout;
  passwort->addWidget(f.cbPasswortStart, 0, 0);
  passwort->addWidget(f.edPasswortStart, 0, 1);
  passwort->addWidget(f.cbPasswortEnde, 1, 0);
  passwort->addWidget(f.edPasswortEnde, 1, 1);
  spalte(p)->addLayout(passwort);
  spalte(p)->addStretch(1);

  p = panel(9, "pnlSprache", 118);
  erklaerung(p, t(11));
  spalte(p)->addWidget(f.cbSpracheAuswahl);
  spalte(p)->addStretch(1);

  p = panel(10, "pnlErstellen", 79);
  // On this last page Forward carries the finish text and runs fertigstellen.
  erklaerung(p, QStringLiteral("\n") + t(5));
  spalte(p)->addStretch(1);
}

void TfrmWizard::seiteZeigen(int seite) {
  m_seite = seite;
  m_stapel->setCurrentIndex(seite - 1);
  btnZurueck->setEnabled(seite > 1);
  // The last page's Forward text has no arrow; every other page shows the next-page text followed
  // by "  >".
  btnVorwaerts->setText(seite == kWizardSeiten ? m_felder->text(67) : m_felder->text(131) + QStringLiteral("  >"));
  // The buttons that show on this page, with Alt letters that do not clash.
  std::vector<QAbstractButton*> knoepfe{btnAbbruch, btnZurueck, btnVorwaerts, btnHilfe};
  // The page's own buttons, such as browse buttons, get their Alt letters in the same pass as the
  // four fixed ones.
  for (QPushButton* k : m_stapel->currentWidget()->findChildren<QPushButton*>()) knoepfe.push_back(k);
  OptionenFelder::knoepfeMitKuerzeln(knoepfe);
  // Each page opens with the visible focus on its first control, or on Forward where it has none
  // (never on Cancel); set by the program, so no path box opens its dialog.
  QWidget* seiteWidget = m_stapel->currentWidget();
  // Forward is the fallback, for example on pages 1 and 10. Those pages hold only labels, and a
  // label with mouse selection only takes click focus, not Tab focus.
  QWidget* erstes = btnVorwaerts;
  // The loop walks the focus chain from the page widget and takes the first visible, enabled
  // descendant that accepts Tab focus. It stops when the chain returns to the page, or when it
  // reaches a widget outside the page that belongs to another window.
  for (QWidget* w = seiteWidget->nextInFocusChain(); w != seiteWidget; w = w->nextInFocusChain()) {
    if (seiteWidget->isAncestorOf(w) && w->isVisibleTo(seiteWidget) && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus) != 0) {
      erstes = w;
      break;
    }
    if (!seiteWidget->isAncestorOf(w) && w->window() != this) break;
  }
  erstes->setFocus(Qt::OtherFocusReason);
  tastaturFokusZeigen(this);
  // On page 3 the title ends in " - 3/10".
  setWindowTitle(m_felder->text(kTextTitel) + QStringLiteral(" - %1/%2").arg(seite).arg(kWizardSeiten));
}

// Returns true after showing the warning for a failed check's text number; returns false without
// showing anything when the check passed.
bool TfrmWizard::gescheitert(std::optional<int> nummer) {
  if (!nummer) {
    return false;
  }
  m_umgebung.warnungZeigen(this, m_felder->text(kTextTitel), m_felder->text(*nummer));
  return true;
}

void TfrmWizard::btnVorwaertsClick() {
  OptionenFelder& f = *m_felder;
  // Only pages with input checks have a case; pages 1, 6, 7 and 9 move on at once. A failed check
  // returns before seiteZeigen, so m_seite stays put.
  switch (m_seite) {
    case 2: {
      if (gescheitert(f.startPruefen())) return;
      const QString start = f.edStartdatei->text().trimmed();
      // Passing page 2 loads the start page into the preview; schliessen later puts the project's
      // own start file back.
      m_umgebung.vorschauLaden(start);
      typenAnbieten(start);
      // Only an empty output box gets a proposal, so an output typed earlier or loaded by fuellen
      // survives a return to page 2.
      if (f.edAusgabedatei->text().isEmpty()) {
        f.edAusgabedatei->setText(
            ohneEndung(QString::fromStdString(ausgabeVorschlag(start.toStdString(), m_umgebung.projekteOrdner().toStdString()))));
        f.ausgabeArtAnwenden();
      }
      break;
    }
    case 3:
      if (gescheitert(f.ausgabePruefen())) return;
      break;
    case 4:
      if (gescheitert(f.groessePruefen())) return;
      break;
    case 5:
      if (gescheitert(f.markePruefen())) return;
      break;
    case 8:
      if (gescheitert(f.passwortPruefen())) return;
      break;
    // On the last page Forward finishes and returns before seiteZeigen would move past the end.
    case kWizardSeiten:
      fertigstellen();
      return;
    default:
      break;
  }
  seiteZeigen(m_seite + 1);
}

void TfrmWizard::btnZurueckClick() {
  if (m_seite > 1) {
    seiteZeigen(m_seite - 1);
  }
}

void TfrmWizard::btnHilfeClick() {
  const int seite = m_umgebung.sprachIndex() == kSprachIndexEnglisch ? hilfe::kWizard.englisch : hilfe::kWizard.deutsch;
  // m_seite - 1 indexes the topic table, which the static_assert keeps at one entry per page.
  m_umgebung.hilfeAnzeigen(seite, QLatin1String(hilfe::kWizardThemen[m_seite - 1]));
}

void TfrmWizard::typenAnbieten(const QString& start) {
  // Once per start page, however often page 2 is left.
  if (start == m_typenGefragtFuer) return;
  // The start page is recorded before asking, so declining does not bring the questions back for
  // the same start page.
  m_typenGefragtFuer = start;
  m_dateitypen.reset();
  // The scan works on a copy of the options with the new start page, so m_projekt is not touched
  // before fertigstellen.
  TProjektOptionen lesen = m_projekt.Projekt;
  lesen.Startdatei = start.toStdString();
  // The wait cursor is shown only during the scan and is restored before any question box opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool skripte = false;
  const std::vector<std::string> typen = ungenutzteTypenDerSite(lesen, {}, &skripte);
  QApplication::restoreOverrideCursor();
  if (!typen.empty() &&
      m_umgebung.frageJaNein(this, QStringLiteral("Pagora"),
                             QString::fromStdString(typenFrage(typen, m_umgebung.sprachIndex())))) {
    // The chosen types are kept aside and reach the project only in fertigstellen. The reset above
    // drops types chosen for an earlier start page.
    m_dateitypen = dateitypenMit(m_projekt.Projekt.Dateitypen, typen);
  }
  // Beside the type question: scripts that would not run, once per start page.
  if (skripte && !m_felder->cbSeitenSkripte->isChecked() &&
      m_umgebung.frageJaNein(this, QStringLiteral("Pagora"), m_felder->text(kTextSkripteLaufenNicht))) {
    m_felder->cbSeitenSkripte->setChecked(true);
  }
}

void TfrmWizard::fertigstellen() {
  // The file-type list keeps its new-project value, with the types the author took in when
  // asked: the wizard does not show it.
  m_felder->zurueckschreiben(m_projekt);
  // If the type question was never accepted, Dateitypen keeps the value the project already had.
  if (m_dateitypen) m_projekt.Projekt.Dateitypen = *m_dateitypen;
  // hide() is used and not done(), so the dialog stays alive for the build callback.
  hide();
  // The wizard stays until the build window says the build has ended.
  QPointer<TfrmWizard> selbst(this);
  m_umgebung.ausgabeErstellen([selbst] {
    if (selbst) selbst->bauBeendet();
  });
}

void TfrmWizard::bauBeendet() {
  // Runs only after the build window reports the end of the build or its cancel: project commands
  // are enabled, the build rule is checked again and the project is marked unsaved.
  m_umgebung.projektBefehleFreigeben();
  m_umgebung.erstellenBefehlPruefen();
  m_projekt.Projekt.Gespeichert = false;
  schliessen(QDialog::Accepted);
}

// Cancel and every other rejection of the dialog go through here, so they too restore the preview.
void TfrmWizard::reject() { schliessen(QDialog::Rejected); }

void TfrmWizard::schliessen(int ergebnis) {
  // Leaving page 2 put the start file into the preview; the records may say otherwise.
  if (m_seite != 1) {
    m_umgebung.vorschauLaden(QString::fromStdString(m_projekt.Projekt.Startdatei));
  }
  // done() ends the dialog with `ergebnis` as its result.
  done(ergebnis);
}

}  // namespace pagora
