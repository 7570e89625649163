// The project wizard: a new project in ten pages, ending with a build.
#pragma once

#include <QDialog>

#include <array>
#include <optional>
#include <string>

#include "projekt_optionen.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace pagora {

class DialogUmgebung;
class OptionenFelder;

inline constexpr int kWizardSeiten = 10;

class TfrmWizard : public QDialog {
  Q_OBJECT

 public:
  // Fills the controls from `projekt` (freshly reset by the caller) and shows page 1. Nothing
  // reaches `projekt` before Create on the last page.
  TfrmWizard(OffenesProjekt& projekt, DialogUmgebung& umgebung, QWidget* parent = nullptr);
  ~TfrmWizard() override;

  OptionenFelder& felder() { return *m_felder; }
  // The page shown, 1 to 10.
  int seite() const { return m_seite; }

  // Forward: checks the page shown; when it passes, goes on (page 2 also loads the start file
  // into the preview and fills an empty output box). On the last page: Create, which writes the
  // project back, builds it at once and closes the wizard.
  void btnVorwaertsClick();
  // Back: the previous page, without checks.
  void btnZurueckClick();
  // Cancel: closes; the preview shows the records again unless page 1 is shown.
  void btnAbbruchClick() { reject(); }
  // Help (and F1): the help topic of the page shown.
  void btnHilfeClick();

  void reject() override;

  std::array<QWidget*, kWizardSeiten> panels{};
  QPushButton* btnAbbruch;
  QPushButton* btnZurueck;
  QPushButton* btnVorwaerts;
  QPushButton* btnHilfe;

 private:
  void seiteZeigen(int seite);
  QWidget* panel(int nummer, const char* name, int ueberschrift);
  QLabel* erklaerung(QWidget* panel, const QString& text);
  void seitenBauen();
  // Shows the message of check `nummer`; returns true when there was one.
  bool gescheitert(std::optional<int> nummer);
  void fertigstellen();
  // Offers the types that the site of `start` uses and the project does not take in.
  void typenAnbieten(const QString& start);
  // The build started by Create has ended: the main window's commands, the project marked
  // changed, the wizard closed.
  void bauBeendet();
  void schliessen(int ergebnis);

  OffenesProjekt& m_projekt;
  QString m_typenGefragtFuer;                // the start page the offer of types was made for
  std::optional<std::string> m_dateitypen;   // the file types with those the author took in
  DialogUmgebung& m_umgebung;
  OptionenFelder* m_felder;
  QStackedWidget* m_stapel;
  int m_seite = 1;
};

}  // namespace pagora
