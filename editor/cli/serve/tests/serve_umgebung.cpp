// Helpers of the pgx serve tests.
#include "serve_umgebung.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "header.h"
#include "member_zip.h"
#include "writer.h"

extern char** environ;

namespace pagora::serve::test {

namespace fs = std::filesystem;

Ordner::Ordner() {
  std::string vorlage = (fs::temp_directory_path() / "pagora-serve-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is passed.
  // m_pfad is set only after success, so a failed constructor leaves no folder to remove.
  if (::mkdtemp(vorlage.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_pfad = vorlage;
}

Ordner::~Ordner() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // silently left behind.
  fs::remove_all(m_pfad, ec);
}

// A missing or unreadable file gives an empty string, not an error. The server polling relies on
// this while stderr is still empty.
std::string dateiLesen(const fs::path& pfad) {
  std::ifstream in(pfad, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void dateiSchreiben(const fs::path& pfad, const std::string& bytes) {
  std::ofstream out(pfad, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void containerSchreiben(const fs::path& ziel, const std::vector<TestMitglied>& mitglieder,
                        const std::string& startPasswort, bool suche, int sprache) {
  // Each field is filled through linksAuffuellen with that field's own current size, so its width
  // comes from leererKopf.
  TKopfdaten kopf = leererKopf();
  kopf.SpracheAuswahl = linksAuffuellen(std::to_string(sprache), kopf.SpracheAuswahl.size());
  kopf.StartNummer = linksAuffuellen("2", kopf.StartNummer.size());
  // The flag is inverted: suche true stores "0" and suche false stores "1".
  kopf.VolltextsucheAktivieren = suche ? "0" : "1";
  // The start password fields are touched only for a non-empty password; otherwise they keep
  // leererKopf's values.
  if (!startPasswort.empty()) {
    kopf.PasswortStartAktiv = "1";
    kopf.PasswortStart = linksAuffuellen(startPasswort, kopf.PasswortStart.size());
  }
  ContainerWriter writer(ziel, false);
  writer.kopfSchreiben(kopf);
  // Members are written in vector order, so element i becomes member i+1. This is the number that
  // "?N" references in the pages count on.
  for (const TestMitglied& m : mitglieder) writer.mitgliedSchreiben(mitgliedPacken(m.inhalt), m.name);
  // abschliessen comes only after the header and every member have been written.
  writer.abschliessen();
}

std::vector<TestMitglied> testSeite() {
  const std::string bild = dateiLesen(fs::path(PAGORA_SOURCE_DIR) / "examples/site/images/compass.gif");
  std::string gross;
  // The fixed seed 7 makes BIG.TXT byte-identical on every run, so tests can compare its content.
  std::mt19937 zufall(7);
  // Lines are appended until the text reaches at least 3 MiB. Each line starts with the offset it
  // begins at, e.g. the first is "Zeile 0 <number>".
  while (gross.size() < 3 * 1024 * 1024) {
    gross += "Zeile " + std::to_string(gross.size()) + " " + std::to_string(zufall()) + "\n";
  }
  // Counting from 1 in this order, INDEX.HTM's ?3 is STYLE.CSS, ?4 COMPASS.GIF, ?5 MUELLER.HTM and
  // ?6 FRAMES.HTM. FRAMES.HTM's ?7 is MENU.HTM. LOGO.GIF and COMPASS.GIF carry the same bytes.
  return {
      {"LOGO.GIF", bild},
      {"INDEX.HTM",
       "<html><head><title>Test Tour</title><link rel=\"stylesheet\" href=\"?3\"></head><body>"
       "<h1>Welcome aboard</h1><p><img src=\"?4\" alt=\"compass\"></p><p><a href=\"?5\">Herr M&uuml;ller</a> "
       "<a href=\"?6\">frames</a></p></body></html>\n"},
      {"STYLE.CSS", "h1 { color: #224466; }\nbody { margin: 1em; }\n"},
      {"COMPASS.GIF", bild},
      {"MUELLER.HTM",
       "<html><head><title>Herr M&uuml;ller</title></head><body><p>Herr M&#252;ller kommt "
       "<b title=\"Treffer\">hier</b>.</p></body></html>\n"},
      {"FRAMES.HTM",
       "<html><head><title>Frames</title></head><frameset cols=\"30%,70%\"><frame src=\"?7\" "
       "name=\"menu\"><frame src=\"?5\" name=\"main\"></frameset></html>\n"},
      {"MENU.HTM", "<html><head><title>Menu</title></head><body><p>Framed menu text</p></body></html>\n"},
      {"BIG.TXT", gross},
  };
}

pid_t starten(const std::vector<std::string>& args, const fs::path& aus, const fs::path& fehler) {
  posix_spawn_file_actions_t aktionen;
  posix_spawn_file_actions_init(&aktionen);
  // These opens run in the child before the program starts, so the parent's own descriptors stay
  // untouched. O_TRUNC clears output left by an earlier run.
  posix_spawn_file_actions_addopen(&aktionen, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&aktionen, STDOUT_FILENO, aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&aktionen, STDERR_FILENO, fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  // The pointers borrow from args, which outlives the posix_spawn call that copies them into the
  // child.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] must be a path. environ hands the test's
  // environment to the child.
  const int rc = posix_spawn(&pid, argv[0], &aktionen, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&aktionen);
  // The file actions are already destroyed here, so throwing leaks nothing.
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

std::string pgxAusgabe(const std::vector<std::string>& args) {
  Ordner o;
  std::vector<std::string> alle{PAGORA_PGX};
  alle.insert(alle.end(), args.begin(), args.end());
  // stderr goes to a file that is discarded with the folder.
  const pid_t pid = starten(alle, o / "out", o / "err");
  int status = 0;
  ::waitpid(pid, &status, 0);
  return dateiLesen(o / "out");
}

LaufenderServer::LaufenderServer(const std::vector<std::string>& argumente) {
  // Port 0 leaves the choice of a free port to the server, which then announces it on stderr.
  std::vector<std::string> alle{PAGORA_PGX, "serve", "--port", "0"};
  alle.insert(alle.end(), argumente.begin(), argumente.end());
  m_pid = starten(alle, m_ordner / "log", m_ordner / "err");
  // stderr is polled every 20 ms for at most 20 s.
  const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < ende) {
    const std::string m = meldungen();
    const std::size_t at = m.find("http://127.0.0.1:");
    if (at != std::string::npos) {
      m_port = static_cast<unsigned>(std::stoul(m.substr(at + 17)));
      return;
    }
    int status = 0;
    // A child that has already exited was reaped by this call, so its pid is dropped. The error
    // carries what it wrote to stderr.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      throw std::runtime_error("pgx serve ended: " + m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("pgx serve did not announce its port");
}

LaufenderServer::~LaufenderServer() { stoppen(); }

std::string LaufenderServer::url(const std::string& pfad) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + pfad;
}

std::string LaufenderServer::log() const { return dateiLesen(m_ordner / "log"); }
std::string LaufenderServer::meldungen() const { return dateiLesen(m_ordner / "err"); }

int LaufenderServer::stoppen() {
  // Without a running child there is nothing to stop, so a second call returns -1.
  if (m_pid < 0) return -1;
  ::kill(m_pid, SIGTERM);
  int status = 0;
  // The loop allows 300 polls of 50 ms, about 15 s, for a clean exit after SIGTERM. Ending by a
  // signal also counts as -1.
  for (int i = 0; i < 300; ++i) {
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, &status, 0);
  // After SIGKILL the child is reaped by a blocking wait, so no zombie remains.
  m_pid = -1;
  return -1;
}

namespace {

// This is libcurl's body callback. Returning the full byte count accepts the data; a smaller count
// would make libcurl abort the transfer.
std::size_t koerperSammeln(char* daten, std::size_t groesse, std::size_t anzahl, void* ziel) {
  static_cast<std::string*>(ziel)->append(daten, groesse * anzahl);
  return groesse * anzahl;
}

// libcurl calls this once per header line, including the status line and the closing blank line.
// Lines without a colon are skipped. With "Content-Type: text/html\r\n", kopf["content-type"]
// becomes "text/html". A repeated name keeps its last value.
std::size_t kopfSammeln(char* daten, std::size_t groesse, std::size_t anzahl, void* ziel) {
  const std::string zeile(daten, groesse * anzahl);
  const std::size_t doppel = zeile.find(':');
  if (doppel != std::string::npos) {
    std::string name = zeile.substr(0, doppel);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string wert = zeile.substr(doppel + 1);
    while (!wert.empty() && (wert.front() == ' ')) wert.erase(0, 1);
    while (!wert.empty() && (wert.back() == '\r' || wert.back() == '\n')) wert.pop_back();
    (*static_cast<std::map<std::string, std::string>*>(ziel))[name] = wert;
  }
  return groesse * anzahl;
}

}  // namespace

HttpAntwort holen(const std::string& url, const HttpAnfrage& anfrage) {
  CURL* curl = curl_easy_init();
  HttpAntwort a;
  curl_slist* liste = nullptr;
  for (const std::string& k : anfrage.kopf) liste = curl_slist_append(liste, k.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, liste);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, koerperSammeln);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.koerper);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, kopfSammeln);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &a.kopf);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // "*" exempts every host from proxy settings in the environment, so requests reach the loopback
  // server directly.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  if (anfrage.head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  // The "host!" prefix makes libcurl take quelle as a local address to bind to, not an interface
  // name.
  if (!anfrage.quelle.empty()) curl_easy_setopt(curl, CURLOPT_INTERFACE, ("host!" + anfrage.quelle).c_str());
  // Setting a body turns the request into a POST; COPYPOSTFIELDS has libcurl keep its own copy.
  if (!anfrage.post.empty()) curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, anfrage.post.c_str());
  const CURLcode rc = curl_easy_perform(curl);
  // status is read only after a completed transfer; a failure throws below after cleanup.
  if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
  curl_slist_free_all(liste);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) throw std::runtime_error(std::string("curl: ") + curl_easy_strerror(rc) + " for " + url);
  return a;
}

std::string rohSenden(unsigned port, const std::string& bytes, int wartenMs) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<std::uint16_t>(port));
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot connect");
  }
  // send may take fewer bytes than offered, so the loop resends the rest. MSG_NOSIGNAL turns a
  // closed peer into an error return instead of SIGPIPE.
  for (std::size_t fertig = 0; fertig < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + fertig, bytes.size() - fertig, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may close early on an oversized request
    fertig += static_cast<std::size_t>(n);
  }
  std::string antwort;
  char puffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // wartenMs bounds the silence before each read, not the whole exchange.
    if (::poll(&p, 1, wartenMs) <= 0) break;
    const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
    if (n <= 0) break;
    antwort.append(puffer, static_cast<std::size_t>(n));
    // One whole response is enough: a kept-alive connection would only wait for the next.
    const std::size_t ende = antwort.find("\r\n\r\n");
    // The loop stops once headers plus a Content-Length body have arrived: with the blank line at
    // 100 and Content-Length 20, it stops at 124 bytes. The match is case-sensitive and must lie
    // in the header. Without a match, it waits for close or timeout.
    const std::size_t laenge = antwort.find("Content-Length: ");
    if (ende != std::string::npos && laenge != std::string::npos && laenge < ende &&
        antwort.size() >= ende + 4 + std::stoul(antwort.substr(laenge + 16))) {
      break;
    }
  }
  ::close(fd);
  return antwort;
}

