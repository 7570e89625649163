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
#include <filesystem>
#include <thread>

#include "mitglied_speicher.h"
#include "serve_umgebung.h"
#include "volltext_lauf.h"

namespace pagora::serve::test {
namespace {

namespace fs = std::filesystem;

// The viewer's own search over `container`: (member, title) of each hit in member order.
std::vector<std::pair<std::size_t, std::string>> viewerSuche(const fs::path& container, const QString& text) {
  const std::optional<std::uint64_t> marke = markeSuchenBewacht(container);
  MitgliedSpeicher speicher(container, *marke);
  speicher.VerzeichnisLesen();
  VolltextSuchLauf lauf(durchsuchbareSeiten(speicher, 2), [&](std::size_t n) { return speicher.DateiLaden(n); },
                        text, false, 2, [] {});
  std::vector<std::pair<std::size_t, std::string>> treffer;
  while (!lauf.fertig()) {
    lauf.warten();
    for (const SuchFund& f : lauf.abholen()) {
      if (f.treffer) treffer.emplace_back(f.mitglied, f.titel.toStdString());
    }
  }
  return treffer;
}

class ServeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ordner = new Ordner();
    containerSchreiben(*ordner / "test.pgx", testSeite());
    containerSchreiben(*ordner / "geheim.pgx", testSeite(), "Sesam");
    pgxAusgabe({"build", std::string(PAGORA_SOURCE_DIR) + "/examples/example.pgj", "-o",
                (*ordner / "example.pgx").string()});
    server = new LaufenderServer({"--timeout", "2", (*ordner / "test.pgx").string(),
                                  (*ordner / "geheim.pgx").string(), (*ordner / "example.pgx").string()});
  }
  static void TearDownTestSuite() {
    delete server;
    delete ordner;
  }
  static std::string extrahiert(const std::string& container, std::size_t n) {
    return pgxAusgabe({"extract", (*ordner / container).string(), std::to_string(n), "-o", "-"});
  }

  static Ordner* ordner;
  static LaufenderServer* server;
};

Ordner* ServeTest::ordner = nullptr;
LaufenderServer* ServeTest::server = nullptr;

