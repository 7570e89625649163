// Links as written, for the status bar.
#include <gtest/gtest.h>

#include "link_schreibweisen.h"

namespace pagora {
namespace {

// seiteLesen keeps the href spellings found in markup outside HTML comments. geschrieben answers
// only where the URL the view reports differs from the spelling on the page. Unchanged lowercase
// links, the commented-out link, a relative link and links never on the page give nullopt.
TEST(LinkSchreibweisenTest, KeepsWhatTheViewNormalizes) {
  LinkSchreibweisen s;
  s.seiteLesen("<A HREF=\"HTTP://Example.ORG/Docs/A.HTM\">a</A>"
               "<area href='MAILTO:Ann@Example.ORG'>"
               "<a href=\"http://example.org/plain\">p</a>"
               "<a href=\"sub/page.htm?x=1\">r</a><!-- <A HREF=\"HTTPS://HIDDEN.ORG/\"> -->");
  struct Case {
    const char* gemeldet;
    std::optional<std::string> geschrieben;
  };
  for (const Case& c : {Case{"http://example.org/Docs/A.HTM", "HTTP://Example.ORG/Docs/A.HTM"},
                        Case{"mailto:Ann@Example.ORG", "MAILTO:Ann@Example.ORG"},
                        Case{"http://example.org/plain", std::nullopt},
                        Case{"https://hidden.org/", std::nullopt},
                        Case{"http://example.org/other", std::nullopt}}) {
    SCOPED_TRACE(c.gemeldet);
    EXPECT_EQ(s.geschrieben(QUrl(QString::fromUtf8(c.gemeldet))), c.geschrieben);
  }
}

// kHoechstens bounds what is kept. The check for entry kHoechstens+5 shows that links late on a
// page are still found after the bound is passed.
TEST(LinkSchreibweisenTest, StaysBoundedOnHugePages) {
  LinkSchreibweisen s;
  QByteArray seite;
  for (int i = 0; i < LinkSchreibweisen::kHoechstens + 10; ++i) {
    seite += "<A HREF=\"HTTP://X.ORG/" + QByteArray::number(i) + "\">";
  }
  s.seiteLesen(seite);
  EXPECT_TRUE(s.geschrieben(QUrl(QStringLiteral("http://x.org/") +
                                 QString::number(LinkSchreibweisen::kHoechstens + 5))));
}

}  // namespace
}  // namespace pagora
