// pgx serve: listening, connections, limits and timeouts (Boost.Beast over Asio), and the
// answers to each address.
#include "serve_server.h"

#include <sys/random.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "failure.h"
#include "header.h"
#include "mitglied_speicher.h"
#include "member_stream.h"
#include "meldung.h"
#include "dateiarten.h"
#include "passwort.h"
#include "rahmen_einsetzen.h"
#include "reader.h"
#include "serve_bestand.h"
#include "serve_http.h"
#include "serve_seiten.h"
#include "serve_strom.h"
#include "serve_suche.h"
#include "serve_zugang.h"
#include "start_parameter.h"

namespace pagora::serve {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Members are kept inside their container as the viewer keeps them: no scripts, nothing from
// other origins. Inline styles stay allowed, as the viewer shows them.
constexpr std::string_view kMitgliedCsp =
    "default-src 'self' data:; script-src 'none'; object-src 'self'; "
    "style-src 'self' data: 'unsafe-inline'; frame-ancestors 'self'";
// A container whose author let its pages run their scripts: their own scripts, from the
// container or written into its pages, and no others.
constexpr std::string_view kSkriptCsp =
    "default-src 'self' data:; script-src 'self' 'unsafe-inline'; object-src 'self'; "
    "style-src 'self' data: 'unsafe-inline'; frame-ancestors 'self'";
constexpr std::string_view kEigeneCsp =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; form-action 'self'; "
    "frame-ancestors 'self'";
constexpr std::string_view kImmerGueltig = "public, max-age=31536000, immutable";

std::string_view mitgliedCsp(const ContainerStand& stand) {
  return seitenSkripteErlaubt(stand.speicher->kopf()) ? kSkriptCsp : kMitgliedCsp;
}
constexpr std::string_view kPrivatImmerGueltig = "private, max-age=31536000, immutable";
constexpr std::string_view kHtmlUtf8 = "text/html; charset=utf-8";
constexpr std::size_t kStromBlock = 64 * 1024;
constexpr std::size_t kKoerperGrenzeBytes = 4096;
// A session ends with the browser's session (its cookie has no lifetime), and at the latest then.
constexpr auto kSitzungsDauer = std::chrono::hours(12);
constexpr std::size_t kSitzungenHoechstens = 100000;
constexpr std::size_t kSuchCacheBytes = std::size_t{16} << 20;
constexpr std::size_t kSuchTextGrenze = 1000;
// Searches that run at once, each with the viewer's threads: a long search leaves the next one
// a coordinator, and a burst of searches cannot start threads without bound.
constexpr unsigned kSuchKoordinatoren = 4;
// Searches waiting or running, in all and from one client address; more are answered 503.
constexpr int kSuchenHoechstens = 32;
constexpr int kSuchenJeAdresse = 4;
// Streamed answers from one client address at once; more are answered 503.
constexpr int kStroemeJeAdresse = 16;
// Inflated bytes a streamed answer walks towards its range in one step, before other answers'
// steps get their turn on the stream threads.
constexpr std::uint64_t kVorspulenSchritt = std::uint64_t{4} << 20;
// The niceness of the threads that inflate and search: the threads that answer come first.
constexpr int kArbeitNice = 10;

using Ausfuehrer = net::io_context::executor_type;
using Sockel = net::basic_stream_socket<tcp, Ausfuehrer>;
using Annehmer = net::basic_socket_acceptor<tcp, Ausfuehrer>;
using Uhr = net::basic_waitable_timer<std::chrono::steady_clock, net::wait_traits<std::chrono::steady_clock>, Ausfuehrer>;
using Anfrage = http::request<http::string_body>;

// One answer, before it is written.
struct Antwort {
  http::status status = http::status::ok;
  std::vector<std::pair<std::string, std::string>> kopf;
  // Header lines made once for a cached member (owned by `fertig`), written after `kopf`.
  const std::string* block = nullptr;
  std::shared_ptr<const FertigesMitglied> fertig;
  std::string_view cacheControl;  // always a constant
  std::shared_ptr<const std::string> koerper;
  std::size_t von = 0;
  std::size_t laenge = 0;
  // A member streamed from its container instead of `koerper`.
  bool strom = false;
  std::shared_ptr<const ContainerStand> stand;
  std::size_t mitglied = 0;
  bool gzip = false;
  std::uint64_t stromVon = 0;
  std::uint64_t stromLaenge = 0;  // identity: bytes from stromVon; gzip: the whole gzip stream
  bool schliessen = false;
};

Antwort seite(http::status status, std::string html, std::string_view cacheControl = "no-store") {
  Antwort a;
  a.status = status;
  a.koerper = std::make_shared<const std::string>(std::move(html));
  a.laenge = a.koerper->size();
  a.kopf = {{"Content-Type", std::string(kHtmlUtf8)}, {"Content-Security-Policy", std::string(kEigeneCsp)}};
  a.cacheControl = cacheControl;
  return a;
}

Antwort fehler(http::status status) {
  Antwort a = seite(status, fehlerSeite(static_cast<unsigned>(status), std::string(http::obsolete_reason(status))));
  // After a request that no browser sends, nothing more is read from that client.
  a.schliessen = status == http::status::bad_request || status == http::status::method_not_allowed ||
                 status == http::status::uri_too_long || status == http::status::payload_too_large ||
                 status == http::status::request_header_fields_too_large ||
                 status == http::status::request_timeout || status == http::status::internal_server_error ||
                 status == http::status::misdirected_request;
  return a;
}

// The Date header's value, made once a second per thread.
const std::string& datumHttp() {
  thread_local std::time_t zuletzt = 0;
  thread_local std::string text;
  const std::time_t jetzt = std::time(nullptr);
  if (jetzt != zuletzt) {
    std::tm tm{};
    gmtime_r(&jetzt, &tm);
    char puffer[64];
    std::strftime(puffer, sizeof puffer, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    text = puffer;
    zuletzt = jetzt;
  }
  return text;
}

std::string datumLog() {
  const std::time_t jetzt = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&jetzt, &tm);
  char puffer[64];
  std::strftime(puffer, sizeof puffer, "%d/%b/%Y:%H:%M:%S +0000", &tm);
  return puffer;
}

void zahlAnhaengen(std::string& k, std::uint64_t zahl) {
  char puffer[24];
  const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, zahl);
  k.append(puffer, ende);
}

// The status line and header of `a` into `k`, whose storage is reused from answer to answer.
void kopfSchreiben(std::string& k, const Antwort& a, std::uint64_t laenge, bool keepAlive, bool http10) {
  k.clear();
  k += "HTTP/1.1 ";
  zahlAnhaengen(k, static_cast<unsigned>(a.status));
  k += ' ';
  k += http::obsolete_reason(a.status);
  k += "\r\nDate: ";
  k += datumHttp();
  k += "\r\nX-Content-Type-Options: nosniff\r\n";
  for (const auto& [name, wert] : a.kopf) {
    k += name;
    k += ": ";
    k += wert;
    k += "\r\n";
  }
  if (a.block != nullptr) k += *a.block;
  if (!a.cacheControl.empty()) {
    k += "Cache-Control: ";
    k += a.cacheControl;
    k += "\r\n";
  }
  if (a.status != http::status::not_modified) {
    k += "Content-Length: ";
    zahlAnhaengen(k, laenge);
    k += "\r\n";
  }
  if (!keepAlive) k += "Connection: close\r\n";
  else if (http10) k += "Connection: keep-alive\r\n";
  k += "\r\n";
}

std::string zufallsKennung() {
  unsigned char bytes[16];
  std::size_t fertig = 0;
  while (fertig < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + fertig, sizeof bytes - fertig, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, "the system's random source");
    }
    fertig += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (const unsigned char b : bytes) {
    s.push_back(kHex[b >> 4]);
    s.push_back(kHex[b & 15]);
  }
  return s;
}

