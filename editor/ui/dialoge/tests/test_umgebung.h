// A DialogUmgebung for tests that records what the dialogs ask of the main window and answers
// their file dialogs, extension dialog and message boxes; plus a small site on disk.
#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ausgabe.h"
#include "dialog_umgebung.h"
#include "projekt_optionen.h"

class QAbstractButton;

namespace pagora::test {

struct Warnung {
  QString titel;
  QString text;
  QWidget* besitzer = nullptr;
};

class TestUmgebung : public DialogUmgebung {
 public:
  explicit TestUmgebung(OffenesProjekt& projekt) : m_projekt(projekt) {}

  int sprachIndex() const override { return sprache; }
  void vorschauLaden(const QString& startdatei) override { vorschau.push_back(startdatei); }
  void projektBefehleFreigeben() override { ++projektBefehle; }
  void erstellenBefehlPruefen() override { ++erstellenPruefungen; }
  // Builds the records' project with the core builder, as the build window does, then reports
  // the end.
  void ausgabeErstellen(std::function<void()> beendet) override;
  void hilfeAnzeigen(int seite, const QString& thema) override { hilfe.emplace_back(seite, thema); }
  std::optional<QString> dateitypErfragen(QWidget* besitzer) override;
  void warnungZeigen(QWidget* besitzer, const QString& titel, const QString& text) override;
  bool frageJaNein(QWidget* besitzer, const QString& titel, const QString& text) override {
    fragen.push_back({titel, text, besitzer});
    const bool ja = !jaNeinAntworten.empty() && jaNeinAntworten.front();
    if (!jaNeinAntworten.empty()) jaNeinAntworten.pop_front();
    return ja;
  }
  QString dateiOeffnen(QWidget* besitzer, const QString& vorgabe, const QString& filter) override;
  QString dateiSpeichern(QWidget* besitzer, const QString& vorgabe, const QString& filter) override;

  int sprache = 0;
  std::vector<QString> vorschau;
  int projektBefehle = 0;
  int erstellenPruefungen = 0;
  std::vector<std::pair<int, QString>> hilfe;
  std::vector<Warnung> warnungen;
  // The yes/no questions asked, and their answers, first in first out (none left: No).
  std::vector<Warnung> fragen;
  std::deque<bool> jaNeinAntworten;
  // Runs while a message box is up (to look at the dialog then).
  std::function<void(const Warnung&)> beiWarnung;

  // Answers of the extension dialog, first in first out; a null text or none left means Cancel.
  std::deque<QString> dateitypAntworten;
  int dateitypFragen = 0;

  // Answers of the file dialogs, first in first out; none left means Cancel. The dialogs'
  // presets and filters are kept.
  std::deque<QString> dateiAntworten;
  std::vector<std::pair<QString, QString>> dateiFragen;  // preset, filter

  // The builds: the records as they were built, and the outcome.
  std::vector<OffenesProjekt> gebaut;
  std::vector<ErstellenErgebnis> ergebnisse;

 private:
  OffenesProjekt& m_projekt;
};

// A site in a temporary folder: index.htm linking page2.htm, a picture and logo.bmp.
struct TestSite {
  TestSite();
  QString pfad(const QString& name) const { return ordner.filePath(name); }
  QTemporaryDir ordner;
};

// The state of every named control of `form`: ticks, texts, selections, enabled states and
// list rows, one entry per control.
QMap<QString, QString> zustand(const QWidget* form);

// Shows `form` and waits until it is on screen, so that clicks reach its controls.
void zeigen(QWidget& form);

// Clicks a check box or radio button on its box (its middle may lie beyond its text).
void ankreuzen(QAbstractButton* knopf);

// The records of a fresh project in the language `sprachIndex`.
OffenesProjekt neuesProjekt(int sprachIndex = 0);

}  // namespace pagora::test
