// The place of the find window beside the main window.
#include <gtest/gtest.h>

#include "fenster_platz.h"

namespace pagora {
namespace {

TEST(FensterPlatz, BesideWhereThereIsRoomElseInTheViewsLowerCorner) {
  const QRect schirm(0, 0, 1920, 1080);
  const QSize dialog(400, 150);
  struct Fall {
    const char* name;
    QRect fenster;
    QRect inhalt;
    QPoint erwartet;
  };
  const Fall faelle[] = {
      {"right of a window in the middle", QRect(200, 100, 800, 600), QRect(210, 180, 780, 500),
       QPoint(1008, 180)},
      {"below a window at the right edge", QRect(1100, 100, 820, 600), QRect(1110, 180, 800, 500),
       QPoint(1520, 708)},
      {"left of a tall window at the right edge", QRect(1100, 0, 820, 1080), QRect(1110, 80, 800, 990),
       QPoint(692, 80)},
      {"maximized: inside the view's lower right corner", QRect(0, 0, 1920, 1080),
       QRect(0, 80, 1920, 980), QPoint(1512, 902)},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const QPoint p = beiseitePlatz(schirm, f.fenster, f.inhalt, dialog);
    EXPECT_EQ(p, f.erwartet);
    EXPECT_TRUE(schirm.contains(QRect(p, dialog)));
  }
  // A screen smaller than the window: still on the screen's top-left.
  EXPECT_EQ(beiseitePlatz(QRect(0, 0, 300, 100), QRect(0, 0, 300, 100), QRect(0, 0, 300, 100), dialog),
            QPoint(0, 0));
}

TEST(FensterPlatz, InsideTheViewTheCornerThatCoversNoMatch) {
  const QRect schirm(0, 0, 1920, 1080);
  const QRect inhalt(0, 80, 1920, 980);
  const QSize dialog(400, 150);
  const QPoint untenRechts(1512, 902), obenRechts(1512, 88), untenLinks(8, 902), obenLinks(8, 88);
  struct Fall {
    const char* name;
    std::vector<QRect> treffer;
    QPoint erwartet;
  };
  const Fall faelle[] = {
      {"no match seen", {}, untenRechts},
      {"a match elsewhere", {QRect(900, 500, 80, 16)}, untenRechts},
      // The page cannot scroll further: its last line holds the match, at the right.
      {"on the last line, at the right", {QRect(1700, 1030, 90, 16)}, obenRechts},
      {"on the last line, across the width", {QRect(100, 1030, 1800, 16)}, obenRechts},
      {"bottom right and top right", {QRect(1700, 1030, 90, 16), QRect(1700, 100, 90, 16)}, untenLinks},
      {"in three corners", {QRect(1700, 1030, 90, 16), QRect(1700, 100, 90, 16), QRect(50, 1000, 90, 16)},
       obenLinks},
      // Every corner covers one: the first of them; one corner covering two loses to the others.
      {"in every corner",
       {QRect(1700, 1030, 90, 16), QRect(1600, 1000, 90, 16), QRect(1700, 100, 90, 16), QRect(50, 1000, 90, 16),
        QRect(50, 100, 90, 16)},
       obenRechts},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(trefferFreierPlatz(schirm, inhalt, dialog, f.treffer), f.erwartet);
  }
}

TEST(FensterPlatz, MainWindowStaysOnItsScreen) {
  // 1280 x 900 free area below a 30-pixel panel, as a 1920 x 1350 screen at a scale of 1.5 has it.
  const QRect schirm(0, 30, 1280, 870);
  struct Fall {
    const char* name;
    QRect rahmen;
    bool schrumpfen;
    QRect erwartet;
  };
  const Fall faelle[] = {
      {"fits: unchanged", QRect(100, 100, 795, 570), true, QRect(100, 100, 795, 570)},
      {"centred for a larger screen: moved back", QRect(483, 365, 960, 720), true, QRect(320, 180, 960, 720)},
      {"above the panel: moved down", QRect(10, 0, 640, 480), true, QRect(10, 30, 640, 480)},
      {"left of the screen", QRect(-200, 100, 640, 480), true, QRect(0, 100, 640, 480)},
      {"larger than the area: shrunk to it", QRect(50, 50, 2000, 1400), true, QRect(0, 30, 1280, 870)},
      {"larger and fixed: top-left on the area", QRect(50, 50, 2000, 1400), false, QRect(0, 30, 2000, 1400)},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(aufSchirmHalten(schirm, f.rahmen, f.schrumpfen), f.erwartet);
  }
  // No screen known: nothing to keep it on.
  EXPECT_EQ(aufSchirmHalten(QRect(), QRect(5, 5, 10, 10), true), QRect(5, 5, 10, 10));
}

}  // namespace
}  // namespace pagora
