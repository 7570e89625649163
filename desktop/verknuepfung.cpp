// The desktop association of containers and projects: MIME package, desktop entry, mimeapps.list.
#include "verknuepfung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

#include "desktop_namen.h"

namespace pagora {

namespace {

// Section headers are matched against whole trimmed lines, exactly and case-sensitively.
const QString kStandardAnwendungen = QStringLiteral("[Default Applications]");
const QString kHinzugefuegt = QStringLiteral("[Added Associations]");
const QString kEintragKopf = QStringLiteral("[Desktop Entry]");
// Marks a desktop entry this writer wrote, so that it may later be removed again.
const QString kUnsereMarke = QStringLiteral("X-Pagora-Association");

// Returns nullopt when the file cannot be opened, which differs from an empty file; Lage relies on
// this to tell a missing entry from an empty one.
std::optional<QByteArray> lesen(const QString& pfad) {
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// QSaveFile replaces the target only on commit, so a short write or a failed commit leaves the old
// file as it was. The parent folder is created first.
bool schreiben(const QString& pfad, const QByteArray& inhalt) {
  if (!QDir().mkpath(QFileInfo(pfad).absolutePath())) return false;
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
  // drin is true while the lines lie in the wanted section; any other header ends it, and a
  // repeated header of the same name reopens it. The first matching key wins, and gleich > 0
  // excludes lines that begin with '='.
  bool drin = false;
  for (const QByteArray& roh : datei.split('\n')) {
    const QString zeile = QString::fromUtf8(roh).trimmed();
    if (zeile.startsWith(QLatin1Char('['))) {
      drin = zeile == abschnitt;
      continue;
    }
    if (!drin) continue;
    const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
    // For example, "  text/x = a.desktop;b.desktop; " yields "a.desktop;b.desktop;".
    if (gleich > 0 && zeile.left(gleich).trimmed() == schluessel) {
      return zeile.mid(gleich + 1).trimmed();
    }
  }
  return std::nullopt;
}

// Blank parts are dropped: "a.desktop; ;b.desktop;" gives [a.desktop, b.desktop]. A missing value
// gives an empty list.
QStringList liste(const std::optional<QString>& wert) {
  QStringList teile;
  if (!wert) return teile;
  for (const QString& t : wert->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (!t.trimmed().isEmpty()) teile << t.trimmed();
  }
  return teile;
}

// `datei` with `schluessel=wert` in `abschnitt`: an existing entry replaced, a missing one added
// at the section's start, a missing section appended. Every other line stays as it was.
QByteArray eintragSetzen(const QByteArray& datei, const QString& abschnitt,
                         const QString& schluessel, const QString& wert) {
  // The empty piece after the final newline is dropped, so the result ends with exactly one
  // newline and does not gain blank lines on each rewrite.
  QStringList zeilen = QString::fromUtf8(datei).split(QLatin1Char('\n'));
  if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
  const QString neu = schluessel + QLatin1Char('=') + wert;
  qsizetype kopf = -1;
  for (qsizetype i = 0; i < zeilen.size(); ++i) {
    const QString z = zeilen[i].trimmed();
    if (z.startsWith(QLatin1Char('['))) {
      // Only the first occurrence of the section is searched, and keys are matched only after its
      // header. The next header ends the search.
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
    // A missing key is inserted directly below the section header.
    zeilen.insert(kopf + 1, neu);
  } else {
    // A blank line separates the appended section, unless the file is empty or already ends with a
    // blank line.
    if (!zeilen.isEmpty() && !zeilen.last().trimmed().isEmpty()) zeilen.append(QString());
    zeilen.append(abschnitt);
    zeilen.append(neu);
  }
  return (zeilen.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// '&' is replaced first so the entities added afterwards are not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c".
QString xmlText(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
      .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
      .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
      .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// A relative path is resolved against the current working directory; links are not resolved here.
QString vollerPfad(const QString& programm) {
  return QFileInfo(programm.trimmed()).absoluteFilePath().trimmed();
}

// Two program paths name the same file (links resolved where the files exist).
bool gleichesProgramm(const QString& a, const QString& b) {
  // canonicalFilePath is empty for a file that does not exist; the comparison then falls back to
  // the absolute paths.
  if (a.isEmpty() || b.isEmpty()) return false;
  const QString ka = QFileInfo(a).canonicalFilePath();
  const QString kb = QFileInfo(b).canonicalFilePath();
  if (!ka.isEmpty() && !kb.isEmpty()) return ka == kb;
  return vollerPfad(a) == vollerPfad(b);
}

// The result is compared byte for byte with the user's package in paketSteht, so any change to
// this text makes existing packages count as outdated and get rewritten. The multi-argument arg
// substitutes all placeholders in a single pass, so a '%' inside a value is not substituted again.
QByteArray mimePaket(const ArtNamen& n, const QString& beschreibung) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <icon name=\"%3\"/>\n"
             "    <glob pattern=\"%4\"/>\n"
             "    <magic><match type=\"string\" value=\"%5\" offset=\"0\"/></magic>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(n.mimeTyp, xmlText(beschreibung), n.mimeIcon, xmlText(n.glob), xmlText(n.magie))
      .toUtf8();
}

// befehl arrives already escaped by desktopBefehl. The marker key lets benutzerEintragIstUnserer
// recognise this entry later.
QByteArray desktopEintrag(const ArtNamen& n, const QString& befehl) {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=%1\n"
             "Exec=%2\n"
             "Icon=%3\n"
             "Terminal=false\n"
             "Categories=%4\n"
             "MimeType=%5;\n"
             "%6=true\n")
      .arg(n.programmName, befehl, n.programmIcon, n.kategorien, n.mimeTyp, kUnsereMarke)
      .toUtf8();
}

// Files of earlier forms of the association that now stand in the way (a competing type for
// the same pattern, an entry under another name).
QStringList alteDateien(DateiArt art) {
  // These paths are relative to the user's data folder.
  if (art == DateiArt::Container) return {QStringLiteral("mime/packages/pagorun.xml")};
  return {QStringLiteral("applications/pagora-project.desktop")};
}

// A type counts as installed if its compiled file exists (mime/application/x-foo.xml for
// "application/x-foo") or if any package contains type="…". The closing quote keeps "x-a" from
// matching "x-ab".
bool mimeInstalliert(const QString& typ, const QStringList& systemOrdner) {
  const QByteArray deklaration = QByteArrayLiteral("type=\"") + typ.toUtf8() + '"';
  for (const QString& ordner : systemOrdner) {
    const QDir mime(QDir(ordner).filePath(QStringLiteral("mime")));
    if (QFileInfo::exists(mime.filePath(typ + QStringLiteral(".xml")))) return true;
    const QDir pakete(mime.filePath(QStringLiteral("packages")));
    for (const QString& name : pakete.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
      if (lesen(pakete.filePath(name)).value_or(QByteArray()).contains(deklaration)) return true;
    }
  }
  return false;
}

// A desktop entry of the id `id` exists where the desktop looks for them ("a-b.desktop" may also
// stand as "a/b.desktop").
bool eintragDa(const QString& id, const VerknuepfungsOrte& orte) {
  // The user's folder is searched before the system folders.
  QStringList ordner{orte.datenOrdner};
  ordner += orte.systemDatenOrdner;
  QStringList namen{id};
  // Each dash after the first character yields one variant with that single dash turned into '/':
  // "a-b-c.desktop" adds "a/b-c.desktop" and "a-b/c.desktop".
  for (qsizetype i = id.indexOf(QLatin1Char('-')); i > 0; i = id.indexOf(QLatin1Char('-'), i + 1)) {
    namen << id.left(i) + QLatin1Char('/') + id.mid(i + 1);
  }
  for (const QString& o : ordner) {
    for (const QString& n : namen) {
      if (QFileInfo::exists(QDir(o).filePath(QStringLiteral("applications/") + n))) return true;
    }
  }
  return false;
}

// The default the reader chose for `typ`: in the user's lists in the desktop's order, the first
// list that names defaults for the type decides; of its entries the first that is installed.
// Empty when no list names one, or none of its entries exists any more.
QString gewaehlterStandard(const QString& typ, const VerknuepfungsOrte& orte) {
  QStringList listen;
  // The desktop-specific lists come first, in XDG_CURRENT_DESKTOP order. After them come
  // mimeapps.list in the config folder, then the one under applications/.
  for (const QString& d : orte.desktopNamen) {
    if (!d.isEmpty()) listen << QDir(orte.configOrdner).filePath(d + QStringLiteral("-mimeapps.list"));
  }
  listen << QDir(orte.configOrdner).filePath(QStringLiteral("mimeapps.list"))
         << QDir(orte.datenOrdner).filePath(QStringLiteral("applications/mimeapps.list"));
  for (const QString& pfad : listen) {
    const std::optional<QByteArray> inhalt = lesen(pfad);
    if (!inhalt) continue;
    const QStringList ids = liste(wertIn(*inhalt, kStandardAnwendungen, typ));
    if (ids.isEmpty()) continue;
    for (const QString& id : ids) {
      if (eintragDa(id, orte)) return id;
    }
    // A list that names defaults, none of which still exists, ends the search with an empty
    // result; later lists are not consulted.
    return {};
  }
  return {};
}

// Everything the check and the writer need to know about what is there now.
struct Lage {
  // Points into the static objects of namenVon, so it stays valid for the whole lifetime of the
  // Lage.
  const ArtNamen* namen = nullptr;
  QString befehl;
  QString programm;
  QByteArray paket;
  bool typInstalliert = false;
  // nullopt when the user's package cannot be read; benutzerEintrag follows the same rule.
  std::optional<QByteArray> benutzerPaket;
  std::optional<QByteArray> benutzerEintrag;
  bool installierterPasst = false;  // an installed entry of the kind's name runs this program
  // The user's mimeapps.list, or empty when it is missing.
  QByteArray mimeapps;
  QString gewaehlt;  // the default the reader chose (gewaehlterStandard)

  QString paketPfad(const VerknuepfungsOrte& o) const {
    return QDir(o.datenOrdner).filePath(QStringLiteral("mime/packages/") + namen->paketDatei);
  }
  QString eintragPfad(const VerknuepfungsOrte& o) const {
    return QDir(o.datenOrdner).filePath(QStringLiteral("applications/") + namen->desktopId);
  }
  static QString mimeappsPfad(const VerknuepfungsOrte& o) {
    return QDir(o.configOrdner).filePath(QStringLiteral("mimeapps.list"));
  }

  // A missing package (nullopt) never equals paket.
  bool paketSteht() const { return typInstalliert || benutzerPaket == paket; }
  // NoDisplay and Hidden count only when equal to "true" regardless of case. The MimeType list
  // must contain the type exactly.
  bool sichtbarMitTyp(const QByteArray& eintrag) const {
    const auto ja = [&](const QString& s) {
      return wertIn(eintrag, kEintragKopf, s).value_or(QString()).toLower() == QLatin1String("true");
    };
    return !ja(QStringLiteral("NoDisplay")) && !ja(QStringLiteral("Hidden")) &&
           liste(wertIn(eintrag, kEintragKopf, QStringLiteral("MimeType"))).contains(namen->mimeTyp);
  }
  bool benutzerEintragSteht() const {
    if (!benutzerEintrag || !sichtbarMitTyp(*benutzerEintrag)) return false;
    const auto exec = wertIn(*benutzerEintrag, kEintragKopf, QStringLiteral("Exec"));
    // A missing Exec key means the entry does not stand.
    return exec && exec->toUpper() == befehl.toUpper();
  }
  bool benutzerEintragIstUnserer() const {
    return benutzerEintrag &&
           wertIn(*benutzerEintrag, kEintragKopf, kUnsereMarke).value_or(QString()) ==
               QLatin1String("true");
  }
  // The user's entry goes when an installed one fits and ours (or a broken one) would shadow it.
  bool benutzerEintragWeg() const {
    // Only an installed entry that fits allows removal. A user entry that is not ours but works is
    // kept even then.
    return installierterPasst && benutzerEintrag &&
           (benutzerEintragIstUnserer() || !benutzerEintragSteht());
  }
  bool eintragSteht() const {
    // When an installed entry fits, the association stands unless a user entry exists that is due
    // to be removed. Otherwise the user's own entry must stand.
    if (installierterPasst) return !benutzerEintrag || !benutzerEintragWeg();
    return benutzerEintragSteht();
  }
  bool standardSteht() const {
    // Only the first default in the config folder's mimeapps.list counts; value(0) gives an empty
    // string when there is none.
    return liste(wertIn(mimeapps, kStandardAnwendungen, namen->mimeTyp)).value(0) ==
           namen->desktopId;
  }
  // The reader's default is another program's: it stays.
  bool fremderStandard() const { return !gewaehlt.isEmpty() && gewaehlt != namen->desktopId; }
};

std::optional<Lage> lageErmitteln(DateiArt art, const QString& programm,
                                  const QString& beschreibung, const VerknuepfungsOrte& orte) {
  // Without both folders nothing is checked or written.
  if (orte.datenOrdner.isEmpty() || orte.configOrdner.isEmpty()) return std::nullopt;
  Lage l;
  l.namen = &namenVon(art);
  l.programm = vollerPfad(programm);
  l.befehl = desktopBefehl(l.programm);
  // befehl is empty when the path holds a control character.
  if (l.befehl.isEmpty()) return std::nullopt;
  l.paket = mimePaket(*l.namen, beschreibung);
  l.typInstalliert = mimeInstalliert(l.namen->mimeTyp, orte.systemDatenOrdner);
  l.benutzerPaket = lesen(l.paketPfad(orte));
  l.benutzerEintrag = lesen(l.eintragPfad(orte));
  // Only the first system folder holding an entry of the name decides, whether or not it fits.
  for (const QString& ordner : orte.systemDatenOrdner) {
    const auto eintrag =
        lesen(QDir(ordner).filePath(QStringLiteral("applications/") + l.namen->desktopId));
    if (!eintrag) continue;
    const auto exec = wertIn(*eintrag, kEintragKopf, QStringLiteral("Exec"));
    l.installierterPasst = exec && l.sichtbarMitTyp(*eintrag) &&
                           gleichesProgramm(execProgramm(*exec), l.programm);
    break;  // the first installed entry of the name is the one the desktop sees
  }
  // Only the config folder's mimeapps.list is read for writing; a missing file counts as empty.
  l.mimeapps = lesen(Lage::mimeappsPfad(orte)).value_or(QByteArray());
  l.gewaehlt = gewaehlterStandard(l.namen->mimeTyp, orte);
  return l;
}

bool alteDateienDa(DateiArt art, const VerknuepfungsOrte& orte) {
  for (const QString& rel : alteDateien(art)) {
    if (QFileInfo::exists(QDir(orte.datenOrdner).filePath(rel))) return true;
  }
  return false;
}

}  // namespace

// The two sets of names are built on first use and live for the rest of the program; all callers
// share them.
const ArtNamen& namenVon(DateiArt art) {
  static const ArtNamen container{QString::fromUtf8(kContainerMimeTyp),
                                  QString::fromUtf8(kContainerGlob),
                                  QLatin1Char('*') + QString::fromUtf8(kContainerMagieKern) + QLatin1Char('*'),
                                  QString::fromUtf8(kContainerIcon),
                                  QString::fromUtf8(kViewerDesktopId),
                                  QString::fromUtf8(kViewerName),
                                  QString::fromUtf8(kViewerIcon),
                                  QString::fromUtf8(kViewerKategorien),
                                  QStringLiteral("pagora-container.xml")};
  static const ArtNamen projekt{QString::fromUtf8(kProjektMimeTyp),
                                QString::fromUtf8(kProjektGlob),
                                QString::fromUtf8(kProjektMagie),
                                QString::fromUtf8(kProjektIcon),
                                QString::fromUtf8(kEditorDesktopId),
                                QString::fromUtf8(kEditorName),
                                QString::fromUtf8(kEditorIcon),
                                QString::fromUtf8(kEditorKategorien),
                                QStringLiteral("pagora-project.xml")};
  return art == DateiArt::Container ? container : projekt;
}

// The writable data folder is left out of systemDatenOrdner, so the user's own files never count
// as installed. "ubuntu:GNOME" gives ["ubuntu", "gnome"].
VerknuepfungsOrte VerknuepfungsOrte::desBenutzers() {
  VerknuepfungsOrte o;
  o.datenOrdner = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  o.configOrdner = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    o.desktopNamen << d.trimmed().toLower();
  }
  for (const QString& ordner : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    if (ordner != o.datenOrdner) o.systemDatenOrdner << ordner;
  }
  // The tool is started without waiting. When it cannot be found, the rebuild is silently skipped.
  o.mimeDatenbankAktualisieren = [](const QString& mimeOrdner) {
    const QString werkzeug = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!werkzeug.isEmpty()) {
      QProcess::startDetached(werkzeug, {mimeOrdner});
    }
  };
  return o;
}

// Control characters are rejected before any escaping. After that, quote escapes come first and
// backslash doubling second, the reverse of the order execProgramm undoes them. For example,
// /opt/a b$/x gives `/opt/a b\$/x` and then the result `"/opt/a b\\$/x" %f`, while "50%" becomes
// "50%%".
QString desktopBefehl(const QString& programm) {
  for (const QChar c : programm) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
  }
  QString arg;
  for (const QChar c : programm) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      arg += QLatin1Char('\\');
    }
    arg += c;
  }
  arg.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  arg.replace(QLatin1String("%"), QLatin1String("%%"));
  return QLatin1Char('"') + arg + QLatin1String("\" %f");
}

