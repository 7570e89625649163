// The password window: asks for the start or the end password.
#pragma once

#include <QDialog>

#include <string>

#include "passwort.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pagora {

class Meldungen;
class Sprache;
class TastenSperre;

// TfrmPasswort: a tool window without border icons, centred on the screen, that cannot be
// closed except by a right password or Cancel. A new one is created for every prompt.
class TfrmPasswort : public QDialog {
  Q_OBJECT

 public:
  // `meldungen` shows the wrong-password box and tells when the program ends (the window then
  // closes); `sperre` lends it the keyboard while the key lock is engaged.
  TfrmPasswort(const Sprache& sprache, Meldungen& meldungen, TastenSperre& sperre,
               QWidget* parent = nullptr);

  // Stores the expected password (already trimmed) and the kind; sets the prompt (text 26 or
  // 27 and ":") and the button texts. Throws what the language lookup throws.
  void PasswortInit(const std::string& erwartet, PasswortArt art);

  // Shows the window modally, centred on the screen, until a right password or Cancel (or the
  // program's end) closes it; returns what the closing button decided (for an end of the
  // program while it is up: as Cancel).
  PasswortZustand::Folge zeigen();

  // OK and Cancel, as the buttons and Enter and Escape in the entry field run them.
  void sbOKClick();
  void sbAbbruchClick();

  QLineEdit* edPasswort() const noexcept { return m_edPasswort; }
  QPushButton* sbOK() const noexcept { return m_sbOK; }
  QPushButton* sbAbbruch() const noexcept { return m_sbAbbruch; }
  QLabel* lblTitel() const noexcept { return m_lblTitel; }
  QLabel* lblTitel2() const noexcept { return m_lblTitel2; }
  bool darfSchliessen() const noexcept { return m_zustand.darfSchliessen(); }

 public slots:
  // Every way of closing comes here; refused while the may-close flag is false.
  void done(int ergebnis) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void schliessen(PasswortZustand::Folge folge);

  const Sprache& m_sprache;
  Meldungen& m_meldungen;
  TastenSperre& m_sperre;
  PasswortZustand m_zustand;
  PasswortZustand::Folge m_folge = PasswortZustand::Folge::ProgrammEnde;
  bool m_endeErzwungen = false;

  QLabel* m_lblTitel = nullptr;
  QLabel* m_lblTitel2 = nullptr;
  QLineEdit* m_edPasswort = nullptr;
  QPushButton* m_sbOK = nullptr;
  QPushButton* m_sbAbbruch = nullptr;
};

}  // namespace pagora