std::string sitzungsCookie(const std::string& name) { return "pagora-" + name; }

}  // namespace

// Start-password sessions: random ids, each valid for one container in one version until it
// expires.
class Sitzungen {
 public:
  std::string neu(const std::string& name, const std::string& fassung) {
    std::string id = zufallsKennung();
    std::lock_guard lock(m_mutex);
    const auto jetzt = std::chrono::steady_clock::now();
    if (m_sitzungen.size() >= kSitzungenHoechstens) {
      std::erase_if(m_sitzungen, [&](const auto& s) { return s.second.ablauf <= jetzt; });
      if (m_sitzungen.size() >= kSitzungenHoechstens) m_sitzungen.erase(m_sitzungen.begin());
    }
    m_sitzungen[id] = {name, fassung, jetzt + kSitzungsDauer};
    return id;
  }
  bool gueltig(const std::string& id, const std::string& name, const std::string& fassung) {
    std::lock_guard lock(m_mutex);
    const auto it = m_sitzungen.find(id);
    if (it == m_sitzungen.end()) return false;
    if (it->second.ablauf <= std::chrono::steady_clock::now()) {
      m_sitzungen.erase(it);
      return false;
    }
    return it->second.name == name && it->second.fassung == fassung;
  }

 private:
  struct Sitzung {
    std::string name;
    std::string fassung;
    std::chrono::steady_clock::time_point ablauf;
  };
  std::mutex m_mutex;
  std::unordered_map<std::string, Sitzung> m_sitzungen;
};

// Threads for work that may take long (inflating, checking, searching), at a lower priority
// than the threads that answer, fed through their own io_context.
class Arbeiter {
 public:
  void starten(unsigned anzahl) {
    m_arbeit.emplace(net::make_work_guard(m_kontext));
    for (unsigned i = 0; i < anzahl; ++i) {
      m_faeden.emplace_back([this] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kArbeitNice);
        m_kontext.run();
      });
    }
  }
  template <typename F>
  void auftrag(F&& f) {
    net::post(m_kontext, std::forward<F>(f));
  }
  // Lets the queued work run out and waits for the threads.
  void beenden() {
    m_arbeit.reset();
    for (std::thread& t : m_faeden) t.join();
    m_faeden.clear();
  }

 private:
  net::io_context m_kontext;
  std::optional<net::executor_work_guard<net::io_context::executor_type>> m_arbeit;
  std::vector<std::thread> m_faeden;
};

// How many things each client address has running, bounded per address.
class Zaehler {
 public:
  bool belegen(const std::string& adresse, int grenze) {
    std::lock_guard lock(m_mutex);
    int& n = m_anzahl[adresse];
    if (n >= grenze) return false;
    ++n;
    return true;
  }
  void freigeben(const std::string& adresse) {
    std::lock_guard lock(m_mutex);
    const auto it = m_anzahl.find(adresse);
    if (it == m_anzahl.end()) return;
    if (--it->second <= 0) m_anzahl.erase(it);
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<std::string, int> m_anzahl;
};

class Verbindung;

class Server {
 public:
  Server(const ServeOptionen& o, std::vector<std::unique_ptr<ServierterContainer>> container, std::ostream& err)
      : m_optionen(o),
        m_container(std::move(container)),
        m_err(err),
        m_cache(o.cacheBytes, kopfVorbereiten),
        m_faeden(faedenErzeugen(o)),
        m_steuerung(net::make_strand(m_faeden.front()->kontext)),
        m_signale(m_steuerung, SIGINT, SIGTERM),
        m_frist(m_steuerung) {}

  bool binden();
  void laufen();

  // The answer to `req`, or nothing when it comes later (a search, a wrong password's pause):
  // then it goes, from any thread, to the callback that `spaeter` gives, which brings it back
  // to the connection itself.
  using Fertig = std::function<void(Antwort)>;
  struct Kontext {
    std::string adresse;                          // the client's address
    std::function<Fertig()> spaeter;
    std::shared_ptr<std::atomic<bool>> abbruch;   // turns true when the client has gone
  };
  std::optional<Antwort> beantworten(const Anfrage& req, const Kontext& k);

  // Streamed answers: their heavy work runs on the stream threads, a bounded number per address.
  template <typename F>
  void stromArbeit(F&& f) {
    m_stromFaeden.auftrag(std::forward<F>(f));
  }
  bool stromBelegen(const std::string& adresse) { return m_stroeme.belegen(adresse, kStroemeJeAdresse); }
  void stromFreigeben(const std::string& adresse) { m_stroeme.freigeben(adresse); }
  // True once the server stops and running answers have had their time.
  bool hartBeendet() const { return m_hart.load(); }

  void log(const std::string& zeile) {
    if (m_optionen.quiet) return;
    std::lock_guard lock(m_logMutex);
    std::string z = zeile + "\n";
    for (std::size_t fertig = 0; fertig < z.size();) {
      const ssize_t n = ::write(STDOUT_FILENO, z.data() + fertig, z.size() - fertig);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a closed log loses lines, never the service
      fertig += static_cast<std::size_t>(n);
    }
  }
  void meldung(const std::string& zeile) {
    std::lock_guard lock(m_logMutex);
    m_err << "pgx serve: " << zeile << std::endl;
  }

  const ServeOptionen& optionen() const { return m_optionen; }
  bool endet() const { return m_endet.load(); }
  void angemeldet(const std::shared_ptr<Verbindung>& v);
  void abgemeldet(Verbindung* v);

 private:
  // One thread: its io_context, its own acceptor on the shared listening socket, so that a new
  // connection is taken by a thread that is free and never handed to another.
  struct Faden {
    net::io_context kontext{1};
    std::optional<Annehmer> annehmer;
    std::optional<Uhr> pause;
  };

  void annehmen(Faden& f);
  void beenden();
  void fristPruefen();

  static std::vector<std::unique_ptr<Faden>> faedenErzeugen(const ServeOptionen& o) {
    const unsigned n = o.threads > 0 ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::unique_ptr<Faden>> f;
    for (unsigned i = 0; i < n; ++i) f.push_back(std::make_unique<Faden>());
    return f;
  }
  static void kopfVorbereiten(FertigesMitglied& f, const ContainerStand& stand, std::size_t n);
  ServierterContainer* finden(const std::string& name);
  Antwort bibliothek();
  // A file of the browser reader for a target under /_reader/ (its index page for the folder
  // itself); nothing for other targets.
  std::optional<Antwort> leserDatei(std::string_view target) const;
  Antwort mitglied(const std::shared_ptr<const ContainerStand>& stand, std::size_t n, const Anfrage& req);
  Antwort anmeldeSeiteAntwort(const ServierterContainer& c, const ContainerStand& stand, const std::string& ziel,
                              bool falsch);
  Antwort rahmenStart(const std::shared_ptr<const ContainerStand>& stand, const ServierterContainer& c,
                      const std::string& parameter, const Anfrage& req);
  std::optional<Antwort> suchen(const std::shared_ptr<const ContainerStand>& stand, const ServierterContainer& c,
                                const std::string& abfrage, bool json, const std::string& ifNoneMatch,
                                const Kontext& k);
  std::optional<Antwort> anmelden(const std::shared_ptr<const ContainerStand>& stand, const ServierterContainer& c,
                                  const Anfrage& req, const Kontext& k);
  // Sends `a` through `fertig` at `wann`, without holding a thread meanwhile.
  void spaeterSenden(Antwort a, std::chrono::steady_clock::time_point wann, Fertig fertig);

