// pgx serve against a real HTTP client: members, encodings, validators, ranges, the library
// page, search, passwords, hostile requests, idle connections, replaced and damaged containers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include <chrono>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

#include "mitglied_speicher.h"
#include "serve_umgebung.h"
#include "volltext_lauf.h"

namespace pagora::serve::test {
namespace {

namespace fs = std::filesystem;

// `text` percent-escaped for a form value.
std::string urlKodiert(const std::string& text) {
  // Each byte that is not an ASCII letter or digit becomes "%" and two uppercase hex digits, so
  // "?4" becomes "%3F4", "|" becomes "%7C" and a space becomes "%20"; a UTF-8 letter is escaped
  // byte by byte.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // The cast keeps bytes of 0x80 and above non-negative, since std::isalnum is undefined for
    // negative values other than EOF.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0) {
      out.push_back(c);
    } else {
      out += '%';
      // The high four bits pick the first digit: for "?" (0x3F) this is 3.
      out += kHex[u >> 4];
      // The low four bits pick the second digit: for "?" (0x3F) this is F, giving "%3F".
      out += kHex[u & 15];
    }
  }
  return out;
}

// The viewer's own search over `container`: (member, title) of each hit in member order.
std::vector<std::pair<std::size_t, std::string>> viewerSuche(const fs::path& container, const QString& text) {
  // The store is opened with the container's mark, and its directory is read before the search
  // loads any member through it.
  const std::optional<std::uint64_t> marke = markeSuchenBewacht(container);
  MitgliedSpeicher speicher(container, *marke);
  speicher.VerzeichnisLesen();
  // The loader lambda holds `speicher` by reference; that is sound because `lauf` is declared
  // after it in the same scope and so is destroyed first.
  VolltextSuchLauf lauf(durchsuchbareSeiten(speicher, 2), [&](std::size_t n) { return speicher.DateiLaden(n); },
                        text, false, 2, [] {});
  std::vector<std::pair<std::size_t, std::string>> treffer;
  // Each round waits for the run, then takes the finds it has ready; only finds marked as hits are
  // kept, in the order the run delivers them.
  while (!lauf.fertig()) {
    lauf.warten();
    for (const SuchFund& f : lauf.abholen()) {
      if (f.treffer) treffer.emplace_back(f.mitglied, f.titel.toStdString());
    }
  }
  return treffer;
}

// One server serves all TEST_F cases below, started once for the suite, so each test must leave it
// in a usable state for the next.
class ServeTest : public ::testing::Test {
 protected:
  // The statics are raw pointers so that the folder, the server and the addresses are built here,
  // once for the suite, and not at static initialisation.
  static void SetUpTestSuite() {
    ordner = new Ordner();
    containerSchreiben(*ordner / "test.pgx", testSeite());
    // The same pages as test.pgx, but behind the start password "Sesam"; the password and search
    // tests use this one.
    containerSchreiben(*ordner / "geheim.pgx", testSeite(), "Sesam");
    pgxAusgabe({"build", std::string(PAGORA_SOURCE_DIR) + "/examples/example.pgj", "-o",
                (*ordner / "example.pgx").string()});
    // The two-second read timeout is what SlowClientGets408AfterTheReadTimeout measures, between
    // 1.9 and 5 seconds.
    server = new LaufenderServer({"--timeout", "2", (*ordner / "test.pgx").string(),
                                  (*ordner / "geheim.pgx").string(), (*ordner / "example.pgx").string()});
    // Each container's current versioned address is looked up once here; the tests build member
    // addresses by appending "?N".
    vTest = new std::string(versioniert(*server, "test"));
    vGeheim = new std::string(versioniert(*server, "geheim"));
    vExample = new std::string(versioniert(*server, "example"));
  }
  static void TearDownTestSuite() {
    // The server goes before the folder, so it stops before the container files it has open are
    // removed.
    delete server;
    delete ordner;
  }
  // pgx extract writes member `n` to standard output ("-o -"); these bytes are the reference each
  // served member is compared with.
  static std::string extrahiert(const std::string& container, std::size_t n) {
    return pgxAusgabe({"extract", (*ordner / container).string(), std::to_string(n), "-o", "-"});
  }

  // The shared temporary folder with test.pgx, geheim.pgx and example.pgx.
  static Ordner* ordner;
  // The one server started by SetUpTestSuite over the three containers.
  static LaufenderServer* server;
  // "/NAME/<version>/" of each container.
  static std::string* vTest;
  static std::string* vGeheim;
  static std::string* vExample;
};

// Static members need this definition outside the class; nullptr until SetUpTestSuite runs.
Ordner* ServeTest::ordner = nullptr;
LaufenderServer* ServeTest::server = nullptr;
std::string* ServeTest::vTest = nullptr;
std::string* ServeTest::vGeheim = nullptr;
std::string* ServeTest::vExample = nullptr;

