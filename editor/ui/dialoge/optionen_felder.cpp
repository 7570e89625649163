// The option controls that the project options dialog and the wizard share.
#include "optionen_felder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMovie>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "ausgabe_ort.h"
#include "dialog_umgebung.h"
#include "header.h"
#include "klick_label.h"
#include "optionen_regeln.h"
#include "systemfehler.h"
#include "texte.h"
#include "web_ausgabe.h"
#include "zugang.h"

// The pictures live in this static library; its resources are registered once, on first use.
static void dialogeRessourcenLaden() {
  // The flag lives for the whole process, so every later construction of the controls skips the
  // registration.
  static bool geladen = false;
  if (!geladen) {
    // This must run before the flag strip is loaded further down. Without it the resource path
    // yields a null pixmap and the language list gets no icons.
    Q_INIT_RESOURCE(dialoge);
    geladen = true;
  }
}

namespace pagora {

namespace {

// Text numbers of the captions.
constexpr int kTextSprachen = 3;
// This caption goes on the clickable label beside the key-combination box, because that box is
// made without a text of its own.
constexpr int kTextTastenkombinationen = 125;
constexpr int kTextDateien = 68;
constexpr int kTextBilddateien = 77;

// The flag strip: eight flags of 25 x 15 side by side, in the order of the language list.
constexpr int kFlaggeBreite = 25;
// These sizes also set the combo box's icon size. Flag i is cut from x = 25 * i, so the fourth
// language (i = 3) takes the pixels from 75 up to 100.
constexpr int kFlaggeHoehe = 15;

// Field texts of the flags, with the sense of each: true when "0" means ticked.
struct Schalter {
  // A pointer to the control's member in OptionenFelder. With it, one table drives both filling
  // the controls and writing them back.
  QCheckBox* OptionenFelder::*box;
  // A pointer to the header string that holds this flag's "0" or "1".
  std::string TKopfdaten::*feld;
  // For example, FensterRahmen stores "0" when its box is ticked, while EinschraenkungenKopieren
  // stores "1" when ticked.
  bool nullIstAn;
};

// Both fuellen and zurueckschreiben loop over these fifteen rows, so a new flag needs only a row
// here and a matching entry in kKopfFelder. The page-scripts box is not a row; it goes through
// seitenSkripteErlaubt and seitenSkripteSetzen.
constexpr Schalter kSchalter[] = {
    {&OptionenFelder::cbFensterRahmen, &TKopfdaten::FensterRahmen, true},
    {&OptionenFelder::cbFensterBeenden, &TKopfdaten::FensterBeenden, true},
    {&OptionenFelder::cbFensterFixiert, &TKopfdaten::FensterFixiert, true},
    {&OptionenFelder::cbLeistenMenue, &TKopfdaten::LeistenMenue, true},
    {&OptionenFelder::cbLeistenNav, &TKopfdaten::LeistenNav, true},
    {&OptionenFelder::cbLeistenStat, &TKopfdaten::LeistenStat, true},
    {&OptionenFelder::cbVolltextsucheAktivieren, &TKopfdaten::VolltextsucheAktivieren, true},
    {&OptionenFelder::cbEinschraenkungenKopieren, &TKopfdaten::EinschraenkungenKopieren, false},
    {&OptionenFelder::cbEinschraenkungenSuchen, &TKopfdaten::EinschraenkungenSuchen, false},
    {&OptionenFelder::cbEinschraenkungenDrucken, &TKopfdaten::EinschraenkungenDrucken, false},
    {&OptionenFelder::cbEinschraenkungenExterneLinks, &TKopfdaten::EinschraenkungenExterneLinks, false},
    {&OptionenFelder::cbEinschraenkungenTastenkombinationen, &TKopfdaten::EinschraenkungenTastenkombinationen,
     false},
    {&OptionenFelder::cbEinschraenkungenBildSpeichernUnter, &TKopfdaten::EinschraenkungenBildSpeichernUnter,
     false},
    {&OptionenFelder::cbPasswortStart, &TKopfdaten::PasswortStartAktiv, false},
    {&OptionenFelder::cbPasswortEnde, &TKopfdaten::PasswortEndeAktiv, false},
};

// A linear search by member pointer. A field missing from kKopfFelder throws std::logic_error the
// first time it is written back.
const KopfFeld& kopfFeld(std::string TKopfdaten::*feld) {
  for (const auto& f : kKopfFelder) {
    if (f.field == feld) return f;
  }
  throw std::logic_error("no such header field");
}

// Every header write in zurueckschreiben goes through feldSetzen with the field's description, not
// a plain assignment to the string member.
void setzen(TKopfdaten& kopf, std::string TKopfdaten::*feld, const std::string& wert) {
  feldSetzen(kopf, kopfFeld(feld), wert);
}

// Converts first and then trims, so whitespace is judged by Qt's rules rather than by the bytes.
QString getrimmtQ(const std::string& text) { return QString::fromStdString(text).trimmed(); }

// The new widget is a child of `form`, which owns it and deletes it with itself. Its object name
// is the member name passed in.
template <class W>
W* neu(QWidget* form, const char* name) {
  auto* w = new W(form);
  w->setObjectName(QLatin1String(name));
  return w;
}

// Directories and missing paths both give false, so a folder typed into a path box counts as no
// file.
bool dateiDa(const QString& pfad) { return QFileInfo(pfad).isFile(); }

// A box for a header text field: what does not fit the field's bytes whole (a password of
// umlauts, say) is not taken, so nothing is ever stored cut.
class FeldBytes : public QValidator {
 public:
  // The width is the field's size in bytes, the same number that is given to setMaxLength.
  FeldBytes(int breiteBytes, QObject* parent) : QValidator(parent), m_breite(breiteBytes) {}
  // Returning Invalid rather than Intermediate makes Qt refuse the keystroke or paste that would
  // overflow. The cursor position is not used.
  State validate(QString& text, int&) const override {
    return passtInsFeld(text, m_breite) ? Acceptable : Invalid;
  }