  // Everything a connection touches outlives the io_context, which destroys the connections
  // its pending handlers still hold.
  ServeOptionen m_optionen;
  std::vector<std::unique_ptr<ServierterContainer>> m_container;
  std::ostream& m_err;
  std::mutex m_logMutex;
  std::atomic<bool> m_endet{false};
  std::atomic<bool> m_hart{false};
  bool m_loopback = true;  // bound to a loopback address: Host is checked
  std::mutex m_verbindungenMutex;
  std::unordered_map<Verbindung*, std::weak_ptr<Verbindung>> m_verbindungen;
  MitgliedCache m_cache;
  SuchCache m_suchCache{kSuchCacheBytes};
  Sitzungen m_sitzungen;
  Anmeldebremse m_bremse;
  Zaehler m_suchen;
  std::atomic<int> m_suchenOffen{0};
  Zaehler m_stroeme;
  // One io_context per thread, each connection on one of them: no handler ever moves between
  // threads, so a request costs no wake-up of another thread.
  std::vector<std::unique_ptr<Faden>> m_faeden;
  std::vector<net::executor_work_guard<Ausfuehrer>> m_arbeit;
  // The signals and stopping run on one strand.
  net::strand<Ausfuehrer> m_steuerung;
  net::signal_set m_signale;
  net::steady_timer m_frist;
  std::chrono::steady_clock::time_point m_fristEnde{};
  Arbeiter m_suchFaeden;
  Arbeiter m_stromFaeden;
};

// One client connection: reads requests one at a time, writes each answer, keeps alive.
class Verbindung : public std::enable_shared_from_this<Verbindung> {
 public:
  Verbindung(Sockel socket, Server& server)
      : m_socket(std::move(socket)), m_uhr(m_socket.get_executor()), m_server(server) {
    beast::error_code ec;
    const tcp::endpoint ende = m_socket.remote_endpoint(ec);
    m_gegenstelle = ec ? "-" : ende.address().to_string();
    // Each answer leaves in one write; the last piece of a streamed one must not wait for an ACK.
    m_socket.set_option(tcp::no_delay(true), ec);
  }
  ~Verbindung() {
    if (m_stromBelegt) m_server.stromFreigeben(m_gegenstelle);
    m_server.abgemeldet(this);
  }

  void starten() {
    net::dispatch(m_socket.get_executor(), [self = shared_from_this()] {
      self->m_frist = std::chrono::steady_clock::now() + self->m_server.optionen().timeout;
      self->uhrStellen();
      self->lesen();
    });
  }

  // Ends the connection once its running answer is written; an idle one at once.
  void beenden() {
    net::dispatch(m_socket.get_executor(), [self = shared_from_this()] {
      if (self->m_phase == Phase::Lesen) self->schliessen();
    });
  }

 private:
  // Lesen: waiting for a request. Antworten: the answer is being made (a search, a pause, a
  // stream thread's step): no deadline runs. Schreiben: bytes are on their way to the client.
  enum class Phase { Lesen, Antworten, Schreiben };

  // One timer per connection watches the deadline of whatever it does. Reading and writing only
  // move `m_frist`; the timer looks at it when it fires and waits again, so a request costs no
  // timer operation.
  void uhrStellen() {
    m_uhr.expires_at(m_frist);
    m_uhr.async_wait([schwach = weak_from_this()](beast::error_code ec) {
      if (ec) return;
      if (const auto self = schwach.lock()) self->uhrAbgelaufen();
    });
  }

  void uhrAbgelaufen() {
    if (!m_socket.is_open()) return;
    const auto jetzt = std::chrono::steady_clock::now();
    const auto dauer = m_server.optionen().timeout;
    if (m_phase == Phase::Antworten) {
      m_frist = jetzt + dauer;  // a search or a pause runs: no fault of the client
    } else if (jetzt >= m_frist) {
      if (m_phase == Phase::Schreiben) {
        // The client takes nothing more: the answer is given up, and the log says so.
        m_server.meldung("an answer to " + m_gegenstelle + " was dropped at its write deadline after " +
                         std::to_string(m_gesendet) + " bytes");
        protokollieren();
        return schliessen();
      }
      m_abgelaufen = true;
      beast::error_code egal;
      m_socket.cancel(egal);
      m_frist = jetzt + dauer;
    }
    uhrStellen();
  }

