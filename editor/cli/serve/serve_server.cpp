// pgx serve: listening, connections, limits and timeouts (Boost.Beast over Asio), and the
// answers to each address.
#include "serve_server.h"

#include <sys/random.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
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
#include "member_stream.h"
#include "meldung.h"
#include "dateiarten.h"
#include "passwort.h"
#include "rahmen_einsetzen.h"
#include "reader.h"
#include "serve_bestand.h"
#include "serve_http.h"
#include "serve_seiten.h"
#include "start_parameter.h"
#include "volltext_lauf.h"

namespace pagora::serve {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Members are kept inside their container as the viewer keeps them: no scripts, nothing from
// other origins. Inline styles stay allowed, as the viewer shows them.
constexpr std::string_view kMitgliedCsp =
    "default-src 'self' data:; script-src 'none'; object-src 'none'; "
    "style-src 'self' data: 'unsafe-inline'; frame-ancestors 'self'";
constexpr std::string_view kEigeneCsp =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; form-action 'self'; "
    "frame-ancestors 'self'";
constexpr std::string_view kImmerGueltig = "public, max-age=31536000, immutable";
constexpr std::string_view kPrivatImmerGueltig = "private, max-age=31536000, immutable";
constexpr std::string_view kHtmlUtf8 = "text/html; charset=utf-8";
constexpr std::size_t kStromBlock = 64 * 1024;
constexpr std::size_t kKoerperGrenzeBytes = 4096;
constexpr auto kFalschVerzoegerung = std::chrono::seconds(1);
constexpr auto kSitzungsDauer = std::chrono::hours(12);
constexpr std::size_t kSitzungenHoechstens = 100000;
constexpr std::size_t kSuchCacheEintraege = 256;
constexpr std::size_t kSuchTextGrenze = 1000;
// Searches that run at once, each with the viewer's threads: a long search leaves the next one
// a coordinator, and a burst of searches cannot start threads without bound.
constexpr std::size_t kSuchKoordinatoren = 4;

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
                 status == http::status::request_timeout || status == http::status::internal_server_error;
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

// Start-password sessions: random ids, each valid for one container until it expires.
class Sitzungen {
 public:
  std::string neu(const std::string& name) {
    std::string id = zufallsKennung();
    std::lock_guard lock(m_mutex);
    const auto jetzt = std::chrono::steady_clock::now();
    if (m_sitzungen.size() >= kSitzungenHoechstens) {
      std::erase_if(m_sitzungen, [&](const auto& s) { return s.second.ablauf <= jetzt; });
      if (m_sitzungen.size() >= kSitzungenHoechstens) m_sitzungen.erase(m_sitzungen.begin());
    }
    m_sitzungen[id] = {name, jetzt + kSitzungsDauer};
    return id;
  }
  bool gueltig(const std::string& id, const std::string& name) {
    std::lock_guard lock(m_mutex);
    const auto it = m_sitzungen.find(id);
    if (it == m_sitzungen.end()) return false;
    if (it->second.ablauf <= std::chrono::steady_clock::now()) {
      m_sitzungen.erase(it);
      return false;
    }
    return it->second.name == name;
  }

 private:
  struct Sitzung {
    std::string name;
    std::chrono::steady_clock::time_point ablauf;
  };
  std::mutex m_mutex;
  std::unordered_map<std::string, Sitzung> m_sitzungen;
};

// Search results by container state, case flag and text; oldest out first.
class SuchCache {
 public:
  using Ergebnis = std::shared_ptr<const std::vector<Treffer>>;
  Ergebnis finden(const std::string& schluessel) {
    std::lock_guard lock(m_mutex);
    const auto it = m_ergebnisse.find(schluessel);
    return it == m_ergebnisse.end() ? nullptr : it->second;
  }
  void ablegen(const std::string& schluessel, Ergebnis e) {
    std::lock_guard lock(m_mutex);
    if (m_ergebnisse.count(schluessel) != 0) return;
    if (m_reihe.size() >= kSuchCacheEintraege) {
      m_ergebnisse.erase(m_reihe.front());
      m_reihe.erase(m_reihe.begin());
    }
    m_reihe.push_back(schluessel);
    m_ergebnisse.emplace(schluessel, std::move(e));
  }

