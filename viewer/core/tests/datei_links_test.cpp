// File links in served pages become links of the container's scheme.
#include <gtest/gtest.h>

#include "datei_links.h"

namespace pagora {
namespace {

// Each case pairs a served page with the page expected back; only href values of a and area
// elements that name a local file change.
TEST(DateiLinks, FileUrlsBecomeContainerUrls) {
  struct Case {
    const char* name;
    QByteArray seite;
    QByteArray erwartet;
  };
  // Matching ignores case and accepts one or three slashes and the host localhost; the quoting,
  // the anchor or query and the bytes of the path are kept as they were.
  const Case faelle[] = {
      {"three slashes", "<A HREF=\"file:///home/ann/x.htm#a\">x</A>",
       "<A HREF=\"pgx://container/home/ann/x.htm#a\">x</A>"},
      {"localhost, capitals, area, single quotes", "<area shape=rect href='FILE://localhost/d/y.htm?q=1'>",
       "<area shape=rect href='pgx://container/d/y.htm?q=1'>"},
      {"one slash, unquoted", "<a class=k href=file:/z.htm>", "<a class=k href=pgx://container/z.htm>"},
      {"bytes above 127 kept", "<a href=\"file:///h\xE9/\xC3\xA4.htm\">\xE9</a>",
       "<a href=\"pgx://container/h\xE9/\xC3\xA4.htm\">\xE9</a>"},
      {"other elements and text untouched", "<IMG SRC=\"file:///x.gif\"> file:///y <A HREF=\"x.htm\">",
       "<IMG SRC=\"file:///x.gif\"> file:///y <A HREF=\"x.htm\">"},
      {"a host is not a local file", "<A HREF=\"file://server/share/x.htm\">",
       "<A HREF=\"file://server/share/x.htm\">"},
  };
  for (const Case& c : faelle) {
    SCOPED_TRACE(c.name);
    // Compared as raw bytes, so any change of encoding fails.
    EXPECT_EQ(dateiLinksUmschreiben(c.seite), c.erwartet);
  }
}

}  // namespace
}  // namespace pagora
