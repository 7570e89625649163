// The desktop's own dialogs behind DialogUmgebung.
#include "dialog_umgebung.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace pagora {

QString DialogUmgebung::projekteOrdner() const { return QDir::homePath(); }

void DialogUmgebung::warnungZeigen(QWidget* besitzer, const QString& titel, const QString& text) {
  // The box is a local object run by exec(), so the call blocks until the box is closed and the
  // box is destroyed on return. ApplicationModal blocks input to every window of the application,
  // not only to `besitzer`.
  QMessageBox box(QMessageBox::Warning, titel, text, QMessageBox::Ok, besitzer);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool DialogUmgebung::frageJaNein(QWidget* besitzer, const QString& titel, const QString& text) {
  QMessageBox box(QMessageBox::Question, titel, text, QMessageBox::Yes | QMessageBox::No, besitzer);
  box.setWindowModality(Qt::ApplicationModal);
  // Any result other than Yes counts as false, including a box closed without pressing a button.
  return box.exec() == QMessageBox::Yes;
}

QString DialogUmgebung::dateiOeffnen(QWidget* besitzer, const QString& vorgabe, const QString& filter) {
  // The preset is used twice: as the dialog's start location and, below, as the preselected file
  // name.
  QFileDialog dialog(besitzer, QString(), vorgabe, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!vorgabe.isEmpty()) {
    dialog.selectFile(vorgabe);
  }
  // Cancel, or an accept with no selected file, gives the empty text that callers treat as no
  // choice.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

QString DialogUmgebung::dateiSpeichern(QWidget* besitzer, const QString& vorgabe, const QString& filter) {
  QFileDialog dialog(besitzer, QString(), vorgabe, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // No overwrite question is asked, so the loop below only tests whether the chosen file may be
  // written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!vorgabe.isEmpty()) {
    dialog.selectFile(vorgabe);
  }
  // A file that may not be written is refused: the dialog comes back until another is chosen.
  while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QFileInfo gewaehlt(dialog.selectedFiles().constFirst());
    // A path that does not exist yet is accepted, and so is an existing file that may be written.
    // For example, a read-only existing file shows the dialog again, and Cancel then gives the
    // empty text.
    if (!gewaehlt.exists() || gewaehlt.isWritable()) {
      return gewaehlt.filePath();
    }
  }
  return {};
}

}  // namespace pagora