 private:
  std::mutex m_mutex;
  std::map<std::string, Ergebnis> m_ergebnisse;
  std::vector<std::string> m_reihe;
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
  std::optional<Antwort> beantworten(const Anfrage& req, const std::function<Fertig()>& spaeter);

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
                                const std::function<Fertig()>& spaeter);

  // Everything a connection touches outlives the io_context, which destroys the connections
  // its pending handlers still hold.
  ServeOptionen m_optionen;
  std::vector<std::unique_ptr<ServierterContainer>> m_container;
  std::ostream& m_err;
  std::mutex m_logMutex;
  std::atomic<bool> m_endet{false};
  std::mutex m_verbindungenMutex;
  std::unordered_map<Verbindung*, std::weak_ptr<Verbindung>> m_verbindungen;
  MitgliedCache m_cache;
  SuchCache m_suchCache;
  Sitzungen m_sitzungen;
  // One io_context per thread, each connection on one of them: no handler ever moves between
  // threads, so a request costs no wake-up of another thread.
  std::vector<std::unique_ptr<Faden>> m_faeden;
  std::vector<net::executor_work_guard<Ausfuehrer>> m_arbeit;
  // The signals and stopping run on one strand.
  net::strand<Ausfuehrer> m_steuerung;
  net::signal_set m_signale;
  net::steady_timer m_frist;
  std::chrono::steady_clock::time_point m_fristEnde{};
  std::optional<net::thread_pool> m_suchFaeden;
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
  ~Verbindung() { m_server.abgemeldet(this); }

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
      if (m_phase == Phase::Schreiben) return schliessen();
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
    std::optional<Antwort> a = m_server.beantworten(req, [this] { return spaeter(); });
    if (a) schreiben(std::move(*a));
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
    m_antwort = std::move(a);
    const bool head = m_methode == http::verb::head;
    const bool keepAlive = m_keepAlive && !m_antwort.schliessen && !m_server.endet();
    const bool nichtGeaendert = m_antwort.status == http::status::not_modified;
    m_gesendet = 0;
    m_phase = Phase::Schreiben;
    m_frist = std::chrono::steady_clock::now() + m_server.optionen().timeout;
    if (!m_antwort.strom || head || nichtGeaendert) {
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
    try {
      const ContainerReader& reader = m_antwort.stand->speicher->reader();
      m_strom.emplace(reader.strom(m_antwort.mitglied));
    } catch (const std::exception& e) {
      m_server.meldung("member " + std::to_string(m_antwort.mitglied) + ": " + e.what());
      return schreiben([] { Antwort f = fehler(http::status::internal_server_error); f.schliessen = true; return f; }());
    }
    kopfSchreiben(m_kopf, m_antwort, m_antwort.stromLaenge, keepAlive, m_http10);
    m_kopfOffen = true;
    m_rest = m_antwort.stromLaenge;
    m_schritt = 0;
    m_block.resize(kStromBlock);
    stromWeiter();
  }