 private:
  int m_breite;
};

}  // namespace

// The form is the QObject parent and deletes this object. `art` decides whether the start file
// fills the output box, whether password ticks follow typing while hidden, and which text is the
// message title.
OptionenFelder::OptionenFelder(QWidget* form, DialogUmgebung& umgebung, FelderArt art)
    : QObject(form), m_form(form), m_umgebung(umgebung), m_art(art) {
  // Before the first field exists: a field's accessible object is made once, on its first event.
  zugangEinrichten();
  // Must come before the flag strip is read below.
  dialogeRessourcenLaden();
  // With autoDefault off, a focused Browse button does not become the dialog's default, so
  // pressing Enter does not open a file dialog.
  const auto knopf = [&](const char* name) {
    auto* k = neu<QPushButton>(form, name);
    k->setText(text(135));
    k->setAutoDefault(false);
    return k;
  };
  // A number of 0 leaves the box without text. It is used for the key-combination box, whose
  // wrapping text is a separate KlickLabel.
  const auto tick = [&](const char* name, int nummer) {
    auto* b = neu<QCheckBox>(form, name);
    if (nummer > 0) b->setText(text(nummer));
    return b;
  };
  const auto radio = [&](const char* name, int nummer) {
    auto* b = neu<QRadioButton>(form, name);
    b->setText(text(nummer));
    return b;
  };
  // setMaxLength counts characters. textFeld adds FeldBytes with the same number so that bytes are
  // bounded too.
  const auto zeile = [&](const char* name, int laenge) {
    auto* e = neu<QLineEdit>(form, name);
    e->setMaxLength(laenge);
    return e;
  };
  const auto textFeld = [&](const char* name, int breiteBytes) {
    QLineEdit* e = zeile(name, breiteBytes);
    e->setValidator(new FeldBytes(breiteBytes, e));
    return e;
  };

  edStartdatei = neu<QLineEdit>(form, "edStartdatei");
  sbStartdateiBrowse = knopf("sbStartdateiBrowse");
  edAusgabedatei = neu<QLineEdit>(form, "edAusgabedatei");
  sbAusgabedateiBrowse = knopf("sbAusgabedateiBrowse");
  rbAusgabedateiExe = radio("rbAusgabedateiExe", 89);
  rbAusgabedateiPgx = radio("rbAusgabedateiPgx", 100);
  rbAusgabedateiPortabel = radio("rbAusgabedateiPortabel", 171);
  rbAusgabedateiWebOrdner = radio("rbAusgabedateiWebOrdner", kTextWebOrdner);
  rbAusgabedateiEineHtml = radio("rbAusgabedateiEineHtml", kTextEineHtml);
  cbSpracheAuswahl = neu<QComboBox>(form, "cbSpracheAuswahl");

  rbFensterStandard = radio("rbFensterStandard", 139);
  rbFensterMaximiert = radio("rbFensterMaximiert", 91);
  cbFensterRahmen = tick("cbFensterRahmen", 93);
  cbFensterBeenden = tick("cbFensterBeenden", 70);
  rbFensterSpezielleGroesse = radio("rbFensterSpezielleGroesse", 117);
  lblFensterBreite = neu<QLabel>(form, "lblFensterBreite");
  lblFensterBreite->setText(text(42));
  // Four characters, matching the regular expression below and the width of 4 passed when writing
  // back.
  edFensterBreite = zeile("edFensterBreite", 4);
  lblFensterHoehe = neu<QLabel>(form, "lblFensterHoehe");
  lblFensterHoehe->setText(text(83));
  edFensterHoehe = zeile("edFensterHoehe", 4);
  cbFensterFixiert = tick("cbFensterFixiert", 74);
  // The size is a number of pixels: digits only.
  for (QLineEdit* box : {edFensterBreite, edFensterHoehe}) {
    // {0,4} allows an empty box so it can be cleared while typing. An empty size is only refused
    // by groessePruefen, and only when the special size is chosen.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), box));
  }
  // Four digits need no wide box.
  edFensterBreite->setMaximumWidth(edFensterBreite->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  // Both boxes get the width of "00000" plus 12 pixels: one digit more than may be typed, as
  // margin.
  edFensterHoehe->setMaximumWidth(edFensterBreite->maximumWidth());

  cbLeistenMenue = tick("cbLeistenMenue", 92);
  cbLeistenNav = tick("cbLeistenNav", 97);
  cbLeistenStat = tick("cbLeistenStat", 123);
  // Fixed at 40 x 40, the size vorschauZeigen scales the logo to.
  HTMLBrandmarkeVorschau = neu<KlickLabel>(form, "HTMLBrandmarkeVorschau");
  HTMLBrandmarkeVorschau->setFixedSize(40, 40);
  HTMLBrandmarkeVorschau->setAlignment(Qt::AlignCenter);
  edLeistenBrandmarke = neu<QLineEdit>(form, "edLeistenBrandmarke");
  sbLeistenBrandmarkeBrowse = knopf("sbLeistenBrandmarkeBrowse");

  cbEinschraenkungenKopieren = tick("cbEinschraenkungenKopieren", 88);
  cbEinschraenkungenSuchen = tick("cbEinschraenkungenSuchen", 124);
  cbEinschraenkungenDrucken = tick("cbEinschraenkungenDrucken", 63);
  cbEinschraenkungenExterneLinks = tick("cbEinschraenkungenExterneLinks", 69);
  // No text: the label next to it carries the wording and toggles it when clicked.
  cbEinschraenkungenTastenkombinationen = tick("cbEinschraenkungenTastenkombinationen", 0);
  // Its click is connected below to toggle the box, standing in for the box's own text.
  lblEinschraenkungenTastenkombinationen = neu<KlickLabel>(form, "lblEinschraenkungenTastenkombinationen");
  lblEinschraenkungenTastenkombinationen->setText(text(kTextTastenkombinationen));
  lblEinschraenkungenTastenkombinationen->setWordWrap(true);
  cbEinschraenkungenBildSpeichernUnter = tick("cbEinschraenkungenBildSpeichernUnter", 24);
  cbSeitenSkripte = tick("cbSeitenSkripte", kTextSeitenSkripte);

  cbPasswortStart = tick("cbPasswortStart", 121);
  // Twenty, matching the width of 20 used when the password is written back.
  edPasswortStart = textFeld("edPasswortStart", 20);
  passwortFeldEinrichten(edPasswortStart);
  // Passwords show a "*" for each character, whatever the desktop style's own mask is.
  edPasswortStart->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  cbPasswortEnde = tick("cbPasswortEnde", 66);
  edPasswortEnde = textFeld("edPasswortEnde", 20);
  passwortFeldEinrichten(edPasswortEnde);
  // Copies the same "*" mask from the start password box.
  edPasswortEnde->setStyleSheet(edPasswortStart->styleSheet());

  cbVolltextsucheAktivieren = tick("cbVolltextsucheAktivieren", 142);
  lblVolltextsucheErgebnisframe = neu<QLabel>(form, "lblVolltextsucheErgebnisframe");
  // The caption of the result-frame box gets a colon appended.
  lblVolltextsucheErgebnisframe->setText(text(143) + QLatin1Char(':'));
  edVolltextsucheErgebnisframe = textFeld("edVolltextsucheErgebnisframe", 20);

  // The two radio groups sit on different pages in the wizard; the groups keep each exclusive.
  auto* ausgabeGruppe = new QButtonGroup(this);
  // Output kinds, of which exactly one can be checked: Exe, Pgx, portable, web folder and one HTML
  // file.
  ausgabeGruppe->addButton(rbAusgabedateiExe);
  ausgabeGruppe->addButton(rbAusgabedateiPgx);
  ausgabeGruppe->addButton(rbAusgabedateiPortabel);
  ausgabeGruppe->addButton(rbAusgabedateiWebOrdner);
  ausgabeGruppe->addButton(rbAusgabedateiEineHtml);
  // The three window-size choices form their own group, independent of the output kinds.
  auto* fensterGruppe = new QButtonGroup(this);
  fensterGruppe->addButton(rbFensterStandard);
  fensterGruppe->addButton(rbFensterMaximiert);
  fensterGruppe->addButton(rbFensterSpezielleGroesse);

  // The languages with their flags; rows are as high as a flag and a margin.
  const QPixmap streifen(QStringLiteral(":/pagora_dialoge/flaggen.png"));
  // Names in the editor's current language. An entry's index is the language number stored in
  // SpracheAuswahl.
  const auto namen = editorTextZeilen(kTextSprachen, m_umgebung.sprachIndex());
  cbSpracheAuswahl->setIconSize(QSize(kFlaggeBreite, kFlaggeHoehe));
  // With eight flags the strip is 200 pixels wide. A ninth name (i = 8) would need x + 25 = 225
  // and gets an empty icon, as does every name when the picture did not load.
  for (std::size_t i = 0; i < namen.size(); ++i) {
    const int x = static_cast<int>(i) * kFlaggeBreite;
    QIcon flagge;
    if (!streifen.isNull() && x + kFlaggeBreite <= streifen.width()) {
      flagge = QIcon(streifen.copy(x, 0, kFlaggeBreite, kFlaggeHoehe));
    }
    cbSpracheAuswahl->addItem(flagge, QString::fromStdString(namen[i]));
  }

  // Path boxes are typed into or pasted into like any box; the dialogs stay on their Browse
  // buttons. Leaving a box does what a choice in its dialog does.
  for (auto* box : {edStartdatei, edAusgabedatei, edLeistenBrandmarke}) {
    // The filter watches focus-out to decide whether leaving a box warns; see eventFilter.
    box->installEventFilter(this);
  }
  // editingFinished fires on Enter or on losing focus. The false argument applies only the box's
  // rules, with no warnings.
  connect(edStartdatei, &QLineEdit::editingFinished, this, [this] { startVerlassen(false); });
  connect(edAusgabedatei, &QLineEdit::editingFinished, this, [this] { ausgabeVerlassen(false); });
  connect(edLeistenBrandmarke, &QLineEdit::editingFinished, this, [this] { markeVerlassen(false); });

  connect(sbStartdateiBrowse, &QPushButton::clicked, this, &OptionenFelder::startdateiWaehlen);
  connect(sbAusgabedateiBrowse, &QPushButton::clicked, this, &OptionenFelder::ausgabedateiWaehlen);
  connect(sbLeistenBrandmarkeBrowse, &QPushButton::clicked, this, &OptionenFelder::brandmarkeWaehlen);
  // The click opens the dialog only while the preview is enabled, that is while the nav bar is
  // ticked.
  connect(HTMLBrandmarkeVorschau, &KlickLabel::geklickt, this, [this] {
    if (HTMLBrandmarkeVorschau->isEnabled()) brandmarkeWaehlen();
  });
  // clicked, unlike toggled, is not emitted by setChecked. So fuellen picking a kind does not
  // rewrite the stored output path; only a user's choice does.
  connect(rbAusgabedateiExe, &QRadioButton::clicked, this, &OptionenFelder::ausgabeArtAnwenden);
  connect(rbAusgabedateiPgx, &QRadioButton::clicked, this, &OptionenFelder::ausgabeArtAnwenden);
  connect(rbAusgabedateiPortabel, &QRadioButton::clicked, this, &OptionenFelder::ausgabeArtAnwenden);
  connect(rbAusgabedateiWebOrdner, &QRadioButton::clicked, this, &OptionenFelder::ausgabeArtAnwenden);
  connect(rbAusgabedateiEineHtml, &QRadioButton::clicked, this, &OptionenFelder::ausgabeArtAnwenden);
  // These controls gate others. toggled fires on programmatic changes too, so enabled states
  // follow fuellen as well.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           rbFensterStandard, rbFensterMaximiert, rbFensterSpezielleGroesse, cbFensterRahmen, cbLeistenNav,
           cbVolltextsucheAktivieren}) {
    connect(b, &QAbstractButton::toggled, this, &OptionenFelder::regelnAnwenden);
  }
  // The label stands in for the box's missing text, so a click on it flips the box.
  connect(lblEinschraenkungenTastenkombinationen, &KlickLabel::geklickt, cbEinschraenkungenTastenkombinationen,
          &QCheckBox::toggle);
  // Typing a password ticks its box, and clearing it unticks the box; see passwortGetippt for when
  // this applies.
  connect(edPasswortStart, &QLineEdit::textChanged, this,
          [this] { passwortGetippt(edPasswortStart, cbPasswortStart); });
  connect(edPasswortEnde, &QLineEdit::textChanged, this, [this] { passwortGetippt(edPasswortEnde, cbPasswortEnde); });
  zugangBenennen();
}

