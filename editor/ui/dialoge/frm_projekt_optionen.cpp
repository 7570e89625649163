// The project options dialog: every option of the open project on four pages.
#include "frm_projekt_optionen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

#include "dateityp_symbol.h"
#include "dialog_umgebung.h"
#include "hilfe_seiten_tabelle.h"
#include "klick_label.h"
#include "optionen_felder.h"
#include "optionen_regeln.h"
#include "texte.h"

namespace pagora {

namespace {

// Text numbers are passed to OptionenFelder::text. kTextTitel serves both as the window title and
// as the title of every warning box this dialog shows.
constexpr int kTextTitel = 107;
constexpr int kTextListeVoll = 153;
constexpr int kTextInnerhalbFehlt = 254;  // "The folder '%s', which the site must stay inside, does not exist."
constexpr int kTextNurInnerhalb = 256;    // "Take in only files inside this folder ..."

// The help topic of each page, in the order of the pages.
static_assert(std::size(hilfe::kOptionenThemen) == 4);

// The object name lets findChild look the group up by `name`.
QGroupBox* gruppe(QWidget* eltern, const char* name, const QString& titel) {
  auto* g = new QGroupBox(titel, eltern);
  g->setObjectName(QLatin1String(name));
  return g;
}

}  // namespace

// The four pages are built before the buttons are laid out. knoepfeMitKuerzeln, the connects and
// the filling below use the list widget and its buttons, which only exist after dateitypenSeite
// has run.
TfrmProjektOptionen::TfrmProjektOptionen(OffenesProjekt& projekt, DialogUmgebung& umgebung, OptionenLasche seite,
                                         QWidget* parent)
    : QDialog(parent), m_projekt(projekt), m_umgebung(umgebung) {
  setObjectName(QStringLiteral("frmProjektOptionen"));
  // OptionenFelder creates the option controls that the page builders below only arrange, and it
  // checks and writes them back; the wizard arranges the same controls on its own pages.
  m_felder = new OptionenFelder(this, umgebung, FelderArt{});
  setWindowTitle(m_felder->text(kTextTitel));
  OptionenFelder::dialogRahmen(this);

  pcProjektOptionen = new QTabWidget(this);
  pcProjektOptionen->setObjectName(QStringLiteral("pcProjektOptionen"));
  // The tabs are added in the order of OptionenLasche's values, because seite(), meldung and the
  // constructor cast between that enum and the tab index.
  tsStartAusgabedatei = startAusgabeSeite();
  tsFenster = fensterSeite();
  tsEinschraenkungen = einschraenkungenSeite();
  tsDateitypen = dateitypenSeite();
  pcProjektOptionen->addTab(tsStartAusgabedatei, m_felder->text(119));
  pcProjektOptionen->addTab(tsFenster, m_felder->text(73));
  pcProjektOptionen->addTab(tsEinschraenkungen, m_felder->text(65));
  pcProjektOptionen->addTab(tsDateitypen, m_felder->text(147));

  sbAbbruch = new QPushButton(m_felder->text(25), this);
  sbAbbruch->setObjectName(QStringLiteral("sbAbbruch"));
  sbOK = new QPushButton(m_felder->text(102), this);
  sbOK->setObjectName(QStringLiteral("sbOK"));
  sbOK->setDefault(true);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  knoepfe->addWidget(sbAbbruch);
  knoepfe->addWidget(sbOK);
  // All seven buttons from all pages are handed over together, because they live in one dialog and
  // their Alt letters must not clash.
  OptionenFelder::knoepfeMitKuerzeln({sbAbbruch, sbOK, m_felder->sbStartdateiBrowse, m_felder->sbAusgabedateiBrowse,
                                      m_felder->sbLeistenBrandmarkeBrowse, sbDateitypenHinzufuegen,
                                      sbDateitypenEntfernen});
  lvDateitypen->setAccessibleName(m_felder->text(147));

  auto* haupt = new QVBoxLayout(this);
  haupt->addWidget(pcProjektOptionen);
  haupt->addLayout(knoepfe);
  // SetFixedSize makes the dialog take exactly its layout's size, so the user cannot resize it.
  haupt->setSizeConstraint(QLayout::SetFixedSize);

  connect(sbOK, &QPushButton::clicked, this, &TfrmProjektOptionen::sbOKClick);
  connect(sbAbbruch, &QPushButton::clicked, this, &TfrmProjektOptionen::sbAbbruchClick);
  connect(sbDateitypenHinzufuegen, &QPushButton::clicked, this, &TfrmProjektOptionen::sbDateitypenHinzufuegenClick);
  connect(sbDateitypenEntfernen, &QPushButton::clicked, this, &TfrmProjektOptionen::sbDateitypenEntfernenClick);
  // Remove is enabled only while a row is selected; sbDateitypenEntfernenClick also returns at
  // once when nothing is selected.
  connect(lvDateitypen, &QListWidget::itemSelectionChanged, this,
          [this] { sbDateitypenEntfernen->setEnabled(!lvDateitypen->selectedItems().isEmpty()); });
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, &TfrmProjektOptionen::hilfeZeigen);

