// The association of both file kinds against prepared XDG folders: written when missing or
// different, pointing at an installed entry instead of shadowing it, silent when it cannot write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "desktop_namen.h"
#include "test_util.h"
#include "verknuepfung.h"

namespace pagora {
namespace {

// Reads the whole file at `p`; a file that cannot be opened reads as empty, so a check on a
// missing file fails on its content instead of stopping the test.
QByteArray lesen(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `inhalt` to `p`, creating the parent folders first so a test can place a file deep in the
// prepared XDG tree. The ASSERT_TRUE only returns from this helper; the calling test records the
// failure and goes on.
void schreiben(const QString& p, const QByteArray& inhalt) {
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(inhalt);
}

// Path of a file under PAGORA_DESKTOP_INSTALL_DIR, the same package and entries the build hands to
// an install.
QString installiert(const char* name) {
  return QDir(QStringLiteral(PAGORA_DESKTOP_INSTALL_DIR)).filePath(QString::fromUtf8(name));
}

// Each test gets its own temporary root holding a data folder, a config folder and one system data
// folder. The MIME database update is recorded in `aktualisiert` instead of run, so a test can see
// how often it would run and for which folder.
class Verknuepfung : public ::testing::Test {
 public:
  void SetUp() override {
    wurzel = QString::fromStdString(dir.path().string());
    orte.datenOrdner = wurzel + QStringLiteral("/data");
    orte.configOrdner = wurzel + QStringLiteral("/config");
    orte.systemDatenOrdner = {wurzel + QStringLiteral("/system")};
    orte.mimeDatenbankAktualisieren = [this](const QString& o) { aktualisiert << o; };
    // The viewer program is a small shell script made executable for its owner, so the association
    // points at a real program file.
    programm = wurzel + QStringLiteral("/lib/pagora/pagorun");
    schreiben(programm, "#!/bin/sh\n");
    QFile::setPermissions(programm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString daten(const QString& rel) const { return QDir(orte.datenOrdner).filePath(rel); }
  QString system(const QString& rel) const { return QDir(orte.systemDatenOrdner[0]).filePath(rel); }
  // The per-user list of default applications, which tests pre-seed and read back.
  QString liste() const { return QDir(orte.configOrdner).filePath(QStringLiteral("mimeapps.list")); }

  // What `cmake --install` puts into share/: the configured package and entries, with the
  // viewer's Exec pointing at `exec`.
  void installieren(const QString& exec) {
    // Copies the configured package into the system folder, as an install would, so the type
    // counts as installed.
    schreiben(system(QStringLiteral("mime/packages/pagora.xml")), lesen(installiert("pagora.xml")));
    QByteArray eintrag = lesen(installiert(kViewerDesktopId));
    // The installed entry must carry the plain command; if it does not, the ASSERT leaves
    // installieren early, so the replace below always finds its text.
    ASSERT_TRUE(eintrag.contains("Exec=pagorun %f\n"));
    // For example "/usr/bin/no-such-pagorun" turns the line into "Exec=/usr/bin/no-such-pagorun
    // %f", unquoted, unlike the entries the user's own association writes.
    eintrag.replace("Exec=pagorun %f", "Exec=" + exec.toUtf8() + " %f");
    schreiben(system(QStringLiteral("applications/") + QString::fromUtf8(kViewerDesktopId)), eintrag);
    schreiben(system(QStringLiteral("applications/") + QString::fromUtf8(kEditorDesktopId)),
              lesen(installiert(kEditorDesktopId)));
  }

  test::TempDir dir;
  QString wurzel;
  VerknuepfungsOrte orte;
  QStringList aktualisiert;
  QString programm;
};

// With no installed package, the first check writes the type package, the entry and the list, and
// returns true; the next checks return false until something differs.
TEST_F(Verknuepfung, WithoutInstallationWritesAllThreeOnceAndVisible) {
  schreiben(liste(), "[Default Applications]\ntext/plain=editor.desktop\n");
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));
  // Exactly one database update, and only of the user's mime folder.
  EXPECT_EQ(aktualisiert, QStringList{daten(QStringLiteral("mime"))});
  const QByteArray paket = lesen(daten(QStringLiteral("mime/packages/pagora-container.xml")));
  EXPECT_TRUE(paket.contains("<mime-type type=\"application/x-pagora-container\">")) << paket.constData();
  EXPECT_TRUE(paket.contains("<glob pattern=\"*.pgx\"/>"));
  EXPECT_TRUE(paket.contains("<comment>Pagorun</comment>"));
  // The installed package and the user's declare the same magic.
  EXPECT_TRUE(lesen(installiert("pagora.xml")).contains("value=\"" + namenVon(DateiArt::Container).magie.toLatin1() + "\""));
  EXPECT_TRUE(paket.contains("value=\"" + namenVon(DateiArt::Container).magie.toLatin1() + "\""));
  const QByteArray eintrag = lesen(daten(QStringLiteral("applications/pagorun.desktop")));
  EXPECT_TRUE(eintrag.contains("\nExec=\"" + programm.toUtf8() + "\" %f\n")) << eintrag.constData();
  EXPECT_TRUE(eintrag.contains("\nMimeType=application/x-pagora-container;\n"));
  EXPECT_FALSE(eintrag.contains("NoDisplay"));
  // The new default goes before the existing text/plain line, and an Added Associations section
  // follows after a blank line.
  EXPECT_EQ(lesen(liste()),
            "[Default Applications]\n"
            "application/x-pagora-container=pagorun.desktop;\n"
            "text/plain=editor.desktop\n"
            "\n"
            "[Added Associations]\n"
            "application/x-pagora-container=pagorun.desktop;\n");

  aktualisiert.clear();
  // An unchanged setup returns false and starts no database update, so the check costs little at
  // every start.
  EXPECT_FALSE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));
  EXPECT_TRUE(aktualisiert.isEmpty());
  // A command that differs only in letter case is left alone.
  QByteArray anders = eintrag;
  // Upper-cases the program path inside the entry; the check below still returns false, so the
  // command is compared without regard to letter case.
  anders.replace(programm.toUtf8(), programm.toUpper().toUtf8());
  schreiben(daten(QStringLiteral("applications/pagorun.desktop")), anders);
  EXPECT_FALSE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));
  // Another copy of the viewer takes the association over.
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, wurzel + QStringLiteral("/other/pagorun"),
                                 QStringLiteral("Pagorun"), orte));
  // A different path is a different program, so the entry is rewritten to point at it.
  EXPECT_TRUE(lesen(daten(QStringLiteral("applications/pagorun.desktop"))).contains("/other/pagorun\" %f"));
}