// The wrapper has no parent until the caller adds it to a layout. Its left margin is kEinzug per
// level, so two levels indent by 2 * kEinzug.
QWidget* OptionenFelder::eingerueckt(QWidget* w, int stufen) {
  auto* huelle = new QWidget;
  auto* l = new QHBoxLayout(huelle);
  l->setContentsMargins(kEinzug * stufen, 0, 0, 0);
  l->addWidget(w);
  return huelle;
}

// The box takes the spare width (stretch 1) and the button keeps its own size. The caller adds the
// row to a layout.
QHBoxLayout* OptionenFelder::pfadZeile(QWidget* box, QWidget* knopf) {
  auto* zeile = new QHBoxLayout;
  zeile->addWidget(box, 1);
  zeile->addWidget(knopf);
  return zeile;
}

// Controls are added in reading order. The key-combination box is aligned to the top so it sits
// beside the first line of its wrapped label.
void OptionenFelder::einschraenkungenEinfuegen(QVBoxLayout* spalte) {
  spalte->addWidget(cbEinschraenkungenKopieren);
  spalte->addWidget(cbEinschraenkungenSuchen);
  spalte->addWidget(cbEinschraenkungenDrucken);
  spalte->addWidget(cbEinschraenkungenExterneLinks);
  auto* tasten = new QHBoxLayout;
  tasten->addWidget(cbEinschraenkungenTastenkombinationen, 0, Qt::AlignTop);
  tasten->addWidget(lblEinschraenkungenTastenkombinationen, 1);
  spalte->addLayout(tasten);
  spalte->addWidget(cbEinschraenkungenBildSpeichernUnter);
  spalte->addWidget(cbSeitenSkripte);
}