  // The shared fields are filled first, then one row is made for each entry parsed from the stored
  // Dateitypen string, ticked when that entry is marked eingebettet.
  m_felder->fuellen(projekt);
  for (const auto& eintrag : dateitypenZerlegen(projekt.Projekt.Dateitypen)) {
    // A repeated extension returns its existing row, so duplicates in the stored string give one
    // row. That row ends up ticked if any of its entries is eingebettet, because a tick is never
    // removed here.
    const int zeile = dateitypAufnehmen(eintrag.endung);
    if (eintrag.eingebettet) lvDateitypen->item(zeile)->setCheckState(Qt::Checked);
  }
  // Adding rows selects none, so Remove starts disabled.
  sbDateitypenEntfernen->setEnabled(false);
  // An empty NurInnerhalb means the restriction is off; any stored folder ticks the box and shows
  // the folder.
  cbNurInnerhalb->setChecked(!projekt.Projekt.NurInnerhalb.empty());
  edNurInnerhalb->setText(QString::fromStdString(projekt.Projekt.NurInnerhalb));
  // The enabled state is set by hand because the toggled handler is connected only below, after
  // setChecked has already run for the stored value.
  edNurInnerhalb->setEnabled(cbNurInnerhalb->isChecked());
  connect(cbNurInnerhalb, &QCheckBox::toggled, this, [this](bool an) {
    edNurInnerhalb->setEnabled(an);
    // The usual choice is the folder of the start page.
    if (an && edNurInnerhalb->text().trimmed().isEmpty()) {
      const QString start = m_felder->edStartdatei->text().trimmed();
      // For example, start "C:/site/index.htm" proposes "C:/site". QFileInfo resolves a relative
      // start path against the current working directory.
      if (!start.isEmpty()) edNurInnerhalb->setText(QFileInfo(start).absolutePath());
    }
  });
  // The enum value is used directly as the tab index.
  pcProjektOptionen->setCurrentIndex(static_cast<int>(seite));
  // The first focus goes to the page tabs, so that no path box opens its dialog by itself.
  pcProjektOptionen->tabBar()->setFocus(Qt::OtherFocusReason);
}

TfrmProjektOptionen::~TfrmProjektOptionen() = default;

// This holds only while addTab's order in the constructor matches the enum.
OptionenLasche TfrmProjektOptionen::seite() const {
  return static_cast<OptionenLasche>(pcProjektOptionen->currentIndex());
}

// The page is created without a parent; addTab in the constructor hands it to the tab widget.
QWidget* TfrmProjektOptionen::startAusgabeSeite() {
  OptionenFelder& f = *m_felder;
  auto* seite = new QWidget;
  seite->setObjectName(QStringLiteral("tsStartAusgabedatei"));
  auto* start = gruppe(seite, "gbStartdatei", f.text(120) + QStringLiteral(" :"));
  auto* startLayout = new QVBoxLayout(start);
  // pfadZeile puts the path box and its browse button in one row.
  startLayout->addLayout(OptionenFelder::pfadZeile(f.edStartdatei, f.sbStartdateiBrowse));

  auto* ausgabe = gruppe(seite, "gbKompilieren", f.text(30) + QStringLiteral(" :"));
  auto* ausgabeLayout = new QVBoxLayout(ausgabe);
  ausgabeLayout->addLayout(OptionenFelder::pfadZeile(f.edAusgabedatei, f.sbAusgabedateiBrowse));
  ausgabeLayout->addWidget(f.rbAusgabedateiExe);
  ausgabeLayout->addWidget(f.rbAusgabedateiPgx);
  ausgabeLayout->addWidget(f.rbAusgabedateiPortabel);
  ausgabeLayout->addWidget(f.rbAusgabedateiWebOrdner);
  ausgabeLayout->addWidget(f.rbAusgabedateiEineHtml);

  auto* sprache = gruppe(seite, "gbSprache", f.text(118) + QStringLiteral(" :"));
  auto* spracheLayout = new QVBoxLayout(sprache);
  spracheLayout->addWidget(f.cbSpracheAuswahl);

  auto* layout = new QVBoxLayout(seite);
  layout->addWidget(start);
  layout->addWidget(ausgabe);
  layout->addWidget(sprache);
  layout->addStretch(1);
  return seite;
}