// When an installed entry already runs this program, the user's leftover entry and old package are
// removed instead of shadowing the installed ones.
TEST_F(Verknuepfung, InstalledEntryIsPointedAtNotShadowed) {
  installieren(programm);
  // What the viewer wrote before: its own type for *.pgx and a hidden entry of the same name.
  schreiben(daten(QStringLiteral("mime/packages/pagorun.xml")),
            "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
            "<mime-type type=\"application/x-pagorun\"><glob pattern=\"*.pgx\"/></mime-type></mime-info>\n");
  schreiben(daten(QStringLiteral("applications/pagorun.desktop")),
            "[Desktop Entry]\nType=Application\nName=Pagorun\nExec=\"" + programm.toUtf8() +
                "\" %f\nMimeType=application/x-pagorun;\nNoDisplay=true\n");
  schreiben(liste(), "[Default Applications]\napplication/x-pagorun=pagorun.desktop;\n");

  // True because the three leftovers must go and the list must change; the user's own package is
  // not written, since the type is installed.
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));
  EXPECT_FALSE(QFileInfo::exists(daten(QStringLiteral("applications/pagorun.desktop"))));
  EXPECT_FALSE(QFileInfo::exists(daten(QStringLiteral("mime/packages/pagorun.xml"))));
  EXPECT_FALSE(QFileInfo::exists(daten(QStringLiteral("mime/packages/pagora-container.xml"))));
  // The default now names the new type and the installed entry's id.
  EXPECT_TRUE(lesen(liste()).contains("\napplication/x-pagora-container=pagorun.desktop;\n"));
  EXPECT_FALSE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));

  // The desktop's own view of it: the installed type for a container file, the installed entry
  // as its default.
  const QString werkzeug = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
  // The second half needs the real tool; without it the test is skipped after the first half has
  // passed.
  if (werkzeug.isEmpty()) GTEST_SKIP() << "update-mime-database is not installed";
  // Points the XDG variables at the test folders so that QMimeDatabase looks up the databases
  // built here.
  qputenv("XDG_DATA_HOME", orte.datenOrdner.toUtf8());
  qputenv("XDG_DATA_DIRS", orte.systemDatenOrdner[0].toUtf8());
  for (const QString& o : {orte.datenOrdner, orte.systemDatenOrdner[0]}) {
    QDir().mkpath(o + QStringLiteral("/mime/packages"));
    // Builds a database in each folder; ASSERT_EQ stops the test if the tool exits non-zero.
    ASSERT_EQ(QProcess::execute(werkzeug, {o + QStringLiteral("/mime")}), 0);
  }
  const QString pgx = wurzel + QStringLiteral("/tour.pgx");
  // A *.pgx file that starts with the container's magic, followed by 400 filler bytes.
  schreiben(pgx, namenVon(DateiArt::Container).magie.toLatin1() + QByteArray(400, 'x'));
  EXPECT_EQ(QMimeDatabase().mimeTypeForFile(pgx).name(), QString::fromUtf8(kContainerMimeTyp));
  EXPECT_TRUE(QFileInfo::exists(system(QStringLiteral("applications/pagorun.desktop"))));
}