  void lesen() {
    if (m_server.endet()) return schliessen();
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(kKopfGrenzeBytes));
    m_parser->body_limit(kKoerperGrenzeBytes);
    m_phase = Phase::Lesen;
    m_abgelaufen = false;
    m_frist = std::chrono::steady_clock::now() + m_server.optionen().timeout;
    http::async_read(m_socket, m_puffer, *m_parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->gelesen(ec); });
  }

  void gelesen(beast::error_code ec) {
    m_phase = Phase::Antworten;
    if (ec) {
      const bool etwasDa = m_parser->got_some() || m_puffer.size() > 0;
      if (ec == http::error::end_of_stream || (!etwasDa && (m_abgelaufen || ec == net::error::operation_aborted))) {
        return schliessen();
      }
      m_logZeile = "-";
      http::status status = http::status::bad_request;
      if (m_abgelaufen) status = http::status::request_timeout;
      else if (ec == http::error::header_limit) status = http::status::request_header_fields_too_large;
      else if (ec == http::error::body_limit) status = http::status::payload_too_large;
      else if (ec == net::error::operation_aborted || ec == net::error::eof || ec == net::error::connection_reset) {
        return schliessen();
      }
      Antwort a = fehler(status);
      a.schliessen = true;
      m_methode = http::verb::get;
      m_keepAlive = false;
      return schreiben(std::move(a));
    }
    const Anfrage& req = m_parser->get();
    m_methode = req.method();
    m_keepAlive = req.keep_alive();
    m_http10 = req.version() < 11;
    if (!m_server.optionen().quiet) {
      m_logZeile = std::string(req.method_string()) + " " + std::string(req.target()) + " HTTP/" +
                   std::to_string(req.version() / 10) + "." + std::to_string(req.version() % 10);
    }
    m_abbruch = std::make_shared<std::atomic<bool>>(false);
    const Server::Kontext k{m_gegenstelle, [this] { return spaeter(); }, m_abbruch};
    std::optional<Antwort> a = m_server.beantworten(req, k);
    if (a) return schreiben(std::move(*a));
    wachen();
  }

  // While an answer is made elsewhere, watches whether the client goes away: then the work for
  // it (a search) is called off.
  void wachen() {
    m_wacht = true;
    m_socket.async_wait(net::socket_base::wait_read, [self = shared_from_this()](beast::error_code ec) {
      if (ec || !self->m_wacht || self->m_phase != Phase::Antworten) return;
      char c = 0;
      const ssize_t n = ::recv(self->m_socket.native_handle(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        if (self->m_abbruch) self->m_abbruch->store(true);
        self->m_wacht = false;
      } else if (n < 0) {
        self->wachen();
      } else {
        self->m_wacht = false;  // the next request has come already; it is read after this answer
      }
    });
  }

  // The way back for an answer that comes later from another thread: the connection lives
  // until then.
  Server::Fertig spaeter() {
    return [self = shared_from_this()](Antwort a) {
      const Ausfuehrer exec = self->m_socket.get_executor();
      net::dispatch(exec, [self, a = std::move(a)]() mutable { self->schreiben(std::move(a)); });
    };
  }

  // Writes `a`: header and body in one gathering write, or a streamed member piece by piece.
  void schreiben(Antwort a) {
    if (m_wacht) {
      m_wacht = false;
      beast::error_code egal;
      m_socket.cancel(egal);
    }
    m_antwort = std::move(a);
    m_protokolliert = false;
    const bool head = m_methode == http::verb::head;
    const bool keepAlive = m_keepAlive && !m_antwort.schliessen && !m_server.endet();
    const bool nichtGeaendert = m_antwort.status == http::status::not_modified;
    m_gesendet = 0;
    m_frist = std::chrono::steady_clock::now() + m_server.optionen().timeout;
    if (!m_antwort.strom || head || nichtGeaendert) {
      m_phase = Phase::Schreiben;
      const std::uint64_t laenge = m_antwort.strom ? m_antwort.stromLaenge : m_antwort.laenge;
      kopfSchreiben(m_kopf, m_antwort, laenge, keepAlive, m_http10);
      std::array<net::const_buffer, 2> teile{net::buffer(m_kopf), net::const_buffer()};
      if (!head && !nichtGeaendert && m_antwort.koerper) {
        teile[1] = net::const_buffer(m_antwort.koerper->data() + m_antwort.von, m_antwort.laenge);
        m_gesendet = m_antwort.laenge;
      }
      net::async_write(m_socket, teile, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->geschrieben(ec);
      });
      return;
    }
    if (!m_server.stromBelegen(m_gegenstelle)) {
      Antwort voll = fehler(http::status::service_unavailable);
      voll.kopf.emplace_back("Retry-After", "1");
      return schreiben(std::move(voll));
    }
    m_stromBelegt = true;
    kopfSchreiben(m_kopf, m_antwort, m_antwort.stromLaenge, keepAlive, m_http10);
    m_kopfOffen = true;
    m_quelle.reset();
    m_stromFehler.clear();
    m_stromAbgebrochen = false;
    m_stueck = 0;
    m_block.resize(kStromBlock);
    m_phase = Phase::Antworten;
    m_server.stromArbeit([self = shared_from_this()] { self->stromSchritt(); });
  }

  // On a stream thread: the next piece of the streamed answer. The first step opens the member
  // and checks its archive; the way to a range's start is walked in steps of kVorspulenSchritt,
  // each a job of its own, so that other answers' steps run between them.
  void stromSchritt() {
    try {
      if (m_server.hartBeendet()) {
        m_stromAbgebrochen = true;
        return net::dispatch(m_socket.get_executor(), [self = shared_from_this()] { self->stromSenden(); });
      }
      if (!m_quelle) {
        m_quelle.emplace(m_antwort.stand, m_antwort.mitglied, m_antwort.gzip, m_antwort.stromVon,
                         m_antwort.stromLaenge);
        m_quelle->pruefen();
      }
      if (!m_quelle->vorspulen(kVorspulenSchritt)) {
        m_server.stromArbeit([self = shared_from_this()] { self->stromSchritt(); });
        return;
      }
      m_stueck = m_quelle->stueck(m_block.data(), m_block.size());
    } catch (const std::exception& e) {
      m_stromFehler = e.what();
      if (m_stromFehler.empty()) m_stromFehler = "unknown failure";
    }
    net::dispatch(m_socket.get_executor(), [self = shared_from_this()] { self->stromSenden(); });
  }

  void stromSenden() {
    if (m_stromAbgebrochen) {
      // The server stops and the answer's time is over.
      stromFreigeben();
      protokollieren();
      return schliessen();
    }
    if (!m_stromFehler.empty()) {
      m_server.meldung("member " + std::to_string(m_antwort.mitglied) + " of " +
                       m_antwort.stand->speicher->quelldatei().string() + " is damaged: " + m_stromFehler);
      stromFreigeben();
      if (m_kopfOffen) {
        // Nothing has gone out yet: the client hears of the damage.
        Antwort f = fehler(http::status::internal_server_error);
        f.schliessen = true;
        return schreiben(std::move(f));
      }
      // Once the header is out the client sees a body cut short, never wrong bytes as complete.
      protokollieren();
      return schliessen();
    }
    if (!m_socket.is_open()) return;
    m_phase = Phase::Schreiben;
    m_gesendet += m_stueck;
    m_frist = std::chrono::steady_clock::now() + m_server.optionen().timeout;
    // The header goes out with the first piece, in one write.
    const std::array<net::const_buffer, 2> teile{m_kopfOffen ? net::buffer(m_kopf) : net::const_buffer(),
                                                 net::const_buffer(m_block.data(), m_stueck)};
    m_kopfOffen = false;
    net::async_write(m_socket, teile, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->stromFreigeben();
        self->protokollieren();
        return self->schliessen();
      }
      if (self->m_quelle->rest() == 0) return self->geschrieben(ec);
      self->m_phase = Phase::Antworten;
      self->m_server.stromArbeit([self] { self->stromSchritt(); });
    });
  }

  void stromFreigeben() {
    if (!m_stromBelegt) return;
    m_stromBelegt = false;
    m_server.stromFreigeben(m_gegenstelle);
  }

  void geschrieben(beast::error_code ec) {
    protokollieren();
    stromFreigeben();
    const bool weiter = !ec && m_keepAlive && !m_antwort.schliessen && !m_server.endet();
    m_quelle.reset();
    m_antwort = {};
    if (m_block.capacity() > 0) std::vector<char>().swap(m_block);
    if (!weiter) return schliessen();
    lesen();
  }

  // One log line per answer, however it ends.
  void protokollieren() {
    if (m_protokolliert || m_server.optionen().quiet) return;
    m_protokolliert = true;
    m_server.log(m_gegenstelle + " - - [" + datumLog() + "] \"" + logText(m_logZeile) + "\" " +
                 std::to_string(static_cast<unsigned>(m_antwort.status)) + " " +
                 (m_gesendet > 0 ? std::to_string(m_gesendet) : std::string("-")));
  }

  void schliessen() {
    beast::error_code ec;
    m_wacht = false;
    m_uhr.cancel();
    m_socket.shutdown(tcp::socket::shutdown_send, ec);
    m_socket.close(ec);
  }

  Sockel m_socket;
  Uhr m_uhr;
  std::chrono::steady_clock::time_point m_frist{};
  Phase m_phase = Phase::Lesen;
  Server& m_server;
  beast::flat_buffer m_puffer{kKopfGrenzeBytes + kKoerperGrenzeBytes + 1024};
  std::optional<http::request_parser<http::string_body>> m_parser;
  std::string m_gegenstelle;
  std::string m_logZeile;
  std::string m_kopf;
  http::verb m_methode = http::verb::get;
  bool m_keepAlive = false;
  bool m_http10 = false;
  bool m_abgelaufen = false;
  bool m_kopfOffen = false;
  bool m_wacht = false;
  bool m_protokolliert = false;
  bool m_stromBelegt = false;
  std::shared_ptr<std::atomic<bool>> m_abbruch = std::make_shared<std::atomic<bool>>(false);
  Antwort m_antwort;
  std::uint64_t m_gesendet = 0;
  // A streamed answer's state, handed between the connection's thread and a stream thread:
  // only one of them touches it at a time.
  std::optional<StromQuelle> m_quelle;
  std::string m_stromFehler;
  bool m_stromAbgebrochen = false;
  std::size_t m_stueck = 0;
  std::vector<char> m_block;
};

void Server::angemeldet(const std::shared_ptr<Verbindung>& v) {
  std::lock_guard lock(m_verbindungenMutex);
  m_verbindungen[v.get()] = v;
}

void Server::abgemeldet(Verbindung* v) {
  std::lock_guard lock(m_verbindungenMutex);
  m_verbindungen.erase(v);
}

bool Server::binden() {
  beast::error_code ec;
  const net::ip::address adresse = net::ip::make_address(m_optionen.bind, ec);
  if (ec) {
    meldung("'" + m_optionen.bind + "' is not an IP address");
    return false;
  }
  const tcp::endpoint ende(adresse, m_optionen.port);
  Annehmer& erster = m_faeden.front()->annehmer.emplace(m_faeden.front()->kontext);
  erster.open(ende.protocol(), ec);
  if (!ec) erster.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) erster.bind(ende, ec);
  if (!ec) erster.listen(net::socket_base::max_listen_connections, ec);
  // The other threads wait on the same listening socket (a second descriptor of it): whichever
  // is free takes the next connection. No second socket is bound, so no other process can
  // share the port.
  for (std::size_t i = 1; i < m_faeden.size() && !ec; ++i) {
    const int kopie = ::dup(erster.native_handle());
    if (kopie < 0) {
      ec.assign(errno, beast::system_category());
      break;
    }
    m_faeden[i]->annehmer.emplace(m_faeden[i]->kontext);
    m_faeden[i]->annehmer->assign(ende.protocol(), kopie, ec);
    if (ec) ::close(kopie);
  }
  if (ec) {
    meldung("cannot listen on " + m_optionen.bind + " port " + std::to_string(m_optionen.port) + ": " + ec.message());
    return false;
  }
  m_loopback = adresse.is_loopback();
  const tcp::endpoint gebunden = erster.local_endpoint(ec);
  std::string host = gebunden.address().to_string();
  if (gebunden.address().is_v6()) host = "[" + host + "]";
  meldung("serving " + std::to_string(m_container.size()) + " container(s) on http://" + host + ":" +
          std::to_string(gebunden.port()) + "/");
  return true;
}

