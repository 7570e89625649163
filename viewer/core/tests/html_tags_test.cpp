// The page tag reader: what counts as a start tag, its name and attributes, and what is skipped.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "html_tags.h"

namespace pagora {
namespace {

// The start tags of `seite` as "name[attr=value,attr,…]" (values as read), one after another.
std::string tagsAlsText(std::string_view seite, std::size_t grenze = std::string_view::npos) {
  // grenze limits which tags are read; the default npos reads the whole page.
  TagLeser leser(seite, grenze);
  StartTag tag;
  std::string aus;
  // naechster overwrites tag with the next start tag and returns false once none is left.
  while (leser.naechster(tag)) {
    aus += std::string(tag.name) + "[";
    for (std::size_t i = 0; i < tag.attribute.size(); ++i) {
      const TagAttribut& a = tag.attribute[i];
      // An attribute without a value shows as its bare name. A value shows as the reader returns
      // it, without its quotes.
      aus += (i > 0 ? "," : "") + std::string(a.name) + (a.hatWert ? "=" + std::string(a.wert) : "");
    }
    aus += "]";
  }
  return aus;
}

TEST(HtmlTags, ReadsStartTagsAndSkipsWhatIsNotMarkup) {
  struct Case {
    const char* name;
    std::string_view seite;
    std::string erwartet;
  };
  const Case cases[] = {
      {"names and values as written", "<A HREF=\"x.htm\" Title='t'>", "A[HREF=x.htm,Title=t]"},
      {"unquoted, blanks around =, no value", "<frame src = ?3 noresize name=b/>",
       "frame[src=?3,noresize,name=b/]"},
      {"a > inside quotes stays in the value", "<a title=\"1 > 0\" href=y>", "a[title=1 > 0,href=y]"},
      {"a < inside quotes starts no tag", "<p title='<frame src=x>'>", "p[title=<frame src=x>]"},
      {"comments are skipped", "<!-- <frame src=x> --><b>", "b[]"},
      {"an unclosed comment ends the page", "<i><!-- <frame src=x>", "i[]"},
      {"end tags, doctype and processing instructions are no start tags",
       "<!DOCTYPE html><?xml version=\"1.0\"?></p ><br>", "br[]"},
      {"script contents are text", "<script>document.write('<frame src=x>')</script><b>", "script[]b[]"},
      {"style contents are text, its end tag in any case", "<STYLE>a:after{content:'<i>'}</Style><u>",
       "STYLE[]u[]"},
      {"a script without its end hides the rest", "<script src=a.js><frame src=x>", "script[src=a.js]"},
      {"a lookalike end tag does not end a script", "<script></scripts><i></script><b>", "script[]b[]"},
      {"a < before no letter is text", "a < b <3 <", ""},
      {"a tag cut off at the end still counts", "<frame name=\"top", "frame[name=top]"},
      {"a stray = belongs to a name", "<a =x href=y>", "a[=x,href=y]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tagsAlsText(c.seite), c.erwartet);
  }
}

TEST(HtmlTags, ABoundedScanReadsOnlyTagsThatBeginBeforeTheBound) {
  // "<a href=x>" is 10 bytes, so tag b opens at offset 10 and runs well past 11. A bound of 11
  // still reads b whole, with its attribute beyond the bound, while a bound of 10 stops before it:
  // a tag counts if its '<' lies before the bound.
  const std::string seite = "<a href=x><b title=\"" + std::string(20, 'y') + "\"><c>";
  EXPECT_EQ(tagsAlsText(seite, 11), "a[href=x]b[title=" + std::string(20, 'y') + "]");
  EXPECT_EQ(tagsAlsText(seite, 10), "a[href=x]");
  // A comment that does not end before the bound ends the scan.
  EXPECT_EQ(tagsAlsText("<!-- x --><a>", 6), "");
}

TEST(HtmlTags, PositionsAndLookupWithoutRegardToCase) {
  const std::string_view seite = "x<FRAME Name='a' SRC=\"?3\">";
  TagLeser leser(seite);
  StartTag tag;
  ASSERT_TRUE(leser.naechster(tag));
  EXPECT_TRUE(tag.heisst("frame"));
  // anfang is the offset of the '<', which follows the leading x, and ende is the offset of the
  // closing '>', the page's last byte.
  EXPECT_EQ(tag.anfang, 1u);
  EXPECT_EQ(tag.ende, seite.size() - 1);
  const TagAttribut* src = tag.attribut("src");
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->wert, "?3");
  // Values are views into the page itself: ?3 begins at byte 22, just inside the double quotes.
  EXPECT_EQ(src->wert.data() - seite.data(), 22);
  EXPECT_EQ(tag.attribut("href"), nullptr);
  EXPECT_FALSE(leser.naechster(tag));
}

TEST(HtmlTags, TagsDurchgehenGivesLowerCaseNamesOfTheNamedTagOnly) {
  std::vector<TagAttribute> gefunden;
  // Only tags named exactly bgsound, in any case, are reported. bgsounds and the tag inside the
  // comment are skipped, attribute names come back lower-cased (Loop is found as "loop"), and a
  // bare tag gives an empty attribute set.
  tagsDurchgehen("<BGSOUND SRC=\"?3\" Loop=2><bgsounds src=x><!-- <bgsound src=y> --><bgsound>",
                 QByteArrayLiteral("bgsound"), [&](const TagAttribute& a) { gefunden.push_back(a); });
  // ASSERT stops the test before indexing if fewer than two tags were found.
  ASSERT_EQ(gefunden.size(), 2u);
  ASSERT_NE(attribut(gefunden[0], "src"), nullptr);
  EXPECT_EQ(*attribut(gefunden[0], "src"), "?3");
  EXPECT_EQ(*attribut(gefunden[0], "loop"), "2");
  EXPECT_TRUE(gefunden[1].empty());
}

}  // namespace
}  // namespace pagora