// When the installed entry runs a different program, the user gets an entry of the same name for
// this one.
TEST_F(Verknuepfung, InstalledEntryOfAnotherCopyGetsAUserEntryForThisOne) {
  installieren(QStringLiteral("/usr/bin/no-such-pagorun"));
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));
  // The type is installed: no package of the user's own.
  EXPECT_FALSE(QFileInfo::exists(daten(QStringLiteral("mime/packages/pagora-container.xml"))));
  EXPECT_TRUE(aktualisiert.isEmpty());
  const QByteArray eintrag = lesen(daten(QStringLiteral("applications/pagorun.desktop")));
  // The user entry carries its own display name rather than the caption passed in.
  EXPECT_TRUE(eintrag.contains("\nName=Pagora Viewer\n")) << eintrag.constData();
  EXPECT_TRUE(eintrag.contains("Exec=\"" + programm.toUtf8() + "\" %f"));
  EXPECT_FALSE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));

  // Once the running copy is the installed one again, our entry goes out of its way.
  installieren(programm);
  // Returns true because the now-redundant user entry has to be deleted.
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));
  EXPECT_FALSE(QFileInfo::exists(daten(QStringLiteral("applications/pagorun.desktop"))));
}

// A project association writes the editor's entry and project type and leaves the viewer's files
// untouched.
TEST_F(Verknuepfung, ProjectsGoToTheEditorAndLeaveContainersAlone) {
  // A stale entry under the project's name, which the check is expected to remove.
  schreiben(daten(QStringLiteral("applications/pagora-project.desktop")), "[Desktop Entry]\nExec=old\n");
  schreiben(liste(), "[Default Applications]\ntext/html=firefox.desktop\n"
                     "application/x-pagora-project=other.desktop\n");
  // A path with a blank, to check that Exec quotes it.
  const QString editor = wurzel + QStringLiteral("/my tools/pagora");
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Projekt, editor, QStringLiteral("Pagora-Project"), orte));
  EXPECT_FALSE(QFileInfo::exists(daten(QStringLiteral("applications/pagora-project.desktop"))));
  const QByteArray eintrag = lesen(daten(QStringLiteral("applications/pagora.desktop")));
  EXPECT_TRUE(eintrag.contains("\nExec=\"" + editor.toUtf8() + "\" %f\n")) << eintrag.constData();
  EXPECT_TRUE(eintrag.contains("\nMimeType=application/x-pagora-project;\n"));
  const QByteArray paket = lesen(daten(QStringLiteral("mime/packages/pagora-project.xml")));
  EXPECT_TRUE(paket.contains("<comment>Pagora-Project</comment>"));
  EXPECT_TRUE(paket.contains("<glob pattern=\"*.pgj\"/>"));
  EXPECT_TRUE(paket.contains("value=\"*PGJ*\""));
  // The editor goes first and the existing other.desktop stays behind it in the same line.
  EXPECT_TRUE(lesen(liste()).contains("\napplication/x-pagora-project=pagora.desktop;other.desktop;\n"));
  EXPECT_FALSE(QFileInfo::exists(daten(QStringLiteral("applications/pagorun.desktop"))));
  // A language change rewrites the type's comment.
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Projekt, editor, QStringLiteral("Pagora-Projekt"), orte));
  EXPECT_TRUE(lesen(daten(QStringLiteral("mime/packages/pagora-project.xml"))).contains("Pagora-Projekt"));
  EXPECT_FALSE(AssoziationPruefen(DateiArt::Projekt, editor, QStringLiteral("Pagora-Projekt"), orte));
}

