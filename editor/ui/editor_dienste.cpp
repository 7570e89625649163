// The desktop's message boxes, file dialogs, address opening and program start.
#include "editor_dienste.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>

namespace pagora {

EditorDienste desktopDienste() {
  EditorDienste d;
  d.meldung = [](QWidget* eltern, const EditorMeldungsBox& box) {
    QMessageBox mb(box.symbol, box.titel, box.text, box.knoepfe, eltern);
    mb.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(mb.exec());
  };
  d.dateiWaehlen = [](QWidget* eltern, const DateiDialog& dialog) {
    QFileDialog fd(eltern, dialog.titel, QString(), dialog.filter);
    fd.setOption(QFileDialog::ReadOnly, false);
    if (dialog.art == DateiDialog::Art::Oeffnen) {
      fd.setAcceptMode(QFileDialog::AcceptOpen);
      fd.setFileMode(QFileDialog::ExistingFile);
    } else {
      fd.setAcceptMode(QFileDialog::AcceptSave);
      fd.setFileMode(QFileDialog::AnyFile);
      // Saving a project never asks before replacing a file.
      fd.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    if (!dialog.ordner.isEmpty()) fd.setDirectory(dialog.ordner);
    if (!dialog.vorgabe.isEmpty()) fd.selectFile(dialog.vorgabe);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return QString();
    return fd.selectedFiles().constFirst();
  };
  d.oeffnen = [](const QUrl& adresse) { return QDesktopServices::openUrl(adresse); };
  d.starten = [](const QString& programm, const QStringList& argumente) {
    return QProcess::startDetached(programm, argumente);
  };
  d.beenden = [](int exitCode) { QCoreApplication::exit(exitCode); };
  return d;
}

EditorMeldungsBox editorMeldungsBox(const EditorMeldung& meldung, int sprachIndex) {
  EditorMeldungsBox box;
  box.titel = QString::fromStdString(meldung.titel);
  box.text = QString::fromStdString(meldungText(meldung, sprachIndex));
  switch (meldung.symbol) {
    case MeldungSymbol::Information: box.symbol = QMessageBox::Information; break;
    case MeldungSymbol::Warnung: box.symbol = QMessageBox::Warning; break;
    case MeldungSymbol::Fehler: box.symbol = QMessageBox::Critical; break;
    case MeldungSymbol::Frage: box.symbol = QMessageBox::Question; break;
  }
  switch (meldung.knoepfe) {
    case MeldungKnoepfe::Ok: box.knoepfe = QMessageBox::Ok; break;
    case MeldungKnoepfe::JaNeinAbbrechen: box.knoepfe = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MeldungKnoepfe::JaNein: box.knoepfe = QMessageBox::Yes | QMessageBox::No; break;
  }
  return box;
}

QString editorQText(int nummer, int sprachIndex) {
  return QString::fromStdString(editorText(nummer, sprachIndex));
}

QString qPfad(const std::string& pfad) { return QString::fromStdString(pfad); }

std::string stdPfad(const QString& pfad) { return pfad.toStdString(); }

}  // namespace pagora