// Only the title, system menu and close button are requested, so there is no minimise or maximise.
// setWindowFlags reparents and hides the widget, so it belongs before showing.
void OptionenFelder::dialogRahmen(QWidget* form) {
  form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint);
}

// Two messages name a file. %s becomes the file name of the current path, so "C:/x/info.txt" gives
// "info.txt".
QString OptionenFelder::text(int nummer) const {
  QString t = QString::fromStdString(editorText(nummer, m_umgebung.sprachIndex()));
  if (nummer == kTextKeineSeite) t.replace(QStringLiteral("%s"), QFileInfo(edStartdatei->text().trimmed()).fileName());
  if (nummer == kTextKeinBild) t.replace(QStringLiteral("%s"), QFileInfo(edLeistenBrandmarke->text().trimmed()).fileName());
  return t;
}

// Pass a freshly reset or loaded project. Controls whose stored value matches nothing keep their
// previous state, as each branch below shows.
void OptionenFelder::fuellen(const OffenesProjekt& offen) {
  const TProjektOptionen& p = offen.Projekt;
  const TKopfdaten& k = offen.Kopfdaten;
  cbSeitenSkripte->setChecked(seitenSkripteErlaubt(k));
  edStartdatei->setText(getrimmtQ(p.Startdatei));
  edAusgabedatei->setText(getrimmtQ(p.Ausgabedatei));
  edLeistenBrandmarke->setText(getrimmtQ(p.LeistenBrandmarke));
  vorschauZeigen(edLeistenBrandmarke->text());
  (p.AusgabedateiArt == "0"                                  ? rbAusgabedateiExe
   : p.AusgabedateiArt == "2"                                ? rbAusgabedateiPortabel
   : p.AusgabedateiArt == std::string(1, kAusgabeWebOrdner) ? rbAusgabedateiWebOrdner
   : p.AusgabedateiArt == std::string(1, kAusgabeEineHtml)  ? rbAusgabedateiEineHtml
                                                             : rbAusgabedateiPgx)
      ->setChecked(true);

  // Only "0", "1" and "2" check a radio. Any other value checks none of them, leaving whatever was
  // checked before.
  const QString art = getrimmtQ(k.FensterArt);
  QRadioButton* fenster[] = {rbFensterStandard, rbFensterMaximiert, rbFensterSpezielleGroesse};
  for (int i = 0; i < 3; ++i) {
    if (art == QString::number(i)) fenster[i]->setChecked(true);
  }

  // The trimmed value must equal "0" or "1" exactly. An empty or other value unticks the box
  // whatever its sense: FensterRahmen "0" ticks it, Kopieren "" unticks it.
  for (const auto& s : kSchalter) {
    const std::string_view wert = getrimmt(k.*s.feld);
    (this->*s.box)->setChecked(wert == (s.nullIstAn ? "0" : "1"));
  }

  edFensterBreite->setText(zahlAnzeige(k.FensterBreite));
  edFensterHoehe->setText(zahlAnzeige(k.FensterHoehe));
  edPasswortStart->setText(getrimmtQ(k.PasswortStart));
  edPasswortEnde->setText(getrimmtQ(k.PasswortEnde));
  edVolltextsucheErgebnisframe->setText(getrimmtQ(k.VolltextsucheErgebnisframe));

  // A language number outside the list selects nothing, and the field then stays as it is.
  const int sprache = feldZahl(k.SpracheAuswahl);
  cbSpracheAuswahl->setCurrentIndex(sprache >= 0 && sprache < cbSpracheAuswahl->count() ? sprache : -1);

  // Setting a control to its current state emits no toggled signal, so the rules are applied once
  // more explicitly for the loaded values.
  regelnAnwenden();
}