// Each member is fetched once without and once with gzip, and both are compared with pgx extract's
// bytes.
TEST_F(ServeTest, MembersInBothEncodingsEqualWhatPgxExtracts) {
  struct Case {
    const char* name;
    std::size_t n;
    const char* mime;
  };
  // Member numbers of testSeite(): 2 the page, 3 the style sheet, 4 the picture, 7 a framed page,
  // 8 the large text.
  const Case cases[] = {
      {"page", 2, "text/html"},        {"style sheet", 3, "text/css"},
      {"picture", 4, "image/gif"},     {"framed page", 7, "text/html"},
      {"3 MB text, streamed", 8, "text/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string erwartet = extrahiert("test.pgx", c.n);
    // An empty extract would let an empty answer pass, so the reference must have bytes.
    ASSERT_FALSE(erwartet.empty());
    const std::string url = server->url(*vTest + "?" + std::to_string(c.n));
    HttpAntwort roh = holen(url);
    EXPECT_EQ(roh.status, 200);
    EXPECT_EQ(roh.koerper, erwartet);
    // No Accept-Encoding in the request means an identity body.
    EXPECT_EQ(roh.kopf.count("content-encoding"), 0u);
    EXPECT_EQ(roh.kopf["content-type"], c.mime);
    EXPECT_EQ(roh.kopf["x-content-type-options"], "nosniff");
    EXPECT_NE(roh.kopf["content-security-policy"].find("script-src 'none'"), std::string::npos);
    EXPECT_EQ(roh.kopf["cache-control"], "public, max-age=31536000, immutable");
    EXPECT_EQ(roh.kopf["vary"], "Accept-Encoding");

    // Brotli is offered as well, but gzip is the answer the test expects.
    HttpAntwort gz = holen(url, {{"Accept-Encoding: gzip, br"}});
    EXPECT_EQ(gz.status, 200);
    EXPECT_EQ(gz.kopf["content-encoding"], "gzip");
    // Content-Length counts the compressed bytes actually sent.
    EXPECT_EQ(gz.kopf["content-length"], std::to_string(gz.koerper.size()));
    EXPECT_EQ(gunzip(gz.koerper), erwartet);
    // The two encodings carry different ETags, so a cache never takes one for the other.
    EXPECT_NE(gz.kopf["etag"], roh.kopf["etag"]);
  }
}

TEST_F(ServeTest, StartPageStyleSheetReferenceAndRedirects) {
  // "/test/" goes to the current version, whose start page may be kept for good.
  HttpAntwort weiter = holen(server->url("/test/"));
  // The unversioned start is a temporary redirect that is not cached, since the current version
  // can change.
  EXPECT_EQ(weiter.status, 302);
  EXPECT_EQ(weiter.kopf["cache-control"], "no-cache");
  ASSERT_EQ(weiter.kopf["location"], *vTest);
  // The versioned address is "/test/" plus 17 characters: a 16-character version, as in
  // "0123456789abcdef" below, and its closing slash.
  ASSERT_EQ(vTest->size(), std::string("/test/").size() + 17);
  HttpAntwort start = holen(server->url(*vTest));
  EXPECT_EQ(start.status, 200);
  EXPECT_EQ(start.koerper, extrahiert("test.pgx", 2));
  EXPECT_EQ(start.kopf["cache-control"], "public, max-age=31536000, immutable");
  // The page's "?3" resolves against the versioned address in any browser.
  ASSERT_NE(start.koerper.find("href=\"?3\""), std::string::npos);
  // The relative "?3" on the versioned start page names the style sheet of the same version.
  EXPECT_EQ(holen(server->url(*vTest + "?3")).kopf["content-type"], "text/css");

  struct Case {
    const char* name;
    std::string pfad;
    long status;
    std::string location;
  };
  // An old or unknown version sends back to the container's unversioned start, not to a member, so
  // old addresses never reach a different container's member.
  const Case cases[] = {
      {"no slash", "/test", 301, "/test/"},
      {"member without a version", "/test/?3", 302, *vTest + "?3"},
      {"frame start without a version", "/test/?!1%7C2", 302, *vTest + "?!1%7C2"},
      {"version without slash", vTest->substr(0, vTest->size() - 1), 301, *vTest},
      {"an older version's member: the start", "/test/0123456789abcdef/?3", 302, "/test/"},
      {"an older version's start page", "/test/0123456789abcdef/", 302, "/test/"},
      {"no such container", "/nothing/", 404, ""},
      {"member beyond the table", *vTest + "?9", 404, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpAntwort a = holen(server->url(c.pfad));
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.kopf["location"], c.location);
    // Every temporary redirect is kept out of caches, like the start redirect above.
    if (c.status == 302) {
      EXPECT_EQ(a.kopf["cache-control"], "no-cache");
    }
  }
}

// The viewer's start parameter "!P|F1|F2" as an address: page numbers count from the start page
// (1), as in the viewer; in the example, page 6 is the frameset, 16 the welcome page, 14 a text.
TEST_F(ServeTest, FrameStartParameterFillsTheFramesetsFrames) {
  // `pfad` is appended to the versioned address; `enthalten` lists pieces the body must contain;
  // `location` is empty where no redirect is expected.
  struct Case {
    const char* name;
    const char* pfad;  // after the versioned address
    long status;
    std::vector<std::string> enthalten;  // in the body
    std::string location;
  };
  // A copy of the example's versioned address, used in the cases and the checks.
  const std::string v = *vExample;
  // Trace of "?!6%7C16%7C2": "%7C" is "|", so page 6 (member 7, the frameset) gets page 16 and
  // page 2, which as members are "?17" and "?3"; member is page plus one.
  const Case cases[] = {
      {"two frames", "?!6%7C16%7C2", 200,
       {"<frame src=\"?17\" name=\"menu\">", "<frame src=\"?3\" name=\"content\">"}, ""},
      {"escaped bang, anchor in a frame", "?%216%7C16%7C3%23top", 200, {"<frame src=\"?4#top\""}, ""},
      {"a quote in an anchor stays inside the value", "?!6%7C2%23a%22onload%3D%22x", 200,
       {"<frame src=\"?3#a%22onload%3D%22x\" name=\"menu\">"}, ""},
      {"frame beyond the table keeps its own page", "?!6%7C99", 200, {"<frame src=\"?16\" name=\"menu\">"}, ""},
      {"no frames: the page itself", "?!3%23top", 302, {}, v + "?4#top"},
      {"not a page: the member itself", "?!14%7C2", 302, {}, v + "?15"},
      {"garbled page number: the start page", "?!x%7C", 302, {}, v + "?2"},
      {"anchor without a number: the start page there", "?!%23a", 302, {}, v + "?2#a"},
      {"NUL", "?!%00", 400, {}, ""},
  };
  // Each case checks status, body pieces and redirect target; only a filled frameset (200) is
  // checked further.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpAntwort a = holen(server->url(v + c.pfad));
    EXPECT_EQ(a.status, c.status);
    for (const std::string& teil : c.enthalten) EXPECT_NE(a.koerper.find(teil), std::string::npos) << a.koerper;
    EXPECT_EQ(a.kopf["location"], c.location);
    if (a.status == 200) {
      // The filled frameset is sent with the same content type as the frameset member 7 itself.
      EXPECT_EQ(a.kopf["content-type"], holen(server->url(v + "?7")).kopf["content-type"]);
      EXPECT_NE(a.kopf["content-security-policy"].find("script-src 'none'"), std::string::npos);
      // The generated page has its own ETag, and sending it back gives 304, as for plain members.
      EXPECT_EQ(holen(server->url(v + c.pfad), {{"If-None-Match: " + a.kopf["etag"]}}).status, 304);
    }
  }
  // The rest of the frameset page is the member's own bytes.
  std::string erwartet = extrahiert("example.pgx", 7);
  std::size_t von = 0;
  // Each search starts where the last replacement was, so the frames are filled in document order.
  for (const std::string neu : {"?17", "?3"}) {
    von = erwartet.find("<frame src=\"", von);
    ASSERT_NE(von, std::string::npos);
    // Skips the 12 characters of `<frame src="` to the start of the value.
    von += 12;
    // Replaces the old value up to its closing quote with the new source.
    erwartet.replace(von, erwartet.find('"', von) - von, neu);
  }
  EXPECT_EQ(holen(server->url(v + "?!6%7C16%7C2")).koerper, erwartet);
  // A frame start on the password-protected container is refused like any member behind the start
  // password.
  EXPECT_EQ(holen(server->url(*vGeheim + "?!1%7C2")).status, 403);  // behind the start password
}

