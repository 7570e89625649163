// The desktop's message boxes, file dialogs, address opening and program start.
#include "editor_dienste.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <memory>

#include <sys/types.h>

namespace pagora {

namespace {

// The file list's column of modification dates.
constexpr int kDatumSpalte = 3;

// Shows the file dialog's dates in the format of QLocale(), which follows the editor's language;
// the file system model itself always uses the system's locale.
class DatumProxy : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kDatumSpalte) {
      if (const auto* dateien = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        const QDateTime zeit = dateien->lastModified(mapToSource(index));
        if (zeit.isValid()) return QLocale().toString(zeit, QLocale::ShortFormat);
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Whether process `pid` still runs `programm` (its first or, for a script, second argument),
// so that a number the system has given to another program since is left alone.
bool laeuftNoch(qint64 pid, const QString& programm) {
  QFile befehl(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!befehl.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> teile = befehl.readAll().split('\0');
  QFile stand(QStringLiteral("/proc/%1/stat").arg(pid));
  if (stand.open(QIODevice::ReadOnly) && stand.readAll().contains(") Z ")) return false;
  const QByteArray gesucht = QFile::encodeName(programm);
  for (int i = 0; i < teile.size() && i < 2; ++i) {
    if (teile[i] == gesucht) return true;
  }
  return false;
}

}  // namespace

bool hilfeNeuStarten(qint64& pid, const QString& programm, const QStringList& argumente) {
  if (pid > 0 && laeuftNoch(pid, programm)) {
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    // The old window goes before the new one comes; a viewer that does not end is left.
    for (int i = 0; i < 50 && laeuftNoch(pid, programm); ++i) QThread::msleep(20);
  }
  qint64 neu = 0;
  const bool gestartet = QProcess::startDetached(programm, argumente, QString(), &neu);
  pid = gestartet ? neu : 0;
  return gestartet;
}

void dateiDialogEinrichten(QFileDialog& fd, const DateiDialog& dialog) {
  fd.setWindowTitle(dialog.titel);
  fd.setNameFilter(dialog.filter);
  fd.setOption(QFileDialog::ReadOnly, false);
  fd.setProxyModel(new DatumProxy(&fd));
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
}

EditorDienste desktopDienste() {
  EditorDienste d;
  d.meldung = [](QWidget* eltern, const EditorMeldungsBox& box) {
    QMessageBox mb(box.symbol, box.titel, box.text, box.knoepfe, eltern);
    mb.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(mb.exec());
  };
  d.dateiWaehlen = [](QWidget* eltern, const DateiDialog& dialog) {
    QFileDialog fd(eltern);
    dateiDialogEinrichten(fd, dialog);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return QString();
    return fd.selectedFiles().constFirst();
  };
  d.oeffnen = [](const QUrl& adresse) { return QDesktopServices::openUrl(adresse); };
  d.starten = [](const QString& programm, const QStringList& argumente) {
    return QProcess::startDetached(programm, argumente);
  };
  auto hilfe = std::make_shared<qint64>(0);
  d.hilfeStarten = [hilfe](const QString& programm, const QStringList& argumente) {
    return hilfeNeuStarten(*hilfe, programm, argumente);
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
