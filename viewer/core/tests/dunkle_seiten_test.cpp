// The dark style goes where it applies from the first paint and never moves what must come first.
#include <gtest/gtest.h>

#include "dunkle_seiten.h"

namespace pagora {
namespace {

TEST(DunkleSeiten, StyleBeforeTheHeadsEndElseAtTheEnd) {
  const QByteArray stil = "<style id=\"pagora-dark\">" + dunklerStil() + "</style>";
  struct Fall {
    const char* name;
    QByteArray html;
    QByteArray erwartet;
  };
  const Fall faelle[] = {
      {"head", "<!DOCTYPE html><html><head><meta charset=utf-8><title>t</title></head><body>x</body></html>",
       "<!DOCTYPE html><html><head><meta charset=utf-8><title>t</title>" + stil + "</head><body>x</body></html>"},
      {"upper-case head", "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>x</BODY></HTML>",
       "<HTML><HEAD><TITLE>t</TITLE>" + stil + "</HEAD><BODY>x</BODY></HTML>"},
      {"no head", "<HTML><BODY>x</BODY></HTML>", "<HTML><BODY>x</BODY></HTML>" + stil},
      {"empty page", "", stil},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(dunkelStilEinsetzen(f.html), f.erwartet);
  }
  // Pictures keep their own look.
  EXPECT_TRUE(dunklerStil().contains(":not(img)"));
  EXPECT_FALSE(dunklerStil().contains("filter"));
}

}  // namespace
}  // namespace pagora