// Member 4 is the picture and member 8 the large streamed text, so both answering paths are
// checked.
TEST_F(ServeTest, EtagAnswers304AndHeadSendsNoBody) {
  for (const std::string& pfad : {*vTest + "?4", *vTest + "?8"}) {
    SCOPED_TRACE(pfad);
    HttpAntwort voll = holen(server->url(pfad));
    const std::string etag = voll.kopf["etag"];
    ASSERT_FALSE(etag.empty());
    HttpAntwort nicht = holen(server->url(pfad), {{"If-None-Match: " + etag}});
    EXPECT_EQ(nicht.status, 304);
    EXPECT_TRUE(nicht.koerper.empty());
    EXPECT_EQ(nicht.kopf["etag"], etag);
    // A tag that does not match gives the full answer again.
    EXPECT_EQ(holen(server->url(pfad), {{"If-None-Match: \"other\""}}).status, 200);

    // A HEAD request announces the full body's length and ETag but sends no body.
    HttpAnfrage head;
    head.head = true;
    HttpAntwort kopf = holen(server->url(pfad), head);
    EXPECT_EQ(kopf.status, 200);
    EXPECT_TRUE(kopf.koerper.empty());
    EXPECT_EQ(kopf.kopf["content-length"], std::to_string(voll.koerper.size()));
    EXPECT_EQ(kopf.kopf["etag"], etag);
  }
}

// Members 2 and 8 are asked with the same ranges, so a small and a streamed member are both
// checked.
TEST_F(ServeTest, RangesOfCachedAndStreamedMembers) {
  for (const std::size_t n : {std::size_t{2}, std::size_t{8}}) {
    const std::string ganz = extrahiert("test.pgx", n);
    const std::uint64_t g = ganz.size();
    struct Case {
      const char* name;
      std::string range;
      long status;
      std::uint64_t von;
      std::uint64_t bis;  // inclusive
    };
    // With g bytes: "bytes=-50" gives g-50 to g-1, "bytes=g-" is past the end (416), and more than
    // one range gives the whole member (200).
    const Case cases[] = {
        {"first", "bytes=0-99", 206, 0, 99},
        {"middle", "bytes=" + std::to_string(g / 3) + "-" + std::to_string(g / 2), 206, g / 3, g / 2},
        {"suffix", "bytes=-50", 206, g - 50, g - 1},
        {"open end", "bytes=" + std::to_string(g - 10) + "-", 206, g - 10, g - 1},
        {"beyond", "bytes=" + std::to_string(g) + "-", 416, 0, 0},
        {"backwards", "bytes=9-3", 416, 0, 0},
        {"last position of twenty digits: cut to the end", "bytes=5-99999999999999999999", 206, 5, g - 1},
        {"multi-part: the whole member", "bytes=0-1,4-5", 200, 0, g - 1},
        {"unknown unit: ignored", "items=0-1", 200, 0, g - 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(n) + " " + c.name);
      // A range is answered in identity bytes even when gzip is accepted.
      HttpAntwort a = holen(server->url(*vTest + "?" + std::to_string(n)),
                                 {{"Range: " + c.range, "Accept-Encoding: gzip"}});
      EXPECT_EQ(a.status, c.status);
      if (c.status == 200) {
        EXPECT_EQ(a.koerper, ganz);
        EXPECT_EQ(a.kopf.count("content-range"), 0u);
      } else if (c.status == 206) {
        // `bis` is inclusive, so the length is bis - von + 1; "bytes=0-99" is 100 bytes.
        EXPECT_EQ(a.koerper, ganz.substr(c.von, c.bis - c.von + 1));
        EXPECT_EQ(a.kopf["content-range"],
                  "bytes " + std::to_string(c.von) + "-" + std::to_string(c.bis) + "/" + std::to_string(g));
        EXPECT_EQ(a.kopf.count("content-encoding"), 0u);
      } else {
        EXPECT_EQ(a.kopf["content-range"], "bytes */" + std::to_string(g));
      }
    }
  }
}

// The three suite containers must each appear with their title, or their name where no title is
// shown.
TEST_F(ServeTest, LibraryPageListsEveryContainer) {
  HttpAntwort a = holen(server->url("/"));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.kopf["content-type"], "text/html; charset=utf-8");
  EXPECT_NE(a.koerper.find("<a href=\"/test/\">Test Tour</a>"), std::string::npos);
  EXPECT_NE(a.koerper.find("<a href=\"/example/\">A short tour</a>"), std::string::npos);
  EXPECT_NE(a.koerper.find("<a href=\"/geheim/\">geheim</a>"), std::string::npos);
  // geheim.pgx is marked as needing its password.
  EXPECT_NE(a.koerper.find("password required"), std::string::npos);
  EXPECT_NE(a.koerper.find("<td class=\"n\">8</td>"), std::string::npos);
  // Each container's search where it is offered; the lock drawn, not taken from a font.
  EXPECT_NE(a.koerper.find("<a class=\"hinweis\" href=\"/test/search\">search</a>"), std::string::npos);
  EXPECT_NE(a.koerper.find("<svg class=\"schloss\""), std::string::npos);
  // The lock is the drawn SVG checked above; neither an HTML entity nor an emoji may stand in for
  // it.
  EXPECT_EQ(a.koerper.find("&#128274;"), std::string::npos);
  EXPECT_EQ(a.koerper.find("\xF0\x9F"), std::string::npos);  // no emoji at all
}