TEST_F(ServeTest, MembersInBothEncodingsEqualWhatPgxExtracts) {
  struct Case {
    const char* name;
    std::size_t n;
    const char* mime;
  };
  const Case cases[] = {
      {"page", 2, "text/html"},        {"style sheet", 3, "text/css"},
      {"picture", 4, "image/gif"},     {"framed page", 7, "text/html"},
      {"3 MB text, streamed", 8, "text/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string erwartet = extrahiert("test.pgx", c.n);
    ASSERT_FALSE(erwartet.empty());
    const std::string url = server->url("/test/?" + std::to_string(c.n));
    HttpAntwort roh = holen(url);
    EXPECT_EQ(roh.status, 200);
    EXPECT_EQ(roh.koerper, erwartet);
    EXPECT_EQ(roh.kopf.count("content-encoding"), 0u);
    EXPECT_EQ(roh.kopf["content-type"], c.mime);
    EXPECT_EQ(roh.kopf["x-content-type-options"], "nosniff");
    EXPECT_NE(roh.kopf["content-security-policy"].find("script-src 'none'"), std::string::npos);
    EXPECT_EQ(roh.kopf["cache-control"], "public, max-age=31536000, immutable");
    EXPECT_EQ(roh.kopf["vary"], "Accept-Encoding");

    HttpAntwort gz = holen(url, {{"Accept-Encoding: gzip, br"}});
    EXPECT_EQ(gz.status, 200);
    EXPECT_EQ(gz.kopf["content-encoding"], "gzip");
    EXPECT_EQ(gz.kopf["content-length"], std::to_string(gz.koerper.size()));
    EXPECT_EQ(gunzip(gz.koerper), erwartet);
    EXPECT_NE(gz.kopf["etag"], roh.kopf["etag"]);
  }
}

TEST_F(ServeTest, StartPageStyleSheetReferenceAndRedirect) {
  HttpAntwort start = holen(server->url("/test/"));
  EXPECT_EQ(start.status, 200);
  EXPECT_EQ(start.koerper, extrahiert("test.pgx", 2));
  EXPECT_EQ(start.kopf["cache-control"], "no-cache");
  // The page's "?3" resolves against /test/ in any browser.
  ASSERT_NE(start.koerper.find("href=\"?3\""), std::string::npos);
  EXPECT_EQ(holen(server->url("/test/?3")).kopf["content-type"], "text/css");

  HttpAntwort weiter = holen(server->url("/test"));
  EXPECT_EQ(weiter.status, 301);
  EXPECT_EQ(weiter.kopf["location"], "/test/");
  EXPECT_EQ(holen(server->url("/nothing/")).status, 404);
  EXPECT_EQ(holen(server->url("/test/?9")).status, 404);
}

// The viewer's start parameter "!P|F1|F2" as an address: page numbers count from the start page
// (1), as in the viewer; in the example, page 6 is the frameset, 16 the welcome page, 14 a text.
TEST_F(ServeTest, FrameStartParameterFillsTheFramesetsFrames) {
  struct Case {
    const char* name;
    const char* pfad;
    long status;
    std::vector<std::string> enthalten;  // in the body
    const char* location;
  };
  const Case cases[] = {
      {"two frames", "/example/?!6%7C16%7C2", 200,
       {"<frame src=\"?17\" name=\"menu\">", "<frame src=\"?3\" name=\"content\">"}, ""},
      {"escaped bang, anchor in a frame", "/example/?%216%7C16%7C3%23top", 200, {"<frame src=\"?4#top\""}, ""},
      {"a quote in an anchor stays inside the value", "/example/?!6%7C2%23a%22onload%3D%22x", 200,
       {"<frame src=\"?3#a%22onload%3D%22x\" name=\"menu\">"}, ""},
      {"frame beyond the table is left empty", "/example/?!6%7C99", 200, {"<frame src=\"\" name=\"menu\">"}, ""},
      {"no frames: the page itself", "/example/?!3%23top", 302, {}, "/example/?4#top"},
      {"not a page: the member itself", "/example/?!14%7C2", 302, {}, "/example/?15"},
      {"garbled page number: the start page", "/example/?!x%7C", 302, {}, "/example/?2"},
      {"anchor without a number", "/example/?!%23a", 400, {}, ""},
      {"NUL", "/example/?!%00", 400, {}, ""},
      {"behind the start password", "/geheim/?!1%7C2", 403, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpAntwort a = holen(server->url(c.pfad));
    EXPECT_EQ(a.status, c.status);
    for (const std::string& teil : c.enthalten) EXPECT_NE(a.koerper.find(teil), std::string::npos) << a.koerper;
    EXPECT_EQ(a.kopf["location"], c.location);
    if (a.status == 200) {
      EXPECT_EQ(a.kopf["content-type"], holen(server->url("/example/?7")).kopf["content-type"]);
      EXPECT_NE(a.kopf["content-security-policy"].find("script-src 'none'"), std::string::npos);
      EXPECT_EQ(holen(server->url(c.pfad), {{"If-None-Match: " + a.kopf["etag"]}}).status, 304);
    }
  }
  // The rest of the frameset page is the member's own bytes.
  std::string erwartet = extrahiert("example.pgx", 7);
  std::size_t von = 0;
  for (const std::string neu : {"?17", "?3"}) {
    von = erwartet.find("<frame src=\"", von);
    ASSERT_NE(von, std::string::npos);
    von += 12;
    erwartet.replace(von, erwartet.find('"', von) - von, neu);
  }
  EXPECT_EQ(holen(server->url("/example/?!6%7C16%7C2")).koerper, erwartet);
}

TEST_F(ServeTest, EtagAnswers304AndHeadSendsNoBody) {
  for (const char* pfad : {"/test/?4", "/test/?8"}) {
    SCOPED_TRACE(pfad);
    HttpAntwort voll = holen(server->url(pfad));
    const std::string etag = voll.kopf["etag"];
    ASSERT_FALSE(etag.empty());
    HttpAntwort nicht = holen(server->url(pfad), {{"If-None-Match: " + etag}});
    EXPECT_EQ(nicht.status, 304);
    EXPECT_TRUE(nicht.koerper.empty());
    EXPECT_EQ(nicht.kopf["etag"], etag);
    EXPECT_EQ(holen(server->url(pfad), {{"If-None-Match: \"other\""}}).status, 200);

    HttpAnfrage head;
    head.head = true;
    HttpAntwort kopf = holen(server->url(pfad), head);
    EXPECT_EQ(kopf.status, 200);
    EXPECT_TRUE(kopf.koerper.empty());
    EXPECT_EQ(kopf.kopf["content-length"], std::to_string(voll.koerper.size()));
    EXPECT_EQ(kopf.kopf["etag"], etag);
  }
}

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
    const Case cases[] = {
        {"first", "bytes=0-99", 206, 0, 99},
        {"middle", "bytes=" + std::to_string(g / 3) + "-" + std::to_string(g / 2), 206, g / 3, g / 2},
        {"suffix", "bytes=-50", 206, g - 50, g - 1},
        {"open end", "bytes=" + std::to_string(g - 10) + "-", 206, g - 10, g - 1},
        {"beyond", "bytes=" + std::to_string(g) + "-", 416, 0, 0},
        {"multi-part", "bytes=0-1,4-5", 416, 0, 0},
        {"backwards", "bytes=9-3", 416, 0, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(n) + " " + c.name);
      // A range is answered in identity bytes even when gzip is accepted.
      HttpAntwort a = holen(server->url("/test/?" + std::to_string(n)),
                                 {{"Range: " + c.range, "Accept-Encoding: gzip"}});
      EXPECT_EQ(a.status, c.status);
      if (c.status == 206) {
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

TEST_F(ServeTest, LibraryPageListsEveryContainer) {
  HttpAntwort a = holen(server->url("/"));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.kopf["content-type"], "text/html; charset=utf-8");
  EXPECT_NE(a.koerper.find("<a href=\"/test/\">Test Tour</a>"), std::string::npos);
  EXPECT_NE(a.koerper.find("<a href=\"/example/\">A short tour</a>"), std::string::npos);
  EXPECT_NE(a.koerper.find("<a href=\"/geheim/\">geheim</a>"), std::string::npos);
  EXPECT_NE(a.koerper.find("password required"), std::string::npos);
  EXPECT_NE(a.koerper.find("<td class=\"n\">8</td>"), std::string::npos);
}

TEST_F(ServeTest, SearchGivesTheViewersHitsAsHtmlAndJson) {
  struct Case {
    const char* container;
    const char* text;
    const char* query;
  };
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
    HttpAntwort html = holen(url);
    EXPECT_EQ(html.status, 200);
    std::string liste;
    for (const auto& [n, titel] : erwartet) {
      EXPECT_NE(html.koerper.find("<a href=\"/" + std::string(c.container) + "/?" + std::to_string(n) + "\">"),
                std::string::npos);
      liste += "{\"href\":\"/" + std::string(c.container) + "/?" + std::to_string(n) + "\",\"member\":" +
               std::to_string(n) + ",\"title\":\"" + titel + "\"},";
    }
    if (!liste.empty()) liste.pop_back();
    HttpAntwort json = holen(url, {{"Accept: application/json"}});
    EXPECT_EQ(json.kopf["content-type"], "application/json");
    EXPECT_NE(json.koerper.find("\"hits\":[" + liste + "]"), std::string::npos) << json.koerper;
    // The same again comes from the cache, and the same.
    EXPECT_EQ(holen(url, {{"Accept: application/json"}}).koerper, json.koerper);
  }
  EXPECT_FALSE(viewerSuche(*ordner / "test.pgx", "Müller").empty());
}

TEST_F(ServeTest, StartPasswordFlow) {
  HttpAntwort zu = holen(server->url("/geheim/?4"));
  EXPECT_EQ(zu.status, 403);
  EXPECT_NE(zu.koerper.find("In order to view this file you need a password"), std::string::npos);
  EXPECT_NE(zu.koerper.find("value=\"/geheim/?4\""), std::string::npos);
  EXPECT_EQ(holen(server->url("/geheim/search?q=hier")).status, 403);

  HttpAnfrage falsch;
  falsch.post = "passwort=Sesam+&ziel=%2Fgeheim%2F%3F4";
  const auto vorher = std::chrono::steady_clock::now();
  HttpAntwort f = holen(server->url("/geheim/login"), falsch);
  EXPECT_GE(std::chrono::steady_clock::now() - vorher, std::chrono::milliseconds(900));
  EXPECT_EQ(f.status, 403);
  EXPECT_NE(f.koerper.find("Wrong password !!!"), std::string::npos);
  EXPECT_EQ(f.kopf.count("set-cookie"), 0u);

  HttpAnfrage richtig;
  richtig.post = "passwort=sESAM&ziel=%2Fgeheim%2F%3F4";  // letters a to z in any case
  HttpAntwort r = holen(server->url("/geheim/login"), richtig);
  EXPECT_EQ(r.status, 303);
  EXPECT_EQ(r.kopf["location"], "/geheim/?4");
  const std::string cookie = r.kopf["set-cookie"];
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_NE(cookie.find("Max-Age="), std::string::npos);
  const std::string wert = cookie.substr(0, cookie.find(';'));
  EXPECT_EQ(wert.size(), std::string("pagora-geheim=").size() + 32);  // 128 random bits

  HttpAntwort offen = holen(server->url("/geheim/?4"), {{"Cookie: " + wert}});
  EXPECT_EQ(offen.status, 200);
  EXPECT_EQ(offen.koerper, extrahiert("geheim.pgx", 4));
  EXPECT_EQ(offen.kopf["cache-control"], "private, max-age=31536000, immutable");
  // A session belongs to its container and is no guessable value.
  EXPECT_EQ(holen(server->url("/geheim/?4"), {{"Cookie: pagora-geheim=00000000000000000000000000000000"}}).status, 403);
  ASSERT_EQ(server->log().find("Sesam"), std::string::npos);
  ASSERT_EQ(server->log().find("sESAM"), std::string::npos);
  ASSERT_EQ(server->meldungen().find("sESAM"), std::string::npos);
}

TEST_F(ServeTest, HostileRequestsGet4xxOnly) {
  struct Case {
    const char* name;
    std::string anfrage;
    int status;
  };
  const std::string h = " HTTP/1.1\r\nHost: x\r\n\r\n";
  const Case cases[] = {
      {"dot dot", "GET /test/../../etc/passwd" + h, 400},
      {"escaped dot dot", "GET /test/%2e%2e/%2e%2e/etc/passwd" + h, 400},
      {"NUL", "GET /test%00/?2" + h, 400},
      {"absolute path", "GET /etc/passwd" + h, 404},
      {"absolute form to elsewhere", "GET http://example.org/etc/passwd" + h, 400},
      {"file name inside", "GET /test/INDEX.HTM" + h, 404},
      {"member beyond the table", "GET /test/?99" + h, 404},
      {"member not a number", "GET /test/?two" + h, 400},
      {"member negative", "GET /test/?-2" + h, 400},
      {"overlong URL", "GET /" + std::string(9000, 'a') + h, 414},
      {"overlong header line", "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(9000, 'b') + "\r\n\r\n", 431},
      {"headers beyond 64 KB", "GET / HTTP/1.1\r\nHost: x\r\n" + [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += "X-" + std::to_string(i) + ": " + std::string(4000, 'c') + "\r\n";
         return s;
       }() + "\r\n", 431},
      {"negative range", "GET /test/?2 HTTP/1.1\r\nHost: x\r\nRange: bytes=-5-9\r\n\r\n", 416},
      {"overlapping ranges", "GET /test/?2 HTTP/1.1\r\nHost: x\r\nRange: bytes=0-50,10-60\r\n\r\n", 416},
      {"multi-part ranges", "GET /test/?2 HTTP/1.1\r\nHost: x\r\nRange: bytes=0-1,5-6,9-10\r\n\r\n", 416},
      {"POST", "POST /test/?2 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
      {"PUT", "PUT /test/?2 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
      {"DELETE", "DELETE /test/ HTTP/1.1\r\nHost: x\r\n\r\n", 405},
      {"OPTIONS", "OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n", 405},
      {"unknown method", "BREW /test/ HTTP/1.1\r\nHost: x\r\n\r\n", 405},
      {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 400},
      {"no Host", "GET /test/ HTTP/1.1\r\n\r\n", 400},
      {"body too large", "POST /geheim/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'p'), 413},
      {"bad chunking", "POST /geheim/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string antwort = rohSenden(server->port(), c.anfrage);
    EXPECT_EQ(rohStatus(antwort), c.status) << antwort.substr(0, 200);
    EXPECT_EQ(antwort.find("root:"), std::string::npos);
  }
  EXPECT_EQ(holen(server->url("/test/?2")).status, 200);
}

TEST_F(ServeTest, SlowClientGets408AfterTheReadTimeout) {
  const auto vorher = std::chrono::steady_clock::now();
  const std::string antwort = rohSenden(server->port(), "GET /test/ HTTP/1.1\r\nHost:", 8000);
  const auto dauer = std::chrono::steady_clock::now() - vorher;
  EXPECT_EQ(rohStatus(antwort), 408);
  EXPECT_LT(dauer, std::chrono::seconds(5));
  EXPECT_GE(dauer, std::chrono::milliseconds(1900));
}

TEST_F(ServeTest, TenThousandIdleConnectionsLeaveItAnswering) {
  rlimit r{};
  getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_NOFILE, &r);
  ASSERT_GE(r.rlim_cur, 10100u) << "the open file limit is too low for this test";
  const long rssVorher = rssKb(server->pid());
  std::vector<int> offen;
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<std::uint16_t>(server->port()));
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 10000; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0) << i;
    offen.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto vorher = std::chrono::steady_clock::now();
  EXPECT_EQ(holen(server->url("/test/?2")).status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - vorher, std::chrono::seconds(1));
  const long rss = rssKb(server->pid());
  EXPECT_LT(rss - rssVorher, 64 * 1024) << "RSS grew from " << rssVorher << " to " << rss << " kB";
  for (const int fd : offen) ::close(fd);
}

TEST(ServeEinzeln, ReplacedContainerIsOpenedAgainAndRunningResponsesFinishOnTheOld) {
  Ordner o;
  std::vector<TestMitglied> alt = testSeite();
  containerSchreiben(o / "tour.pgx", alt);
  LaufenderServer server({(o / "tour.pgx").string()});
  HttpAntwort vorher = holen(server.url("/tour/?2"));
  ASSERT_EQ(vorher.status, 200);

  // A streamed member is being read while the file is replaced.
  std::string langsam;
  std::thread leser([&] { langsam = holen(server.url("/tour/?8")).koerper; });
  std::vector<TestMitglied> neu = alt;
  neu[1].inhalt = "<html><head><title>New Tour</title></head><body>replaced</body></html>";
  containerSchreiben(o / "neu.pgx", neu);
  fs::rename(o / "neu.pgx", o / "tour.pgx");
  leser.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server looks every 250 ms
  EXPECT_EQ(langsam, alt[7].inhalt);

  HttpAntwort nachher = holen(server.url("/tour/?2"));
  EXPECT_EQ(nachher.koerper, neu[1].inhalt);
  EXPECT_NE(nachher.kopf["etag"], vorher.kopf["etag"]);
  EXPECT_NE(holen(server.url("/")).koerper.find("New Tour"), std::string::npos);
  EXPECT_NE(server.meldungen().find("replaced"), std::string::npos);
  EXPECT_EQ(server.stoppen(), 0);
}

TEST(ServeEinzeln, ALongSearchDoesNotHoldUpTheNext) {
  Ordner o;
  // Many pages to go through for a word that is nowhere: a search that takes its time.
  std::vector<TestMitglied> gross = {{"LOGO.GIF", "GIF89a"}};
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
      lang[i] = holen(server.url("/gross/search?q=nirgends" + std::to_string(i)));
      langFertig[i] = Uhr::now();
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  HttpAntwort kurz = holen(server.url("/klein/search?q=hier"));
  const Uhr::time_point kurzFertig = Uhr::now();
  for (std::thread& t : sucher) t.join();
  EXPECT_EQ(kurz.status, 200);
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
  for (int k = 0; k < 5; ++k) kopf = bytes.find("PK\x03\x04", kopf + 1);
  ASSERT_NE(kopf, std::string::npos);
  bytes[kopf + 30 + 10 + 8] ^= 0x20;  // inside the deflate data, after the entry name
  dateiSchreiben(o / "kaputt.pgx", bytes);
  LaufenderServer server({(o / "kaputt.pgx").string()});
  for (const char* kodierung : {"Accept-Encoding: identity", "Accept-Encoding: gzip"}) {
    SCOPED_TRACE(kodierung);
    HttpAntwort a = holen(server.url("/kaputt/?5"), {{kodierung}});
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.kopf["cache-control"], "no-store");
    EXPECT_EQ(a.koerper.find("Herr"), std::string::npos);
  }
  EXPECT_NE(server.meldungen().find("member 5"), std::string::npos);
  EXPECT_EQ(holen(server.url("/kaputt/?2")).status, 200);
  EXPECT_EQ(server.stoppen(), 0);
}

TEST(ServeEinzeln, RefusesWhatIsNoContainerAndBindsLoopbackByDefault) {
  Ordner o;
  dateiSchreiben(o / "leer.pgx", "not a container");
  const std::string fehler = pgxAusgabe({"serve", "--port", "0", (o / "leer.pgx").string()});
  EXPECT_EQ(fehler, "");  // nothing on the log; the reason goes to the error stream
  containerSchreiben(o / "a.pgx", testSeite());
  LaufenderServer server({(o / "a.pgx").string()});
  EXPECT_NE(server.meldungen().find("http://127.0.0.1:"), std::string::npos);
  EXPECT_EQ(server.stoppen(), 0);
}

}  // namespace
}  // namespace pagora::serve::test

namespace pagora::serve::test {
namespace {

TEST(ServeEinzeln, ExecutableOutputIsServedAsAContainer) {
  Ordner o;
  pgxAusgabe({"build", std::string(PAGORA_SOURCE_DIR) + "/examples/site/index.htm", "-o", (o / "tour").string(), "--exe"});
  ASSERT_TRUE(fs::exists(o / "tour")) << "pgx needs pagorun beside it to build an executable output";
  LaufenderServer server({(o / "tour").string()});
  HttpAntwort a = holen(server.url("/tour/"));
  EXPECT_EQ(a.status, 200);
  EXPECT_NE(a.koerper.find("Welcome aboard"), std::string::npos);
  EXPECT_EQ(server.stoppen(), 0);
}

// SIGTERM while a large member is being sent: the answer is finished, then the server ends.
TEST(ServeEinzeln, StopFinishesRunningResponses) {
  Ordner o;
  std::string gross;
  std::uint64_t x = 88172645463325252ull;
  while (gross.size() < 40u * 1024 * 1024) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    gross += std::to_string(x % 1000000007ull) + (x % 7 == 0 ? "\n" : " ");
  }
  containerSchreiben(o / "gross.pgx", {{"", ""}, {"INDEX.HTM", "<title>x</title>"}, {"GROSS.TXT", gross}});
  LaufenderServer server({(o / "gross.pgx").string()});
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  const std::string anfrage = "GET /gross/?3 HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(::send(fd, anfrage.data(), anfrage.size(), MSG_NOSIGNAL), static_cast<ssize_t>(anfrage.size()));
  std::string antwort;
  char puffer[65536];
  while (antwort.size() < 1024 * 1024) {
    const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
    ASSERT_GT(n, 0);
    antwort.append(puffer, static_cast<std::size_t>(n));
  }
  ::kill(server.pid(), SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (ssize_t n; (n = ::recv(fd, puffer, sizeof puffer, 0)) > 0;) antwort.append(puffer, static_cast<std::size_t>(n));
  ::close(fd);
  const std::size_t kopfEnde = antwort.find("\r\n\r\n");
  ASSERT_NE(kopfEnde, std::string::npos);
  EXPECT_EQ(rohStatus(antwort), 200);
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
  for (const char* pfad : {"/mit/?2", "/mit/?3"}) {
    SCOPED_TRACE(pfad);
    const HttpAntwort a = holen(server.url(pfad));
    const std::string& csp = a.kopf.at("content-security-policy");
    EXPECT_NE(csp.find("script-src 'self' 'unsafe-inline';"), std::string::npos) << csp;
    EXPECT_NE(csp.find("object-src 'self'"), std::string::npos) << csp;
    EXPECT_EQ(csp.find("*"), std::string::npos) << csp;
  }
  const HttpAntwort ohne = holen(server.url("/ohne/?2"));
  EXPECT_NE(ohne.kopf.at("content-security-policy").find("script-src 'none'"), std::string::npos);
}

}  // namespace
}  // namespace pagora::serve::test