void OptionenFelder::zurueckschreiben(OffenesProjekt& offen) const {
  TProjektOptionen& p = offen.Projekt;
  TKopfdaten& k = offen.Kopfdaten;
  seitenSkripteSetzen(k, cbSeitenSkripte->isChecked());
  p.Startdatei = edStartdatei->text().trimmed().toStdString();
  p.Ausgabedatei = edAusgabedatei->text().trimmed().toStdString();
  // This is the inverse of fuellen: Pgx, the choice when nothing else is checked, is written as
  // "1".
  p.AusgabedateiArt = rbAusgabedateiExe->isChecked()         ? "0"
                      : rbAusgabedateiPortabel->isChecked()  ? "2"
                      : rbAusgabedateiWebOrdner->isChecked() ? std::string(1, kAusgabeWebOrdner)
                      : rbAusgabedateiEineHtml->isChecked()  ? std::string(1, kAusgabeEineHtml)
                                                             : "1";
  // With the nav bar unticked the logo path is written as empty, so the typed path is dropped.
  p.LeistenBrandmarke = cbLeistenNav->isChecked() ? edLeistenBrandmarke->text().trimmed().toStdString() : std::string();

  // With no radio checked, FensterArt keeps its stored value.
  if (rbFensterStandard->isChecked()) setzen(k, &TKopfdaten::FensterArt, "0");
  if (rbFensterMaximiert->isChecked()) setzen(k, &TKopfdaten::FensterArt, "1");
  if (rbFensterSpezielleGroesse->isChecked()) setzen(k, &TKopfdaten::FensterArt, "2");

  // Ticked with nullIstAn stores "0" and unticked stores "1". Without nullIstAn, ticked stores
  // "1". Disabled boxes are written as they stand.
  for (const auto& s : kSchalter) {
    const bool an = (this->*s.box)->isChecked();
    setzen(k, s.feld, an == s.nullIstAn ? "0" : "1");
  }

  // The size boxes are not trimmed; their validator lets only digits in.
  setzen(k, &TKopfdaten::FensterBreite, feldText(edFensterBreite->text(), 4));
  setzen(k, &TKopfdaten::FensterHoehe, feldText(edFensterHoehe->text(), 4));
  setzen(k, &TKopfdaten::VolltextsucheErgebnisframe, feldText(edVolltextsucheErgebnisframe->text().trimmed(), 20));
  setzen(k, &TKopfdaten::PasswortStart, feldText(edPasswortStart->text().trimmed(), 20));
  setzen(k, &TKopfdaten::PasswortEnde, feldText(edPasswortEnde->text().trimmed(), 20));
  // An index of -1 (no language selected) leaves the stored language untouched, pairing with
  // fuellen.
  if (cbSpracheAuswahl->currentIndex() >= 0) {
    setzen(k, &TKopfdaten::SpracheAuswahl, std::to_string(cbSpracheAuswahl->currentIndex()));
  }
}

