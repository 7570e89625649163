// Helpers of the pgx serve tests: containers built for them, a running server, an HTTP client.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pagora::serve::test {

// A fresh folder, removed at the end.
class Ordner {
 public:
  Ordner();
  ~Ordner();
  Ordner(const Ordner&) = delete;
  Ordner& operator=(const Ordner&) = delete;
  const std::filesystem::path& pfad() const { return m_pfad; }
  std::filesystem::path operator/(const std::string& name) const { return m_pfad / name; }

 private:
  std::filesystem::path m_pfad;
};

std::string dateiLesen(const std::filesystem::path& pfad);
void dateiSchreiben(const std::filesystem::path& pfad, const std::string& bytes);

// One member of a hand-built container: its table name and content.
struct TestMitglied {
  std::string name;
  std::string inhalt;
};

// Writes a container with these members (member 1 first) through the container writer. With
// `startPasswort` not empty, the header asks for it; `suche` offers the full-text search.
// `sprache` is the viewer language of its texts.
void containerSchreiben(const std::filesystem::path& ziel, const std::vector<TestMitglied>& mitglieder,
                        const std::string& startPasswort = {}, bool suche = true, int sprache = 0);

// The members of the test site: logo, start page (style sheet ?3, picture ?4, link ?5), the
// style sheet, a GIF picture, a page with "Müller" as a character reference, a frameset (?7
// showing ?8 and ?5), a page named in it, and a 3 MB text (streamed, never cached).
std::vector<TestMitglied> testSeite();

// Runs `pgx` with `args`; its standard output.
std::string pgxAusgabe(const std::vector<std::string>& args);

// Starts `args` (a program path first) with stdin from /dev/null, stdout into `aus` and stderr
// into `fehler`; throws when it cannot start.
pid_t starten(const std::vector<std::string>& args, const std::filesystem::path& aus,
              const std::filesystem::path& fehler);

// pgx serve running as a child on a free loopback port; stopped by SIGTERM at the end.
class LaufenderServer {
 public:
  explicit LaufenderServer(const std::vector<std::string>& argumente);
  ~LaufenderServer();
  LaufenderServer(const LaufenderServer&) = delete;
  LaufenderServer& operator=(const LaufenderServer&) = delete;

  unsigned port() const { return m_port; }
  std::string url(const std::string& pfad) const;
  pid_t pid() const { return m_pid; }
  // The request log (standard output) and the messages (standard error) so far.
  std::string log() const;
  std::string meldungen() const;
  // Sends SIGTERM and waits; the exit status (-1 when it had to be killed).
  int stoppen();

 private:
  Ordner m_ordner;
  pid_t m_pid = -1;
  unsigned m_port = 0;
};

struct HttpAntwort {
  long status = 0;
  std::map<std::string, std::string> kopf;  // names in lower case
  std::string koerper;
};

struct HttpAnfrage {
  HttpAnfrage() = default;
  HttpAnfrage(std::initializer_list<std::string> k) : kopf(k) {}
  std::vector<std::string> kopf;  // "Name: value"
  bool head = false;
  std::string post;               // a form body: POST
  std::string quelle;             // the local address to send from (a loopback one), or empty
};

// One request with libcurl (no decoding of the body, no redirects followed).
HttpAntwort holen(const std::string& url, const HttpAnfrage& anfrage = {});

// Sends `bytes` as they are over a new connection and returns what comes back until the server
// closes it or `wartenMs` pass without a byte.
std::string rohSenden(unsigned port, const std::string& bytes, int wartenMs = 3000);

// The status code of a raw HTTP response, 0 when there is none.
int rohStatus(const std::string& antwort);

// gzip inflated by zlib; throws on damage.
std::string gunzip(const std::string& gz);

// The resident memory of a process in kilobytes, and its peak so far.
long rssKb(pid_t pid);
long spitzeKb(pid_t pid);

// The versioned address of container `name`'s start page ("/NAME/<version>/"), where "/NAME/"
// sends a browser.
std::string versioniert(const LaufenderServer& server, const std::string& name);

// A connected socket to the server's port on 127.0.0.1, sent from `quelle` (a loopback address)
// when given; -1 when it cannot connect.
int verbinden(unsigned port, const std::string& quelle = {});

}  // namespace pagora::serve::test
