// The ".pgx" association against prepared XDG folders: written when missing or different,
// left alone when it stands, silent when it cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "test_util.h"
#include "verknuepfung.h"

namespace pagora {
namespace {

// The data and config folders point into a fresh temp dir. The MIME database update is replaced by
// a recorder, so the tests see which folder would be rebuilt without running anything.
class Verknuepfung : public ::testing::Test {
 public:
  void SetUp() override {
    orte.datenOrdner = QString::fromStdString((dir / "data").string());
    orte.configOrdner = QString::fromStdString((dir / "config").string());
    orte.mimeDatenbankAktualisieren = [this](const QString& o) { aktualisiert << o; };
  }

  // datei resolves paths under the data folder, and liste is mimeapps.list in the config folder.
  QString datei(const QString& rel) const { return QDir(orte.datenOrdner).filePath(rel); }
  QString liste() const { return QDir(orte.configOrdner).filePath(QStringLiteral("mimeapps.list")); }
  static QByteArray lesen(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Parent folders are created first. A failing ASSERT in a void helper returns only from the
  // helper, and the calling test continues.
  static void schreiben(const QString& p, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
  }

  test::TempDir dir;
  VerknuepfungsOrte orte;
  QStringList aktualisiert;
  const QString programm = QStringLiteral("/opt/pagora/bin/pagorun");
};

// The first run returns true and writes three things: the MIME package with the *.pgx glob, a
// desktop file with a quoted Exec line, and the association in mimeapps.list, both as the default
// and under Added Associations. The existing text/plain line is kept. One database rebuild is
// asked for, on the data folder's mime subfolder.
TEST_F(Verknuepfung, FirstRunWritesSecondRunWritesNothing) {
  schreiben(liste(), "[Default Applications]\ntext/plain=editor.desktop\n");
  EXPECT_TRUE(AssoziationPruefen(programm, orte));
  EXPECT_EQ(aktualisiert, QStringList{datei(QStringLiteral("mime"))});
  EXPECT_TRUE(lesen(datei(QStringLiteral("mime/packages/pagorun.xml"))).contains("<glob pattern=\"*.pgx\"/>"));
  const QByteArray desktop = lesen(datei(QStringLiteral("applications/pagorun.desktop")));
  EXPECT_TRUE(desktop.contains("\nExec=\"/opt/pagora/bin/pagorun\" %f\n")) << desktop.constData();
  EXPECT_TRUE(desktop.contains("\nMimeType=application/x-pagorun;\n"));
  EXPECT_EQ(lesen(liste()),
            "[Default Applications]\n"
            "application/x-pagorun=pagorun.desktop;\n"
            "text/plain=editor.desktop\n"
            "\n"
            "[Added Associations]\n"
            "application/x-pagorun=pagorun.desktop;\n");

  // The modification time is taken before the second run, so any rewrite of the list would show as
  // a changed time.
  const QFileInfo vorher(liste());
  const QDateTime zeit = vorher.lastModified();
  aktualisiert.clear();
  // The second run finds everything in place: nothing is written, no database rebuilt.
  QFile::setPermissions(liste(), QFile::ReadOwner);
  EXPECT_FALSE(AssoziationPruefen(programm, orte));
  EXPECT_TRUE(aktualisiert.isEmpty());
  EXPECT_EQ(QFileInfo(liste()).lastModified(), zeit);
  // A command that differs only in letter case counts as the same.
  EXPECT_FALSE(AssoziationPruefen(QStringLiteral("/OPT/pagora/BIN/pagorun"), orte));
}

// In each case a first run makes everything complete, the disturbance breaks one piece, the next
// check must rewrite (true), and the one after must find everything in place (false). Each case
// starts from the state the previous case repaired.
TEST_F(Verknuepfung, EachMissingOrDifferentPieceLeadsToAFullRewrite) {
  struct Case {
    const char* name;
    std::function<void(Verknuepfung&)> stoeren;
  };
  const std::vector<Case> faelle = {
      {"mime package gone", [](Verknuepfung& t) { QFile::remove(t.datei(QStringLiteral("mime/packages/pagorun.xml"))); }},
      {"default taken by another program",
       [](Verknuepfung& t) {
         // A default that names another desktop file counts as a difference even though the
         // package and the desktop file are untouched.
         schreiben(t.liste(), "[Default Applications]\napplication/x-pagorun=other.desktop;\n");
       }},
      {"desktop file gone", [](Verknuepfung& t) { QFile::remove(t.datei(QStringLiteral("applications/pagorun.desktop"))); }},
      {"another copy of the viewer",
       [](Verknuepfung& t) {
         // An Exec line that points to another path forces a rewrite, unlike the case-only
         // difference in the previous test.
         schreiben(t.datei(QStringLiteral("applications/pagorun.desktop")),
                   "[Desktop Entry]\nExec=\"/old/pagorun\" %f\n");
       }},
      {"no mimeapps.list", [](Verknuepfung& t) { QFile::remove(t.liste()); }},
  };
  for (const Case& c : faelle) {
    SCOPED_TRACE(c.name);
    AssoziationPruefen(programm, orte);
    c.stoeren(*this);
    EXPECT_TRUE(AssoziationPruefen(programm, orte));
    EXPECT_FALSE(AssoziationPruefen(programm, orte));
  }
}

// With the data folder occupied by a file, the check reports true, writing fails without throwing,
// and the next check reports true again because nothing was written.
TEST_F(Verknuepfung, FailuresAreSilent) {
  // The data folder is a file: nothing can be written, nothing is thrown, and the next start
  // tries again.
  schreiben(orte.datenOrdner, "not a folder");
  EXPECT_TRUE(AssoziationPruefen(programm, orte));
  EXPECT_FALSE(AssoziationSchreiben(programm, orte));
  EXPECT_TRUE(AssoziationPruefen(programm, orte));
  // With no folders set, AssoziationPruefen returns false.
  VerknuepfungsOrte leer;
  EXPECT_FALSE(AssoziationPruefen(programm, leer));
}

// The path is quoted and followed by %f, and '%' is doubled. In the result, '$', '`' and '"' each
// get two backslashes in front, and a single backslash becomes four. A path containing a newline
// gives an empty command.
TEST(DesktopBefehl, QuotesWhatTheDesktopWouldReadOtherwise) {
  struct Case {
    const char* pfad;
    const char* befehl;
  };
  for (const Case c : {Case{"/a b/pagorun", "\"/a b/pagorun\" %f"},
                       Case{"/x/100%/p", "\"/x/100%%/p\" %f"},
                       Case{"/x/$HOME`/p\"q", "\"/x/\\\\$HOME\\\\`/p\\\\\"q\" %f"},
                       Case{"/x\\y/p", "\"/x\\\\\\\\y/p\" %f"},
                       Case{"/x\ny", ""}}) {
    SCOPED_TRACE(c.pfad);
    EXPECT_EQ(desktopBefehl(QString::fromUtf8(c.pfad)), QString::fromUtf8(c.befehl));
  }
}

}  // namespace
}  // namespace pagora