// Each check returns the text number of its message, or nothing when it passes. The order means a
// missing file reports "missing" rather than "not a page".
std::optional<int> OptionenFelder::startPruefen() const {
  const QString start = edStartdatei->text().trimmed();
  if (start.isEmpty()) return kTextStartLeer;
  if (!dateiDa(start)) return kTextStartFehlt;
  if (dateiartVonPfad(start) != Dateiart::Seite) return kTextKeineSeite;
  return std::nullopt;
}

// Only emptiness is checked here. A missing output folder is offered for creation when the box is
// left by keyboard.
std::optional<int> OptionenFelder::ausgabePruefen() const {
  if (edAusgabedatei->text().trimmed().isEmpty()) return kTextAusgabeLeer;
  return std::nullopt;
}

// Without the special size the boxes are disabled and ignored, even when empty.
std::optional<int> OptionenFelder::groessePruefen() const {
  if (!rbFensterSpezielleGroesse->isChecked()) return std::nullopt;
  if (!fenstergroesseGueltig(edFensterBreite->text()) || !fenstergroesseGueltig(edFensterHoehe->text())) {
    return kTextGroesseLeer;
  }
  return std::nullopt;
}

// Nothing is checked without the nav bar. The file must be a picture that dateiartVonPfad also
// reports as shown (`angezeigt`).
std::optional<int> OptionenFelder::markePruefen() const {
  if (!cbLeistenNav->isChecked()) return std::nullopt;
  const QString marke = edLeistenBrandmarke->text().trimmed();
  if (marke.isEmpty()) return kTextMarkeLeer;
  if (!dateiDa(marke)) return kTextMarkeFehlt;
  bool angezeigt = false;
  if (dateiartVonPfad(marke, &angezeigt) != Dateiart::Bild || !angezeigt) return kTextKeinBild;
  return std::nullopt;
}

// Only the first failure is reported: the start password before the end password.
std::optional<int> OptionenFelder::passwortPruefen() const {
  if (cbPasswortStart->isChecked() && edPasswortStart->text().trimmed().isEmpty()) return kTextStartpasswortLeer;
  if (cbPasswortEnde->isChecked() && edPasswortEnde->text().trimmed().isEmpty()) return kTextEndpasswortLeer;
  return std::nullopt;
}