// The server's search must give exactly the hits of the viewer's own search, in HTML and in JSON.
TEST_F(ServeTest, SearchGivesTheViewersHitsAsHtmlAndJson) {
  struct Case {
    const char* container;
    const char* text;
    const char* query;
  };
  // `query` is `text` in URL form: "ü" as its two UTF-8 bytes escaped, spaces as "+".
  const Case cases[] = {
      {"test", "Müller", "M%C3%BCller"},
      {"test", "hier", "hier"},         // in a tag's attribute on its page, and in the text
      {"example", "the", "the"},
      {"example", "nothing like this", "nothing+like+this"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto erwartet = viewerSuche(*ordner / (std::string(c.container) + ".pgx"), QString::fromUtf8(c.text));
    const std::string url = server->url("/" + std::string(c.container) + "/search?q=" + c.query);
    const std::string v = versioniert(*server, c.container);
    HttpAntwort html = holen(url);
    EXPECT_EQ(html.status, 200);
    std::string liste;
    // The expected JSON list is built from the viewer's hits: an object with href, member and
    // title for each, separated by commas.
    for (const auto& [n, titel] : erwartet) {
      EXPECT_NE(html.koerper.find("<a href=\"" + v + "?" + std::to_string(n) + "\">"), std::string::npos);
      liste += "{\"href\":\"" + v + "?" + std::to_string(n) + "\",\"member\":" +
               std::to_string(n) + ",\"title\":\"" + titel + "\"},";
    }
    // Drops the trailing comma; with no hits the list stays empty and "hits":[] is expected.
    if (!liste.empty()) liste.pop_back();
    HttpAntwort json = holen(url, {{"Accept: application/json"}});
    EXPECT_EQ(json.kopf["content-type"], "application/json");
    EXPECT_NE(json.koerper.find("\"hits\":[" + liste + "]"), std::string::npos) << json.koerper;
    // total must equal the number of the viewer's hits.
    EXPECT_NE(json.koerper.find("\"total\":" + std::to_string(erwartet.size())), std::string::npos);
    // The same again comes from the cache, and the same.
    EXPECT_EQ(holen(url, {{"Accept: application/json"}}).koerper, json.koerper);
  }
  // At least one case must have hits, so the comparisons above do not all pass on empty lists.
  EXPECT_FALSE(viewerSuche(*ordner / "test.pgx", "Müller").empty());
}

TEST_F(ServeTest, StartPasswordFlow) {
  const std::string v = *vGeheim;
  // A member behind the start password gives the password form, which carries the asked address as
  // its target.
  HttpAntwort zu = holen(server->url(v + "?4"));
  EXPECT_EQ(zu.status, 403);
  EXPECT_NE(zu.koerper.find("In order to view this file you need a password"), std::string::npos);
  EXPECT_NE(zu.koerper.find("value=\"" + v + "?4\""), std::string::npos);
  // The search is behind the password too.
  EXPECT_EQ(holen(server->url("/geheim/search?q=hier")).status, 403);

  // From an address of its own: the pause of wrong answers belongs to the address.
  HttpAnfrage falsch;
  // "+" stands for a space in a form value, so the password sent is "Sesam " with a trailing
  // space, and is wrong.
  falsch.post = "passwort=Sesam+&ziel=" + urlKodiert(v + "?4");
  // `quelle` sets the source address of the request, so this wrong answer's pause does not reach
  // other tests' addresses.
  falsch.quelle = "127.0.0.9";
  const auto vorher = std::chrono::steady_clock::now();
  HttpAntwort f = holen(server->url("/geheim/login"), falsch);
  // The first wrong answer is held back about a second before the 403.
  EXPECT_GE(std::chrono::steady_clock::now() - vorher, std::chrono::milliseconds(900));
  EXPECT_EQ(f.status, 403);
  EXPECT_NE(f.koerper.find("Wrong password !!!"), std::string::npos);
  EXPECT_EQ(f.kopf.count("set-cookie"), 0u);

  HttpAnfrage richtig;
  // The right letters in another case are accepted.
  richtig.post = "passwort=sESAM&ziel=" + urlKodiert(v + "?4");  // letters a to z in any case
  HttpAntwort r = holen(server->url("/geheim/login"), richtig);
  // A right password answers 303 to the target from the form, with the session cookie.
  EXPECT_EQ(r.status, 303);
  EXPECT_EQ(r.kopf["location"], v + "?4");
  const std::string cookie = r.kopf["set-cookie"];
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  // A session cookie: it ends with the browser's session.
  EXPECT_EQ(cookie.find("Max-Age"), std::string::npos);
  EXPECT_EQ(cookie.find("Expires"), std::string::npos);
  // The cookie's name and value, without its attributes, are what the browser sends back.
  const std::string wert = cookie.substr(0, cookie.find(';'));
  EXPECT_EQ(wert.size(), std::string("pagora-geheim=").size() + 32);  // 128 random bits

  HttpAntwort offen = holen(server->url(v + "?4"), {{"Cookie: " + wert}});
  EXPECT_EQ(offen.status, 200);
  EXPECT_EQ(offen.koerper, extrahiert("geheim.pgx", 4));
  // Answers opened by a session may be kept only in the browser's own cache, not in shared caches.
  EXPECT_EQ(offen.kopf["cache-control"], "private, max-age=31536000, immutable");
  // A session belongs to its container and is no guessable value.
  EXPECT_EQ(holen(server->url(v + "?4"), {{"Cookie: pagora-geheim=00000000000000000000000000000000"}}).status, 403);
  // Neither spelling of the password reaches the server's log or its messages.
  ASSERT_EQ(server->log().find("Sesam"), std::string::npos);
  ASSERT_EQ(server->log().find("sESAM"), std::string::npos);
  ASSERT_EQ(server->meldungen().find("sESAM"), std::string::npos);
}

// Each request is sent as raw bytes, so malformed forms a normal client would not send can be
// tried.
TEST_F(ServeTest, HostileRequestsGet4xxOnly) {
  struct Case {
    const char* name;
    std::string anfrage;
    int status;
  };
  // `h` ends the header block; `hk` leaves it open for the lines each case adds.
  const std::string h = " HTTP/1.1\r\nHost: localhost\r\n\r\n";
  const std::string hk = " HTTP/1.1\r\nHost: localhost\r\n";  // more header lines follow
  // The start page of the current version, a member that exists, used where the request itself
  // must be what fails.
  const std::string m = *vTest + "?2";
  const Case cases[] = {
      {"dot dot", "GET /test/../../etc/passwd" + h, 400},
      {"escaped dot dot", "GET /test/%2e%2e/%2e%2e/etc/passwd" + h, 400},
      {"NUL", "GET /test%00/?2" + h, 400},
      {"absolute path", "GET /etc/passwd" + h, 404},
      {"absolute form to elsewhere", "GET http://example.org/etc/passwd" + h, 400},
      {"file name inside", "GET /test/INDEX.HTM" + h, 404},
      {"member beyond the table", "GET " + *vTest + "?99" + h, 404},
      {"member not a number", "GET /test/?two" + h, 400},
      {"member negative", "GET /test/?-2" + h, 400},
      {"overlong URL", "GET /" + std::string(9000, 'a') + h, 414},
      {"overlong header line", "GET /" + hk + "X-Long: " + std::string(9000, 'b') + "\r\n\r\n", 431},
      {"headers beyond 64 KB", "GET /" + hk + [] {
         // Twenty lines of about 4008 bytes each make about 80 KB, past the 64 KB limit, while
         // each single line stays below the 9000-byte line that gives 431 on its own.
         std::string s;
         for (int i = 0; i < 20; ++i) s += "X-" + std::to_string(i) + ": " + std::string(4000, 'c') + "\r\n";
         return s;
       }() + "\r\n", 431},
      {"negative range", "GET " + m + hk + "Range: bytes=-5-9\r\n\r\n", 416},
      {"overlapping ranges: the whole", "GET " + m + hk + "Range: bytes=0-50,10-60\r\n\r\n", 200},
      {"multi-part ranges: the whole", "GET " + m + hk + "Range: bytes=0-1,5-6,9-10\r\n\r\n", 200},
      {"range end of twenty digits: cut", "GET " + m + hk + "Range: bytes=0-99999999999999999999\r\n\r\n", 206},
      {"unknown range unit: ignored", "GET " + m + hk + "Range: items=0-1\r\n\r\n", 200},
      {"POST", "POST " + m + hk + "Content-Length: 0\r\n\r\n", 405},
      {"PUT", "PUT " + m + hk + "Content-Length: 0\r\n\r\n", 405},
      {"DELETE", "DELETE /test/" + h, 405},
      {"OPTIONS", "OPTIONS *" + h, 405},
      {"unknown method", "BREW /test/" + h, 405},
      {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 400},
      {"no Host", "GET /test/ HTTP/1.1\r\n\r\n", 400},
      {"two Host headers", "GET " + m + hk + "Host: localhost\r\n\r\n", 400},
      {"a foreign Host", "GET " + m + " HTTP/1.1\r\nHost: attacker.example:8080\r\n\r\n", 421},
      {"a foreign Host, library page", "GET / HTTP/1.1\r\nHost: rebind.attacker.example\r\n\r\n", 421},
      {"a loopback Host", "GET " + m + " HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", 200},
      {"HTTP/1.0 without Host", "GET " + m + " HTTP/1.0\r\n\r\n", 200},
      {"body too large", "POST /geheim/login" + hk + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'p'), 413},
      {"bad chunking", "POST /geheim/login" + hk + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // rohSenden sends the bytes as they are and returns the raw answer; rohStatus reads its status
    // code.
    const std::string antwort = rohSenden(server->port(), c.anfrage);
    EXPECT_EQ(rohStatus(antwort), c.status) << antwort.substr(0, 200);
    // No answer may contain the start of a system password file.
    EXPECT_EQ(antwort.find("root:"), std::string::npos);
  }
  // After all of these the server still answers a normal request.
  EXPECT_EQ(holen(server->url(m)).status, 200);
}

TEST_F(ServeTest, SearchOnAContainerWithoutOneSaysSoInItsLanguage) {
  Ordner o;
  // The container is written with an empty password and further arguments under which it has no
  // full-text search, as the 404 below shows.
  containerSchreiben(o / "ohne.pgx", testSeite(), "", false, 1);
  LaufenderServer ohne({(o / "ohne.pgx").string()});
  HttpAntwort a = holen(ohne.url("/ohne/search?q=hier"));
  EXPECT_EQ(a.status, 404);
  // The refusal page is in the container's language, German here.
  EXPECT_NE(a.koerper.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(a.koerper.find("Dieses Dokument bietet keine Volltextsuche."), std::string::npos) << a.koerper;
  // Without a search, the library page links none.
  EXPECT_EQ(holen(ohne.url("/")).koerper.find("/ohne/search"), std::string::npos);
}

TEST_F(ServeTest, SlowClientGets408AfterTheReadTimeout) {
  const auto vorher = std::chrono::steady_clock::now();
  // The request stops inside the Host header, so the server waits for the rest until its
  // two-second read timeout.
  const std::string antwort = rohSenden(server->port(), "GET /test/ HTTP/1.1\r\nHost:", 8000);
  const auto dauer = std::chrono::steady_clock::now() - vorher;
  EXPECT_EQ(rohStatus(antwort), 408);
  EXPECT_LT(dauer, std::chrono::seconds(5));
  // The 408 must not come before the timeout, nor long after it.
  EXPECT_GE(dauer, std::chrono::milliseconds(1900));
}

TEST_F(ServeTest, TenThousandIdleConnectionsLeaveItAnswering) {
  // The soft limit on open files is raised to the hard limit; 10000 client sockets plus the test's
  // own need at least 10100.
  rlimit r{};
  getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_NOFILE, &r);
  ASSERT_GE(r.rlim_cur, 10100u) << "the open file limit is too low for this test";
  // Resident memory of the server process before the idle connections, in kB.
  const long rssVorher = rssKb(server->pid());
  std::vector<int> offen;
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<std::uint16_t>(server->port()));
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Each socket is connected and then left without sending a byte.
  for (int i = 0; i < 10000; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0) << i;
    offen.push_back(fd);
  }
  // The server gets half a second to accept the connections before it is measured.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto vorher = std::chrono::steady_clock::now();
  EXPECT_EQ(holen(server->url(*vTest + "?2")).status, 200);
  // With 10000 idle connections open, a normal request must still be answered within a second.
  EXPECT_LT(std::chrono::steady_clock::now() - vorher, std::chrono::seconds(1));
  const long rss = rssKb(server->pid());
  // 64 * 1024 kB is 64 MB, about 6.5 kB for each of the 10000 connections.
  EXPECT_LT(rss - rssVorher, 64 * 1024) << "RSS grew from " << rssVorher << " to " << rss << " kB";
  // The sockets are closed only after the measurements, so all of them are open while the server
  // is measured.
  for (const int fd : offen) ::close(fd);
}