QString execProgramm(const QString& exec) {
  // First the key file's escapes, then the quoting of the argument.
  QString wert;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    // Unknown escapes keep their backslash so that the quoting step below still sees them. Tracing
    // `"/opt/a b\\$/x" %f`: the key-file step turns it into `"/opt/a b\$/x" %f`, and the quoting
    // step into /opt/a b$/x.
    if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
      const QChar n = exec[++i];
      if (n == QLatin1Char('s')) wert += QLatin1Char(' ');
      else if (n == QLatin1Char('n')) wert += QLatin1Char('\n');
      else if (n == QLatin1Char('t')) wert += QLatin1Char('\t');
      else if (n == QLatin1Char('r')) wert += QLatin1Char('\r');
      else if (n == QLatin1Char('\\')) wert += QLatin1Char('\\');
      else {
        wert += c;
        wert += n;
      }
    } else {
      wert += c;
    }
  }
  wert = wert.trimmed();
  QString programm;
  if (wert.startsWith(QLatin1Char('"'))) {
    qsizetype i = 1;
    bool zu = false;
    for (; i < wert.size(); ++i) {
      const QChar c = wert[i];
      if (c == QLatin1Char('\\') && i + 1 < wert.size()) {
        programm += wert[++i];
      } else if (c == QLatin1Char('"')) {
        zu = true;
        break;
      } else {
        programm += c;
      }
    }
    // A value whose opening quote is never closed is rejected.
    if (!zu) return {};
  } else {
    // An unquoted value runs up to the first space: "pagorun %f" gives "pagorun", which is then
    // looked up on PATH.
    programm = wert.section(QLatin1Char(' '), 0, 0);
  }
  programm.replace(QLatin1String("%%"), QLatin1String("%"));
  if (programm.isEmpty()) return {};
  // findExecutable returns an empty string when the name is not found on PATH.
  if (!programm.contains(QLatin1Char('/'))) return QStandardPaths::findExecutable(programm);
  return programm;
}