// A default the reader set for another, existing program is kept, in each of three list places;
// the viewer is only added as a choice.
TEST_F(Verknuepfung, TheReadersDefaultForAnotherProgramStays) {
  struct Fall {
    const char* name;
    QStringList desktopNamen;
    QString liste;  // relative to the config folder, or "data:" + relative to the data folder
  };
  const Fall faelle[] = {
      {"in mimeapps.list", {}, QStringLiteral("mimeapps.list")},
      {"in the desktop's own list", {QStringLiteral("xfce")}, QStringLiteral("xfce-mimeapps.list")},
      {"in the old list of the data folder", {}, QStringLiteral("data:applications/mimeapps.list")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    test::TempDir eigener;
    const QString w = QString::fromStdString(eigener.path().string());
    // Copies the fixture's locations, including the recording update callback, and replaces the
    // folders with a fresh root for this case.
    VerknuepfungsOrte o = orte;
    o.datenOrdner = w + QStringLiteral("/data");
    o.configOrdner = w + QStringLiteral("/config");
    o.systemDatenOrdner = {w + QStringLiteral("/system")};
    // With desktop name "xfce", the desktop's own list xfce-mimeapps.list is expected to be read
    // as well.
    o.desktopNamen = f.desktopNamen;
    // The reader's choice: an installed program (in a subfolder, as some desktops keep them).
    schreiben(w + QStringLiteral("/system/applications/kde4/okular.desktop"),
              "[Desktop Entry]\nType=Application\nName=Okular\nExec=okular %f\n");
    const QString gewaehlt = f.liste.startsWith(QLatin1String("data:"))
                                 ? QDir(o.datenOrdner).filePath(f.liste.mid(5))
                                 : QDir(o.configOrdner).filePath(f.liste);
    // The first default names a missing entry and the second an existing one, so the reader's
    // choice is the existing program.
    const QByteArray wahl = "[Default Applications]\napplication/x-pagora-container=gone.desktop;kde4-okular.desktop;\n";
    schreiben(gewaehlt, wahl);
    EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), o));
    // The type and the entry are there, so the reader can pick the viewer; the default is not ours.
    EXPECT_TRUE(QFileInfo::exists(QDir(o.datenOrdner).filePath(QStringLiteral("mime/packages/pagora-container.xml"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(o.datenOrdner).filePath(QStringLiteral("applications/pagorun.desktop"))));
    // The reader's list keeps what was written at its start.
    EXPECT_TRUE(lesen(gewaehlt).startsWith(wahl));
    const QByteArray liste = lesen(QDir(o.configOrdner).filePath(QStringLiteral("mimeapps.list")));
    // No default line for the type in mimeapps.list names the viewer, while Added Associations
    // does.
    EXPECT_FALSE(liste.contains("[Default Applications]\napplication/x-pagora-container=pagorun")) << liste.constData();
    EXPECT_TRUE(liste.contains("[Added Associations]\napplication/x-pagora-container=pagorun.desktop;\n"));
    // Nothing more to do at the next start.
    EXPECT_FALSE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), o));
  }
  // A default whose program is gone is no choice: the viewer takes the type.
  schreiben(liste(), "[Default Applications]\napplication/x-pagora-container=gone.desktop;\n");
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte));
  // The viewer is put first and the missing entry stays after it.
  EXPECT_TRUE(lesen(liste()).contains("\napplication/x-pagora-container=pagorun.desktop;gone.desktop;\n"));
}

