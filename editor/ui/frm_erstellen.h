// `TfrmErstellen`: the build progress window. The build runs on a worker thread while the window
// shows the file being worked on and the output's size, and stays responsive for Cancel.
#pragma once

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ausgabe.h"
#include "editor_dienste.h"
#include "projekt_optionen.h"
#include "vorpruefung.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace pagora {

class TfrmErstellen : public QWidget {
  Q_OBJECT

 public:
  // A build of a copy of `projekt`; `programmOrdner` holds the viewer program.
  TfrmErstellen(const OffenesProjekt& projekt, int sprachIndex, EditorDienste dienste,
                QString programmOrdner, QWidget* parent = nullptr);
  ~TfrmErstellen() override;

  // The viewer program and the files the output must not replace (the checks before the build
  // use the same); by default the viewer beside the editor and nothing else.
  void umfeldSetzen(const VorpruefungsUmfeld& umfeld) { m_umfeld = umfeld; }

  // `AusgabeErstellen`: asks before an existing output is replaced (text 21), then starts the
  // build on the worker thread and returns at once. "No" closes the window.
  void AusgabeErstellen();

  // Asks the running build to stop and waits until it has (the unfinished output is gone).
  void abbrechenUndWarten();

  // Size and place as the author left the window the last time; false when none is kept.
  bool geometrieLaden();

  // The report of the finished build as text: output, size, the finish line and what the build
  // left outside the output. Copy report and Save report take it.
  QString berichtText() const;

  bool laeuft() const { return m_thread != nullptr; }
  bool fertig() const { return m_ergebnis.has_value() && m_ergebnis->status == ErstellenStatus::Fertig; }
  // The result of the build once it has ended.
  const std::optional<ErstellenErgebnis>& ergebnis() const { return m_ergebnis; }

 public slots:
  void sbAbbruchClick();
  void sbFertigClick();
  void sbAusfuehrenClick();
  // Ctrl+L: the file list of the finished build.
  void DateiListeZeigen();
  void berichtKopieren();
  void berichtSpeichern();
  void ausgabeOrdnerOeffnen();

 signals:
  // The window has closed; the main window is enabled again.
  void geschlossen();
  // The build has ended (finished, cancelled or failed).
  void beendet();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString text(int nummer) const;
  void fortschrittZeigen();
  void buildBeendet();
  // Lists what the finished build `e` left outside the output, when it left anything.
  void ausserhalbZeigen(const ErstellenErgebnis& e);
  void meldung(const EditorMeldungsBox& box);

  OffenesProjekt m_projekt;
  int m_sprachIndex;
  EditorDienste m_dienste;
  QString m_programmOrdner;
  VorpruefungsUmfeld m_umfeld;

  QLabel* m_pnlAusgabedatei = nullptr;
  QLabel* m_pnlAktuelleDatei = nullptr;
  QLabel* m_pnlGroesse = nullptr;
  QLabel* m_ansage = nullptr;
  // What the finished build left outside the output; shown only when something did.
  QPlainTextEdit* m_memAusserhalb = nullptr;
  QPushButton* m_sbAbbruch = nullptr;
  QPushButton* m_sbAusfuehren = nullptr;
  QPushButton* m_sbFertig = nullptr;
  QPushButton* m_sbBerichtKopieren = nullptr;
  QPushButton* m_sbBerichtSpeichern = nullptr;
  QPushButton* m_sbOrdnerOeffnen = nullptr;
  // Busy while the build runs (its end is not known before), full when it has finished.
  QProgressBar* m_pbFortschritt = nullptr;
  QLabel* m_lblAusgabedatei = nullptr;
  QLabel* m_lblGroesse = nullptr;
  QTimer* m_anzeige = nullptr;

  std::atomic<bool> m_abbruch{false};
  QThread* m_thread = nullptr;
  std::optional<ErstellenErgebnis> m_ergebnis;
  bool m_geschlossen = false;

  // What the worker reported last; the window shows it a few times a second.
  std::mutex m_stand;
  std::string m_aktuelleDatei;
  std::uint64_t m_groesseBytes = 0;
};

}  // namespace pagora