  // The next piece of a streamed member. Gzip: its 10-byte header, the stored deflate bytes, the
  // 8-byte trailer. Identity: the inflated bytes from stromVon on.
  std::size_t stromStueck() {
    MitgliedStrom& s = *m_strom;
    if (m_antwort.gzip) {
      if (m_schritt == 0) {
        m_schritt = 1;
        const std::string k = gzipKopf();
        std::copy(k.begin(), k.end(), m_block.begin());
        return k.size();
      }
      if (m_schritt == 1) {
        const std::size_t n = s.gepacktLesen(m_block.data(), m_block.size());
        if (n > 0) return n;
        m_schritt = 2;
        const std::string e = gzipSchluss(s.crc(), s.groesse());
        std::copy(e.begin(), e.end(), m_block.begin());
        return e.size();
      }
      return 0;
    }
    if (m_schritt == 0) {
      m_schritt = 1;
      for (std::uint64_t weg = m_antwort.stromVon; weg > 0;) {
        const std::size_t n = s.lesen(m_block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(weg, m_block.size())));
        if (n == 0) throw ZipFailure("the member ends before the range");
        weg -= n;
      }
    }
    const std::size_t max = static_cast<std::size_t>(std::min<std::uint64_t>(m_rest, m_block.size()));
    if (max == 0) return 0;
    const std::size_t n = s.lesen(m_block.data(), max);
    if (n == 0) throw ZipFailure("the member ends before its declared size");
    return n;
  }

  void stromWeiter() {
    std::size_t n = 0;
    try {
      n = m_rest == 0 ? 0 : stromStueck();
      if (n > m_rest) throw ZipFailure("the member is longer than it declares");
      if (n == 0 && m_rest > 0) throw ZipFailure("the member is shorter than it declares");
    } catch (const std::exception& e) {
      // Once the header is out the client sees a body cut short, never wrong bytes as complete.
      m_server.meldung("member " + std::to_string(m_antwort.mitglied) + " of " +
                       m_antwort.stand->speicher->quelldatei().string() + " is damaged: " + e.what());
      return schliessen();
    }
    m_rest -= n;
    m_gesendet += n;
    m_frist = std::chrono::steady_clock::now() + m_server.optionen().timeout;
    // The header goes out with the first piece, in one write.
    const std::array<net::const_buffer, 2> teile{m_kopfOffen ? net::buffer(m_kopf) : net::const_buffer(),
                                                 net::const_buffer(m_block.data(), n)};
    m_kopfOffen = false;
    net::async_write(m_socket, teile, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->schliessen();
      if (self->m_rest == 0) return self->geschrieben(ec);
      self->stromWeiter();
    });
  }

  void geschrieben(beast::error_code ec) {
    if (!m_server.optionen().quiet) protokollieren();
    const bool weiter = !ec && m_keepAlive && !m_antwort.schliessen && !m_server.endet();
    m_strom.reset();
    m_antwort = {};
    if (m_block.capacity() > 0) std::vector<char>().swap(m_block);
    if (!weiter) return schliessen();
    lesen();
  }

  void protokollieren() {
    m_server.log(m_gegenstelle + " - - [" + datumLog() + "] \"" + logText(m_logZeile) + "\" " +
                 std::to_string(static_cast<unsigned>(m_antwort.status)) + " " +
                 (m_gesendet > 0 ? std::to_string(m_gesendet) : std::string("-")));
  }

  void schliessen() {
    beast::error_code ec;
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
  Antwort m_antwort;
  std::uint64_t m_gesendet = 0;
  std::optional<MitgliedStrom> m_strom;
  std::vector<char> m_block;
  std::uint64_t m_rest = 0;
  int m_schritt = 0;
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
    for (auto& f : m_faeden) f->kontext.stop();
    return;
  }
  m_frist.expires_after(std::chrono::milliseconds(50));
  m_frist.async_wait([this](beast::error_code e) {
    if (!e) fristPruefen();
  });
}

void Server::laufen() {
  m_suchFaeden.emplace(kSuchKoordinatoren);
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
  m_suchFaeden->join();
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
      e.nichtDurchgesetzt = stand->nichtDurchgesetzt;
    }
    eintraege.push_back(std::move(e));
  }
  return seite(http::status::ok, bibliothekSeite(eintraege, m_optionen.sprachIndex, !m_optionen.leser.empty()),
               "no-cache");
}

namespace {

std::string etagVon(const ContainerStand& stand, std::size_t n, bool gzip) {
  return "\"" + stand.tabellenPruefsumme + "-" + std::to_string(n) + (gzip ? "-gz\"" : "\"");
}

}  // namespace