// Folders under /proc cannot be created, so every write fails.
TEST_F(Verknuepfung, UnwritableFoldersAreSilent) {
  VerknuepfungsOrte nirgends = orte;
  nirgends.datenOrdner = QStringLiteral("/proc/no/data");
  nirgends.configOrdner = QStringLiteral("/proc/no/config");
  // Writing reports failure through its return value.
  EXPECT_FALSE(AssoziationSchreiben(DateiArt::Container, programm, QStringLiteral("Pagorun"), nirgends));
  // The check still reports that work was due, and the test goes on.
  EXPECT_TRUE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), nirgends));
  // Locations with no folders at all give nothing to do.
  VerknuepfungsOrte leer;
  EXPECT_FALSE(AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), leer));
}

TEST(DesktopBefehl, QuotesAsDesktopEntriesWantAndReadsBack) {
  struct Case {
    const char* name;
    QString programm;
    QString exec;
  };
  const Case faelle[] = {
      {"plain", QStringLiteral("/opt/pagora/pagorun"), QStringLiteral("\"/opt/pagora/pagorun\" %f")},
      {"blank", QStringLiteral("/opt/my tools/pagora"), QStringLiteral("\"/opt/my tools/pagora\" %f")},
      {"dollar", QStringLiteral("/opt/a$b/pagora"), QStringLiteral("\"/opt/a\\\\$b/pagora\" %f")},
      {"backslash", QStringLiteral("/opt/a\\b/pagora"), QStringLiteral("\"/opt/a\\\\\\\\b/pagora\" %f")},
      {"percent", QStringLiteral("/opt/100%/pagora"), QStringLiteral("\"/opt/100%%/pagora\" %f")},
      {"quote", QStringLiteral("/opt/\"q\"/pagora"), QStringLiteral("\"/opt/\\\\\"q\\\\\"/pagora\" %f")},
      {"backtick", QStringLiteral("/opt/`x`/pagora"), QStringLiteral("\"/opt/\\\\`x\\\\`/pagora\" %f")},
  };
  for (const Case& c : faelle) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(desktopBefehl(c.programm), c.exec);
    // execProgramm undoes the quoting, so each path comes back unchanged.
    EXPECT_EQ(execProgramm(c.exec), c.programm);
  }
  // A path with a newline cannot go into an Exec line and gives an empty command.
  EXPECT_TRUE(desktopBefehl(QStringLiteral("/opt/a\nb")).isEmpty());
  EXPECT_FALSE(execProgramm(QStringLiteral("sh %f")).isEmpty());  // found on PATH
  // An unclosed quote yields no program.
  EXPECT_TRUE(execProgramm(QStringLiteral("\"/unclosed %f")).isEmpty());
}

}  // namespace
}  // namespace pagora