QWidget* TfrmProjektOptionen::fensterSeite() {
  OptionenFelder& f = *m_felder;
  auto* seite = new QWidget;
  seite->setObjectName(QStringLiteral("tsFenster"));

  auto* fenster = new QVBoxLayout;
  fenster->addWidget(f.rbFensterStandard);
  fenster->addWidget(f.rbFensterMaximiert);
  fenster->addWidget(OptionenFelder::eingerueckt(f.cbFensterRahmen));
  fenster->addWidget(OptionenFelder::eingerueckt(f.cbFensterBeenden, 2));
  fenster->addWidget(f.rbFensterSpezielleGroesse);
  auto* groesse = new QGridLayout;
  // The size grid is indented by kEinzug to sit under the special-size option. Column 2 takes all
  // the stretch, so the label and field columns keep their natural width.
  groesse->setContentsMargins(OptionenFelder::kEinzug, 0, 0, 0);
  groesse->addWidget(f.lblFensterBreite, 0, 0);
  groesse->addWidget(f.edFensterBreite, 0, 1);
  groesse->addWidget(f.lblFensterHoehe, 1, 0);
  groesse->addWidget(f.edFensterHoehe, 1, 1);
  groesse->setColumnStretch(2, 1);
  fenster->addLayout(groesse);
  fenster->addWidget(OptionenFelder::eingerueckt(f.cbFensterFixiert));
  fenster->addStretch(1);

  auto* leisten = gruppe(seite, "gbLeisten", f.text(90) + QStringLiteral(" :"));
  auto* leistenLayout = new QVBoxLayout(leisten);
  leistenLayout->addWidget(f.cbLeistenMenue);
  leistenLayout->addWidget(f.cbLeistenNav);
  leistenLayout->addWidget(f.cbLeistenStat);
  bgBrandmarke = gruppe(leisten, "bgBrandmarke", f.text(41));
  auto* marke = new QGridLayout(bgBrandmarke);
  // The logo preview spans both rows on the left; the path box sits to its right, with the browse
  // button below it, aligned right.
  marke->addWidget(f.HTMLBrandmarkeVorschau, 0, 0, 2, 1);
  marke->addWidget(f.edLeistenBrandmarke, 0, 1);
  marke->addWidget(f.sbLeistenBrandmarkeBrowse, 1, 1, Qt::AlignRight);
  leistenLayout->addWidget(bgBrandmarke);
  leistenLayout->addStretch(1);
  f.navigationAbhaengig(bgBrandmarke);

  auto* layout = new QHBoxLayout(seite);
  layout->addLayout(fenster);
  layout->addWidget(leisten, 1);
  return seite;
}

QWidget* TfrmProjektOptionen::einschraenkungenSeite() {
  OptionenFelder& f = *m_felder;
  auto* seite = new QWidget;
  seite->setObjectName(QStringLiteral("tsEinschraenkungen"));

  auto* einschraenkungen = gruppe(seite, "gbEinschraenkungen", f.text(65) + QStringLiteral(" :"));
  auto* e = new QVBoxLayout(einschraenkungen);
  // The restriction controls go into the given layout; the wizard hands the same function its own
  // page column.
  f.einschraenkungenEinfuegen(e);
  e->addStretch(1);

  auto* passwort = gruppe(seite, "gbPasswort", f.text(105) + QStringLiteral(" :"));
  auto* p = new QGridLayout(passwort);
  p->addWidget(f.cbPasswortStart, 0, 0);
  p->addWidget(f.edPasswortStart, 0, 1);
  p->addWidget(f.cbPasswortEnde, 1, 0);
  p->addWidget(f.edPasswortEnde, 1, 1);

  auto* volltext = gruppe(seite, "gbVolltextsuche", f.text(141) + QStringLiteral(" :"));
  auto* v = new QGridLayout(volltext);
  v->addWidget(f.cbVolltextsucheAktivieren, 0, 0, 1, 2);
  v->addWidget(f.lblVolltextsucheErgebnisframe, 1, 0);
  v->addWidget(f.edVolltextsucheErgebnisframe, 1, 1);

  auto* rechts = new QVBoxLayout;
  rechts->addWidget(passwort);
  rechts->addWidget(volltext);
  rechts->addStretch(1);
  auto* layout = new QHBoxLayout(seite);
  // Both columns get stretch 1, so spare width is split evenly between them.
  layout->addWidget(einschraenkungen, 1);
  layout->addLayout(rechts, 1);
  return seite;
}