bool AssoziationPruefen(DateiArt art, const QString& programm, const QString& beschreibung,
                        const VerknuepfungsOrte& orte) {
  try {
    const std::optional<Lage> l = lageErmitteln(art, programm, beschreibung, orte);
    if (!l) return false;
    // The writer is skipped only when all four conditions hold and no old files remain.
    if (l->paketSteht() && l->eintragSteht() && (l->standardSteht() || l->fremderStandard()) &&
        !alteDateienDa(art, orte)) {
      return false;
    }
    // The writer's result is ignored; true means only that writing was attempted.
    AssoziationSchreiben(art, programm, beschreibung, orte);
    return true;
  } catch (...) {
    return false;  // the association is a convenience: nothing of it may stop a program
  }
}

bool AssoziationSchreiben(DateiArt art, const QString& programm, const QString& beschreibung,
                          const VerknuepfungsOrte& orte) {
  try {
    // The situation is read again here because the writer may also be called directly.
    const std::optional<Lage> l = lageErmitteln(art, programm, beschreibung, orte);
    if (!l) return false;
    const ArtNamen& n = *l->namen;
    bool ok = true;
    bool paketGeaendert = false;
    if (!l->paketSteht()) {
      // schreiben comes before && ok, so each later step still runs after an earlier failure.
      ok = schreiben(l->paketPfad(orte), l->paket) && ok;
      // Set even when the write fails, so the database rebuild is still requested.
      paketGeaendert = true;
    }
    // Removal takes precedence; an entry due for removal is never rewritten.
    if (l->benutzerEintragWeg()) {
      ok = QFile::remove(l->eintragPfad(orte)) && ok;
    } else if (!l->eintragSteht()) {
      ok = schreiben(l->eintragPfad(orte), desktopEintrag(n, l->befehl)) && ok;
    }
    const bool standardSetzen = !l->standardSteht() && !l->fremderStandard();
    // mimeapps.list is rewritten when the default must be set or the entry is missing from the
    // added associations.
    if (standardSetzen || !liste(wertIn(l->mimeapps, kHinzugefuegt, n.mimeTyp)).contains(n.desktopId)) {
      QByteArray mimeapps = l->mimeapps;
      if (standardSetzen) {
        // Our id moves to the front and the other defaults follow it: "x.desktop;a.desktop;"
        // becomes "p.desktop;x.desktop;a.desktop;" when our id is p.desktop.
        QStringList standard = liste(wertIn(mimeapps, kStandardAnwendungen, n.mimeTyp));
        standard.removeAll(n.desktopId);
        standard.prepend(n.desktopId);
        mimeapps = eintragSetzen(mimeapps, kStandardAnwendungen, n.mimeTyp,
                                 standard.join(QLatin1Char(';')) + QLatin1Char(';'));
      }
      // This reads the possibly updated text, so both edits land in a single write.
      QStringList dazu = liste(wertIn(mimeapps, kHinzugefuegt, n.mimeTyp));
      if (!dazu.contains(n.desktopId)) {
        dazu.prepend(n.desktopId);
        mimeapps = eintragSetzen(mimeapps, kHinzugefuegt, n.mimeTyp,
                                 dazu.join(QLatin1Char(';')) + QLatin1Char(';'));
      }
      ok = schreiben(Lage::mimeappsPfad(orte), mimeapps) && ok;
    }
    // Only a removed file under mime/ triggers the database rebuild.
    for (const QString& rel : alteDateien(art)) {
      const QString pfad = QDir(orte.datenOrdner).filePath(rel);
      if (!QFileInfo::exists(pfad)) continue;
      ok = QFile::remove(pfad) && ok;
      paketGeaendert = paketGeaendert || rel.startsWith(QLatin1String("mime/"));
    }
    // The rebuild runs once, after every file has been handled, and only when a callback was
    // given.
    if (paketGeaendert && orte.mimeDatenbankAktualisieren) {
      orte.mimeDatenbankAktualisieren(QDir(orte.datenOrdner).filePath(QStringLiteral("mime")));
    }
    return ok;
  } catch (...) {
    return false;
  }
}

}  // namespace pagora