void Server::kopfVorbereiten(FertigesMitglied& f, const ContainerStand& stand, std::size_t n) {
  f.etagInhalt = etagVon(stand, n, false);
  f.etagGzip = etagVon(stand, n, true);
  const std::string gemeinsam = "Content-Type: " + f.mimeTyp + "\r\nContent-Security-Policy: " + std::string(kMitgliedCsp) +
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
  a.kopf = {{"Content-Security-Policy", std::string(kMitgliedCsp)}, {"Vary", "Accept-Encoding"}, {"Accept-Ranges", "bytes"}};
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
      const ContainerReader& reader = stand->speicher->reader();
      // The whole archive's checksum before the first byte goes out.
      reader.archivPruefen(n);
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
  const std::string selbst = "/" + urlWert(c.name()) + "/";
  if (!fertig) {
    // Nothing to put into frames (or a page too large to rewrite): the page itself.
    Antwort a = seite(http::status::found, fehlerSeite(302, "Found"), "no-cache");
    std::string ziel = selbst + z.link().substr(0, z.link().find('#'));
    if (!z.anker.empty()) ziel += "#" + urlWert(std::string_view(z.anker).substr(1));
    a.kopf.emplace_back("Location", ziel);
    return a;
  }
  const std::string etag = "\"" + stand->tabellenPruefsumme + "-r" + std::to_string(std::hash<std::string>{}(parameter)) + "\"";
  Antwort a;
  a.cacheControl = stand->startPasswort ? "private, no-cache" : "no-cache";
  a.kopf = {{"Content-Type", fertig->mimeTyp},
            {"Content-Security-Policy", std::string(kMitgliedCsp)},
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
                                      const std::string& ifNoneMatch, const std::function<Fertig()>& spaeter) {
  const std::optional<std::string> q = formWert(abfrage, "q");
  const std::optional<std::string> fall = formWert(abfrage, "case");
  const QString text = QString::fromUtf8(q.value_or("")).trimmed();
  const std::string textUtf8 = text.toStdString();
  const bool grossKlein = fall.value_or("") == "1";
  if (textUtf8.size() > kSuchTextGrenze) return fehler(http::status::bad_request);
  const std::string name = c.name();
  const int sprache = stand->sprachIndex;
  const std::string schluessel = stand->tabellenPruefsumme + "|" + name + "|" + (grossKlein ? "1" : "0") + "|" + textUtf8;
  const std::string etag = "\"" + stand->tabellenPruefsumme + "-s" +
                           std::to_string(std::hash<std::string>{}(schluessel)) + (json ? "-j" : "-h") + "\"";
  const auto antwort = [=](const std::vector<Treffer>& treffer, bool gesucht) {
    Antwort a = json ? Antwort{} : seite(http::status::ok, suchSeite(name, textUtf8, grossKlein, gesucht, treffer, sprache));
    if (json) {
      a.koerper = std::make_shared<const std::string>(suchJson(name, textUtf8, grossKlein, treffer));
      a.laenge = a.koerper->size();
      a.kopf = {{"Content-Type", "application/json"}, {"Content-Security-Policy", std::string(kEigeneCsp)}};
    }
    a.cacheControl = stand->startPasswort ? "private, no-cache" : "no-cache";
    a.kopf.emplace_back("Vary", "Accept");
    a.kopf.emplace_back("ETag", etag);
    if (!ifNoneMatch.empty() && etagPasst(ifNoneMatch, {etag})) {
      a.status = http::status::not_modified;
      a.koerper.reset();
      a.laenge = 0;
    }
    return a;
  };
  if (text.isEmpty()) return antwort({}, false);
  if (const SuchCache::Ergebnis e = m_suchCache.finden(schluessel)) return antwort(*e, true);
  net::post(*m_suchFaeden, [this, stand, text, grossKlein, schluessel, antwort, fertig = spaeter()] {
    try {
      const MitgliedSpeicher* speicher = stand->speicher.get();
      VolltextSuchLauf lauf(durchsuchbareSeiten(*speicher, stand->startNummer),
                            [speicher](std::size_t n) { return speicher->DateiLaden(n); }, text, grossKlein,
                            std::max(1u, std::thread::hardware_concurrency()), [] {});
      auto treffer = std::make_shared<std::vector<Treffer>>();
      while (!lauf.fertig()) {
        lauf.warten();
        for (SuchFund& f : lauf.abholen()) {
          if (f.fehler) throw EndeMeldung(*f.fehler);
          if (f.treffer) treffer->push_back({f.mitglied, f.titel.toStdString()});
        }
      }
      m_suchCache.ablegen(schluessel, treffer);
      fertig(antwort(*treffer, true));
    } catch (const std::exception& e) {
      meldung("searching " + stand->speicher->quelldatei().string() + " failed: " + e.what() +
              (dynamic_cast<const EndeMeldung*>(&e) != nullptr ? " (a damaged page)" : ""));
      fertig(fehler(http::status::internal_server_error));
    }
  });
  return std::nullopt;
}

std::optional<Antwort> Server::beantworten(const Anfrage& req, const std::function<Fertig()>& spaeter) {
  const http::verb methode = req.method();
  if (req.target().size() > kZielGrenzeBytes) return fehler(http::status::uri_too_long);
  for (const auto& feld : req) {
    if (feld.name_string().size() + feld.value().size() + 2 > kZeileGrenzeBytes) {
      return fehler(http::status::request_header_fields_too_large);
    }
  }
  if (req.version() >= 11 && req.find(http::field::host) == req.end()) return fehler(http::status::bad_request);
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
  if (ziel.ziel == Ziel::Umleitung) {
    Antwort a = seite(http::status::moved_permanently, fehlerSeite(301, "Moved Permanently"), "no-cache");
    a.kopf.emplace_back("Location", "/" + urlWert(c->name()) + "/");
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

  const std::string selbst = "/" + urlWert(c->name()) + "/";
  if (stand->startPasswort) {
    const std::optional<std::string> cookie = cookieWert(req[http::field::cookie], sitzungsCookie(c->name()));
    const bool drin = cookie && m_sitzungen.gueltig(*cookie, c->name());
    if (ziel.ziel == Ziel::Anmeldung) {
      if (methode != http::verb::post) return anmeldeSeiteAntwort(*c, *stand, selbst, false);
      const std::string& body = req.body();
      const std::optional<std::string> passwort = formWert(body, "passwort");
      std::string weiter = formWert(body, "ziel").value_or(selbst);
      const ZielAnfrage zurueck = zielLesen(weiter);
      if ((zurueck.ziel != Ziel::Mitglied && zurueck.ziel != Ziel::Rahmen) || zurueck.name != c->name()) weiter = selbst;
      if (passwort && passwortStimmt(*stand->startPasswort, *passwort)) {
        Antwort a = seite(http::status::see_other, fehlerSeite(303, "See Other"));
        a.kopf.emplace_back("Location", weiter);
        a.kopf.emplace_back("Set-Cookie", sitzungsCookie(c->name()) + "=" + m_sitzungen.neu(c->name()) +
                                              "; Path=" + selbst + "; Max-Age=" +
                                              std::to_string(std::chrono::seconds(kSitzungsDauer).count()) +
                                              "; HttpOnly; SameSite=Strict");
        return a;
      }
      // A wrong password is answered only after a pause, without holding a thread.
      Antwort a = anmeldeSeiteAntwort(*c, *stand, weiter, true);
      auto uhr = std::make_shared<net::steady_timer>(m_faeden.front()->kontext, kFalschVerzoegerung);
      uhr->async_wait([uhr, a = std::move(a), fertig = spaeter()](beast::error_code) mutable {
        fertig(std::move(a));
      });
      return std::nullopt;
    }
    if (!drin) {
      const std::string zurueck =
          ziel.ziel == Ziel::Mitglied || ziel.ziel == Ziel::Rahmen ? std::string(req.target()) : selbst;
      return anmeldeSeiteAntwort(*c, *stand, zurueck, false);
    }
  }
  if (ziel.ziel == Ziel::Anmeldung) {
    Antwort a = seite(http::status::see_other, fehlerSeite(303, "See Other"));
    a.kopf.emplace_back("Location", selbst);
    return a;
  }
  if (ziel.ziel == Ziel::Suche) {
    if (!stand->sucheAngeboten) return fehler(http::status::not_found);
    return suchen(stand, *c, ziel.abfrage, jsonGewuenscht(req[http::field::accept]),
                  std::string(req[http::field::if_none_match]), spaeter);
  }
  if (ziel.ziel == Ziel::Rahmen) return rahmenStart(stand, *c, ziel.abfrage, req);
  const std::size_t n = ziel.mitglied == 0 ? stand->startNummer : ziel.mitglied;
  if (n > stand->speicher->mitgliederAnzahl()) return fehler(http::status::not_found);
  Antwort a = mitglied(stand, n, req);
  // The start page's address follows a replaced container: it is checked again every time.
  if (ziel.mitglied == 0 && (a.cacheControl == kImmerGueltig || a.cacheControl == kPrivatImmerGueltig)) {
    a.cacheControl = stand->startPasswort ? "private, no-cache" : "no-cache";
  }
  return a;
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
