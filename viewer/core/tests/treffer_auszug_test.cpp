// The hit line under a title in the search panel: the page's visible text around the first match.
#include <gtest/gtest.h>

#include "treffer_auszug.h"

namespace pagora {
namespace {

TEST(TrefferAuszug, VisibleTextOnly) {
  const QByteArray seite =
      "<HTML><HEAD><TITLE>Index</TITLE><STYLE>p{color:red}</STYLE><SCRIPT>var a='<b>';</SCRIPT></HEAD>"
      "<BODY><!-- hidden <p> note --><H1>Zero&nbsp;Clause</H1>\n<P>The <B>z</B>ero   &amp; one"
      "<BR>two&#x2014;three <A HREF=\"?3\" TITLE=\"a > b\">link</A> 3 < 4</P></BODY></HTML>";
  EXPECT_EQ(sichtbarerText(seite).toStdString(), "Zero Clause The zero & one two\u2014three link 3 < 4");
  EXPECT_EQ(sichtbarerText(QByteArray()).toStdString(), "");
}

TEST(TrefferAuszug, AroundTheFirstMatchAtWordBoundaries) {
  std::string body;
  for (int i = 0; i < 40; ++i) body += "word" + std::to_string(i) + " ";
  const QByteArray seite = QByteArray::fromStdString("<P>" + body + "the needle here " + body + "</P>");
  struct Fall {
    const char* name;
    QString such;
    bool gross;
    std::string erwartet;
  };
  const Fall faelle[] = {
      {"in the middle", QStringLiteral("NEEDLE"), false,
       "\u2026word36 word37 word38 word39 the needle here word0 word1 word2 word3 word4 word5 word6\u2026"},
      {"case sensitive: not in the visible text, the start instead", QStringLiteral("NEEDLE"), true,
       "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11 word12 word13\u2026"},
      {"blanks of the search text as one", QStringLiteral("the \n needle"), false,
       "\u2026word36 word37 word38 word39 the needle here word0 word1 word2 word3 word4 word5 word6\u2026"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const QString auszug = trefferAuszug(seite, f.such, f.gross);
    EXPECT_EQ(auszug.toStdString(), f.erwartet);
    // About the length asked for (90), whole words only.
    EXPECT_LE(auszug.size(), 92);
    EXPECT_GE(auszug.size(), 75);
  }
  // Short pages come whole; the match at the very start has nothing before it.
  EXPECT_EQ(trefferAuszug("<P>needle in a short page</P>", QStringLiteral("needle"), false).toStdString(),
            "needle in a short page");
  EXPECT_EQ(trefferAuszug("<P>  </P>", QStringLiteral("x"), false).toStdString(), "");
}

}  // namespace
}  // namespace pagora
