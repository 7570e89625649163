// Page and image requests: members, wrapper pages, frames of the start parameter, disk files.
#include <gtest/gtest.h>

#include "meldung.h"
#include "mitglied_speicher.h"
#include "seiten_anfrage.h"
#include "test_util.h"

namespace pagora {

// Readable failure output.
void PrintTo(const Antwort& a, std::ostream* os) {
  *os << (a.beantwortet ? "answered " : "unanswered ") << a.mimeTyp.toStdString() << " \""
      << a.daten.toStdString() << "\"";
}

namespace {

// This is member 3's frameset. Its first two frames are the ones the start frames replace, and its
// third stays ?4.
const std::string kRahmenSeite =
    R"(<FRAMESET COLS="*,*,*"><FRAME SRC="?2"><FRAME SRC="?7"><FRAME SRC="?4"></FRAMESET>)";

// Each test gets a fresh temporary folder holding a container of eight members, numbered 1 to 8 in
// the order listed, plus a page and a picture on the disk beside it.
class Anfragen : public ::testing::Test {
 protected:
  void SetUp() override { bauen(test::standardKopf()); }

  // bauen may run again with another header. It drops the old store first, writes the container
  // and the disk files, then opens the store and builds the requests on it.
  void bauen(const TKopfdaten& kopf) {
    speicher.reset();
    const auto pfad = dir / "book.pgx";
    test::containerBauen(pfad, kopf,
                         {{"LOGO.GIF", "GIF89a-logo"},           // 1
                          {"INDEX.HTM", "<HTML>start</HTML>"},   // 2
                          {"FRAMES.HTM", kRahmenSeite},          // 3
                          {"PIC.PNG", "png-bytes"},              // 4
                          {"TUNE.MID", "MThd"},                  // 5
                          {"README.TXT", "plain text"},          // 6
                          {"PAGE2.SHTML", "<p>two</p>"},         // 7
                          {"PHOTO.JPEG", "jpeg-bytes"}});        // 8
    std::filesystem::create_directories(dir / "sub");
    test::writeWholeFile(dir / "outside.htm", "<p>outside</p>");
    test::writeWholeFile(dir / "sub" / "pic.gif", "GIF89a-outside");
    speicher = std::make_unique<MitgliedSpeicher>(pfad, 5);
    speicher->VerzeichnisLesen();
    // Disk files are restricted only when the header's EinschraenkungenExterneLinks field is
    // exactly "1".
    anfragen = std::make_unique<SeitenAnfragen>(*speicher, kopf.EinschraenkungenExterneLinks == "1");
  }

  // Runs the action and returns the report carried by the EndeMeldung it throws. If nothing is
  // thrown, the test fails and an empty report comes back; other exceptions pass on.
  static Meldung meldungVon(const std::function<void()>& aktion) {
    try {
      aktion();
    } catch (const EndeMeldung& e) {
      return e.meldung();
    }
    ADD_FAILURE() << "no report";
    return {};
  }

  // This is the container's folder ending in a slash, the form the URL and absolute-path tests
  // build on.
  QString ordner() const { return QString::fromStdString(dir.path().string()) + "/"; }