// Built on its own server and folder, since it replaces the container file during the test.
TEST(ServeEinzeln, ReplacedContainerIsOpenedAgainAndRunningResponsesFinishOnTheOld) {
  Ordner o;
  std::vector<TestMitglied> alt = testSeite();
  containerSchreiben(o / "tour.pgx", alt);
  LaufenderServer server({(o / "tour.pgx").string()});
  const std::string vAlt = versioniert(server, "tour");
  HttpAntwort vorher = holen(server.url(vAlt + "?2"));
  ASSERT_EQ(vorher.status, 200);

  // A streamed member is being read while the file is replaced.
  std::string langsam;
  // Member 8 is alt[7]; it is fetched on another thread while the file is replaced.
  std::thread leser([&] { langsam = holen(server.url(vAlt + "?8")).koerper; });
  std::vector<TestMitglied> neu = alt;
  // Member n is entry n - 1, so neu[1] is member 2, the start page.
  neu[1].inhalt = "<html><head><title>New Tour</title></head><body>replaced</body></html>";
  std::swap(neu[2], neu[3]);  // ?3 is now the picture, ?4 the style sheet
  containerSchreiben(o / "neu.pgx", neu);
  // The rename replaces tour.pgx in one step, so the server never sees a half-written file.
  fs::rename(o / "neu.pgx", o / "tour.pgx");
  leser.join();
  // The answer that was running still carries the old container's bytes.
  EXPECT_EQ(langsam, alt[7].inhalt);

  // The first request after the change sees the new container, under a new version; the old
  // version's addresses never give the new members.
  const std::string vNeu = versioniert(server, "tour");
  EXPECT_NE(vNeu, vAlt);
  HttpAntwort nachher = holen(server.url(vNeu + "?2"));
  EXPECT_EQ(nachher.koerper, neu[1].inhalt);
  EXPECT_NE(nachher.kopf["etag"], vorher.kopf["etag"]);
  // After the swap, ?3 of the new version is neu[2], the picture.
  EXPECT_EQ(holen(server.url(vNeu + "?3")).koerper, neu[2].inhalt);
  for (const char* alteAdresse : {"?3", "?2", ""}) {
    SCOPED_TRACE(alteAdresse);
    HttpAntwort a = holen(server.url(vAlt + alteAdresse));
    EXPECT_EQ(a.status, 302);
    EXPECT_EQ(a.kopf["location"], "/tour/");
    // None of the old addresses' answers holds the first bytes of the new member 3.
    EXPECT_EQ(a.koerper.find(neu[2].inhalt.substr(0, 6)), std::string::npos);
  }
  EXPECT_NE(holen(server.url("/")).koerper.find("New Tour"), std::string::npos);
  EXPECT_NE(server.meldungen().find("replaced"), std::string::npos);

  // The same container written again keeps its version: caches stay good.
  containerSchreiben(o / "gleich.pgx", neu);
  // A container written again with the same members replaces the file once more.
  fs::rename(o / "gleich.pgx", o / "tour.pgx");
  // The version stays the same, so what caches hold under it stays valid.
  EXPECT_EQ(versioniert(server, "tour"), vNeu);
  EXPECT_EQ(server.stoppen(), 0);
}