void Server::annehmen(Faden& f) {
  f.annehmer->async_accept([this, &f](beast::error_code ec, Sockel socket) {
    if (m_endet) return;
    if (ec) {
      if (ec == net::error::operation_aborted) return;
      // Out of descriptors: wait a moment instead of spinning; idle connections time out.
      if (!f.pause) f.pause.emplace(f.kontext);
      f.pause->expires_after(std::chrono::milliseconds(100));
      f.pause->async_wait([this, &f](beast::error_code e) {
        if (!e && !m_endet) annehmen(f);
      });
      return;
    }
    bool voll = false;
    {
      std::lock_guard lock(m_verbindungenMutex);
      voll = m_verbindungen.size() >= m_optionen.maxVerbindungen;
    }
    if (voll) {
      beast::error_code egal;
      socket.close(egal);
    } else {
      auto v = std::make_shared<Verbindung>(std::move(socket), *this);
      angemeldet(v);
      v->starten();
    }
    annehmen(f);
  });
}

void Server::beenden() {
  if (m_endet.exchange(true)) return;
  // Each acceptor belongs to its thread.
  for (const auto& f : m_faeden) {
    net::post(f->kontext, [f = f.get()] {
      beast::error_code ec;
      if (f->annehmer) f->annehmer->close(ec);
      if (f->pause) f->pause->cancel();
    });
  }
  std::vector<std::shared_ptr<Verbindung>> offen;
  {
    std::lock_guard lock(m_verbindungenMutex);
    for (auto& [roh, schwach] : m_verbindungen) {
      if (auto v = schwach.lock()) offen.push_back(std::move(v));
    }
  }
  for (const auto& v : offen) v->beenden();
  // Running answers get this long to finish; the server ends as soon as none is left.
  m_fristEnde = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  fristPruefen();
}

void Server::fristPruefen() {
  bool leer = false;
  {
    std::lock_guard lock(m_verbindungenMutex);
    leer = m_verbindungen.empty();
  }
  if (leer) {
    // Each io_context ends once its last handler has run.
    m_arbeit.clear();
    return;
  }
  if (std::chrono::steady_clock::now() >= m_fristEnde) {
    m_hart = true;
    for (auto& f : m_faeden) f->kontext.stop();
    return;
  }
  m_frist.expires_after(std::chrono::milliseconds(50));
  m_frist.async_wait([this](beast::error_code e) {
    if (!e) fristPruefen();
  });
}

void Server::laufen() {
  m_suchFaeden.starten(kSuchKoordinatoren);
  m_stromFaeden.starten(std::max(2u, std::thread::hardware_concurrency()));
  m_signale.async_wait([this](beast::error_code ec, int) {
    if (!ec) beenden();
  });
  for (auto& f : m_faeden) {
    m_arbeit.push_back(net::make_work_guard(f->kontext));
    annehmen(*f);
  }
  std::vector<std::thread> faeden;
  for (std::size_t i = 1; i < m_faeden.size(); ++i) {
    faeden.emplace_back([k = &m_faeden[i]->kontext] { k->run(); });
  }
  m_faeden.front()->kontext.run();
  for (std::thread& t : faeden) t.join();
  // Searches see the stop and end at once; streams once the running answers' time is over.
  m_hart = true;
  m_suchFaeden.beenden();
  m_stromFaeden.beenden();
}

