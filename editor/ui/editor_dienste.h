// What the editor's windows ask of the desktop: message boxes, file dialogs, opening addresses and
// starting programs. The program uses the desktop's; window tests put recorders in their place.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "texte.h"

class QFileDialog;
class QWidget;

namespace pagora {

// One message box as the editor shows it: application-modal, caption, text, icon, buttons.
struct EditorMeldungsBox {
  QString titel;
  QString text;
  QMessageBox::Icon symbol = QMessageBox::Warning;
  QMessageBox::StandardButtons knoepfe = QMessageBox::Ok;
};

// One file dialog: open (an existing file) or save (an existing folder), caption, preset file
// name and the single name filter ("Pagora-Projects (*.pgj *.PGJ)").
struct DateiDialog {
  enum class Art { Oeffnen, Speichern };
  Art art = Art::Oeffnen;
  QString titel;
  QString vorgabe;
  // The folder the dialog starts in when `vorgabe` names none (empty: the dialog's own choice).
  QString ordner;
  QString filter;
};

struct EditorDienste {
  // Shows the box and returns the button pressed.
  std::function<QMessageBox::StandardButton(QWidget* eltern, const EditorMeldungsBox& box)> meldung;
  // Returns the chosen path, or an empty text when the dialog was cancelled.
  std::function<QString(QWidget* eltern, const DateiDialog& dialog)> dateiWaehlen;
  // Opens an address or file with the desktop's default program; false when that failed.
  std::function<bool(const QUrl& adresse)> oeffnen;
  // Starts `programm` with `argumente` on its own; false when it could not be started.
  std::function<bool(const QString& programm, const QStringList& argumente)> starten;
  // Starts the help viewer `programm` with `argumente`, first ending the help viewer it started
  // before when that still runs, so that one help window is open at a time; false when it
  // could not be started.
  std::function<bool(const QString& programm, const QStringList& argumente)> hilfeStarten;
  // Ends the program with `exitCode` after a general report.
  std::function<void(int exitCode)> beenden;
};

// The desktop's own: QMessageBox, QFileDialog, QDesktopServices, QProcess::startDetached.
EditorDienste desktopDienste();

// What hilfeStarten does: ends the process `pid` (0: none) when it still runs `programm`, then
// starts `programm` with `argumente` on its own and sets `pid` to it (0 when it failed).
bool hilfeNeuStarten(qint64& pid, const QString& programm, const QStringList& argumente);

// The file dialog as the editor shows it: mode, filter, start folder and preset name, and the
// dates of its list in the format of the editor's language (QLocale()) rather than the
// system's.
void dateiDialogEinrichten(QFileDialog& fd, const DateiDialog& dialog);

// The box for a core's message in the language `sprachIndex`.
EditorMeldungsBox editorMeldungsBox(const EditorMeldung& meldung, int sprachIndex);

// A text of the editor's table as a QString.
QString editorQText(int nummer, int sprachIndex);

// A path of the core (UTF-8 bytes) as a QString and back.
QString qPfad(const std::string& pfad);
std::string stdPfad(const QString& pfad);

}  // namespace pagora
