// A page's charset: what it declares, and its characters as UTF-8 the same as decoded.
#include <gtest/gtest.h>

#include <QByteArray>

#include "zeichensatz.h"

namespace pagora {
namespace {

// The cases fix what seitenZeichensatz returns: a byte order mark wins over any meta tag and names
// its encoding in capitals, a meta charset comes back as written, and only a real <meta> tag
// counts, not one in a comment, a script, plain text or a tag like <metadata>; an empty string
// means none was declared.
TEST(Zeichensatz, DeclaredCharset) {
  struct Fall {
    const char* name;
    QByteArray seite;
    std::string erwartet;
  };
  // The two padded cases set the bound: a tag that starts at byte 4090 is still read to its end
  // past byte 4096, while one that starts at byte 4100 is not seen.
  const Fall faelle[] = {
      {"none", "<p>x</p>", ""},
      {"UTF-8 mark", "\xef\xbb\xbf<meta charset=latin1>", "UTF-8"},
      {"UTF-16LE mark", "\xff\xfe<\0", "UTF-16LE"},
      {"meta charset, quoted, any case", "<META CharSet=\"UTF-8\">", "utf-8"},
      {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">",
       "iso-8859-2"},
      {"beyond the first 4096 bytes", QByteArray(4100, ' ') + "<meta charset=utf-8>", ""},
      {"a meta tag that begins before the bound and runs over it",
       QByteArray(4090, ' ') + "<meta    charset=utf-8>", "utf-8"},
      {"not in a meta tag", "<p>charset=utf-8</p>", ""},
      {"a meta tag in a comment", "<!-- <meta charset=utf-8> --><p>", ""},
      {"a meta tag written by a script", "<script>w('<meta charset=utf-8>')</script>", ""},
      {"another tag whose name begins with meta", "<metadata charset=utf-8>", ""},
      {"a quoted > before the charset", "<meta name=\"a>b\" charset=koi8-r>", "koi8-r"},
  };
  for (const Fall& f : faelle) {
    // All cases share one check, so the trace names the case that failed.
    SCOPED_TRACE(f.name);
    EXPECT_EQ(seitenZeichensatz(f.seite), f.erwartet);
  }
}

// utf8Seite must give exactly the decoded characters, and view the page itself where it can.
TEST(Zeichensatz, Utf8PageIsTheDecodedPage) {
  struct Fall {
    const char* name;
    QByteArray seite;
    bool eigeneBytes;  // the view points into the page
  };
  const Fall faelle[] = {
      {"ASCII without charset", "<p>plain</p>", true},
      {"windows-1252 with high bytes", "<p>\x93M\xfcller\x94 \x80 \x81</p>", false},
      {"valid UTF-8", "<meta charset=utf-8><p>M\xc3\xbcller \xe2\x80\x94 \xf0\x9f\x98\x80</p>", true},
      {"UTF-8 after a mark", "\xef\xbb\xbfK\xc3\xb6ln", true},
      {"two marks are both dropped", "\xef\xbb\xbf\xef\xbb\xbfx", true},
      {"three marks keep the third", "\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbfx", true},
      {"a mark after a meta charset", "\xef\xbb\xbf<meta charset=utf-8>", true},
      {"malformed UTF-8", "<meta charset=utf-8>a\xc3(b\x80\xff\xed\xa0\x80z", false},
      {"cut at NUL", QByteArray("<meta charset=utf-8>ab\0cd", 25), true},
      {"malformed before NUL", QByteArray("<meta charset=utf-8>a\xc3\0cd", 25), false},
      {"UTF-16LE", QByteArray("\xff\xfeM\0\xfc\0\0\0x\0", 10), false},
      {"ISO-8859-2", "<meta charset=iso-8859-2><p>\xb1\xe6</p>", false},
      {"unknown charset reads as windows-1252", "<meta charset=x-nonesuch><p>\xe4</p>", false},
      {"empty", "", true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Utf8Seite u = utf8Seite(f.seite);
    // Both checks compare against seiteDekodieren, so marks, malformed bytes and the cut at NUL
    // must come out alike in the UTF-8 view and in the decoded characters.
    EXPECT_EQ(std::string(u.text), utf8Aus(seiteDekodieren(f.seite)));
    EXPECT_EQ(zeichenAusUtf8(u.text), seiteDekodieren(f.seite));
    // An empty view counts as the page's own bytes; any other view counts only if it starts inside
    // the page buffer, as when leading marks are skipped.
    const bool eigen = u.text.empty() || (u.text.data() >= f.seite.constData() &&
                                          u.text.data() < f.seite.constData() + f.seite.size());
    EXPECT_EQ(eigen, f.eigeneBytes);
    // A moved page still views its own characters.
    const std::string vorher(u.text);
    Utf8Seite bewegt = std::move(u);
    EXPECT_EQ(std::string(bewegt.text), vorher);
  }
}

}  // namespace
}  // namespace pagora
