// pgx serve under hostile clients and changing files: bounded search answers, clients that cannot
// stall others, abandoned searches, a file overwritten under a running answer, write deadlines,
// the member table's memory and the Host names it answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "header.h"
#include "member_zip.h"
#include "mitglied_speicher.h"
#include "serve_umgebung.h"
#include "writer.h"

namespace pagora::serve::test {
namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

double sekundenSeit(Uhr::time_point t) { return std::chrono::duration<double>(Uhr::now() - t).count(); }

// Processor seconds the process has used so far (user and system).
double prozessorSekunden(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream felder(text.substr(text.rfind(')') + 2));
  std::string f;
  long utime = 0;
  long stime = 0;
  for (int i = 3; i <= 15 && felder >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Pages that all hold "gemeinsam", each with a title of 1,000 bytes.
std::vector<TestMitglied> vieleSeiten(int anzahl, std::size_t titelBytes, std::size_t textBytes) {
  std::vector<TestMitglied> m{{"LOGO.GIF", "GIF89a"}};
  for (int i = 0; i < anzahl; ++i) {
    std::string titel = "Seite " + std::to_string(i) + " ";
    titel.resize(titelBytes, 'T');
    std::string text = "<html><head><title>" + titel + "</title></head><body><p>gemeinsam ";
    for (int k = 0; text.size() < textBytes; ++k) text += "Wort" + std::to_string((i * 31 + k) % 977) + " ";
    m.push_back({"P" + std::to_string(i) + ".HTM", text + "</p></body></html>\n"});
  }
  return m;
}

// Search answers hold one page of hits: thirty searches that match every page, sent at once,
// leave the server's memory where it was, and the pages of hits chain through "next".
TEST(ServeHaerte, SearchAnswersComeInPagesInBoundedMemory) {
  Ordner o;
  constexpr int kSeiten = 12000;
  containerSchreiben(o / "viele.pgx", vieleSeiten(kSeiten, 1000, 1200));
  LaufenderServer server({(o / "viele.pgx").string()});
  const std::string url = server.url("/viele/search?q=gemeinsam");
  HttpAntwort erste = holen(url, {{"Accept: application/json"}});
  ASSERT_EQ(erste.status, 200);
  EXPECT_NE(erste.koerper.find("\"total\":" + std::to_string(kSeiten)), std::string::npos);
  EXPECT_NE(erste.koerper.find("\"pages\":" + std::to_string(kSeiten / 100)), std::string::npos);
  EXPECT_NE(erste.koerper.find("\"next\":\"/viele/search?q=gemeinsam&page=2\""), std::string::npos);
  EXPECT_LT(erste.koerper.size(), 100u * 1024);
  HttpAntwort letzte = holen(url + "&page=" + std::to_string(kSeiten / 100));
  EXPECT_EQ(letzte.status, 200);
  EXPECT_NE(letzte.koerper.find("/?" + std::to_string(kSeiten + 1) + "\""), std::string::npos);  // the last page
  EXPECT_EQ(letzte.koerper.find("rel=\"next\""), std::string::npos);
  EXPECT_NE(letzte.koerper.find("rel=\"prev\""), std::string::npos);
  // A title is cut, not sent whole.
  EXPECT_EQ(letzte.koerper.find(std::string(900, 'T')), std::string::npos);

  const long vorher = rssKb(server.pid());
  std::vector<std::thread> anfragen;
  std::atomic<int> gut{0};
  for (int i = 0; i < 30; ++i) {
    anfragen.emplace_back([&, i] {
      HttpAnfrage a;
      a.quelle = "127.0.1." + std::to_string(i + 1);  // each from its own address
      if (holen(url + (i % 2 == 0 ? "" : "&case=1"), a).status == 200) ++gut;
    });
  }
  for (std::thread& t : anfragen) t.join();
  const long nachher = rssKb(server.pid());
  RecordProperty("rss_before_kb", static_cast<int>(vorher));
  RecordProperty("rss_after_kb", static_cast<int>(nachher));
  EXPECT_EQ(gut.load(), 30);
  EXPECT_LT(nachher - vorher, 32 * 1024) << "RSS grew from " << vorher << " to " << nachher << " kB";
  EXPECT_EQ(server.stoppen(), 0);
}

// A bomb member: 100 MB of zeros in a 100 KB archive, and a one-byte range at its end.
std::vector<TestMitglied> bombe() {
  return {{"", ""},
          {"INDEX.HTM", "<html><head><title>Klein</title></head><body>klein</body></html>"},
          {"NULLEN.BIN", std::string(std::size_t{100} << 20, '\0')}};
}

double median(std::vector<double> werte) {
  std::sort(werte.begin(), werte.end());
  return werte[werte.size() / 2];
}

// Six clients each asking for the last byte of the bomb member (inflating 100 MB each time) do
// not hold up a small page: its median time stays within 50 times its median time alone.
TEST(ServeHaerte, OneByteRangesOfABombDoNotStallASmallPage) {
  Ordner o;
  containerSchreiben(o / "bombe.pgx", bombe());
  LaufenderServer server({(o / "bombe.pgx").string()});
  const std::string v = versioniert(server, "bombe");
  const auto kleineZeiten = [&] {
    std::vector<double> zeiten;
    for (int i = 0; i < 25; ++i) {
      const Uhr::time_point t = Uhr::now();
      EXPECT_EQ(holen(server.url(v + "?2")).status, 200);
      zeiten.push_back(sekundenSeit(t));
    }
    return median(zeiten);
  };
  const double allein = kleineZeiten();
  std::atomic<bool> ende{false};
  std::atomic<int> bytes{0};
  std::vector<std::thread> bomben;
  for (int i = 0; i < 6; ++i) {
    bomben.emplace_back([&, i] {
      HttpAnfrage a{"Range: bytes=104857599-104857599"};
      a.quelle = "127.0.2." + std::to_string(i + 1);
      while (!ende.load()) {
        const HttpAntwort r = holen(server.url(v + "?3"), a);
        if (r.status == 206 && r.koerper == std::string(1, '\0')) ++bytes;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double belastet = kleineZeiten();
  ende = true;
  for (std::thread& t : bomben) t.join();
  EXPECT_GT(bytes.load(), 0);
  RecordProperty("alone_us", static_cast<int>(allein * 1e6));
  RecordProperty("beside_ranges_us", static_cast<int>(belastet * 1e6));
  RecordProperty("one_byte_ranges_answered", bytes.load());
  EXPECT_LT(belastet, 50 * allein) << "alone " << allein * 1000 << " ms, beside the ranges " << belastet * 1000 << " ms";
  EXPECT_EQ(server.stoppen(), 0);
}

// Twelve searches whose clients have gone are called off: the server stops working for them at
// once, and SIGTERM ends it well within ten seconds.
TEST(ServeHaerte, AbandonedSearchesAreCalledOffAndStopIsPrompt) {
  Ordner o;
  containerSchreiben(o / "lang.pgx", vieleSeiten(20000, 20, 6000));
  LaufenderServer server({(o / "lang.pgx").string()});
  std::vector<int> offen;
  for (int i = 0; i < 12; ++i) {
    const int fd = verbinden(server.port(), "127.0.3." + std::to_string(i + 1));
    ASSERT_GE(fd, 0);
    const std::string anfrage = "GET /lang/search?q=nirgends" + std::to_string(i) +
                                " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    ASSERT_EQ(::send(fd, anfrage.data(), anfrage.size(), MSG_NOSIGNAL), static_cast<ssize_t>(anfrage.size()));
    offen.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const int fd : offen) ::close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Once the searches are called off the server idles.
  const double cpu = prozessorSekunden(server.pid());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  RecordProperty("cpu_ms_in_the_second_after", static_cast<int>((prozessorSekunden(server.pid()) - cpu) * 1000));
  EXPECT_LT(prozessorSekunden(server.pid()) - cpu, 0.1);

  // A search left running when SIGTERM comes does not hold the stop.
  const int fd = verbinden(server.port());
  const std::string anfrage = "GET /lang/search?q=zuletzt HTTP/1.1\r\nHost: localhost\r\n\r\n";
  ::send(fd, anfrage.data(), anfrage.size(), MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Uhr::time_point t = Uhr::now();
  EXPECT_EQ(server.stoppen(), 0);
  RecordProperty("stop_ms", static_cast<int>(sekundenSeit(t) * 1000));
  EXPECT_LT(sekundenSeit(t), 3.0);
  ::close(fd);
}

// A container written over in place while a member streams as gzip: the client sees the
// connection end before the body is complete, never a whole body of mixed bytes.
TEST(ServeHaerte, OverwrittenInPlaceWhileStreamingEndsTheBodyShort) {
  Ordner o;
  std::string gross;
  std::mt19937_64 zufall(11);
  while (gross.size() < 40u * 1024 * 1024) gross += std::to_string(zufall() % 1000000007ull) + " ";
  containerSchreiben(o / "gross.pgx", {{"", ""}, {"INDEX.HTM", "<title>x</title>"}, {"GROSS.TXT", gross}});
  LaufenderServer server({(o / "gross.pgx").string()});
  const int fd = verbinden(server.port());
  ASSERT_GE(fd, 0);
  const std::string anfrage = "GET " + versioniert(server, "gross") +
                              "?3 HTTP/1.1\r\nHost: localhost\r\nAccept-Encoding: gzip\r\n\r\n";
  ASSERT_EQ(::send(fd, anfrage.data(), anfrage.size(), MSG_NOSIGNAL), static_cast<ssize_t>(anfrage.size()));
  std::string antwort;
  char puffer[65536];
  while (antwort.size() < 512 * 1024) {
    const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
    ASSERT_GT(n, 0);
    antwort.append(puffer, static_cast<std::size_t>(n));
  }
  // Change bytes near the end of the member's deflate data, in the same file.
  const std::uint64_t groesse = fs::file_size(o / "gross.pgx");
  const int schreiber = ::open((o / "gross.pgx").c_str(), O_WRONLY);
  ASSERT_GE(schreiber, 0);
  const std::string anders(4096, 'x');
  ASSERT_EQ(::pwrite(schreiber, anders.data(), anders.size(), static_cast<off_t>(groesse * 3 / 4)),
            static_cast<ssize_t>(anders.size()));
  ::close(schreiber);
  for (ssize_t n; (n = ::recv(fd, puffer, sizeof puffer, 0)) > 0;) antwort.append(puffer, static_cast<std::size_t>(n));
  ::close(fd);
  const std::size_t kopfEnde = antwort.find("\r\n\r\n");
  ASSERT_NE(kopfEnde, std::string::npos);
  EXPECT_EQ(rohStatus(antwort), 200);
  const std::size_t laenge = antwort.find("Content-Length: ");
  ASSERT_NE(laenge, std::string::npos);
  EXPECT_LT(antwort.size() - kopfEnde - 4, std::stoull(antwort.substr(laenge + 16)));
  EXPECT_THROW(gunzip(antwort.substr(kopfEnde + 4)), std::runtime_error);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(server.meldungen().find("changed while it was sent"), std::string::npos) << server.meldungen();
  EXPECT_EQ(server.stoppen(), 0);
}

// A client that takes nothing: the answer is dropped at the write deadline, with a log line.
TEST(ServeHaerte, AnswerDroppedAtTheWriteDeadlineIsLogged) {
  Ordner o;
  std::string gross;
  std::mt19937_64 zufall(5);
  while (gross.size() < 40u * 1024 * 1024) gross += std::to_string(zufall()) + "\n";
  containerSchreiben(o / "gross.pgx", {{"", ""}, {"INDEX.HTM", "<title>x</title>"}, {"GROSS.TXT", gross}});
  LaufenderServer server({"--timeout", "1", (o / "gross.pgx").string()});
  const std::string ziel = versioniert(server, "gross") + "?3";
  const int fd = verbinden(server.port());
  const int klein = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
  const std::string anfrage = "GET " + ziel + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
  ::send(fd, anfrage.data(), anfrage.size(), MSG_NOSIGNAL);
  std::string log;
  for (int i = 0; i < 100 && log.find("\"GET " + ziel) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    log = server.log();
  }
  ::close(fd);
  EXPECT_NE(log.find("\"GET " + ziel + " HTTP/1.1\" 200 "), std::string::npos) << log;
  EXPECT_NE(server.meldungen().find("write deadline"), std::string::npos);
  EXPECT_EQ(server.stoppen(), 0);
}

// The server holds its member table as the viewer's store does: its peak memory over an empty
// library's is at most a quarter more than the store's own growth, plus 16 MB.
TEST(ServeHaerte, MemberTableAsCompactAsTheViewersStore) {
  Ordner o;
  {
    TKopfdaten kopf = leererKopf();
    kopf.StartNummer = linksAuffuellen("2", kopf.StartNummer.size());
    ContainerWriter writer(o / "tabelle.pgx", false);
    writer.kopfSchreiben(kopf);
    const std::string seite = mitgliedPacken("<title>t</title>");
    writer.mitgliedSchreiben(mitgliedPacken(""), "");
    for (int i = 0; i < 300000; ++i) {
      writer.mitgliedSchreiben(seite, "EIN_RECHT_LANGER_NAME_FUER_EINE_SEITE_DIESER_SAMMLUNG_" + std::to_string(i) + ".HTM");
    }
    writer.abschliessen();
  }
  containerSchreiben(o / "klein.pgx", testSeite());
  long basis = 0;
  {
    LaufenderServer leer({(o / "klein.pgx").string()});
    basis = spitzeKb(leer.pid());
  }
  const long rssVorher = rssKb(::getpid());
  MitgliedSpeicher speicher(o / "tabelle.pgx", *markeSuchenBewacht(o / "tabelle.pgx"));
  speicher.VerzeichnisLesen();
  const long viewer = rssKb(::getpid()) - rssVorher;
  LaufenderServer server({(o / "tabelle.pgx").string()});
  const long servePlus = spitzeKb(server.pid()) - basis;
  RecordProperty("store_growth_kb", static_cast<int>(viewer));
  RecordProperty("server_peak_over_empty_kb", static_cast<int>(servePlus));
  EXPECT_LT(servePlus, viewer * 5 / 4 + 16 * 1024) << "the store grew by " << viewer << " kB, the server by " << servePlus;
  EXPECT_EQ(server.stoppen(), 0);
}

// Names given with --host are answered beside the loopback ones.
TEST(ServeHaerte, HostNamesGivenOnTheCommandLine) {
  Ordner o;
  containerSchreiben(o / "a.pgx", testSeite());
  LaufenderServer server({"--host", "Buecher.example", (o / "a.pgx").string()});
  struct Case {
    const char* host;
    int status;
  };
  for (const Case& c : {Case{"buecher.example:8080", 302}, Case{"localhost", 302}, Case{"other.example", 421}}) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(rohStatus(rohSenden(server.port(), std::string("GET /a/ HTTP/1.1\r\nHost: ") + c.host + "\r\n\r\n")),
              c.status);
  }
  EXPECT_EQ(server.stoppen(), 0);
}

}  // namespace
}  // namespace pagora::serve::test