// A container rebuilt with a start password over one without: the password holds from the
// first request after the change, also for a member read just before.
TEST(ServeEinzeln, RebuiltWithAPasswordAnswers403AtOnce) {
  Ordner o;
  containerSchreiben(o / "tour.pgx", testSeite());
  LaufenderServer server({(o / "tour.pgx").string()});
  const std::string v = versioniert(server, "tour");
  // Member 3 was served without a password just before the change.
  ASSERT_EQ(holen(server.url(v + "?3")).status, 200);
  containerSchreiben(o / "neu.pgx", testSeite(), "Sesam");
  fs::rename(o / "neu.pgx", o / "tour.pgx");
  const std::string vNeu = versioniert(server, "tour");
  EXPECT_NE(vNeu, v);
  EXPECT_EQ(holen(server.url(vNeu + "?3")).status, 403);
  // An address of the old version is redirected to the start page, not served from the old
  // container.
  EXPECT_EQ(holen(server.url(v + "?3")).status, 302);  // the old version: to the start page
  EXPECT_EQ(holen(server.url("/tour/search?q=hier")).status, 403);
  EXPECT_NE(holen(server.url("/")).koerper.find("password required"), std::string::npos);

  // A session of one version does not open the next.
  HttpAnfrage richtig;
  richtig.post = "passwort=Sesam&ziel=" + urlKodiert(vNeu + "?3");
  // Logs in on the password-protected version and keeps the cookie's name and value.
  const std::string cookie = holen(server.url("/tour/login"), richtig).kopf["set-cookie"];
  const std::string wert = cookie.substr(0, cookie.find(';'));
  ASSERT_EQ(holen(server.url(vNeu + "?3"), {{"Cookie: " + wert}}).status, 200);
  std::vector<TestMitglied> anders = testSeite();
  // A changed style sheet makes the third container differ, so it gets a new version.
  anders[2].inhalt += "/* another */";
  containerSchreiben(o / "neu.pgx", anders, "Sesam");
  fs::rename(o / "neu.pgx", o / "tour.pgx");
  const std::string vDritte = versioniert(server, "tour");
  // The session from the second version does not open the third.
  EXPECT_EQ(holen(server.url(vDritte + "?3"), {{"Cookie: " + wert}}).status, 403);
  EXPECT_EQ(server.stoppen(), 0);
}

