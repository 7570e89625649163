// The .pgj association: a MIME package, a desktop entry and the default application, each
// written only when it differs from what is there.
#include "zuordnung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pagora {

namespace {

// The desktop entry's file name, used both for the file in applications/ and as the default
// application in mimeapps.list, so the two always agree.
constexpr const char* kDesktopName = "pagora-project.desktop";

// Escapes the characters that would break XML character data in the MIME package's comment. '&'
// goes first so that the entities added for '<' and '>' are not escaped again. Example: "A<B"
// becomes "A&lt;B".
QString xmlText(QString text) {
  return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

// A program path as the Exec key of a desktop entry wants it: quoted when it holds anything
// that would split or escape it.
QString execPfad(const QString& programm) {
  static const QString besondere = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quoten = false;
  // One special character anywhere in the path is enough to quote the whole path.
  for (QChar c : programm) quoten = quoten || besondere.contains(c);
  if (!quoten) return programm;
  QString q = programm;
  // Inside double quotes the Exec key still gives backslash, quote, backtick and dollar a meaning,
  // so each gets a backslash. Backslash goes first so the added ones are not doubled. Example:
  // /opt/my app/pagora becomes "/opt/my app/pagora".
  q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'`', QStringLiteral("\\`")).replace(u'$', QStringLiteral("\\$"));
  return u'"' + q + u'"';
}

QByteArray lesen(const QString& pfad) {
  QFile f(pfad);
  // A missing or unreadable file reads as empty, which mimeAppsMit treats like a file without the
  // group.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Writes `inhalt` to `pfad` unless it is there already; true when the file was written.
bool schreibenWennAnders(const QString& pfad, const QByteArray& inhalt) {
  // Comparing first leaves an unchanged file untouched and lets the return value report only a
  // real change.
  if (QFile::exists(pfad) && lesen(pfad) == inhalt) return false;
  if (!QDir().mkpath(QFileInfo(pfad).absolutePath())) return false;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // keeps the old content.
  QSaveFile f(pfad);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(inhalt);
  return f.commit();
}

// mimeapps.list with the default application of project files set; other lines stay.
QByteArray mimeAppsMit(const QByteArray& alt) {
  const QByteArray schluessel = QByteArray(kProjektMimeTyp) + '=';
  const QByteArray zeile = schluessel + kDesktopName;
  QList<QByteArray> zeilen = alt.split('\n');
  // split leaves an empty last element after a trailing line feed. Dropping it stops join from
  // adding a blank line on each run, so a second run yields the same bytes and nothing is written.
  if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
  qsizetype gruppe = -1;
  for (qsizetype i = 0; i < zeilen.size(); ++i) {
    // trimmed() lets the header match despite surrounding spaces; only the first group with this
    // header is used.
    if (zeilen[i].trimmed() == "[Default Applications]") { gruppe = i; break; }
  }
  if (gruppe < 0) {
    zeilen.append("[Default Applications]");
    zeilen.append(zeile);
  } else {
    qsizetype i = gruppe + 1;
    bool gesetzt = false;
    // The group ends at the next line that opens a section, or at the end of the file.
    for (; i < zeilen.size() && !zeilen[i].trimmed().startsWith('['); ++i) {
      // Every line of the group that sets the project type is rewritten, so duplicates all end up
      // naming this entry.
      if (zeilen[i].trimmed().startsWith(schluessel)) {
        zeilen[i] = zeile;
        gesetzt = true;
      }
    }
    // When no line sets the type, the new line goes directly below the group header.
    if (!gesetzt) zeilen.insert(gruppe + 1, zeile);
  }
  return zeilen.join('\n') + '\n';
}

}  // namespace

Zuordnung zuordnungFuer(const QString& programm, const QString& typName) {
  Zuordnung z;
  z.mimePaket = QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                    "  <mime-type type=\"%1\">\n"
                    "    <comment>%2</comment>\n"
                    "    <icon name=\"application-x-pagora-project\"/>\n"
                    "    <glob pattern=\"*.pgj\"/>\n"
                    "    <magic><match type=\"string\" value=\"*PGJ*\" offset=\"0\"/></magic>\n"
                    "  </mime-type>\n"
                    "</mime-info>\n")
                    .arg(QLatin1String(kProjektMimeTyp), xmlText(typName));
  z.desktopEintrag = QStringLiteral(
                         "[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Pagora\n"
                         "Comment=%1\n"
                         "Exec=%2 %f\n"
                         "Icon=pagora\n"
                         "MimeType=%3;\n"
                         "NoDisplay=true\n"
                         "Terminal=false\n")
                         .arg(typName, execPfad(programm), QLatin1String(kProjektMimeTyp));
  return z;
}

bool zuordnungSchreiben(const QString& datenOrdner, const QString& konfigOrdner, const Zuordnung& z) {
  if (datenOrdner.isEmpty() || konfigOrdner.isEmpty()) return false;
  // Only this write's result is returned; the desktop entry and mimeapps.list writes are done but
  // their outcome is not reported.
  const bool mimeNeu = schreibenWennAnders(datenOrdner + QStringLiteral("/mime/packages/pagora-project.xml"),
                                           z.mimePaket.toUtf8());
  schreibenWennAnders(datenOrdner + QStringLiteral("/applications/") + QLatin1String(kDesktopName),
                      z.desktopEintrag.toUtf8());
  const QString mimeApps = konfigOrdner + QStringLiteral("/mimeapps.list");
  schreibenWennAnders(mimeApps, mimeAppsMit(lesen(mimeApps)));
  return mimeNeu;
}

}  // namespace pagora
