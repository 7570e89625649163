// The ".pgx" association in the freedesktop form: MIME package, desktop file, mimeapps.list.
#include "verknuepfung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace pagora {

namespace {

// Section headers are compared with whole trimmed lines by wertIn and eintragSetzen, so the
// brackets belong to the constant.
const QString kStandardAnwendungen = QStringLiteral("[Default Applications]");
const QString kHinzugefuegt = QStringLiteral("[Added Associations]");

QString mimeTyp() { return QString::fromLatin1(kPgxMimeTyp); }
QString desktopId() { return QString::fromLatin1(kPgxDesktopId); }

QString mimePaketPfad(const VerknuepfungsOrte& o) {
  return QDir(o.datenOrdner).filePath(QStringLiteral("mime/packages/pagorun.xml"));
}
QString desktopPfad(const VerknuepfungsOrte& o, const QString& id) {
  return QDir(o.datenOrdner).filePath(QStringLiteral("applications/") + id);
}
QString mimeappsPfad(const VerknuepfungsOrte& o) {
  return QDir(o.configOrdner).filePath(QStringLiteral("mimeapps.list"));
}

// These are the exact bytes AssoziationPruefen compares the package file with, so any change here
// makes every existing package count as different and be rewritten once.
QByteArray mimePaket() {
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-pagorun\">\n"
      "    <comment>Pagorun</comment>\n"
      "    <generic-icon name=\"x-office-document\"/>\n"
      "    <glob pattern=\"*.pgx\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

// befehl must already be escaped by desktopBefehl; NoDisplay keeps the entry out of menus while it
// still serves as a handler for the type.
QByteArray desktopDatei(const QString& befehl) {
  return QByteArrayLiteral("[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Pagorun\n"
                           "Exec=") +
         befehl.toUtf8() +
         QByteArrayLiteral("\n"
                           "MimeType=application/x-pagorun;\n"
                           "NoDisplay=true\n"
                           "Terminal=false\n");
}

// nullopt only when the file cannot be opened; an existing empty file gives an empty array, which
// callers treat as present.
std::optional<QByteArray> lesen(const QString& pfad) {
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

bool schreiben(const QString& pfad, const QByteArray& inhalt) {
  // The parent folder is created first, e.g. applications/ in a fresh data folder.
  if (!QDir().mkpath(QFileInfo(pfad).absolutePath())) return false;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
  // short write leaves the old file unchanged.
  QSaveFile f(pfad);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(inhalt) != inhalt.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

// The value of `schluessel` in the section `abschnitt` of a desktop-style key file.
std::optional<QString> wertIn(const QByteArray& datei, const QString& abschnitt,
                              const QString& schluessel) {
  // drin follows the last header seen, so a repeated section with the same header is searched too,
  // and the first matching key wins.
  bool drin = false;
  for (const QByteArray& roh : datei.split('\n')) {
    const QString zeile = QString::fromUtf8(roh).trimmed();
    if (zeile.startsWith(QLatin1Char('['))) {
      drin = zeile == abschnitt;
      continue;
    }
    if (!drin) continue;
    const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
    // gleich > 0 skips lines without "=" and lines starting with it; e.g. "application/x-pagorun =
    // pagorun.desktop;" yields "pagorun.desktop;".
    if (gleich > 0 && zeile.left(gleich).trimmed() == schluessel) {
      return zeile.mid(gleich + 1).trimmed();
    }
  }
  return std::nullopt;
}

// `datei` with `schluessel=wert` in `abschnitt`: an existing entry replaced, a missing one added
// at the section's start, a missing section appended. Every other line stays as it was.
QByteArray eintragSetzen(const QByteArray& datei, const QString& abschnitt,
                         const QString& schluessel, const QString& wert) {
  QStringList zeilen = QString::fromUtf8(datei).split(QLatin1Char('\n'));
  // A final newline leaves an empty last element; dropping it and appending one "\n" on output
  // keeps the file from gaining blank lines at its end on each call.
  if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
  const QString neu = schluessel + QLatin1Char('=') + wert;
  qsizetype kopf = -1;
  for (qsizetype i = 0; i < zeilen.size(); ++i) {
    const QString z = zeilen[i].trimmed();
    if (z.startsWith(QLatin1Char('['))) {
      // Only the first section with the header is searched: the next header ends the scan, and a
      // missing key is inserted right under that first header.
      if (kopf >= 0) break;
      if (z == abschnitt) kopf = i;
      continue;
    }
    const qsizetype gleich = z.indexOf(QLatin1Char('='));
    if (kopf >= 0 && gleich > 0 && z.left(gleich).trimmed() == schluessel) {
      zeilen[i] = neu;
      return (zeilen.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    }
  }
  if (kopf >= 0) {
    // E.g. "[S]\nx=y\n" with k and v becomes "[S]\nk=v\nx=y\n".
    zeilen.insert(kopf + 1, neu);
  } else {
    // A blank line separates the new section from non-blank content; an empty file gets the header
    // as its first line.
    if (!zeilen.isEmpty() && !zeilen.last().trimmed().isEmpty()) zeilen.append(QString());
    zeilen.append(abschnitt);
    zeilen.append(neu);
  }
  return (zeilen.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QString vollerPfad(const QString& programm) {
  // A relative path is made absolute against the current directory, so the Exec line names the
  // same file wherever the desktop starts it from.
  return QFileInfo(programm.trimmed()).absoluteFilePath().trimmed();
}

}  // namespace

VerknuepfungsOrte VerknuepfungsOrte::desBenutzers() {
  VerknuepfungsOrte o;
  o.datenOrdner = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  o.configOrdner = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Started detached and not waited for; when update-mime-database is not found on PATH nothing is
  // rebuilt and nothing is reported.
  o.mimeDatenbankAktualisieren = [](const QString& mimeOrdner) {
    const QString werkzeug = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!werkzeug.isEmpty()) {
      QProcess::startDetached(werkzeug, {mimeOrdner});
    }
  };
  return o;
}

QString desktopBefehl(const QString& programm) {
  // A line break would end the Exec line in the key file, so such a path yields the empty command
  // that both callers reject.
  if (programm.contains(QLatin1Char('\n')) || programm.contains(QLatin1Char('\r'))) return {};
  // Inside the quotes of an Exec argument '"', '`', '$' and '\' take a backslash; the key file
  // then doubles every backslash, and "%" stands as "%%".
  QString arg;
  for (const QChar c : programm) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      arg += QLatin1Char('\\');
    }
    arg += c;
  }
  // E.g. /opt/a$b becomes /opt/a\$b in the loop and /opt/a\\$b here.
  arg.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  // E.g. a%b becomes a%%b, which the desktop reads back as a literal "%".
  arg.replace(QLatin1String("%"), QLatin1String("%%"));
  return QLatin1Char('"') + arg + QLatin1String("\" %f");
}

bool AssoziationPruefen(const QString& programm, const VerknuepfungsOrte& orte) {
  try {
    if (orte.datenOrdner.isEmpty() || orte.configOrdner.isEmpty()) return false;
    const QString befehl = desktopBefehl(vollerPfad(programm));
    if (befehl.isEmpty()) return false;
    const auto steht = [&] {
      // A missing package gives nullopt, which differs from any bytes; any edit to the file also
      // counts as not standing.
      if (lesen(mimePaketPfad(orte)) != mimePaket()) return false;
      const std::optional<QByteArray> liste = lesen(mimeappsPfad(orte));
      if (!liste) return false;
      const std::optional<QString> wert = wertIn(*liste, kStandardAnwendungen, mimeTyp());
      if (!wert) return false;
      // E.g. "pagorun.desktop;other.desktop;" gives "pagorun.desktop"; only the first listed id is
      // checked.
      const QString id = wert->split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0).trimmed();
      // An id with "/" counts as not standing, so only a file directly in applications/ is read.
      if (id.isEmpty() || id.contains(QLatin1Char('/'))) return false;
      const std::optional<QByteArray> desktop = lesen(desktopPfad(orte, id));
      if (!desktop) return false;
      const std::optional<QString> exec =
          wertIn(*desktop, QStringLiteral("[Desktop Entry]"), QStringLiteral("Exec"));
      return exec && exec->trimmed().toUpper() == befehl.toUpper();
    };
    // false when everything stands and nothing is written; otherwise true even if writing failed,
    // since the result of AssoziationSchreiben is dropped.
    if (steht()) return false;
    AssoziationSchreiben(programm, orte);
    return true;
  } catch (...) {
    return false;  // the association is a convenience: nothing of it may stop the viewer
  }
}

bool AssoziationSchreiben(const QString& programm, const VerknuepfungsOrte& orte) {
  try {
    const QString befehl = desktopBefehl(vollerPfad(programm));
    if (befehl.isEmpty() || orte.datenOrdner.isEmpty() || orte.configOrdner.isEmpty()) {
      return false;
    }
    bool ok = schreiben(mimePaketPfad(orte), mimePaket());
    // ok stands right of &&, so each later file is still written after an earlier write failed.
    ok = schreiben(desktopPfad(orte, desktopId()), desktopDatei(befehl)) && ok;
    // A missing mimeapps.list starts empty and is created by the write below.
    QByteArray liste = lesen(mimeappsPfad(orte)).value_or(QByteArray());
    liste = eintragSetzen(liste, kStandardAnwendungen, mimeTyp(), desktopId() + QLatin1Char(';'));
    const std::optional<QString> dazu = wertIn(liste, kHinzugefuegt, mimeTyp());
    // E.g. an existing "other.desktop;" becomes "pagorun.desktop;other.desktop;", keeping the
    // other handlers listed.
    if (!dazu || !dazu->split(QLatin1Char(';')).contains(desktopId())) {
      liste = eintragSetzen(liste, kHinzugefuegt, mimeTyp(),
                            desktopId() + QLatin1Char(';') + dazu.value_or(QString()));
    }
    ok = schreiben(mimeappsPfad(orte), liste) && ok;
    // The rebuild runs even when a write failed.
    if (orte.mimeDatenbankAktualisieren) {
      orte.mimeDatenbankAktualisieren(QDir(orte.datenOrdner).filePath(QStringLiteral("mime")));
    }
    return ok;
  } catch (...) {
    return false;
  }
}

}  // namespace pagora