  test::TempDir dir;
  std::unique_ptr<MitgliedSpeicher> speicher;
  std::unique_ptr<SeitenAnfragen> anfragen;
};

// The wrapper pages are compared byte for byte, because page answers for images and sounds must be
// exactly these.
TEST(WrapperPages, ExactBytes) {
  EXPECT_EQ(bildSeite(4), QByteArray(R"(<HTML><BODY><IMG SRC="?4" BORDER=0></BODY></HTML>)"));
  EXPECT_EQ(klangSeite(12),
            QByteArray(R"(<HTML><BGSOUND SRC="?12" LOOP=1><BODY><FONT FACE="Arial" SIZE="+1">)"
                       R"(Sound</FONT></BODY></HTML>)"));
}

// HTMLStreamRequest reads the number after ?, with leading zeros allowed. Pages (.HTM, .SHTML)
// come back as stored, images as bildSeite and the MIDI tune as klangSeite, all typed text/html.
TEST_F(Anfragen, PageRequestByMemberKind) {
  struct Case {
    const char* name;
    const char* quelle;
    QByteArray daten;
  };
  const Case cases[] = {
      {"page", "?2", "<HTML>start</HTML>"},
      {"shtml page", "?7", "<p>two</p>"},
      {"leading zeros", "?002", "<HTML>start</HTML>"},
      {"png gives the image page", "?4", bildSeite(4)},
      {"jpeg gives the image page", "?8", bildSeite(8)},
      {"gif gives the image page", "?1", bildSeite(1)},
      {"mid gives the sound page", "?5", klangSeite(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Antwort a = anfragen->HTMLStreamRequest(c.quelle);
    EXPECT_TRUE(a.beantwortet);
    EXPECT_EQ(a.daten, c.daten);
    EXPECT_EQ(a.mimeTyp, QByteArray("text/html"));
  }
}

// With the lock on, every page answer goes through auswahlSperren, including wrapper pages and
// disk pages, while image requests keep the raw bytes.
TEST_F(Anfragen, SelectionLockOnEveryPageAnswer) {
  anfragen->auswahlSperrenSetzen(true);
  EXPECT_EQ(anfragen->HTMLStreamRequest("?2").daten, auswahlSperren("<HTML>start</HTML>"));
  EXPECT_EQ(anfragen->HTMLStreamRequest("?4").daten, auswahlSperren(bildSeite(4)));
  EXPECT_EQ(anfragen->HTMLStreamRequest("outside.htm").daten, auswahlSperren("<p>outside</p>"));
  // Images stay as they are.
  EXPECT_EQ(anfragen->HTMLImageRequest("?1").daten.left(6), QByteArray("GIF89a").left(6));
}

// A member that is neither page, image nor sound (.TXT here) gets no answer of its own. The
// previous stream answer is repeated instead, which is empty text/html at first.
TEST_F(Anfragen, OtherKindsHandOverThePreviousContent) {
  // Before any request the shared stream is an empty document.
  EXPECT_EQ(anfragen->HTMLStreamRequest("?6"), (Antwort{true, {}, "text/html"}));
  anfragen->HTMLStreamRequest("?2");
  EXPECT_EQ(anfragen->HTMLStreamRequest("?6").daten, QByteArray("<HTML>start</HTML>"));
  // The image requests share the stream.
  anfragen->HTMLImageRequest("?4");
  const Antwort a = anfragen->HTMLStreamRequest("?6");
  EXPECT_EQ(a.daten, QByteArray("png-bytes"));
  // The handed-over answer also keeps the image's MIME type instead of text/html.
  EXPECT_EQ(a.mimeTyp, QByteArray("image/png"));
  // The end entry "STOP" has no extension either.
  EXPECT_EQ(anfragen->HTMLStreamRequest("?9").daten, QByteArray("png-bytes"));
}

// Image requests answer any member, even a page, with its bytes and the MIME type of its name.
// logoBildAnfrage accepts only a member source, so a plain file name is not answered.
TEST_F(Anfragen, ImageRequestGivesTheMembersBytes) {
  EXPECT_EQ(anfragen->HTMLImageRequest("?4"), (Antwort{true, "png-bytes", "image/png"}));
  EXPECT_EQ(anfragen->HTMLImageRequest("?1"), (Antwort{true, "GIF89a-logo", "image/gif"}));
  EXPECT_EQ(anfragen->HTMLImageRequest("?2").daten, QByteArray("<HTML>start</HTML>"));
  EXPECT_EQ(anfragen->logoBildAnfrage("?1"), (Antwort{true, "GIF89a-logo", "image/gif"}));
  EXPECT_FALSE(anfragen->logoBildAnfrage("logo.gif").beantwortet);
}

// Each bad source ends with an EndeMeldung of kind FehlerAnzeigen whose ort names the check that
// refused it. All page sources share one location, image and logo parsing each have their own, and
// an image number past the members fails in the member fetch.
TEST_F(Anfragen, BadSourcesEndWithTheirLocation) {
  struct Case {
    const char* name;
    std::function<void()> aktion;
    int ort;
  };
  SeitenAnfragen& a = *anfragen;
  const Case cases[] = {
      {"page: no number", [&] { a.HTMLStreamRequest("?abc"); }, 24},
      {"page: empty number", [&] { a.HTMLStreamRequest("?"); }, 24},
      {"page: beyond the table", [&] { a.HTMLStreamRequest("?10"); }, 24},
      {"page: zero", [&] { a.HTMLStreamRequest("?0"); }, 24},
      {"page: negative", [&] { a.HTMLStreamRequest("?-1"); }, 24},
      {"image: no number", [&] { a.HTMLImageRequest("?x"); }, 14},
      {"image: beyond the members is the fetch's", [&] { a.HTMLImageRequest("?9"); }, 10},
      {"logo: no number", [&] { a.logoBildAnfrage("?"); }, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Meldung m = meldungVon(c.aktion);
    EXPECT_EQ(m.art, MeldungArt::FehlerAnzeigen);
    EXPECT_EQ(m.ort, c.ort);
  }
}

// The first frameset page served takes the items in order, replacing ?2 and ?7 and keeping ?4. The
// start frames are then switched off, so the same page comes back unchanged afterwards.
TEST_F(Anfragen, StartFramesGoIntoTheFirstFramesetOnly) {
  anfragen->startRahmenSetzen({"5", "6#x"}, true);
  const Antwort erste = anfragen->HTMLStreamRequest("?3");
  EXPECT_EQ(erste.daten, QByteArray(R"(<FRAMESET COLS="*,*,*"><FRAME SRC="?5"><FRAME SRC="?6#x">)"
                                    R"(<FRAME SRC="?4"></FRAMESET>)"));
  EXPECT_FALSE(anfragen->startRahmenAktiv());
  EXPECT_EQ(anfragen->HTMLStreamRequest("?3").daten, QByteArray::fromStdString(kRahmenSeite));
}

// An image member's wrapper page does not use up the pending frames. Setting an empty list keeps
// them active, and a frameset served with no items leaves the flag set.
TEST_F(Anfragen, StartFramesWaitForAPageAndNeedItems) {
  anfragen->startRahmenSetzen({"5"}, true);
  anfragen->HTMLStreamRequest("?4");  // an image page is no page: the frames stay pending
  EXPECT_TRUE(anfragen->startRahmenAktiv());
  anfragen->startRahmenSetzen({}, true);
  EXPECT_EQ(anfragen->HTMLStreamRequest("?3").daten, QByteArray::fromStdString(kRahmenSeite));
  EXPECT_TRUE(anfragen->startRahmenAktiv());  // cleared only when it applied items
}

// With external links allowed, relative names are read from the container's folder and absolute
// paths as given. Missing files and folders are not answered, and image requests accept a
// backslash as separator.
TEST_F(Anfragen, DiskFilesWhenExternalLinksAreAllowed) {
  EXPECT_EQ(anfragen->HTMLStreamRequest("outside.htm"),
            (Antwort{true, "<p>outside</p>", "text/html"}));
  EXPECT_EQ(anfragen->HTMLStreamRequest((ordner() + "outside.htm").toStdString()).daten,
            QByteArray("<p>outside</p>"));
  EXPECT_FALSE(anfragen->HTMLStreamRequest("missing.htm").beantwortet);
  EXPECT_FALSE(anfragen->HTMLStreamRequest("sub").beantwortet);  // a folder is no file
  EXPECT_EQ(anfragen->HTMLImageRequest("sub\\pic.gif"), (Antwort{true, "GIF89a-outside", "image/gif"}));
  EXPECT_FALSE(anfragen->HTMLImageRequest("sub/none.gif").beantwortet);
  // A pseudo-file reports no size and would never end: it is read as empty, at once.
  EXPECT_EQ(anfragen->HTMLImageRequest("/proc/self/pagemap").daten, QByteArray());
}

// With the restriction on, a disk page is still answered but empty, a disk image is refused, and
// members are served as before.
TEST_F(Anfragen, DiskFilesWhenExternalLinksAreOff) {
  TKopfdaten k = test::standardKopf();
  k.EinschraenkungenExterneLinks = "1";
  bauen(k);
  EXPECT_EQ(anfragen->HTMLStreamRequest("outside.htm"), (Antwort{true, {}, "text/html"}));
  EXPECT_FALSE(anfragen->HTMLImageRequest("sub/pic.gif").beantwortet);
  EXPECT_EQ(anfragen->HTMLStreamRequest("?2").daten, QByteArray("<HTML>start</HTML>"));
}

// A member URL has host container, the folder as its path and the number as its query. anfrage
// serves a page or an image by the given kind, reads disk files from the path, and refuses other
// schemes and hosts.
TEST_F(Anfragen, UrlsOfTheScheme) {
  const QString o = ordner();
  const QUrl mitglied = mitgliedUrl(o, 2);
  EXPECT_EQ(mitglied.toString(), "pgx://container" + o + "?2");
  EXPECT_EQ(anfragen->anfrage(mitglied, Anfrageart::Seite).daten, QByteArray("<HTML>start</HTML>"));
  EXPECT_EQ(anfragen->anfrage(mitgliedUrl(o, 4), Anfrageart::Seite).daten, bildSeite(4));
  EXPECT_EQ(anfragen->anfrage(mitgliedUrl(o, 4), Anfrageart::Bild).daten, QByteArray("png-bytes"));
  EXPECT_EQ(anfragen->anfrage(QUrl("pgx://container" + o + "sub/pic.gif"), Anfrageart::Bild).daten,
            QByteArray("GIF89a-outside"));
  EXPECT_FALSE(anfragen->anfrage(QUrl("https://example.org/x.gif"), Anfrageart::Bild).beantwortet);
  EXPECT_FALSE(anfragen->anfrage(QUrl("pgx://elsewhere" + o + "?2"), Anfrageart::Seite).beantwortet);
}

// quelleAusUrl turns a query-only member URL into "?n" whatever its folder and anchor. Any other
// container URL becomes its decoded path without the query, and URLs of other schemes or hosts
// give an empty source.
TEST(SeitenAnfrage, SourceOfAUrl) {
  struct Case {
    const char* name;
    QUrl url;
    std::string quelle;
  };
  const Case cases[] = {
      {"member", QUrl("pgx://container/home/ann/out/?7"), "?7"},
      {"member with anchor", QUrl("pgx://container/home/ann/out/?7#part"), "?7"},
      {"member from a subfolder page", QUrl("pgx://container/home/ann/out/sub/?3"), "?3"},
      {"file", QUrl("pgx://container/home/ann/out/sub/manual.pdf"), "/home/ann/out/sub/manual.pdf"},
      {"file with query", QUrl("pgx://container/home/ann/out/a.htm?x=1"), "/home/ann/out/a.htm"},
      {"encoded", QUrl("pgx://container/home/ann/my%20out/a%23b.gif"), "/home/ann/my out/a#b.gif"},
      {"parent folder", QUrl("pgx://container/home/ann/shared/x.gif"), "/home/ann/shared/x.gif"},
      {"web", QUrl("http://example.org/?2"), ""},
      {"other host", QUrl("pgx://other/home/?2"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quelleAusUrl(c.url), c.quelle);
  }
}

// Percent, blank, # and ? in the folder stay part of the path, the third argument becomes the
// anchor, and the source still reads back as the member number.
TEST(SeitenAnfrage, MemberUrlKeepsOddFolderNames) {
  const QUrl u = mitgliedUrl("/home/ann/50% #1?/", 3, "sec 2");
  EXPECT_EQ(u.path(QUrl::FullyDecoded), "/home/ann/50% #1?/");
  EXPECT_EQ(u.query(), "3");
  EXPECT_EQ(u.fragment(QUrl::FullyDecoded), "sec 2");
  EXPECT_EQ(quelleAusUrl(u), "?3");
}

// File URLs keep their encoded path and anchor under the container host and lose their query.
// Decoding the result's source gives the original file path.
TEST(SeitenAnfrage, FileUrlBecomesTheContainerUrlOfItsPath) {
  struct Case {
    const char* name;
    QUrl datei;
    QUrl container;
  };
  const Case cases[] = {
      {"plain", QUrl("file:///home/ann/out/a.htm"), QUrl("pgx://container/home/ann/out/a.htm")},
      {"anchor kept", QUrl("file:///home/ann/out/a.htm#x"), QUrl("pgx://container/home/ann/out/a.htm#x")},
      {"query dropped", QUrl("file:///home/ann/out/?3"), QUrl("pgx://container/home/ann/out/")},
      {"encoded", QUrl("file:///home/ann/50%25%20x/a%23b.gif"), QUrl("pgx://container/home/ann/50%25%20x/a%23b.gif")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(containerUrlFuerDatei(c.datei), c.container);
  }
  EXPECT_EQ(quelleAusUrl(containerUrlFuerDatei(QUrl("file:///home/ann/50%25%20x/a%23b.gif"))),
            "/home/ann/50% x/a#b.gif");
}

// The style goes in front of the page unless a doctype (with any blanks before it) or a UTF-8 BOM
// must stay first. A page starting with a UTF-16 BOM is left unchanged, and an empty page becomes
// the style alone.
TEST(SeitenAnfrage, SelectionLockGoesWhereItChangesNothingElse) {
  const QByteArray stil =
      "<STYLE>*{-webkit-user-select:none !important;user-select:none !important}</STYLE>";
  struct Case {
    const char* name;
    QByteArray seite;
    QByteArray erwartet;
  };
  const Case cases[] = {
      {"plain page", "<HTML><BODY>x</BODY></HTML>", stil + "<HTML><BODY>x</BODY></HTML>"},
      {"doctype stays first", "<!doctype html><p>x", "<!doctype html>" + stil + "<p>x"},
      {"blanks before the doctype", "\n <!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">x",
       "\n <!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">" + stil + "x"},
      {"UTF-8 BOM stays first", "\xEF\xBB\xBF<p>x", "\xEF\xBB\xBF" + stil + "<p>x"},
      {"UTF-16 unchanged", QByteArray("\xFF\xFE<\0p\0", 6), QByteArray("\xFF\xFE<\0p\0", 6)},
      {"empty page", "", stil},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(auswahlSperren(c.seite), c.erwartet);
  }
}

// The type comes from the extension in any letter case, also after folder names. A missing or
// unknown extension, or an empty name, gives application/octet-stream.
TEST(SeitenAnfrage, MimeTypes) {
  struct Case {
    const char* name;
    const char* datei;
    const char* mime;
  };
  const Case cases[] = {
      {"page", "INDEX.HTM", "text/html"},
      {"page long", "a.html", "text/html"},
      {"server page", "X.SHTML", "text/html"},
      {"gif upper case", "LOGO.GIF", "image/gif"},
      {"jpeg", "A.JPG", "image/jpeg"},
      {"png", "a.png", "image/png"},
      {"pdf", "MANUAL.PDF", "application/pdf"},
      {"style sheet", "css/main.CSS", "text/css"},
      {"woff", "f.woff", "font/woff"},
      {"woff2", "F.WOFF2", "font/woff2"},
      {"truetype", "DejaVuSans.ttf", "font/ttf"},
      {"opentype", "x.OTF", "font/otf"},
      {"unknown", "DATA.QQQ", "application/octet-stream"},
      {"none", "DATA", "application/octet-stream"},
      {"empty logo", "", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mimeTypFuer(c.datei), QByteArray(c.mime));
  }
}

// Sec-Fetch-Dest, with its name in any case, decides whenever it is present, even over Accept.
// Without it, an Accept containing text/html counts as a page, and anything else, even no headers,
// counts as an image.
TEST(SeitenAnfrage, KindOfRequestFromItsHeaders) {
  struct Case {
    const char* name;
    QMap<QByteArray, QByteArray> kopf;
    Anfrageart art;
  };
  const Case cases[] = {
      {"document", {{"Sec-Fetch-Dest", "document"}}, Anfrageart::Seite},
      {"iframe", {{"sec-fetch-dest", "iframe"}}, Anfrageart::Seite},
      {"frame", {{"Sec-Fetch-Dest", "frame"}}, Anfrageart::Seite},
      {"image", {{"Sec-Fetch-Dest", "image"}, {"Accept", "text/html"}}, Anfrageart::Bild},
      {"navigation accept", {{"Accept", "text/html,application/xhtml+xml,*/*;q=0.8"}}, Anfrageart::Seite},
      {"image accept", {{"Accept", "image/avif,image/webp,*/*;q=0.8"}}, Anfrageart::Bild},
      {"nothing", {}, Anfrageart::Bild},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(anfrageartAusKopfzeilen(c.kopf), c.art);
  }
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// In a frame or iframe every member but pages and sounds is itself, whatever came before; in the
// whole view the request keeps its old answer for kinds it does not show.
TEST_F(Anfragen, FrameShowsTheMemberItself) {
  // Each case first serves member 7, so any hand-over of old content would show. With the frame
  // flag set, a text member comes back as itself with text/plain and images as their bytes, while
  // pages and sounds get the whole view's answers.
  struct Fall {
    const char* quelle;
    QByteArray daten;
    QByteArray mime;
  };
  const Fall faelle[] = {
      {"?6", "plain text", "text/plain"},
      {"?4", "png-bytes", "image/png"},
      {"?8", "jpeg-bytes", "image/jpeg"},
      {"?2", "<HTML>start</HTML>", "text/html"},
      {"?5", klangSeite(5), "text/html"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.quelle);
    anfragen->HTMLStreamRequest("?7");  // something else in Seitenstrom first
    const Antwort a = anfragen->HTMLStreamRequest(f.quelle, true);
    EXPECT_TRUE(a.beantwortet);
    EXPECT_EQ(a.daten, f.daten);
    EXPECT_EQ(a.mimeTyp, f.mime);
  }
  // Without the flag, the text member again hands over the previous answer, member 7's page.
  anfragen->HTMLStreamRequest("?7");
  EXPECT_EQ(anfragen->HTMLStreamRequest("?6").daten, QByteArray("<p>two</p>"));

  // Which request is a frame's, from the headers the request filter sets.
  EXPECT_TRUE(rahmenAusKopfzeilen({{"Sec-Fetch-Dest", "iframe"}}));
  EXPECT_TRUE(rahmenAusKopfzeilen({{"sec-fetch-dest", " Frame "}}));
  EXPECT_FALSE(rahmenAusKopfzeilen({{"Sec-Fetch-Dest", "document"}}));
  EXPECT_FALSE(rahmenAusKopfzeilen({{"Sec-Fetch-Dest", "object"}}));
  EXPECT_FALSE(rahmenAusKopfzeilen({}));
}

// With the pages' scripts on nothing but members is served: no page or picture from the disk.
TEST_F(Anfragen, WithScriptsNoFileFromTheDisk) {
  // Before skripteSetzen(true), disk pages and pictures are answered. Afterwards a disk page is
  // answered empty and disk images are refused by relative or absolute path, while members are
  // still served.
  EXPECT_TRUE(anfragen->HTMLStreamRequest("outside.htm").beantwortet);
  EXPECT_TRUE(anfragen->HTMLImageRequest("sub/pic.gif").beantwortet);
  anfragen->skripteSetzen(true);
  const Antwort seite = anfragen->HTMLStreamRequest("outside.htm");
  EXPECT_TRUE(seite.beantwortet);
  EXPECT_TRUE(seite.daten.isEmpty());
  EXPECT_FALSE(anfragen->HTMLImageRequest("sub/pic.gif").beantwortet);
  EXPECT_FALSE(anfragen->HTMLImageRequest((dir / "sub" / "pic.gif").string()).beantwortet);
  EXPECT_EQ(anfragen->HTMLImageRequest("?4").daten, QByteArray("png-bytes"));
}

}  // namespace
}  // namespace pagora