// Frame is enabled only for a maximised window, and quit only when maximised with the frame
// unticked. Standard disables both; maximised with the frame ticked enables only the frame box.
void OptionenFelder::regelnAnwenden() {
  const bool maximiert = rbFensterMaximiert->isChecked();
  cbFensterRahmen->setEnabled(maximiert);
  cbFensterBeenden->setEnabled(maximiert && !cbFensterRahmen->isChecked());
  const bool speziell = rbFensterSpezielleGroesse->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblFensterBreite, edFensterBreite, lblFensterHoehe,
                                                    edFensterHoehe, cbFensterFixiert}) {
    w->setEnabled(speziell);
  }

  const bool nav = cbLeistenNav->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{HTMLBrandmarkeVorschau, edLeistenBrandmarke,
                                                    sbLeistenBrandmarkeBrowse}) {
    w->setEnabled(nav);
  }
  // Extra widgets registered in m_navAbhaengig follow the same nav-bar switch.
  for (QWidget* w : m_navAbhaengig) w->setEnabled(nav);

  const bool volltext = cbVolltextsucheAktivieren->isChecked();
  lblVolltextsucheErgebnisframe->setEnabled(volltext);
  edVolltextsucheErgebnisframe->setEnabled(volltext);
}

// fuellen sets the flags before the passwords. Without this guard, its setText would re-tick a box
// whose stored flag is off while a password is stored.
void OptionenFelder::passwortGetippt(QLineEdit* box, QCheckBox* tick) {
  if (m_art.passwortTickImmer || m_form->isVisible()) {
    tick->setChecked(!box->text().trimmed().isEmpty());
  }
}

// The dialog starts at the current text. A cancel or a file that is not a page leaves the box
// unchanged, without a message.
void OptionenFelder::startdateiWaehlen() {
  const QString filter = namensFilter(QStringLiteral("HTML-") + text(kTextDateien), Dateiart::Seite);
  const QString gewaehlt = m_umgebung.dateiOeffnen(m_form, edStartdatei->text(), filter);
  if (gewaehlt.isEmpty() || dateiartVonPfad(gewaehlt) != Dateiart::Seite) {
    return;
  }
  edStartdatei->setText(gewaehlt.trimmed());
  // An output already typed is never overwritten.
  if (m_art.startFuelltAusgabe && edAusgabedatei->text().isEmpty()) ausgabeVorschlagen(edStartdatei->text());
}

// The proposal's extension is stripped, then ausgabeArtAnwenden gives it the one that fits the
// chosen kind.
void OptionenFelder::ausgabeVorschlagen(const QString& start) {
  const std::string vorschlag = ausgabeVorschlag(start.toStdString(), m_umgebung.projekteOrdner().toStdString());
  edAusgabedatei->setText(ohneEndung(QString::fromStdString(vorschlag)));
  ausgabeArtAnwenden();
}

// Every warning uses the title text chosen by `art`.
void OptionenFelder::warnen(int nummer) {
  m_umgebung.warnungZeigen(m_form, text(m_art.titelText), text(nummer));
}

// setText runs only when trimming changed something, so an unchanged box gets no extra
// textChanged.
void OptionenFelder::startVerlassen(bool pruefen) {
  const QString start = edStartdatei->text().trimmed();
  if (start != edStartdatei->text()) edStartdatei->setText(start);
  if (start.isEmpty()) return;
  const bool seite = dateiDa(start) && dateiartVonPfad(start) == Dateiart::Seite;
  // A proposal is made only for an existing page and an empty output box.
  if (seite && m_art.startFuelltAusgabe && edAusgabedatei->text().trimmed().isEmpty()) ausgabeVorschlagen(start);
  // An existing file that is not a page reports "not a page"; a path to no file reports "missing".
  if (pruefen && !seite) warnen(dateiDa(start) ? kTextKeineSeite : kTextStartFehlt);
}

// Leaving an empty box does nothing; emptiness is reported by ausgabePruefen.
void OptionenFelder::ausgabeVerlassen(bool pruefen) {
  if (edAusgabedatei->text().trimmed().isEmpty()) return;
  ausgabeArtAnwenden();
  if (!pruefen) return;
  // fehlenderAusgabeOrdner names the missing folder, if any, which is then offered for creation
  // with its name in place of %s.
  const std::optional<std::string> fehlt = fehlenderAusgabeOrdner(edAusgabedatei->text().toStdString());
  if (!fehlt) return;
  const QString ordner = QString::fromStdString(*fehlt);
  if (!m_umgebung.frageJaNein(m_form, text(m_art.titelText), text(kTextOrdnerAnlegen).replace(QStringLiteral("%s"), ordner))) {
    return;
  }
  // A non-zero result is a system error code. The warning shows the folder and the system's own
  // text for that code.
  if (const int err = ordnerAnlegen(*fehlt); err != 0) {
    EditorMeldung m;
    m.text = kTextOrdnerNichtAngelegt;
    m.argumente = {*fehlt, systemFehlerText(err, m_umgebung.sprachIndex())};
    m_umgebung.warnungZeigen(m_form, text(m_art.titelText), QString::fromStdString(meldungText(m, m_umgebung.sprachIndex())));
  }
}

