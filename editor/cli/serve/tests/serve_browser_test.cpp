// pgx serve with real peers: headless Chromium reading pages, and nginx as a caching reverse
// proxy in front of it. Both programs come from scripts/deps.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "serve_umgebung.h"

// The current environment is handed to posix_spawn for nginx.
extern char** environ;

namespace pagora::serve::test {
namespace {

namespace fs = std::filesystem;

// Only these fixed folders are searched, not PATH; an empty path means the program was not found.
fs::path programm(const std::string& name) {
  for (const char* ordner : {"/usr/bin", "/usr/sbin", "/bin", "/sbin"}) {
    const fs::path p = fs::path(ordner) / name;
    if (fs::exists(p)) return p;
  }
  return {};
}

// Runs `args` with its output in `aus`, killed after `sekunden`; its exit status.
int ausfuehren(const std::vector<std::string>& args, const fs::path& aus, int sekunden) {
  pid_t pid = -1;
  try {
    // A start that throws counts as a failed run (-1).
    pid = starten(args, aus, "/dev/null");
  } catch (const std::exception&) {
    return -1;
  }
  int status = 0;
  // Polls every 50 ms, 20 times a second; an exit by signal gives -1. On timeout the child is
  // killed and then reaped so that it does not stay a zombie.
  for (int i = 0; i < sekunden * 20; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// The DOM of `url` after headless Chromium has loaded it.
std::string domVon(const std::string& url, const Ordner& ordner) {
  const fs::path chromium = programm("chromium");
  // The message stands in for the DOM, so the callers' searches fail and show it.
  if (chromium.empty()) return "chromium is missing: run scripts/deps";
  const fs::path aus = ordner / "dom.html";
  // A private profile folder keeps runs apart. The virtual time budget lets the frames, style
  // sheets and pictures load before the dump. The exit status is ignored; the file's content is
  // the answer.
  ausfuehren({chromium.string(), "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--disable-background-networking", "--disable-component-update", "--disable-default-apps",
              "--disable-extensions", "--disable-sync", "--no-first-run", "--no-default-browser-check",
              "--metrics-recording-only", "--user-data-dir=" + (ordner / "profil").string(),
              "--virtual-time-budget=3000", "--dump-dom", url},
             aus, 60);
  return dateiLesen(aus);
}

// The request log once the last answers have been logged.
std::string logNachPause(const LaufenderServer& server) {
  // Log lines are written only after an answer is out, so the log is read after a short pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return server.log();
}

// Whether the request log holds a GET of `pfad` answered 200 or 304.
bool angefragt(const std::string& log, const std::string& pfad) {
  // '?', '/' and '.' in the path are escaped to match literally, e.g. "/x/?3" becomes "\/x\/\?3";
  // a 304 counts too, so a page the browser revalidates still passes.
  const std::regex zeile("\"GET " + std::regex_replace(pfad, std::regex(R"([?/.])"), R"(\$&)") +
                         R"( HTTP/1\.1" (200|304) )");
  return std::regex_search(log, zeile);
}

TEST(ServeBrowser, ChromiumShowsPagesFramesStyleSheetsAndPictures) {
  ASSERT_FALSE(programm("chromium").empty()) << "chromium is missing: run scripts/deps";
  Ordner o;
  containerSchreiben(o / "test.pgx", testSeite());
  pgxAusgabe({"build", std::string(PAGORA_SOURCE_DIR) + "/examples/example.pgj", "-o", (o / "example.pgx").string()});
  LaufenderServer server({(o / "test.pgx").string(), (o / "example.pgx").string()});

  const std::string start = domVon(server.url("/example/"), o);
  EXPECT_NE(start.find("Welcome aboard"), std::string::npos) << start.substr(0, 500);
  EXPECT_NE(start.find("<title>A short tour</title>"), std::string::npos);

  // The frameset (member 7) loads its two framed pages by their "?N" references.
  const std::string rahmen = domVon(server.url("/example/?7"), o);
  EXPECT_NE(rahmen.find("<frameset"), std::string::npos) << rahmen.substr(0, 500);
  const std::string log = logNachPause(server);
  // The logged requests carry the container's path as `versioniert` gives it, so the checks build
  // their paths from it.
  const std::string vExample = versioniert(server, "example");
  EXPECT_TRUE(angefragt(log, vExample + "?16")) << log;
  EXPECT_TRUE(angefragt(log, vExample + "?17")) << log;

  const std::string seite = domVon(server.url("/test/"), o);
  EXPECT_NE(seite.find("Welcome aboard"), std::string::npos);
  const std::string log2 = logNachPause(server);
  const std::string vTest = versioniert(server, "test");
  EXPECT_TRUE(angefragt(log2, vTest + "?3")) << log2;  // the style sheet
  EXPECT_TRUE(angefragt(log2, vTest + "?4")) << log2;  // the picture
  EXPECT_EQ(server.stoppen(), 0);
}

// The identity bytes of `pfad` straight from the server.
std::string extrahiertUeber(const LaufenderServer& server, const std::string& pfad) {
  return holen(server.url(pfad)).koerper;
}

unsigned freierPort() {
  // Binding port 0 lets the system pick a free loopback port, which is read back. The socket is
  // closed before nginx binds it, and the return values of the calls are not checked.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Lines of `log` that hold `teil`. A line is written once its answer is out, so the caller
// waits a moment before reading the log.
std::size_t zeilenMit(const std::string& log, const std::string& teil) {
  std::size_t n = 0;
  // The search resumes one byte after each find, so overlapping occurrences are counted as well.
  for (std::size_t at = log.find(teil); at != std::string::npos; at = log.find(teil, at + 1)) ++n;
  return n;
}

TEST(ServeBrowser, NginxCachesEveryMemberInFront) {
  const fs::path nginx = programm("nginx");
  ASSERT_FALSE(nginx.empty()) << "nginx is missing: run scripts/deps";
  Ordner o;
  containerSchreiben(o / "test.pgx", testSeite());
  LaufenderServer server({(o / "test.pgx").string()});
  const unsigned port = freierPort();
  fs::create_directories(o / "cache");
  // "user root" is written only when running as root. Every temp and cache path lies in the test
  // folder, so nginx needs no system folders. "daemon off" keeps nginx in the foreground under the
  // spawned pid. X-Cache-Status reports MISS or HIT for each answer.
  dateiSchreiben(o / "nginx.conf",
                 std::string(::geteuid() == 0 ? "user root;\n" : "") +
                     "daemon off;\nworker_processes 1;\npid " + (o / "nginx.pid").string() +
                     ";\nerror_log " + (o / "error.log").string() +
                     ";\nevents { worker_connections 64; }\nhttp {\n"
                     "  access_log off;\n"
                     "  client_body_temp_path " + (o / "body").string() + ";\n"
                     "  proxy_temp_path " + (o / "proxy").string() + ";\n"
                     "  fastcgi_temp_path " + (o / "fcgi").string() + ";\n"
                     "  uwsgi_temp_path " + (o / "uwsgi").string() + ";\n"
                     "  scgi_temp_path " + (o / "scgi").string() + ";\n"
                     "  proxy_cache_path " + (o / "cache").string() + " keys_zone=pgx:1m;\n"
                     "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n"
                     "    location / {\n      proxy_pass http://127.0.0.1:" + std::to_string(server.port()) + ";\n"
                     "      proxy_http_version 1.1;\n      proxy_cache pgx;\n"
                     "      add_header X-Cache-Status $upstream_cache_status always;\n    }\n  }\n}\n");
  posix_spawn_file_actions_t aktionen;
  posix_spawn_file_actions_init(&aktionen);
  const std::string konf = (o / "nginx.conf").string();
  const std::string prefix = o.pfad().string() + "/";
  std::vector<char*> argv{const_cast<char*>(nginx.c_str()), const_cast<char*>("-p"), const_cast<char*>(prefix.c_str()),
                          const_cast<char*>("-c"), const_cast<char*>(konf.c_str()), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, nginx.c_str(), &aktionen, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&aktionen);
  const std::string vorne = "http://127.0.0.1:" + std::to_string(port);
  bool bereit = false;
  // Up to 100 tries 50 ms apart, about 5 s, until nginx answers any request at all.
  for (int i = 0; i < 100 && !bereit; ++i) {
    try {
      holen(vorne + "/");
      bereit = true;
    } catch (const std::exception&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ASSERT_TRUE(bereit) << dateiLesen(o / "error.log");

  const std::string v = versioniert(server, "test");
  for (const std::string& pfad : {v + "?4", v + "?2"}) {
    SCOPED_TRACE(pfad);
    const std::string ganz = extrahiertUeber(server, pfad);
    // This baseline counts direct requests already logged for this path, including the one just
    // made.
    const std::size_t direkt = zeilenMit(logNachPause(server), "\"GET " + pfad + " ");
    HttpAntwort erste = holen(vorne + pfad, {"Accept-Encoding: gzip"});
    EXPECT_EQ(erste.kopf["x-cache-status"], "MISS");
    HttpAntwort zweite = holen(vorne + pfad, {"Accept-Encoding: gzip"});
    EXPECT_EQ(zweite.kopf["x-cache-status"], "HIT");
    // The gzip body served from the cache must inflate to the same bytes the server sends
    // unencoded.
    EXPECT_EQ(gunzip(zweite.koerper), ganz);
    const std::size_t anfragen = zeilenMit(logNachPause(server), "\"GET " + pfad + " ");
    // A conditional request is answered by nginx alone.
    HttpAntwort bedingt = holen(vorne + pfad, {"Accept-Encoding: gzip", "If-None-Match: " + zweite.kopf["etag"]});
    EXPECT_EQ(bedingt.status, 304);
    EXPECT_EQ(zeilenMit(logNachPause(server), "\"GET " + pfad + " "), anfragen);
    // Exactly one upstream request beyond the baseline: the miss. The hit and the 304 never reach
    // the server.
    EXPECT_EQ(anfragen, direkt + 1);  // nginx asked once, for its miss
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace
}  // namespace pagora::serve::test
