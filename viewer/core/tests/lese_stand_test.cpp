// Reading positions: kept per container, read back, at most fifty.
#include <gtest/gtest.h>

#include <QSettings>

#include "header.h"
#include "lese_stand.h"
#include "test_util.h"

namespace pagora {
namespace {

TEST(LeseStand, KeptReadBackAndTheOldestGoBeyondFifty) {
  test::TempDir dir;
  QSettings einstellungen(QString::fromStdString((dir / "viewer.ini").string()), QSettings::IniFormat);
  LeseStaende staende(einstellungen);
  const QDateTime anfang(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
  EXPECT_FALSE(staende.laden(QStringLiteral("abc")).has_value());
  staende.merken(QStringLiteral("abc"), {"?7#mitte", 1.5, QRect(10, 20, 800, 600)}, anfang);
  const auto stand = staende.laden(QStringLiteral("abc"));
  ASSERT_TRUE(stand.has_value());
  EXPECT_EQ(stand->seite, "?7#mitte");
  EXPECT_DOUBLE_EQ(stand->zoom, 1.5);
  EXPECT_EQ(stand->fenster, QRect(10, 20, 800, 600));
  // Without a window: none comes back.
  staende.merken(QStringLiteral("abc"), {"?8", 1.0, QRect()}, anfang.addSecs(1));
  EXPECT_FALSE(staende.laden(QStringLiteral("abc"))->fenster.isValid());

  for (int i = 0; i < LeseStaende::kHoechstens; ++i) {
    staende.merken(QStringLiteral("k%1").arg(i), {"?2", 1.0, QRect()}, anfang.addSecs(10 + i));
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

}  // namespace
}  // namespace pagora
