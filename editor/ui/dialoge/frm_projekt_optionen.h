// The project options dialog: every option of the open project on four pages.
#pragma once

#include <QDialog>
#include <QStringList>

#include "projekt_optionen.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace pagora {

class DialogUmgebung;
class OptionenFelder;

// The pages, in the order of the page control.
enum class OptionenLasche { StartAusgabedatei = 0, Fenster = 1, Einschraenkungen = 2, Dateitypen = 3 };

// Most rows the file-type list holds.
inline constexpr int kDateitypenHoechstens = 40;

class TfrmProjektOptionen : public QDialog {
  Q_OBJECT

 public:
  // Fills the controls from `projekt` and shows `seite`. Nothing reaches `projekt` before OK.
  TfrmProjektOptionen(OffenesProjekt& projekt, DialogUmgebung& umgebung, OptionenLasche seite,
                      QWidget* parent = nullptr);
  ~TfrmProjektOptionen() override;

  OptionenFelder& felder() { return *m_felder; }
  OptionenLasche seite() const;

  // OK: checks the input in order; the first check that fails shows its page and its message
  // and leaves the dialog open. Otherwise writes everything back, marks the project changed,
  // refreshes the main window and closes.
  void sbOKClick();
  // Cancel: closes without writing anything.
  void sbAbbruchClick() { reject(); }
  // Add and Remove of the file-type list.
  void sbDateitypenHinzufuegenClick();
  void sbDateitypenEntfernenClick();
  // F1: the help topic of the page shown.
  void hilfeZeigen();

  QTabWidget* pcProjektOptionen;
  QWidget* tsStartAusgabedatei;
  QWidget* tsFenster;
  QWidget* tsEinschraenkungen;
  QWidget* tsDateitypen;
  QGroupBox* bgBrandmarke;
  QListWidget* lvDateitypen;
  QPushButton* sbDateitypenHinzufuegen;
  QPushButton* sbDateitypenEntfernen;
  // `NurInnerhalb`: take in only files inside this folder (typed; ticking it proposes the start
  // page's folder).
  QCheckBox* cbNurInnerhalb;
  QLineEdit* edNurInnerhalb;
  QPushButton* sbAbbruch;
  QPushButton* sbOK;

  // The extensions of the list's rows, row i showing entry i.
  QStringList DateitypenListe;

 private:
  QWidget* startAusgabeSeite();
  QWidget* fensterSeite();
  QWidget* einschraenkungenSeite();
  QWidget* dateitypenSeite();
  // Adds extension `endung` as Add does (an extension already listed keeps its row); returns the row.
  int dateitypAufnehmen(const QString& endung);
  void meldung(OptionenLasche seite, int nummer);

  OffenesProjekt& m_projekt;
  DialogUmgebung& m_umgebung;
  OptionenFelder* m_felder;
};

}  // namespace pagora