// Wrong passwords sent side by side from one address are answered one after another, each
// pause longer; another address is not held up by them.
TEST(ServeEinzeln, WrongPasswordPauseGrowsPerAddressAcrossConnections) {
  // Built on its own server, since the growing pauses would hold up other tests on the same
  // address.
  Ordner o;
  containerSchreiben(o / "geheim.pgx", testSeite(), "Sesam");
  LaufenderServer server({(o / "geheim.pgx").string()});
  using Uhr = std::chrono::steady_clock;
  const Uhr::time_point anfang = Uhr::now();
  std::vector<double> fertig(3);
  std::vector<long> status(3);
  std::vector<std::thread> versuche;
  // Three wrong passwords are sent side by side from the same address 127.0.0.2.
  for (std::size_t i = 0; i < fertig.size(); ++i) {
    versuche.emplace_back([&, i] {
      HttpAnfrage falsch;
      falsch.post = "passwort=falsch" + std::to_string(i);
      falsch.quelle = "127.0.0.2";
      status[i] = holen(server.url("/geheim/login"), falsch).status;
      fertig[i] = std::chrono::duration<double>(Uhr::now() - anfang).count();
    });
  }
  // The 300 ms lets the three wrong attempts arrive first.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Meanwhile another address gets in at once.
  HttpAnfrage richtig;
  richtig.post = "passwort=Sesam";
  // A right password from another address is answered at once.
  richtig.quelle = "127.0.0.3";
  const Uhr::time_point vorher = Uhr::now();
  EXPECT_EQ(holen(server.url("/geheim/login"), richtig).status, 303);
  EXPECT_LT(Uhr::now() - vorher, std::chrono::milliseconds(500));
  for (std::thread& t : versuche) t.join();
  // The threads finish in any order, so the finish times are sorted before the pauses are
  // compared.
  std::sort(fertig.begin(), fertig.end());
  for (const long s : status) EXPECT_EQ(s, 403);
  // Answers after 1, 1 + 2 and 1 + 2 + 3 seconds.
  EXPECT_GE(fertig[0], 0.9);
  EXPECT_GE(fertig[1] - fertig[0], 1.8);
  EXPECT_GE(fertig[2] - fertig[1], 2.8);
  EXPECT_EQ(server.stoppen(), 0);
}

TEST(ServeEinzeln, ALongSearchDoesNotHoldUpTheNext) {
  Ordner o;
  // Many pages to go through for a word that is nowhere: a search that takes its time.
  std::vector<TestMitglied> gross = {{"LOGO.GIF", "GIF89a"}};
  // 30000 pages of 40 words each; word numbers run from 0 to 976, since (i * 31 + k) % 977 stays
  // below 977, so "nirgends0" to "nirgends2" are found nowhere.
  for (int i = 0; i < 30000; ++i) {
    std::string text = "<html><head><title>Seite " + std::to_string(i) + "</title></head><body><p>";
    for (int k = 0; k < 40; ++k) text += "Wort" + std::to_string((i * 31 + k) % 977) + " und noch eines. ";
    gross.push_back({"P" + std::to_string(i) + ".HTM", text + "</p></body></html>\n"});
  }
  containerSchreiben(o / "gross.pgx", gross);
  containerSchreiben(o / "klein.pgx", testSeite());
  LaufenderServer server({(o / "gross.pgx").string(), (o / "klein.pgx").string()});

  // Three long searches at once, then a short one: it needs no long one to end first.
  using Uhr = std::chrono::steady_clock;
  std::vector<Uhr::time_point> langFertig(3);
  std::vector<HttpAntwort> lang(3);
  std::vector<std::thread> sucher;
  for (std::size_t i = 0; i < lang.size(); ++i) {
    sucher.emplace_back([&, i] {
      // Each long search asks for a word found nowhere, so it goes through every page.
      lang[i] = holen(server.url("/gross/search?q=nirgends" + std::to_string(i)));
      langFertig[i] = Uhr::now();
    });
  }
  // The 100 ms lets the long searches start before the short one.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  HttpAntwort kurz = holen(server.url("/klein/search?q=hier"));
  const Uhr::time_point kurzFertig = Uhr::now();
  for (std::thread& t : sucher) t.join();
  EXPECT_EQ(kurz.status, 200);
  // The short search finds "hier" on member 5 of testSeite.
  EXPECT_NE(kurz.koerper.find("?5"), std::string::npos);
  for (std::size_t i = 0; i < lang.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lang[i].status, 200);
    // Searches one after another would finish the short one only after the long ones.
    EXPECT_LT(kurzFertig, langFertig[i]);
  }
}

TEST(ServeEinzeln, DamagedMemberGives500AndNoWrongBytes) {
  Ordner o;
  containerSchreiben(o / "kaputt.pgx", testSeite());
  // Flip one byte of member 5's deflate data: its archive is the fifth local header in the file.
  std::string bytes = dateiLesen(o / "kaputt.pgx");
  std::size_t kopf = 0;
  // Each search starts one byte past the last hit, so the same header is not found twice.
  for (int k = 0; k < 5; ++k) kopf = bytes.find("PK\x03\x04", kopf + 1);
  ASSERT_NE(kopf, std::string::npos);
  // 30 is the fixed part of a ZIP local file header; the 10 and 8 bytes after it reach into the
  // deflate data, and the XOR flips one bit.
  bytes[kopf + 30 + 10 + 8] ^= 0x20;  // inside the deflate data, after the entry name
  dateiSchreiben(o / "kaputt.pgx", bytes);
  LaufenderServer server({(o / "kaputt.pgx").string()});
  // Both the identity and the gzip path must notice the damage.
  for (const char* kodierung : {"Accept-Encoding: identity", "Accept-Encoding: gzip"}) {
    SCOPED_TRACE(kodierung);
    HttpAntwort a = holen(server.url(versioniert(server, "kaputt") + "?5"), {{kodierung}});
    EXPECT_EQ(a.status, 500);
    // The error answer is not cached, so the damage does not stay in a cache.
    EXPECT_EQ(a.kopf["cache-control"], "no-store");
    // The answer contains none of member 5's text.
    EXPECT_EQ(a.koerper.find("Herr"), std::string::npos);
  }
  // The damage is reported, naming the member.
  EXPECT_NE(server.meldungen().find("member 5"), std::string::npos);
  // Only the damaged member fails; member 2 of the same container is still served.
  EXPECT_EQ(holen(server.url(versioniert(server, "kaputt") + "?2")).status, 200);
  EXPECT_EQ(server.stoppen(), 0);
}