int rohStatus(const std::string& antwort) {
  if (antwort.size() < 12 || antwort.compare(0, 5, "HTTP/") != 0) return 0;
  // In "HTTP/1.1 404 Not Found", characters 9 to 11 are "404"; atoi gives 0 for non-digits.
  return std::atoi(antwort.substr(9, 3).c_str());
}

std::string gunzip(const std::string& gz) {
  z_stream zs{};
  // 16 + MAX_WBITS accepts only a gzip wrapper, not raw or zlib data.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  std::string aus;
  char puffer[65536];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  zs.avail_in = static_cast<uInt>(gz.size());
  int rc = Z_OK;
  // Each pass refills the 64 KiB buffer and appends what inflate produced.
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(puffer);
    zs.avail_out = sizeof puffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    aus.append(puffer, sizeof puffer - zs.avail_out);
    // Z_BUF_ERROR with no input left means the stream ended early. Empty input takes this path and
    // throws below.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  // Trailing bytes after the gzip end are rejected as well.
  if (rc != Z_STREAM_END || zs.avail_in != 0) throw std::runtime_error("not a whole gzip stream");
  return aus;
}

namespace {

// The lines of /proc/<pid>/status look like "VmRSS:  1234 kB". rfind(feld, 0) tests for a prefix,
// and stol skips the spaces and stops at " kB", giving 1234. The result is -1 when the field or
// the process is absent.
long statusKb(pid_t pid, const std::string& feld) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string zeile;
  while (std::getline(in, zeile)) {
    if (zeile.rfind(feld, 0) == 0) return std::stol(zeile.substr(feld.size()));
  }
  return -1;
}

}  // namespace

long rssKb(pid_t pid) { return statusKb(pid, "VmRSS:"); }
long spitzeKb(pid_t pid) { return statusKb(pid, "VmHWM:"); }

std::string versioniert(const LaufenderServer& server, const std::string& name) {
  // holen follows no redirects, so the 302 itself arrives here with its Location. at throws if
  // that header is missing.
  const HttpAntwort a = holen(server.url("/" + name + "/"));
  if (a.status != 302) throw std::runtime_error("/" + name + "/ gave " + std::to_string(a.status));
  return a.kopf.at("location");
}

int verbinden(unsigned port, const std::string& quelle) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (!quelle.empty()) {
    sockaddr_in von{};
    von.sin_family = AF_INET;
    ::inet_pton(AF_INET, quelle.c_str(), &von.sin_addr);
    // Binding before connect fixes the source address. Port 0 in von lets the kernel pick the
    // local port.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&von), sizeof von) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<std::uint16_t>(port));
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    ::close(fd);
    return -1;
  }
  // The caller owns the descriptor and must close it.
  return fd;
}

}  // namespace pagora::serve::test
