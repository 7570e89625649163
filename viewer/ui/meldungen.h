// The viewer's reports as message boxes, and the one "ending" state that every step checks.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

#include <functional>
#include <string>
#include <string_view>

#include "meldung.h"

namespace pagora {

class Sprache;

// One message box as it is shown: icon, caption and text.
struct AngezeigteMeldung {
  bool fehlerSymbol = true;  // error icon; false: warning icon
  QString titel;
  QString text;
  QWidget* besitzer = nullptr;  // the window that owns the box; none for the reports
};

// Shows a message box and returns when it is closed. Tests pass one that records instead.
using MeldungsAnzeige = std::function<void(const AngezeigteMeldung&)>;

// The real box: QMessageBox, application-modal, one OK button, no owner window.
void meldungsboxZeigen(const AngezeigteMeldung& meldung);

// Owns whether the program is ending. Every report shows nothing while it is, so one failure
// never produces a second box; after its box a report ends the program (endeAngefordert) and
// returns to its caller, which finishes while every later step sees the ending state.
class Meldungen : public QObject {
  Q_OBJECT

 public:
  // `programmDatei` is the running program file (its lower-case name is every caption);
  // texts come from `sprache` in its current language.
  Meldungen(const QString& programmDatei, const Sprache& sprache, MeldungsAnzeige anzeige,
            QObject* parent = nullptr);

  // True once the program is ending.
  bool endet() const noexcept { return m_endet; }
  // The program's exit status: 0, or 1 once a report ended it.
  int exitCode() const noexcept { return m_exitCode; }

  // Ends the program without a message (open dialog cancelled, main window closed).
  void beenden(int exitCode = 0);

  // Shows the box for `meldung` unless the program is ending, then ends the program.
  void melden(const Meldung& meldung);

  // A warning box with the report caption, owned by `besitzer`, that lets the program go on
  // (the wrong-password box). Shows nothing while the program is ending.
  void warnungZeigen(const QString& text, QWidget* besitzer);
  // A small warning with the caption "!!!", owned by `besitzer`; the program goes on. Shows
  // nothing while the program is ending.
  void ausrufWarnung(const QString& text, QWidget* besitzer);

  // The named reports, each one box that ends the program.
  void FehlerAnzeigen(std::string_view message, std::string_view typeName, int ort);
  void KeineDateiAnzeigen(const QString& pfad);
  void VersionFehlerAnzeigen(const QString& pfad);
  void DefektAnzeigen();
  void DefektAnzeigenFest();

  // Runs `body` as a guarded operation with location `ort`: a report that the body raises
  // (EndeMeldung) or a failure it lets through is shown and ends the program. Does nothing
  // when the program is already ending. Returns false when the body did not complete.
  template <class Body>
  bool bewacht(int ort, Body&& body);

  // The caption of every report: the program file's name in lower case.
  const QString& titel() const noexcept { return m_titel; }

 signals:
  // Emitted once, when the program starts ending; carries the exit status.
  void endeAngefordert(int exitCode);

 private:
  QString m_titel;
  const Sprache& m_sprache;
  MeldungsAnzeige m_anzeige;
  bool m_endet = false;
  int m_exitCode = 0;
};

template <class Body>
bool Meldungen::bewacht(int ort, Body&& body) {
  if (m_endet) {
    return false;
  }
  try {
    std::forward<Body>(body)();
    return !m_endet;
  } catch (const EndeMeldung& ende) {
    melden(ende.meldung());
  } catch (const Failure& failure) {
    melden(meldungAus(failure, ort));
  }
  return false;
}

}  // namespace pagora