QWidget* TfrmProjektOptionen::dateitypenSeite() {
  auto* seite = new QWidget;
  seite->setObjectName(QStringLiteral("tsDateitypen"));
  auto* texte = new QVBoxLayout;
  // Three explanation labels come from three consecutive text numbers and are named
  // lblDateitypenText1 to lblDateitypenText3.
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(m_felder->text(148 + i), seite);
    label->setObjectName(QStringLiteral("lblDateitypenText%1").arg(i + 1));
    label->setWordWrap(true);
    texte->addWidget(label);
  }
  texte->addStretch(1);

  lvDateitypen = new QListWidget(seite);
  lvDateitypen->setObjectName(QStringLiteral("lvDateitypen"));
  // With single selection, Remove always acts on exactly one row.
  lvDateitypen->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDateitypen->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvDateitypen->setIconSize(QSize(16, 16));
  lvDateitypen->setFixedWidth(120);
  sbDateitypenHinzufuegen = new QPushButton(m_felder->text(151), seite);
  sbDateitypenHinzufuegen->setObjectName(QStringLiteral("sbDateitypenHinzufuegen"));
  // Without autoDefault, pressing Enter while one of these buttons has focus still triggers OK,
  // the dialog's default button, and not Add.
  sbDateitypenHinzufuegen->setAutoDefault(false);
  sbDateitypenEntfernen = new QPushButton(m_felder->text(152), seite);
  sbDateitypenEntfernen->setObjectName(QStringLiteral("sbDateitypenEntfernen"));
  sbDateitypenEntfernen->setAutoDefault(false);

  auto* liste = new QVBoxLayout;
  liste->addWidget(lvDateitypen, 1);
  liste->addWidget(sbDateitypenHinzufuegen);
  liste->addWidget(sbDateitypenEntfernen);
  auto* oben = new QHBoxLayout;
  oben->addLayout(texte, 1);
  oben->addLayout(liste);

  cbNurInnerhalb = new QCheckBox(m_felder->text(kTextNurInnerhalb), seite);
  cbNurInnerhalb->setObjectName(QStringLiteral("cbNurInnerhalb"));
  edNurInnerhalb = new QLineEdit(seite);
  edNurInnerhalb->setObjectName(QStringLiteral("edNurInnerhalb"));
  auto* layout = new QVBoxLayout(seite);
  layout->addLayout(oben, 1);
  layout->addWidget(cbNurInnerhalb);
  layout->addWidget(edNurInnerhalb);
  return seite;
}

// The search is case-insensitive, so adding "htm" while "HTM" is listed returns that row and adds
// nothing. New entries are stored uppercase and trimmed, so "pdf" becomes "PDF".
int TfrmProjektOptionen::dateitypAufnehmen(const QString& endung) {
  for (int i = 0; i < DateitypenListe.size(); ++i) {
    if (DateitypenListe[i].compare(endung, Qt::CaseInsensitive) == 0) return i;
  }
  const QString eintrag = endung.toUpper().trimmed();
  // DateitypenListe and the list rows grow together, so index i in both names the same extension;
  // removal keeps them in step by removing from both.
  DateitypenListe.append(eintrag);
  // The leading space separates the text from the icon.
  auto* zeile = new QListWidgetItem(dateitypSymbol(eintrag), QLatin1Char(' ') + eintrag);
  // Rows are user-checkable; on OK each row's check state becomes the eingebettet flag of its
  // entry.
  zeile->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  zeile->setCheckState(Qt::Unchecked);
  lvDateitypen->addItem(zeile);
  return lvDateitypen->count() - 1;
}

void TfrmProjektOptionen::sbDateitypenHinzufuegenClick() {
  // The limit counts rows: with kDateitypenHoechstens (40) rows a warning shows and the extension
  // dialog does not open.
  if (lvDateitypen->count() >= kDateitypenHoechstens) {
    m_umgebung.warnungZeigen(this, QStringLiteral("!!!"), m_felder->text(kTextListeVoll));
    return;
  }
  // Cancel gives nullopt and leaves the list unchanged.
  const auto endung = m_umgebung.dateitypErfragen(this);
  if (!endung) {
    return;
  }
  // A new row and an already listed one are treated alike: the row is selected, ticked and given
  // focus, so Add also ticks an existing unticked row.
  const int zeile = dateitypAufnehmen(*endung);
  lvDateitypen->clearSelection();
  lvDateitypen->setCurrentRow(zeile, QItemSelectionModel::ClearAndSelect);
  lvDateitypen->item(zeile)->setCheckState(Qt::Checked);
  lvDateitypen->setFocus(Qt::OtherFocusReason);
}

