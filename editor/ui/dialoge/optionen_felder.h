// The option controls that the project options dialog and the wizard share: filling them from
// the project, their dependent-control rules, the browse actions, the checks and the write-back.
#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "projekt_optionen.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pagora {

class DialogUmgebung;

class KlickLabel;

// Text numbers of the checks.
inline constexpr int kTextMarkeFehlt = 19;        // branding file does not exist
inline constexpr int kTextStartFehlt = 20;        // start file does not exist
inline constexpr int kTextEndpasswortLeer = 34;
inline constexpr int kTextStartpasswortLeer = 35;
inline constexpr int kTextAusgabeLeer = 38;
inline constexpr int kTextMarkeLeer = 39;
inline constexpr int kTextStartLeer = 40;
inline constexpr int kTextGroesseLeer = 185;     // special size without a width or height
inline constexpr int kTextKeineSeite = 168;       // "'%s' is not an HTML page. ..."
inline constexpr int kTextKeinBild = 212;         // "'%s' is not a picture that the navigation bar can show."
inline constexpr int kTextOrdnerAnlegen = 201;    // "The folder '%s' does not exist. Do you want to create it ?"
inline constexpr int kTextOrdnerNichtAngelegt = 202;

// How a form uses the controls.
struct FelderArt {
  // Choosing a start file fills an empty output box (the options dialog; the wizard does so
  // when its start page is left).
  bool startFuelltAusgabe = true;
  // Typing in a password box sets its tick also while the form is not yet shown (the wizard).
  bool passwortTickImmer = false;
  // The caption of the boxes the controls show: the form's title text (107 "Project options").
  int titelText = 107;
};

// Caption of the scripts box: "Pages may run their own scripts".
inline constexpr int kTextSeitenSkripte = 195;

class OptionenFelder : public QObject {
  Q_OBJECT

 public:
  // Creates every control as a child of `form` (the forms put them into their layouts) with
  // its caption in the editor's language, named as the control it is (`cbLeistenNav`).
  OptionenFelder(QWidget* form, DialogUmgebung& umgebung, FelderArt art);

  // Fills the controls from `projekt` and applies the dependent-control rules once.
  void fuellen(const OffenesProjekt& projekt);

  // Writes the controls back into `projekt` (everything but `Dateitypen`, `Reserve1`,
  // `Reserve8` and `Gespeichert`): flags with their senses, texts trimmed and cut to their widths.
  void zurueckschreiben(OffenesProjekt& projekt) const;

  // The checks: the number of the message of the first that fails, or nothing.
  std::optional<int> startPruefen() const;      // 40, 20, 168 (not a page)
  std::optional<int> ausgabePruefen() const;    // 38
  std::optional<int> groessePruefen() const;    // 185 (only with the special size ticked)
  std::optional<int> markePruefen() const;      // 39, 19, 212 (not a picture; only with the navigation bar shown)
  std::optional<int> passwortPruefen() const;   // 35, 34

  // The dependent-control rules: window, navigation bar, full-text search.
  void regelnAnwenden();

  // Widgets that the navigation-bar rule enables along with the logo box (the form's own).
  void navigationAbhaengig(QWidget* widget) { m_navAbhaengig.push_back(widget); }

  // The browse actions and the output-kind rule.
  void startdateiWaehlen();
  void ausgabedateiWaehlen();
  void brandmarkeWaehlen();
  void ausgabeArtAnwenden();

  // The text `nummer` in the editor's language; the two check texts that name a file (168, 212)
  // come with the start page's or the logo's file name put in.
  QString text(int nummer) const;

