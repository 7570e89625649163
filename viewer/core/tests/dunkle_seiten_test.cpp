// The dark style goes where it applies from the first paint and never moves what must come first.
#include <gtest/gtest.h>

#include "dunkle_farben.h"
#include "dunkle_seiten.h"

namespace pagora {
namespace {

TEST(DunkleSeiten, StyleBeforeTheHeadsEndElseAtTheEnd) {
  // The expected insertion wraps exactly the text that dunklerStil returns in a style element with
  // the id pagora-dark, so each case below compares the whole page byte for byte.
  const QByteArray stil = "<style id=\"pagora-dark\">" + dunklerStil() + "</style>";
  struct Fall {
    const char* name;
    QByteArray html;
    QByteArray erwartet;
  };
  // With a head, in any letter case, the style goes right before the closing head tag and after
  // everything already in the head. Without a head it is appended after the last byte. An empty
  // page becomes the style element alone.
  const Fall faelle[] = {
      {"head", "<!DOCTYPE html><html><head><meta charset=utf-8><title>t</title></head><body>x</body></html>",
       "<!DOCTYPE html><html><head><meta charset=utf-8><title>t</title>" + stil + "</head><body>x</body></html>"},
      {"upper-case head", "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>x</BODY></HTML>",
       "<HTML><HEAD><TITLE>t</TITLE>" + stil + "</HEAD><BODY>x</BODY></HTML>"},
      {"no head", "<HTML><BODY>x</BODY></HTML>", "<HTML><BODY>x</BODY></HTML>" + stil},
      {"empty page", "", stil},
  };
  for (const Fall& f : faelle) {
    // SCOPED_TRACE labels any failure with the case name, so a failing row can be found in the
    // table.
    SCOPED_TRACE(f.name);
    EXPECT_EQ(dunkelStilEinsetzen(f.html), f.erwartet);
  }
  // Pictures keep their own look.
  EXPECT_FALSE(dunklerStil().contains("img"));
  EXPECT_FALSE(dunklerStil().contains("filter"));
  // No rule of the style outweighs one of the page's.
  EXPECT_FALSE(dunklerStil().contains("!important"));
}

TEST(DunkleSeiten, ThePagesOwnColoursAreCarriedOver) {
  // The helper parses a colour text, maps it with farbeDunkel for the given role and writes it
  // back as CSS, which gives the exact bytes the rewriter must put in place of the page's value.
  // It dereferences the parse result, so every value passed here is expected to parse.
  const auto d = [](const char* wert, FarbRolle rolle) {
    return QByteArray(farbeCss(farbeDunkel(*farbeLesen(wert, true), rolle)));
  };
  // The page mixes a CSS rule in a style block, a script whose string looks like a styled tag, and
  // body colours that are unquoted, double-quoted and named. It also has a FONT colour without
  // '#', a single-quoted BORDERCOLOR, an inline style with other declarations, and three
  // colour-like texts that must stay as they are.
  const QByteArray seite =
      "<HTML><HEAD><STYLE type=text/css>dt:target{background-color:#fbe54e}</STYLE>"
      "<SCRIPT>var x = '<b style=\"color:#000\">';</SCRIPT></HEAD>"
      "<BODY BGCOLOR=white TEXT=\"#000000\" LINK=blue><FONT COLOR=ff0000>red</FONT>"
      "<TABLE BORDERCOLOR='#cccccc'><TR><TD STYLE=\"color:#007020;padding:2px\">x</TD></TR></TABLE>"
      "<P TITLE=\"color:#000\" COLOR=x>plain</P><INPUT COLOR=red></BODY></HTML>";
  // Background colours take the Hintergrund role, text, link, font and CSS color take Schrift, and
  // BORDERCOLOR takes Rahmen. Quotes and every byte around a value are kept, and the script, the
  // TITLE text, COLOR=x and the INPUT's COLOR=red come out unchanged.
  const QByteArray erwartet =
      "<HTML><HEAD><STYLE type=text/css>dt:target{background-color:" + d("#fbe54e", FarbRolle::Hintergrund) +
      "}</STYLE><SCRIPT>var x = '<b style=\"color:#000\">';</SCRIPT></HEAD>"
      "<BODY BGCOLOR=" + d("white", FarbRolle::Hintergrund) + " TEXT=\"" + d("#000000", FarbRolle::Schrift) +
      "\" LINK=" + d("blue", FarbRolle::Schrift) + "><FONT COLOR=" + d("ff0000", FarbRolle::Schrift) + ">red</FONT>"
      "<TABLE BORDERCOLOR='" + d("#cccccc", FarbRolle::Rahmen) + "'><TR><TD STYLE=\"color:" +
      d("#007020", FarbRolle::Schrift) + ";padding:2px\">x</TD></TR></TABLE>"
      "<P TITLE=\"color:#000\" COLOR=x>plain</P><INPUT COLOR=red></BODY></HTML>";
  EXPECT_EQ(seitenFarbenDunkel(seite).toStdString(), erwartet.toStdString());
  // A page without colours is the same bytes.
  const QByteArray schlicht = "<P>no colours</P>";
  EXPECT_EQ(seitenFarbenDunkel(schlicht), schlicht);
}

}  // namespace
}  // namespace pagora
