// Reading positions: kept per container, read back, at most fifty.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSettings>

#include "header.h"
#include "lese_stand.h"
#include "mitglied_speicher.h"
#include "test_util.h"

namespace pagora {
namespace {

TEST(LeseStand, KeptReadBackAndTheOldestGoBeyondFifty) {
  test::TempDir dir;
  QSettings einstellungen(QString::fromStdString((dir / "viewer.ini").string()), QSettings::IniFormat);
  LeseStaende staende(einstellungen);
  const QDateTime anfang(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
  EXPECT_FALSE(staende.laden(QStringLiteral("abc")).has_value());
  staende.merken(QStringLiteral("abc"), {"?7#mitte", 1.5, QRect(10, 20, 800, 600), QPoint(0, 4321)}, anfang);
  const auto stand = staende.laden(QStringLiteral("abc"));
  ASSERT_TRUE(stand.has_value());
  EXPECT_EQ(stand->seite, "?7#mitte");
  EXPECT_DOUBLE_EQ(stand->zoom, 1.5);
  EXPECT_EQ(stand->fenster, QRect(10, 20, 800, 600));
  EXPECT_EQ(stand->rollen, QPoint(0, 4321));
  // Without a window: none comes back.
  staende.merken(QStringLiteral("abc"), {"?8", 1.0, QRect(), QPoint()}, anfang.addSecs(1));
  EXPECT_FALSE(staende.laden(QStringLiteral("abc"))->fenster.isValid());
  EXPECT_EQ(staende.laden(QStringLiteral("abc"))->rollen, QPoint(0, 0));
  // A position edited into something negative starts at the top.
  einstellungen.setValue(QStringLiteral("Viewer/ReadingPositions/abc/scroll"), QPoint(-5, -700));
  EXPECT_EQ(staende.laden(QStringLiteral("abc"))->rollen, QPoint(0, 0));

  for (int i = 0; i < LeseStaende::kHoechstens; ++i) {
    staende.merken(QStringLiteral("k%1").arg(i), {"?2", 1.0, QRect(), QPoint()}, anfang.addSecs(10 + i));
  }
  EXPECT_FALSE(staende.laden(QStringLiteral("abc")).has_value());
  EXPECT_TRUE(staende.laden(QStringLiteral("k0")).has_value());
  EXPECT_TRUE(staende.laden(QStringLiteral("k49")).has_value());
  // A broken entry is no position.
  einstellungen.setValue(QStringLiteral("Viewer/ReadingPositions/bad/page"), QStringLiteral("javascript:x"));
  EXPECT_FALSE(staende.laden(QStringLiteral("bad")).has_value());
}

TEST(LeseStand, WhatTheHeaderAllows) {
  struct Fall {
    const char* name;
    const char* art;
    const char* fixiert;
    const char* startPasswort;
    bool stand;
    bool fenster;
  };
  const Fall faelle[] = {
      {"standard window", "0", "0", "0", true, true},
      {"maximized", "1", "0", "0", true, false},
      {"special size, fixed", "2", "0", "0", true, false},
      {"special size, resizable", "2", "1", "0", true, true},
      {"start password", "0", "0", "1", false, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TKopfdaten kopf;
    kopf.FensterArt = f.art;
    kopf.FensterFixiert = f.fixiert;
    kopf.PasswortStartAktiv = f.startPasswort;
    EXPECT_EQ(leseStandErlaubt(kopf), f.stand);
    EXPECT_EQ(fensterStandErlaubt(kopf), f.fenster);
  }
}

// The key the way it is defined: the SHA-1 of the header checksum, then of each member's name,
// decimal stored size and a bar.
QString schluesselWieDefiniert(const MitgliedSpeicher& s) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(QByteArray::fromStdString(s.kopf().Pruefsumme));
  for (std::size_t n = 1; n <= s.mitgliederAnzahl(); ++n) {
    hash.addData(QByteArray::fromStdString(std::string(s.DateiName(n))));
    hash.addData(QByteArray::number(static_cast<qulonglong>(s.gespeicherteGroesse(n))));
    hash.addData(QByteArrayView("|"));
  }
  return QString::fromLatin1(hash.result().toHex());
}

TEST(LeseStand, KeyHashesEveryNameAndStoredSize) {
  // Names around and beyond the size of the block the key is gathered in, and enough members
  // that many blocks are filled.
  std::vector<test::Mitglied> mitglieder = {{"", "GIF89a"}, {"INDEX.HTM", "<HTML>start</HTML>"}};
  for (int i = 0; i < 3000; ++i) {
    mitglieder.push_back({"PAGE" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'X') + ".HTM",
                          "<HTML>" + std::string(static_cast<std::size_t>(i % 700), 'p') + "</HTML>"});
  }
  mitglieder.push_back({std::string(65536 - 21, 'L'), "at the block's edge"});
  mitglieder.push_back({std::string(70000, 'N'), "longer than a block"});
  mitglieder.push_back({"LAST.HTM", "<HTML>end</HTML>"});
  test::TempDir dir;
  const auto pfad = dir / "book.pgx";
  test::containerBauen(pfad, test::standardKopf(), mitglieder);
  MitgliedSpeicher s(pfad, markeSuchenBewacht(pfad).value());
  s.VerzeichnisLesen();
  ASSERT_EQ(s.mitgliederAnzahl(), mitglieder.size());
  EXPECT_EQ(leseStandSchluessel(s), schluesselWieDefiniert(s));

  // A rebuilt container whose last member grew gives another key.
  mitglieder.back().inhalt = "<HTML>the end, rebuilt longer</HTML>";
  test::containerBauen(pfad, test::standardKopf(), mitglieder);
  MitgliedSpeicher t(pfad, markeSuchenBewacht(pfad).value());
  t.VerzeichnisLesen();
  EXPECT_EQ(leseStandSchluessel(t), schluesselWieDefiniert(t));
  EXPECT_NE(leseStandSchluessel(t), leseStandSchluessel(s));
}

}  // namespace
}  // namespace pagora