  // What leaving a path box does, as the browse action after a choice: the start page fills an
  // empty output box (startFuelltAusgabe), the output box gets the output-kind rule, the logo
  // is previewed. With `pruefen` (the box was left by the keyboard) its check runs too and
  // says what is wrong: a start page or logo that is missing or of the wrong kind, an output
  // folder that does not exist (offered to be created).
  void startVerlassen(bool pruefen);
  void ausgabeVerlassen(bool pruefen);
  void markeVerlassen(bool pruefen);
  // Names every field for assistive technology by its own caption (the constructor calls it).
  void zugangBenennen();
  // Gives the buttons that show together Alt letters that do not clash (the captions' own "&"
  // marks are replaced).
  static void knoepfeMitKuerzeln(const std::vector<QAbstractButton*>& knoepfe);

  // What both forms build their pages with.
  // Indent of a dependent control under the one it depends on.
  static constexpr int kEinzug = 20;
  // `w` in a holder indented by `stufen` steps.
  static QWidget* eingerueckt(QWidget* w, int stufen = 1);
  // A path box with its browse button to its right.
  static QHBoxLayout* pfadZeile(QWidget* box, QWidget* knopf);
  // The six restriction boxes into `spalte`, in their order; the key-combination box with its
  // word-wrapped label beside it.
  void einschraenkungenEinfuegen(QVBoxLayout* spalte);
  // The forms' window: fixed dialog border with only the system menu and close button.
  static void dialogRahmen(QWidget* form);

  QLineEdit* edStartdatei;
  QPushButton* sbStartdateiBrowse;
  QLineEdit* edAusgabedatei;
  QPushButton* sbAusgabedateiBrowse;
  QRadioButton* rbAusgabedateiExe;
  QRadioButton* rbAusgabedateiPgx;
  QRadioButton* rbAusgabedateiPortabel;
  QRadioButton* rbAusgabedateiWebOrdner;
  QRadioButton* rbAusgabedateiEineHtml;
  QComboBox* cbSpracheAuswahl;

  QRadioButton* rbFensterStandard;
  QRadioButton* rbFensterMaximiert;
  QCheckBox* cbFensterRahmen;
  QCheckBox* cbFensterBeenden;
  QRadioButton* rbFensterSpezielleGroesse;
  QLabel* lblFensterBreite;
  QLineEdit* edFensterBreite;
  QLabel* lblFensterHoehe;
  QLineEdit* edFensterHoehe;
  QCheckBox* cbFensterFixiert;

  QCheckBox* cbLeistenMenue;
  QCheckBox* cbLeistenNav;
  QCheckBox* cbLeistenStat;
  KlickLabel* HTMLBrandmarkeVorschau;
  QLineEdit* edLeistenBrandmarke;
  QPushButton* sbLeistenBrandmarkeBrowse;

  QCheckBox* cbEinschraenkungenKopieren;
  QCheckBox* cbEinschraenkungenSuchen;
  QCheckBox* cbEinschraenkungenDrucken;
  QCheckBox* cbEinschraenkungenExterneLinks;
  QCheckBox* cbEinschraenkungenTastenkombinationen;
  KlickLabel* lblEinschraenkungenTastenkombinationen;
  QCheckBox* cbEinschraenkungenBildSpeichernUnter;
  // Pages may run their own scripts (the word in the header's reserved field).
  QCheckBox* cbSeitenSkripte;

  QCheckBox* cbPasswortStart;
  QLineEdit* edPasswortStart;
  QCheckBox* cbPasswortEnde;
  QLineEdit* edPasswortEnde;

  QCheckBox* cbVolltextsucheAktivieren;
  QLabel* lblVolltextsucheErgebnisframe;
  QLineEdit* edVolltextsucheErgebnisframe;

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void vorschauZeigen(const QString& pfad);
  // The output for start page `start` as proposed (ausgabeVorschlag), through the output-kind rule.
  void ausgabeVorschlagen(const QString& start);
  void warnen(int nummer);
  void passwortGetippt(QLineEdit* box, QCheckBox* tick);

  QWidget* m_form;
  DialogUmgebung& m_umgebung;
  FelderArt m_art;
  QMovie* m_vorschauBild = nullptr;
  std::vector<QWidget*> m_navAbhaengig;
};

}  // namespace pagora