void TfrmProjektOptionen::sbDateitypenEntfernenClick() {
  const auto gewaehlt = lvDateitypen->selectedItems();
  if (gewaehlt.isEmpty()) {
    return;
  }
  // The selected row's index removes the same position from DateitypenListe. takeItem hands
  // ownership back, which is why the item is deleted here.
  const int zeile = lvDateitypen->row(gewaehlt.constFirst());
  DateitypenListe.removeAt(zeile);
  delete lvDateitypen->takeItem(zeile);
}

// The page of the failing field is shown before the warning, so the field is in view when the box
// opens.
void TfrmProjektOptionen::meldung(OptionenLasche seite, int nummer) {
  pcProjektOptionen->setCurrentIndex(static_cast<int>(seite));
  m_umgebung.warnungZeigen(this, m_felder->text(kTextTitel), m_felder->text(nummer));
}

void TfrmProjektOptionen::sbOKClick() {
  OptionenFelder& f = *m_felder;
  // Each *Pruefen returns a text number when it finds a fault and nothing when the input passes.
  if (auto fehler = f.startPruefen()) return meldung(OptionenLasche::StartAusgabedatei, *fehler);
  if (auto fehler = f.ausgabePruefen()) return meldung(OptionenLasche::StartAusgabedatei, *fehler);
  if (auto fehler = f.groessePruefen()) return meldung(OptionenLasche::Fenster, *fehler);
  if (auto fehler = f.markePruefen()) return meldung(OptionenLasche::Fenster, *fehler);
  if (auto fehler = f.passwortPruefen()) return meldung(OptionenLasche::Einschraenkungen, *fehler);
  // The folder counts only while the box is ticked; unticked, innerhalb stays empty and
  // NurInnerhalb is cleared below.
  const QString innerhalb = cbNurInnerhalb->isChecked() ? edNurInnerhalb->text().trimmed() : QString();
  // A ticked box with an empty text also fails here, because an empty path names no directory.
  if (cbNurInnerhalb->isChecked() && !QFileInfo(innerhalb).isDir()) {
    pcProjektOptionen->setCurrentIndex(static_cast<int>(OptionenLasche::Dateitypen));
    // This message takes the folder as an argument, so it is formatted by meldungText in the
    // editor's language and not read with text().
    EditorMeldung m;
    m.text = kTextInnerhalbFehlt;
    m.argumente = {innerhalb.toStdString()};
    m_umgebung.warnungZeigen(this, m_felder->text(kTextTitel),
                             QString::fromStdString(meldungText(m, m_umgebung.sprachIndex())));
    return;
  }

  // Nothing reaches m_projekt until every check above has passed. The rows then become entries in
  // list order, each with its check state as the second field.
  f.zurueckschreiben(m_projekt);
  std::vector<DateitypEintrag> typen;
  for (int i = 0; i < lvDateitypen->count(); ++i) {
    // QStringList::value gives an empty string for an index outside the list.
    typen.push_back({DateitypenListe.value(i), lvDateitypen->item(i)->checkState() == Qt::Checked});
  }
  m_projekt.Projekt.Dateitypen = dateitypenZusammensetzen(typen);
  m_projekt.Projekt.NurInnerhalb =
      innerhalb.isEmpty() ? std::string() : QFileInfo(innerhalb).absoluteFilePath().toStdString();
  // The project is marked unsaved on every OK, even when no field was changed.
  m_projekt.Projekt.Gespeichert = false;
  // The preview reloads the (possibly new) start page and the build command is checked again,
  // before accept closes the dialog.
  m_umgebung.vorschauLaden(QString::fromStdString(m_projekt.Projekt.Startdatei));
  m_umgebung.erstellenBefehlPruefen();
  accept();
}

void TfrmProjektOptionen::hilfeZeigen() {
  // The help page depends on the interface language, and the topic depends on the tab shown; the
  // static_assert on kOptionenThemen keeps every tab index 0..3 inside the table.
  const int seite = m_umgebung.sprachIndex() == kSprachIndexEnglisch ? hilfe::kOptionen.englisch : hilfe::kOptionen.deutsch;
  m_umgebung.hilfeAnzeigen(seite, QLatin1String(hilfe::kOptionenThemen[pcProjektOptionen->currentIndex()]));
}

}  // namespace pagora
