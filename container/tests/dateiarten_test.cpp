// The extension table: kind and MIME type per extension, any case, and the dialog patterns.
#include "dateiarten.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pagora {
namespace {

// One row of expectations. `angezeigt` is what istAngezeigteEndung must return for the extension.
struct Case {
  std::string_view name;
  std::string_view endung;
  Dateiart art;
  std::string_view mime;
  bool angezeigt;
};

// Every extension is checked against all four lookups. Mixed-case inputs show that case is
// ignored.
TEST(Dateiarten, KindMimeAndShownPerExtensionInAnyCase) {
  const Case cases[] = {
      {"page htm", ".HTM", Dateiart::Seite, "text/html", true},
      {"page html lower", ".html", Dateiart::Seite, "text/html", true},
      {"page shtm mixed", ".sHtM", Dateiart::Seite, "text/html", true},
      {"page shtml", ".SHTML", Dateiart::Seite, "text/html", true},
      {"picture gif", ".gif", Dateiart::Bild, "image/gif", true},
      {"picture jpg", ".JPG", Dateiart::Bild, "image/jpeg", true},
      {"picture jpeg", ".Jpeg", Dateiart::Bild, "image/jpeg", true},
      {"picture bmp", ".BMP", Dateiart::Bild, "image/bmp", true},
      {"png is a picture beyond the eight", ".png", Dateiart::Bild, "image/png", false},
      {"svg is a picture", ".SVG", Dateiart::Bild, "image/svg+xml", false},
      {"webp is a picture", ".webp", Dateiart::Bild, "image/webp", false},
      {"sound wav", ".WAV", Dateiart::Klang, "audio/x-wav", false},
      {"sound mid", ".mid", Dateiart::Klang, "audio/midi", false},
      {"font woff", ".WOFF", Dateiart::Schrift, "font/woff", false},
      {"font woff2", ".woff2", Dateiart::Schrift, "font/woff2", false},
      {"font ttf", ".TTF", Dateiart::Schrift, "font/ttf", false},
      {"font otf is no office template", ".otf", Dateiart::Schrift, "font/otf", false},
      {"style sheet", ".CSS", Dateiart::Stil, "text/css", false},
      {"script", ".js", Dateiart::Skript, "application/javascript", false},
      {"project: the system names its type", ".pgj", Dateiart::Projekt, "", false},
      {"container: the system names its type", ".PGX", Dateiart::Container, "", false},
      {"unknown", ".ZIP", Dateiart::Sonstige, "", false},
      {"no dot", "HTM", Dateiart::Sonstige, "", false},
      {"empty", "", Dateiart::Sonstige, "", false},
      {"a longer name is no extension", ".HTMX", Dateiart::Sonstige, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(dateiartVon(c.endung), c.art);
    EXPECT_EQ(mimeTypVon(c.endung), c.mime);
    EXPECT_EQ(istAngezeigteEndung(c.endung), c.angezeigt);
    // dateiendungSuchen gives a row pointer or nullptr. A row must be found exactly when the kind
    // is not Sonstige, so the table has no rows of kind Sonstige.
    EXPECT_EQ(dateiendungSuchen(c.endung) != nullptr, c.art != Dateiart::Sonstige);
  }
}

// Walks the table itself rather than fixed inputs, so any row added later must also keep these
// rules.
TEST(Dateiarten, RowsAreUpperCaseUniqueAndShownOnesComeFirst) {
  bool nochAngezeigt = true;
  std::size_t angezeigt = 0;
  for (const Dateiendung& e : dateiendungen()) {
    SCOPED_TRACE(std::string(e.endung));
    ASSERT_FALSE(e.endung.empty());
    EXPECT_EQ(e.endung.front(), '.');
    for (char c : e.endung) EXPECT_FALSE(c >= 'a' && c <= 'z');
    // The lookup must return this very row. A duplicate extension would return the earlier row and
    // fail here.
    EXPECT_EQ(dateiendungSuchen(e.endung), &e);
    // After the first row that is not shown, any later shown row fails the next check, so the
    // shown rows must form an unbroken block at the start.
    if (!e.angezeigt) nochAngezeigt = false;
    EXPECT_TRUE(e.angezeigt ? nochAngezeigt : true);
    if (e.angezeigt) ++angezeigt;
  }
  // Exactly eight rows are shown: the four page and four picture extensions marked true above.
  EXPECT_EQ(angezeigt, 8u);
}

// The page view shows pages and every picture it can display; a link to a PNG once opened the
// download dialog although the same picture showed inline.
TEST(Dateiarten, ThePageViewShowsPagesAndEveryPicture) {
  // `zeigt` is what seitenansichtZeigt must return. This differs from istAngezeigteEndung for png,
  // svg and webp.
  struct Fall {
    std::string_view endung;
    bool zeigt;
  };
  const Fall faelle[] = {
      {".HTM", true},  {".shtml", true}, {".GIF", true},  {".jpeg", true}, {".BMP", true},
      {".png", true},  {".SVG", true},   {".WebP", true}, {".WAV", false}, {".MID", false},
      {".CSS", false}, {".JS", false},   {".PDF", false}, {".PGX", false}, {"", false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.endung));
    EXPECT_EQ(seitenansichtZeigt(f.endung), f.zeigt);
  }
  // The collector's eight stay as they were.
  EXPECT_FALSE(istAngezeigteEndung(".PNG"));
}

TEST(Dateiarten, DialogPatternsCarryBothCases) {
  // Each pattern lists the kind's extensions in lower case first, then the same extensions in
  // upper case, in table order.
  EXPECT_EQ(dateiMuster(Dateiart::Seite), "*.htm *.html *.shtm *.shtml *.HTM *.HTML *.SHTM *.SHTML");
  // With true, the picture pattern holds only the four shown picture extensions and leaves out
  // png, svg and webp.
  EXPECT_EQ(dateiMuster(Dateiart::Bild, true), "*.gif *.jpg *.jpeg *.bmp *.GIF *.JPG *.JPEG *.BMP");
  EXPECT_EQ(dateiMuster(Dateiart::Projekt), "*.pgj *.PGJ");
  EXPECT_EQ(dateiMuster(Dateiart::Container), "*.pgx *.PGX");
  // Sonstige has no rows, so its pattern is empty.
  EXPECT_EQ(dateiMuster(Dateiart::Sonstige), "");
}

TEST(Dateiarten, NewFilesGetTheKindsFirstExtensionInLowerCase) {
  // The extension is the kind's first row, turned into lower case. Sonstige has no row and gets an
  // empty string.
  EXPECT_EQ(neueEndung(Dateiart::Container), ".pgx");
  EXPECT_EQ(neueEndung(Dateiart::Projekt), ".pgj");
  EXPECT_EQ(neueEndung(Dateiart::Seite), ".htm");
  EXPECT_EQ(neueEndung(Dateiart::Sonstige), "");
}

}  // namespace
}  // namespace pagora