TEST(ServeEinzeln, RefusesWhatIsNoContainerAndBindsLoopbackByDefault) {
  Ordner o;
  dateiSchreiben(o / "leer.pgx", "not a container");
  // pgxAusgabe returns pgx's output; for a file that is not a container, pgx serve writes nothing
  // there.
  const std::string fehler = pgxAusgabe({"serve", "--port", "0", (o / "leer.pgx").string()});
  EXPECT_EQ(fehler, "");  // nothing on the log; the reason goes to the error stream
  containerSchreiben(o / "a.pgx", testSeite());
  LaufenderServer server({(o / "a.pgx").string()});
  // Without a given address the server listens on the loopback address.
  EXPECT_NE(server.meldungen().find("http://127.0.0.1:"), std::string::npos);
  EXPECT_EQ(server.stoppen(), 0);
}

}  // namespace
}  // namespace pagora::serve::test

namespace pagora::serve::test {
namespace {

TEST(ServeEinzeln, ExecutableOutputIsServedAsAContainer) {
  Ordner o;
  // Built with --exe, the output is an executable, which the server must open like a .pgx
  // container.
  pgxAusgabe({"build", std::string(PAGORA_SOURCE_DIR) + "/examples/site/index.htm", "-o", (o / "tour").string(), "--exe"});
  ASSERT_TRUE(fs::exists(o / "tour")) << "pgx needs pagorun beside it to build an executable output";
  LaufenderServer server({(o / "tour").string()});
  HttpAntwort a = holen(server.url(versioniert(server, "tour")));
  EXPECT_EQ(a.status, 200);
  EXPECT_NE(a.koerper.find("Welcome aboard"), std::string::npos);
  EXPECT_EQ(server.stoppen(), 0);
}

// SIGTERM while a large member is being sent: the answer is finished, then the server ends.
TEST(ServeEinzeln, StopFinishesRunningResponses) {
  Ordner o;
  std::string gross;
  // A xorshift generator with a fixed seed gives the same 40 MB of numbers and line breaks on
  // every run.
  std::uint64_t x = 88172645463325252ull;
  while (gross.size() < 40u * 1024 * 1024) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    gross += std::to_string(x % 1000000007ull) + (x % 7 == 0 ? "\n" : " ");
  }
  // The big text is member 3: entries count from 1, with an empty first entry and the index as
  // member 2.
  containerSchreiben(o / "gross.pgx", {{"", ""}, {"INDEX.HTM", "<title>x</title>"}, {"GROSS.TXT", gross}});
  LaufenderServer server({(o / "gross.pgx").string()});
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  const std::string anfrage = "GET " + versioniert(server, "gross") + "?3 HTTP/1.1\r\nHost: localhost\r\n\r\n";
  // MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE in the test process.
  ASSERT_EQ(::send(fd, anfrage.data(), anfrage.size(), MSG_NOSIGNAL), static_cast<ssize_t>(anfrage.size()));
  std::string antwort;
  char puffer[65536];
  // At least 1 MB is read before SIGTERM, so the signal comes while the 40 MB answer is being
  // sent.
  while (antwort.size() < 1024 * 1024) {
    const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
    ASSERT_GT(n, 0);
    antwort.append(puffer, static_cast<std::size_t>(n));
  }
  ::kill(server.pid(), SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The rest is read until the server closes the connection.
  for (ssize_t n; (n = ::recv(fd, puffer, sizeof puffer, 0)) > 0;) antwort.append(puffer, static_cast<std::size_t>(n));
  ::close(fd);
  const std::size_t kopfEnde = antwort.find("\r\n\r\n");
  ASSERT_NE(kopfEnde, std::string::npos);
  EXPECT_EQ(rohStatus(antwort), 200);
  // The body after the blank line must be exactly the member, so the answer was neither cut off
  // nor compressed.
  EXPECT_EQ(antwort.size() - kopfEnde - 4, gross.size());
  EXPECT_TRUE(antwort.compare(kopfEnde + 4, std::string::npos, gross) == 0);
  EXPECT_EQ(server.stoppen(), 0);
}

}  // namespace
}  // namespace pagora::serve::test

namespace pagora::serve::test {
namespace {

// A container whose author let its pages run their scripts gets a policy that lets its own
// scripts run and no others; without the option scripts stay off. Objects show members.
namespace fs = std::filesystem;
// Two containers from the same site, one built with --scripts, are served side by side.
TEST(ServeSkripte, PolicyFollowsTheAuthorsChoice) {
  Ordner ordner;
  fs::create_directories(ordner / "site");
  dateiSchreiben(ordner / "site" / "index.htm", "<script src=\"a.js\"></script><p>x</p>");
  dateiSchreiben(ordner / "site" / "a.js", "document.title='t'");
  pgxAusgabe({"build", (ordner / "site" / "index.htm").string(), "--types", "js", "-o",
              (ordner / "mit.pgx").string(), "--scripts"});
  pgxAusgabe({"build", (ordner / "site" / "index.htm").string(), "--types", "js", "-o",
              (ordner / "ohne.pgx").string()});
  LaufenderServer server({(ordner / "mit.pgx").string(), (ordner / "ohne.pgx").string()});
  const std::string vMit = versioniert(server, "mit");
  // Both the page (?2) and its script (?3) carry the policy that lets the container's own scripts
  // run.
  for (const char* glied : {"?2", "?3"}) {
    SCOPED_TRACE(glied);
    const HttpAntwort a = holen(server.url(vMit + glied));
    const std::string& csp = a.kopf.at("content-security-policy");
    EXPECT_NE(csp.find("script-src 'self' 'unsafe-inline';"), std::string::npos) << csp;
    EXPECT_NE(csp.find("object-src 'self'"), std::string::npos) << csp;
    // No wildcard source is allowed anywhere in the policy.
    EXPECT_EQ(csp.find("*"), std::string::npos) << csp;
  }
  const HttpAntwort ohne = holen(server.url(versioniert(server, "ohne") + "?2"));
  // Without --scripts, scripts stay off.
  EXPECT_NE(ohne.kopf.at("content-security-policy").find("script-src 'none'"), std::string::npos);
}

}  // namespace
}  // namespace pagora::serve::test