// The preview is refreshed on every leave. Warnings come only from a keyboard leave with text
// present; an empty logo is reported by markePruefen.
void OptionenFelder::markeVerlassen(bool pruefen) {
  const QString marke = edLeistenBrandmarke->text().trimmed();
  if (marke != edLeistenBrandmarke->text()) edLeistenBrandmarke->setText(marke);
  vorschauZeigen(marke);
  if (!pruefen || marke.isEmpty()) return;
  if (const std::optional<int> fehler = markePruefen()) warnen(*fehler);
}

void OptionenFelder::ausgabedateiWaehlen() {
  // An executable output has no extension here, so its filter shows every file.
  const QString filter = !rbAusgabedateiPgx->isChecked()
                             ? namensFilter(QStringLiteral("Exe-") + text(kTextDateien), {QStringLiteral("*")})
                             : namensFilter(QStringLiteral("Pgx-") + text(kTextDateien), Dateiart::Container);
  // An empty result means the dialog was cancelled, and the box is left as it was.
  const QString gewaehlt = m_umgebung.dateiSpeichern(m_form, edAusgabedatei->text(), filter);
  if (gewaehlt.isEmpty()) {
    return;
  }
  edAusgabedatei->setText(gewaehlt.trimmed());
  ausgabeArtAnwenden();
}

void OptionenFelder::brandmarkeWaehlen() {
  // The logo is shown by the page view: only its pictures count.
  const QString filter = namensFilter(text(kTextBilddateien), Dateiart::Bild, true);
  const QString gewaehlt = m_umgebung.dateiOeffnen(m_form, edLeistenBrandmarke->text(), filter);
  bool angezeigt = false;
  // This is the same picture test as markePruefen, so the dialog cannot set a logo that the check
  // would refuse.
  if (gewaehlt.isEmpty() || dateiartVonPfad(gewaehlt, &angezeigt) != Dateiart::Bild || !angezeigt) {
    return;
  }
  edLeistenBrandmarke->setText(gewaehlt);
  vorschauZeigen(gewaehlt);
}

void OptionenFelder::ausgabeArtAnwenden() {
  // A web folder has no extension, one HTML file ends in .html.
  if (rbAusgabedateiWebOrdner->isChecked() || rbAusgabedateiEineHtml->isChecked()) {
    QString name = ohneEndung(edAusgabedatei->text().trimmed());
    if (rbAusgabedateiEineHtml->isChecked() && !name.isEmpty()) name += QStringLiteral(".html");
    edAusgabedatei->setText(name);
    return;
  }
  // The other kinds go to ausgabeArtRegel, told only whether Pgx is chosen.
  edAusgabedatei->setText(ausgabeArtRegel(edAusgabedatei->text(), rbAusgabedateiPgx->isChecked()));
}

// A QMovie also reads single pictures, so one path serves both still and animated logos.
void OptionenFelder::vorschauZeigen(const QString& pfad) {
  // The logo at 40 x 40, animated when it is an animated GIF; nothing when it cannot be read.
  if (m_vorschauBild != nullptr) {
    // The old movie is detached before deleteLater, so the label never paints a movie that is
    // being deleted.
    HTMLBrandmarkeVorschau->setMovie(nullptr);
    m_vorschauBild->deleteLater();
    m_vorschauBild = nullptr;
  }
  // Clearing first means any early return below leaves an empty preview.
  HTMLBrandmarkeVorschau->clear();
  const QString datei = pfad.trimmed();
  if (datei.isEmpty() || !dateiDa(datei)) {
    return;
  }
  m_vorschauBild = new QMovie(datei, QByteArray(), this);
  // isValid is false for unreadable or unsupported files; the preview then stays empty.
  if (!m_vorschauBild->isValid()) {
    m_vorschauBild->deleteLater();
    m_vorschauBild = nullptr;
    return;
  }
  // The picture is scaled to exactly 40 x 40, without keeping its aspect ratio.
  m_vorschauBild->setScaledSize(QSize(40, 40));
  HTMLBrandmarkeVorschau->setMovie(m_vorschauBild);
  m_vorschauBild->start();
}

bool OptionenFelder::eventFilter(QObject* objekt, QEvent* ereignis) {
  // A box left by the keyboard is checked at once; one left by the mouse only gets its rules,
  // since that click may be Cancel (OK checks everything anyway). Focus never opens a dialog.
  if (ereignis->type() == QEvent::FocusOut) {
    const auto grund = static_cast<QFocusEvent*>(ereignis)->reason();
    // Only Tab and Shift+Tab count as leaving by keyboard.
    const bool pruefen = grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason;
    if (pruefen) {
      // After the box's own focus-out (editingFinished has applied the rules).
      QTimer::singleShot(0, this, [this, objekt] {
        // If the dialog was closed in the meantime, no warning appears.
        if (!m_form->isVisible()) return;
        if (objekt == edStartdatei) startVerlassen(true);
        if (objekt == edAusgabedatei) ausgabeVerlassen(true);
        if (objekt == edLeistenBrandmarke) markeVerlassen(true);
      });
    }
  }
  // The event is always passed on, so the box still gets its focus-out.
  return QObject::eventFilter(objekt, ereignis);
}

}  // namespace pagora