ServierterContainer* Server::finden(const std::string& name) {
  for (const auto& c : m_container) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

std::optional<Antwort> Server::leserDatei(std::string_view target) const {
  constexpr std::string_view kOrdner = "/_reader/";
  if (m_optionen.leser.empty() || target.substr(0, kOrdner.size()) != kOrdner) return std::nullopt;
  std::string name(target.substr(kOrdner.size()));
  name = name.substr(0, name.find('?'));
  if (name.empty()) name = "index.html";
  // Only the reader's own file names: lower-case letters and "_", one extension.
  const std::size_t punkt = name.rfind('.');
  const std::string endung = punkt == std::string::npos ? "" : name.substr(punkt);
  const bool einfach = punkt != std::string::npos && punkt > 0 &&
                       std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(punkt),
                                   [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
  const std::map<std::string, std::string> typen{
      {".js", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"}, {".html", std::string(kHtmlUtf8)}};
  const auto typ = typen.find(endung);
  if (!einfach || typ == typen.end()) return fehler(http::status::not_found);
  std::ifstream ein(m_optionen.leser / name, std::ios::binary);
  if (!ein) return fehler(http::status::not_found);
  std::ostringstream inhalt;
  inhalt << ein.rdbuf();
  Antwort a;
  a.status = http::status::ok;
  a.koerper = std::make_shared<const std::string>(inhalt.str());
  a.laenge = a.koerper->size();
  // The reader runs its own code and reads what the reader picks; nothing from elsewhere.
  a.kopf = {{"Content-Type", typ->second},
            {"Content-Security-Policy", "default-src 'self' blob: data:; script-src 'self' blob: 'unsafe-inline'; "
                                        "style-src 'self' 'unsafe-inline'; object-src 'none'; frame-ancestors 'self'"}};
  a.cacheControl = "no-cache";
  return a;
}

Antwort Server::bibliothek() {
  std::vector<BibliotheksEintrag> eintraege;
  for (const auto& c : m_container) {
    std::string meldungsText;
    const std::shared_ptr<const ContainerStand> stand = c->aktuell(&meldungsText);
    if (!meldungsText.empty()) meldung(meldungsText);
    BibliotheksEintrag e;
    e.name = c->name();
    e.lesbar = stand != nullptr;
    if (stand) {
      e.titel = stand->titel;
      e.dateiBytes = stand->kennung.groesse;
      e.mitglieder = stand->speicher->mitgliederAnzahl();
      e.passwort = stand->startPasswort.has_value();
      e.suche = stand->sucheAngeboten;
      e.nichtDurchgesetzt = stand->nichtDurchgesetzt;
    }
    eintraege.push_back(std::move(e));
  }
  return seite(http::status::ok, bibliothekSeite(eintraege, m_optionen.sprachIndex, !m_optionen.leser.empty()),
               "no-cache");
}

namespace {

std::string etagVon(const ContainerStand& stand, std::size_t n, bool gzip) {
  return "\"" + stand.fassung + "-" + std::to_string(n) + (gzip ? "-gz\"" : "\"");
}

}  // namespace

void Server::kopfVorbereiten(FertigesMitglied& f, const ContainerStand& stand, std::size_t n) {
  f.etagInhalt = etagVon(stand, n, false);
  f.etagGzip = etagVon(stand, n, true);
  const std::string gemeinsam = "Content-Type: " + f.mimeTyp + "\r\nContent-Security-Policy: " + std::string(mitgliedCsp(stand)) +
                                "\r\nVary: Accept-Encoding\r\nAccept-Ranges: bytes\r\n";
  f.kopfInhalt = gemeinsam + "ETag: " + f.etagInhalt + "\r\n";
  f.kopfGzip = gemeinsam + "ETag: " + f.etagGzip + "\r\nContent-Encoding: gzip\r\n";
}

Antwort Server::mitglied(const std::shared_ptr<const ContainerStand>& stand, std::size_t n, const Anfrage& req) {
  const bool geschuetzt = stand->startPasswort.has_value();
  const std::string_view range = req[http::field::range];
  const std::string_view ifNoneMatch = req[http::field::if_none_match];
  const bool gzipMoeglich = range.empty() && gzipAkzeptiert(req[http::field::accept_encoding]);
  const std::string_view cacheControl = geschuetzt ? kPrivatImmerGueltig : kImmerGueltig;

  Antwort a;
  a.cacheControl = cacheControl;
  const auto fehlerMitglied = [&](const std::exception& e) {
    meldung("member " + std::to_string(n) + " of " + stand->speicher->quelldatei().string() + " is damaged: " + e.what());
    return fehler(http::status::internal_server_error);
  };

  std::shared_ptr<const FertigesMitglied> fertig;
  try {
    fertig = m_cache.holen(stand, n);
  } catch (const RangeFailure&) {
    return fehler(http::status::not_found);
  } catch (const EndeMeldung& e) {
    return fehlerMitglied(e);
  } catch (const Failure& e) {
    return fehlerMitglied(e);
  }
  // The common case: a whole cached member, its header lines made when it entered the cache.
  if (fertig && range.empty() && ifNoneMatch.empty()) {
    const bool gzip = gzipMoeglich && fertig->gzip != nullptr;
    a.block = gzip ? &fertig->kopfGzip : &fertig->kopfInhalt;
    a.koerper = gzip ? fertig->gzip : fertig->inhalt;
    a.laenge = a.koerper->size();
    a.fertig = std::move(fertig);
    return a;
  }

  const std::string etagInhalt = etagVon(*stand, n, false);
  const std::string etagGzip = etagVon(*stand, n, true);
  a.kopf = {{"Content-Security-Policy", std::string(mitgliedCsp(*stand))}, {"Vary", "Accept-Encoding"}, {"Accept-Ranges", "bytes"}};
  std::string mime;
  std::uint64_t groesse = 0;
  bool deflate = false;
  std::uint64_t gzipLaenge = 0;
  try {
    if (fertig) {
      mime = fertig->mimeTyp;
      groesse = fertig->inhalt->size();
      deflate = fertig->gzip != nullptr;
      gzipLaenge = deflate ? fertig->gzip->size() : 0;
    } else {
      // Only the archive's directory here: the whole archive's checksum is checked by a stream
      // thread before the first byte goes out.
      const ContainerReader& reader = stand->speicher->reader();
      MitgliedStrom s = reader.strom(n);
      mime = mimeTypVon(*stand, n);
      groesse = s.groesse();
      deflate = s.deflate();
      gzipLaenge = 18 + s.gepackteGroesse();
    }
  } catch (const RangeFailure&) {
    return fehler(http::status::not_found);
  } catch (const EndeMeldung& e) {
    return fehlerMitglied(e);
  } catch (const Failure& e) {
    return fehlerMitglied(e);
  }
  const bool gzip = gzipMoeglich && deflate;
  const std::string& etag = gzip ? etagGzip : etagInhalt;
  a.kopf.emplace_back("ETag", etag);
  if (!ifNoneMatch.empty() && etagPasst(ifNoneMatch, {etagInhalt, etagGzip})) {
    a.status = http::status::not_modified;
    return a;
  }
  a.kopf.emplace_back("Content-Type", mime);
  if (gzip) {
    a.kopf.emplace_back("Content-Encoding", "gzip");
    if (fertig) {
      a.koerper = fertig->gzip;
      a.laenge = fertig->gzip->size();
    } else {
      a.strom = true;
      a.gzip = true;
      a.stromLaenge = gzipLaenge;
    }
  } else {
    BereichsAntwort b;
    const std::string_view ifRange = req[http::field::if_range];
    if (!range.empty() && (ifRange.empty() || ifRange == etagInhalt)) b = bereichLesen(range, groesse);
    if (b.art == BereichsAntwort::Art::Unerfuellbar) {
      Antwort u = fehler(http::status::range_not_satisfiable);
      u.kopf.emplace_back("Content-Range", "bytes */" + std::to_string(groesse));
      return u;
    }
    std::uint64_t von = 0;
    std::uint64_t laenge = groesse;
    if (b.art == BereichsAntwort::Art::Teil) {
      a.status = http::status::partial_content;
      von = b.bereich.erstes;
      laenge = b.bereich.letztes - b.bereich.erstes + 1;
      a.kopf.emplace_back("Content-Range", "bytes " + std::to_string(b.bereich.erstes) + "-" +
                                               std::to_string(b.bereich.letztes) + "/" + std::to_string(groesse));
    }
    if (fertig) {
      a.koerper = fertig->inhalt;
      a.von = static_cast<std::size_t>(von);
      a.laenge = static_cast<std::size_t>(laenge);
    } else {
      a.strom = true;
      a.stromVon = von;
      a.stromLaenge = laenge;
    }
  }
  if (a.strom) {
    a.stand = stand;
    a.mitglied = n;
  }
  return a;
}

namespace {

// A frame item "N" or "N#anchor" with the anchor percent-escaped: it goes into a frame's src
// attribute, and it came from an address anyone can write.
std::string rahmenSicher(const std::string& eintrag) {
  const std::size_t raute = eintrag.find('#');
  if (raute == std::string::npos) return eintrag;
  return eintrag.substr(0, raute) + "#" + urlWert(std::string_view(eintrag).substr(raute + 1));
}

}  // namespace

// The viewer's start parameter "!P|F1|F2…" as an address: page P (a frameset) with the frame
// sources replaced by the pages F1, F2, … as the viewer does on its first page. Without frames
// it is a plain start parameter, and the browser is sent to the page itself.
Antwort Server::rahmenStart(const std::shared_ptr<const ContainerStand>& stand, const ServierterContainer& c,
                            const std::string& parameter, const Anfrage& req) {
  StartZiel z;
  try {
    z = startParameterLesen(parameter, static_cast<int>(stand->startNummer), stand->speicher->tabellenEintraege());
  } catch (const std::exception&) {
    return fehler(http::status::bad_request);
  }
  const std::string seitenName(stand->speicher->DateiName(static_cast<std::size_t>(z.mitglied)));
  const std::size_t punkt = seitenName.find_last_of("./");
  const bool istSeite = punkt != std::string::npos && seitenName[punkt] == '.' &&
                     dateiartVon(std::string_view(seitenName).substr(punkt)) == Dateiart::Seite;
  std::vector<std::string> rahmen;
  for (const std::string& f : z.startRahmen) rahmen.push_back(rahmenSicher(f));
  std::shared_ptr<const FertigesMitglied> fertig;
  if (istSeite && !rahmen.empty()) {
    try {
      fertig = m_cache.holen(stand, static_cast<std::size_t>(z.mitglied));
    } catch (const std::exception& e) {
      meldung("member " + std::to_string(z.mitglied) + " of " + stand->speicher->quelldatei().string() +
              " is damaged: " + e.what());
      return fehler(http::status::internal_server_error);
    }
  }
  const std::string selbst = "/" + urlWert(c.name()) + "/" + stand->fassung + "/";
  if (!fertig) {
    // Nothing to put into frames (or a page too large to rewrite): the page itself.
    Antwort a = seite(http::status::found, fehlerSeite(302, "Found"), "no-cache");
    std::string ziel = selbst + z.link().substr(0, z.link().find('#'));
    if (!z.anker.empty()) ziel += "#" + urlWert(std::string_view(z.anker).substr(1));
    a.kopf.emplace_back("Location", ziel);
    return a;
  }
  const std::string etag = "\"" + stand->fassung + "-r" + std::to_string(std::hash<std::string>{}(parameter)) + "\"";
  Antwort a;
  a.cacheControl = stand->startPasswort ? "private, no-cache" : "no-cache";
  a.kopf = {{"Content-Type", fertig->mimeTyp},
            {"Content-Security-Policy", std::string(mitgliedCsp(*stand))},
            {"ETag", etag}};
  const std::string_view ifNoneMatch = req[http::field::if_none_match];
  if (!ifNoneMatch.empty() && etagPasst(ifNoneMatch, {etag})) {
    a.status = http::status::not_modified;
    return a;
  }
  a.koerper = std::make_shared<const std::string>(RahmenEinsetzen(*fertig->inhalt, rahmen));
  a.laenge = a.koerper->size();
  return a;
}

Antwort Server::anmeldeSeiteAntwort(const ServierterContainer& c, const ContainerStand& stand,
                                    const std::string& ziel, bool falsch) {
  return seite(http::status::forbidden, anmeldeSeite(c.name(), ziel, falsch, stand.sprachIndex));
}

std::optional<Antwort> Server::suchen(const std::shared_ptr<const ContainerStand>& stand,
                                      const ServierterContainer& c, const std::string& abfrage, bool json,
                                      const std::string& ifNoneMatch, const Kontext& k) {
  const std::optional<std::string> q = formWert(abfrage, "q");
  const std::optional<std::string> fall = formWert(abfrage, "case");
  const QString text = QString::fromUtf8(q.value_or("")).trimmed();
  const std::string textUtf8 = text.toStdString();
  const bool grossKlein = fall.value_or("") == "1";
  if (textUtf8.size() > kSuchTextGrenze) return fehler(http::status::bad_request);
  std::uint64_t seitenNummer = 1;
  if (const std::optional<std::string> p = formWert(abfrage, "page")) {
    if (!dezimalLesen(*p, seitenNummer) || seitenNummer == 0) return fehler(http::status::bad_request);
  }
  const std::string name = c.name();
  const int sprache = stand->sprachIndex;
  // The hits depend on the container's version, the case flag and the text alone.
  const std::string schluessel = stand->fassung + "|" + (grossKlein ? "1" : "0") + "|" + textUtf8;
  const std::string etag = "\"" + stand->fassung + "-s" +
                           std::to_string(std::hash<std::string>{}(schluessel + "|" + std::to_string(seitenNummer))) +
                           (json ? "-j" : "-h") + "\"";
  const auto antwort = [=](const TrefferSeite* ergebnis) {
    Antwort a = json ? Antwort{} : seite(http::status::ok, suchSeite(name, stand->fassung, textUtf8, grossKlein, ergebnis, sprache));
    if (json) {
      const TrefferSeite leer;
      a.koerper = std::make_shared<const std::string>(
          suchJson(name, stand->fassung, textUtf8, grossKlein, ergebnis != nullptr ? *ergebnis : leer));
      a.laenge = a.koerper->size();
      a.kopf = {{"Content-Type", "application/json"}, {"Content-Security-Policy", std::string(kEigeneCsp)}};
    }
    a.cacheControl = stand->startPasswort ? "private, no-cache" : "no-cache";
    a.kopf.emplace_back("Vary", "Accept");
    a.kopf.emplace_back("ETag", etag);
    return a;
  };
  if (text.isEmpty()) return antwort(nullptr);
  // The tag names version, text, flag and page: a match needs no search.
  if (!ifNoneMatch.empty() && etagPasst(ifNoneMatch, {etag})) {
    Antwort a = antwort(nullptr);
    a.status = http::status::not_modified;
    a.koerper.reset();
    a.laenge = 0;
    return a;
  }
  const bool platz = m_suchenOffen.fetch_add(1) < kSuchenHoechstens;
  if (!platz || !m_suchen.belegen(k.adresse, kSuchenJeAdresse)) {
    m_suchenOffen.fetch_sub(1);
    Antwort a = fehler(http::status::service_unavailable);
    a.kopf.emplace_back("Retry-After", "2");
    return a;
  }
  // Everything else on a search thread: a cached list's titles are read from its pages too.
  m_suchFaeden.auftrag([this, stand, text, grossKlein, schluessel, seitenNummer, antwort, adresse = k.adresse,
                        abbruch = k.abbruch, fertig = k.spaeter()] {
    const auto aufhoeren = [&] { return abbruch->load() || m_endet.load(); };
    try {
      SuchCache::Ergebnis liste = m_suchCache.finden(schluessel);
      if (!liste && !aufhoeren()) {
        std::optional<TrefferListe> neu =
            suchLauf(*stand, text, grossKlein, std::max(1u, std::thread::hardware_concurrency()), aufhoeren);
        if (neu) {
          liste = std::make_shared<const TrefferListe>(std::move(*neu));
          m_suchCache.ablegen(schluessel, liste);
        }
      }
      if (!liste) {
        Antwort a = fehler(http::status::service_unavailable);
        a.kopf.emplace_back("Retry-After", "2");
        fertig(std::move(a));
      } else {
        TrefferSeite e;
        e.gesamt = liste->size();
        e.seiten = std::max<std::size_t>(1, (e.gesamt + kTrefferJeSeite - 1) / kTrefferJeSeite);
        e.seite = static_cast<std::size_t>(std::min<std::uint64_t>(seitenNummer, e.seiten));
        e.treffer = trefferMitTiteln(*stand, *liste, (e.seite - 1) * kTrefferJeSeite, kTrefferJeSeite);
        fertig(antwort(&e));
      }
    } catch (const std::exception& e) {
      meldung("searching " + stand->speicher->quelldatei().string() + " failed: " + e.what() +
              (dynamic_cast<const EndeMeldung*>(&e) != nullptr ? " (a damaged page)" : ""));
      fertig(fehler(http::status::internal_server_error));
    }
    m_suchen.freigeben(adresse);
    m_suchenOffen.fetch_sub(1);
  });
  return std::nullopt;
}

void Server::spaeterSenden(Antwort a, std::chrono::steady_clock::time_point wann, Fertig fertig) {
  auto uhr = std::make_shared<net::steady_timer>(m_faeden.front()->kontext, wann);
  uhr->async_wait([uhr, a = std::move(a), fertig = std::move(fertig)](beast::error_code) mutable {
    fertig(std::move(a));
  });
}

// A start password sent to /NAME/login. Attempts from one address take their turns (see
// Anmeldebremse): an attempt that has to wait is checked only when its turn comes, so parallel
// attempts learn nothing sooner than attempts one after another.
std::optional<Antwort> Server::anmelden(const std::shared_ptr<const ContainerStand>& stand,
                                        const ServierterContainer& c, const Anfrage& req, const Kontext& k) {
  const std::string versioniert = "/" + urlWert(c.name()) + "/" + stand->fassung + "/";
  const std::string& body = req.body();
  const std::optional<std::string> passwort = formWert(body, "passwort");
  std::string weiter = formWert(body, "ziel").value_or(versioniert);
  const ZielAnfrage zurueck = zielLesen(weiter);
  if ((zurueck.ziel != Ziel::Mitglied && zurueck.ziel != Ziel::Rahmen) || zurueck.name != c.name()) {
    weiter = versioniert;
  }
  const std::string schluessel = c.name() + "|" + k.adresse;
  const auto jetzt = std::chrono::steady_clock::now();
  const std::optional<std::chrono::steady_clock::time_point> zug = m_bremse.anmelden(schluessel, jetzt);
  if (!zug) {
    Antwort a = fehler(http::status::too_many_requests);
    a.kopf.emplace_back("Retry-After", std::to_string(Anmeldebremse::kFalschPauseHoechstens));
    return a;
  }
  const std::string name = c.name();
  // Checks the password when the attempt's turn has come: the answer and when it goes out.
  auto pruefen = [this, stand, name, passwort, weiter, schluessel](std::chrono::steady_clock::time_point t) {
    const bool richtig = passwort && passwortStimmt(*stand->startPasswort, *passwort);
    const auto wann = m_bremse.gepruft(schluessel, t, richtig);
    if (!richtig) {
      return std::pair{seite(http::status::forbidden, anmeldeSeite(name, weiter, true, stand->sprachIndex)), wann};
    }
    Antwort a = seite(http::status::see_other, fehlerSeite(303, "See Other"));
    a.kopf.emplace_back("Location", weiter);
    // No lifetime: the cookie ends with the browser's session.
    a.kopf.emplace_back("Set-Cookie", sitzungsCookie(name) + "=" + m_sitzungen.neu(name, stand->fassung) +
                                          "; Path=/" + urlWert(name) + "/; HttpOnly; SameSite=Strict");
    return std::pair{std::move(a), wann};
  };
  if (*zug <= jetzt) {
    auto [a, wann] = pruefen(jetzt);
    if (wann <= jetzt) return std::move(a);
    spaeterSenden(std::move(a), wann, k.spaeter());
    return std::nullopt;
  }
  auto uhr = std::make_shared<net::steady_timer>(m_faeden.front()->kontext, *zug);
  uhr->async_wait([this, uhr, pruefen, fertig = k.spaeter()](beast::error_code) mutable {
    const auto t = std::chrono::steady_clock::now();
    auto [a, wann] = pruefen(t);
    if (wann <= t) return fertig(std::move(a));
    spaeterSenden(std::move(a), wann, std::move(fertig));
  });
  return std::nullopt;
}

std::optional<Antwort> Server::beantworten(const Anfrage& req, const Kontext& k) {
  const http::verb methode = req.method();
  if (req.target().size() > kZielGrenzeBytes) return fehler(http::status::uri_too_long);
  std::size_t hosts = 0;
  for (const auto& feld : req) {
    if (feld.name_string().size() + feld.value().size() + 2 > kZeileGrenzeBytes) {
      return fehler(http::status::request_header_fields_too_large);
    }
    if (feld.name() == http::field::host) ++hosts;
  }
  if (hosts > 1 || (req.version() >= 11 && hosts == 0)) return fehler(http::status::bad_request);
  // Bound to this machine, only names of this machine: a web page elsewhere must not reach the
  // server through a name of its own that it points here.
  if (m_loopback && hosts == 1 && !hostErlaubt(req[http::field::host], m_optionen.hosts)) {
    return fehler(http::status::misdirected_request);
  }
  if (methode != http::verb::get && methode != http::verb::head && methode != http::verb::post) {
    Antwort a = fehler(http::status::method_not_allowed);
    a.kopf.emplace_back("Allow", "GET, HEAD");
    return a;
  }
  if (std::optional<Antwort> datei = leserDatei(req.target())) return datei;
  const ZielAnfrage ziel = zielLesen(req.target());
  if (ziel.ziel == Ziel::Falsch) return fehler(http::status::bad_request);
  if (methode == http::verb::post && ziel.ziel != Ziel::Anmeldung) {
    Antwort a = fehler(http::status::method_not_allowed);
    a.kopf.emplace_back("Allow", "GET, HEAD");
    return a;
  }
  if (ziel.ziel == Ziel::Unbekannt) return fehler(http::status::not_found);
  if (ziel.ziel == Ziel::Bibliothek) return bibliothek();
  ServierterContainer* c = finden(ziel.name);
  if (c == nullptr) return fehler(http::status::not_found);
  const std::string selbst = "/" + urlWert(c->name()) + "/";
  if (ziel.ziel == Ziel::Umleitung) {
    Antwort a = seite(http::status::moved_permanently, fehlerSeite(301, "Moved Permanently"), "no-cache");
    a.kopf.emplace_back("Location", selbst + (ziel.fassung.empty() ? "" : ziel.fassung + "/"));
    return a;
  }
  std::string meldungsText;
  const std::shared_ptr<const ContainerStand> stand = c->aktuell(&meldungsText);
  if (!meldungsText.empty()) meldung(meldungsText);
  if (!stand) {
    Antwort a = fehler(http::status::service_unavailable);
    a.kopf.emplace_back("Retry-After", "5");
    return a;
  }
  const std::string versioniert = selbst + stand->fassung + "/";
  // Members live under the container's version, so that they may be cached for good: an
  // address without one is sent to the current version, one of an older version to the start.
  if ((ziel.ziel == Ziel::Mitglied || ziel.ziel == Ziel::Rahmen) && ziel.fassung != stand->fassung) {
    Antwort a = seite(http::status::found, fehlerSeite(302, "Found"), "no-cache");
    const std::string_view target = req.target();
    const std::size_t frage = target.find('?');
    a.kopf.emplace_back("Location", ziel.fassung.empty() && frage != std::string_view::npos
                                        ? versioniert + std::string(target.substr(frage))
                                        : ziel.fassung.empty() ? versioniert : selbst);
    return a;
  }

  if (stand->startPasswort) {
    const std::optional<std::string> cookie = cookieWert(req[http::field::cookie], sitzungsCookie(c->name()));
    const bool drin = cookie && m_sitzungen.gueltig(*cookie, c->name(), stand->fassung);
    if (ziel.ziel == Ziel::Anmeldung) {
      if (methode != http::verb::post) return anmeldeSeiteAntwort(*c, *stand, versioniert, false);
      return anmelden(stand, *c, req, k);
    }
    if (!drin) {
      const std::string zurueck =
          ziel.ziel == Ziel::Mitglied || ziel.ziel == Ziel::Rahmen ? std::string(req.target()) : versioniert;
      return anmeldeSeiteAntwort(*c, *stand, zurueck, false);
    }
  }
  if (ziel.ziel == Ziel::Anmeldung) {
    Antwort a = seite(http::status::see_other, fehlerSeite(303, "See Other"));
    a.kopf.emplace_back("Location", versioniert);
    return a;
  }
  if (ziel.ziel == Ziel::Suche) {
    if (!stand->sucheAngeboten) return seite(http::status::not_found, keineSucheSeite(c->name(), stand->sprachIndex));
    return suchen(stand, *c, ziel.abfrage, jsonGewuenscht(req[http::field::accept]),
                  std::string(req[http::field::if_none_match]), k);
  }
  if (ziel.ziel == Ziel::Rahmen) return rahmenStart(stand, *c, ziel.abfrage, req);
  const std::size_t n = ziel.mitglied == 0 ? stand->startNummer : ziel.mitglied;
  if (n > stand->speicher->mitgliederAnzahl()) return fehler(http::status::not_found);
  return mitglied(stand, n, req);
}

namespace {

// Lifts the soft limit of open files to the hard one: every idle connection holds one.
void dateiGrenzeAnheben() {
  rlimit r{};
  if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &r);
  }
}

}  // namespace

int serve(const ServeOptionen& optionen, std::ostream& err) {
  std::vector<std::unique_ptr<ServierterContainer>> container;
  std::vector<std::string> namen;
  for (const std::string& pfad : optionen.container) {
    try {
      std::shared_ptr<const ContainerStand> stand = containerOeffnen(pfad);
      std::string name = adressName(std::filesystem::path(pfad).filename().string(), namen);
      namen.push_back(name);
      container.push_back(std::make_unique<ServierterContainer>(pfad, name, std::move(stand)));
    } catch (const EndeMeldung& e) {
      const Meldung& m = e.meldung();
      err << "pgx serve: " << pfad << ": "
          << (m.art == MeldungArt::KeineDateiAnzeigen   ? "holds no container"
              : m.art == MeldungArt::VersionFehlerAnzeigen ? "needs a newer version"
              : m.nachricht.empty()                        ? "the container is defective"
                                                           : m.nachricht)
          << std::endl;
      return 1;
    } catch (const std::exception& e) {
      err << "pgx serve: " << pfad << ": " << e.what() << std::endl;
      return 1;
    }
  }
  // A reader that goes away must not end the server; a closed log only loses lines.
  std::signal(SIGPIPE, SIG_IGN);
  dateiGrenzeAnheben();
  Server server(optionen, std::move(container), err);
  if (!server.binden()) return 1;
  server.laufen();
  server.meldung("stopped");
  return 0;
}

}  // namespace pagora::serve
