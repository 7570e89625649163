// The launcher's messages on screen: the notification service over D-Bus, then dialog programs.
#include "starter_melden.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern char** environ;

namespace pagora::laufzeit {
namespace {

// How long the bus may take for everything, and how long a dialog must stay up to count as
// seen when it does not end with 0 (a reader who closes it with Escape).
constexpr int kBusMs = 3000;
constexpr double kDialogSekunden = 1.0;

double jetzt() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A D-Bus message in little-endian byte order; alignment counts from the buffer's start, which
// is always a multiple of 8 in the message.
class Puffer {
 public:
  void ausrichten(std::size_t n) {
    while (m_b.size() % n != 0) m_b.push_back('\0');
  }
  void u8(std::uint8_t v) { m_b.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    ausrichten(4);
    for (int i = 0; i < 4; ++i) m_b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  void setzeU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
  }
  void text(std::string_view s) {  // 's' and 'o'
    u32(static_cast<std::uint32_t>(s.size()));
    m_b.append(s);
    m_b.push_back('\0');
  }
  void signatur(std::string_view s) {  // 'g'
    u8(static_cast<std::uint8_t>(s.size()));
    m_b.append(s);
    m_b.push_back('\0');
  }
  std::size_t groesse() const { return m_b.size(); }
  std::string& bytes() { return m_b; }

 private:
  std::string m_b;
};

struct Aufruf {
  std::string_view ziel, pfad, schnittstelle, methode, signatur;
  std::string rumpf;
};

std::string nachricht(const Aufruf& a, std::uint32_t seriennummer) {
  Puffer p;
  p.u8('l');
  p.u8(1);  // method call
  p.u8(0);
  p.u8(1);  // protocol version
  p.u32(static_cast<std::uint32_t>(a.rumpf.size()));
  p.u32(seriennummer);
  p.u32(0);  // length of the header fields, set below
  const std::size_t feldStart = p.groesse();
  const auto feld = [&](std::uint8_t code, char typ, std::string_view wert) {
    p.ausrichten(8);
    p.u8(code);
    p.signatur(std::string_view(&typ, 1));
    if (typ == 'g') {
      p.signatur(wert);
    } else {
      p.text(wert);
    }
  };
  feld(1, 'o', a.pfad);
  feld(2, 's', a.schnittstelle);
  feld(3, 's', a.methode);
  feld(6, 's', a.ziel);
  if (!a.signatur.empty()) feld(8, 'g', a.signatur);
  p.setzeU32(12, static_cast<std::uint32_t>(p.groesse() - feldStart));
  p.ausrichten(8);
  p.bytes() += a.rumpf;
  return std::move(p.bytes());
}

// The notification service may read the body as markup.
std::string ohneMarkup(const std::string& t) {
  std::string r;
  for (char c : t) {
    if (c == '&') r += "&amp;";
    else if (c == '<') r += "&lt;";
    else if (c == '>') r += "&gt;";
    else r.push_back(c);
  }
  return r;
}

std::string notifyRumpf(const std::string& titel, const std::string& text) {
  Puffer p;
  p.text("pagorun");       // app_name
  p.u32(0);                // replaces_id
  p.text("dialog-error");  // app_icon
  p.text(titel);           // summary
  p.text(ohneMarkup(text));
  p.u32(0);  // actions: none
  p.u32(0);  // hints, length set below
  const std::size_t laengeBei = p.groesse() - 4;
  p.ausrichten(8);
  const std::size_t hinweiseStart = p.groesse();
  p.text("urgency");  // a dict entry starts 8-aligned: it does here
  p.signatur("y");
  p.u8(2);  // critical: stays until the reader closes it
  p.setzeU32(laengeBei, static_cast<std::uint32_t>(p.groesse() - hinweiseStart));
  p.ausrichten(4);
  p.u32(static_cast<std::uint32_t>(-1));  // expire_timeout: the server's default
  return std::move(p.bytes());
}

bool allesSenden(int fd, std::string_view b) {
  while (!b.empty()) {
    const ssize_t n = ::send(fd, b.data(), b.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    b.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads more bytes into `ein` before `frist`; false on the end, a failure or the deadline.
bool mehrLesen(int fd, std::string& ein, double frist) {
  const double rest = frist - jetzt();
  if (rest <= 0) return false;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(rest * 1000) + 1) <= 0) return false;
  char puffer[4096];
  const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
  if (n <= 0) return false;
  ein.append(puffer, static_cast<std::size_t>(n));
  return true;
}

std::uint32_t leseU32(std::string_view b, std::size_t at, bool klein) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]));
    v |= klein ? byte << (8 * i) : byte << (8 * (3 - i));
  }
  return v;
}

// Waits for the answer to the call `seriennummer`: true for a method return, false for an
// error, a broken message or the deadline.
bool antwortAbwarten(int fd, std::string& ein, std::uint32_t seriennummer, double frist) {
  while (true) {
    while (ein.size() < 16) {
      if (!mehrLesen(fd, ein, frist)) return false;
    }
    const bool klein = ein[0] == 'l';
    if (!klein && ein[0] != 'B') return false;
    const std::uint32_t rumpf = leseU32(ein, 4, klein);
    const std::uint32_t felder = leseU32(ein, 12, klein);
    if (felder > (1u << 20) || rumpf > (1u << 24)) return false;
    const std::size_t kopf = (16 + static_cast<std::size_t>(felder) + 7) / 8 * 8;
    const std::size_t ganz = kopf + rumpf;
    while (ein.size() < ganz) {
      if (!mehrLesen(fd, ein, frist)) return false;
    }
    const auto typ = static_cast<unsigned char>(ein[1]);
    std::uint32_t antwortAuf = 0;
    std::size_t pos = 16;
    const std::size_t ende = 16 + felder;
    while (pos < ende) {
      pos = (pos + 7) / 8 * 8;
      if (pos + 2 > ende) break;
      const auto code = static_cast<unsigned char>(ein[pos]);
      const auto sigLaenge = static_cast<unsigned char>(ein[pos + 1]);
      if (pos + 3 + sigLaenge > ende) break;
      const char t = ein[pos + 2];
      pos += 3 + sigLaenge;
      if (t == 'u' || t == 'i') {
        pos = (pos + 3) / 4 * 4;
        if (pos + 4 > ende) break;
        if (code == 5) antwortAuf = leseU32(ein, pos, klein);
        pos += 4;
      } else if (t == 's' || t == 'o') {
        pos = (pos + 3) / 4 * 4;
        if (pos + 4 > ende) break;
        pos += 4 + leseU32(ein, pos, klein) + 1;
      } else if (t == 'g') {
        pos += 1 + static_cast<unsigned char>(ein[pos]) + 1;
      } else {
        break;  // no other type stands in a header this launcher waits for
      }
    }
    ein.erase(0, ganz);
    if ((typ == 2 || typ == 3) && antwortAuf == seriennummer) return typ == 2;
  }
}

// "%2f" and the like in an address value.
std::string entschluesselt(std::string_view w) {
  std::string r;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] == '%' && i + 2 < w.size()) {
      r.push_back(static_cast<char>(std::strtol(std::string(w.substr(i + 1, 2)).c_str(), nullptr, 16)));
      i += 2;
    } else {
      r.push_back(w[i]);
    }
  }
  return r;
}

// A connected socket for the first usable "unix:path=" or "unix:abstract=" address, or -1.
int verbinden(const std::string& adressen) {
  std::string_view rest = adressen;
  while (!rest.empty()) {
    const std::size_t semikolon = rest.find(';');
    const std::string_view adresse = rest.substr(0, semikolon);
    rest = semikolon == std::string_view::npos ? std::string_view() : rest.substr(semikolon + 1);
    if (adresse.substr(0, 5) != "unix:") continue;
    std::string_view werte = adresse.substr(5);
    std::string pfad;
    bool abstrakt = false;
    while (!werte.empty()) {
      const std::size_t komma = werte.find(',');
      const std::string_view paar = werte.substr(0, komma);
      werte = komma == std::string_view::npos ? std::string_view() : werte.substr(komma + 1);
      if (paar.substr(0, 5) == "path=") pfad = entschluesselt(paar.substr(5));
      if (paar.substr(0, 9) == "abstract=") pfad = entschluesselt(paar.substr(9)), abstrakt = true;
    }
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    const std::size_t platz = sizeof sa.sun_path - (abstrakt ? 1 : 0) - 1;
    if (pfad.empty() || pfad.size() > platz) continue;
    std::memcpy(sa.sun_path + (abstrakt ? 1 : 0), pfad.data(), pfad.size());
    const auto laenge = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstrakt ? 1 : 0) + pfad.size() + (abstrakt ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), laenge) == 0) return fd;
    ::close(fd);
  }
  return -1;
}

// Runs one dialog program; true when it showed the message (ended with 0, or stayed up long
// enough to have been seen). `eingabe` goes to its standard input when not empty.
bool dialogZeigen(const std::vector<std::string>& args, const std::string& eingabe) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int rohr[2] = {-1, -1};
  if (!eingabe.empty() && ::pipe2(rohr, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (rohr[0] >= 0) posix_spawn_file_actions_adddup2(&fa, rohr[0], 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const double start = jetzt();
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rohr[0] >= 0) {
    ::close(rohr[0]);
    if (rc == 0) {
      std::string_view b = eingabe;
      while (!b.empty()) {
        const ssize_t n = ::write(rohr[1], b.data(), b.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        b.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    ::close(rohr[1]);
  }
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return (WIFEXITED(status) && WEXITSTATUS(status) == 0) || jetzt() - start >= kDialogSekunden;
}

}  // namespace

bool dbusBenachrichtigen(const std::string& adresse, const std::string& titel, const std::string& text) {
  const int fd = verbinden(adresse);
  if (fd < 0) return false;
  struct Schliessen {
    int fd;
    ~Schliessen() { ::close(fd); }
  } schliessen{fd};
  const double frist = jetzt() + kBusMs / 1000.0;
  // SASL EXTERNAL: the bus knows the peer's user from the socket; the user id goes as hex of its digits.
  std::string auth(1, '\0');
  auth += "AUTH EXTERNAL ";
  for (char c : std::to_string(::geteuid())) {
    static constexpr char kHex[] = "0123456789abcdef";
    auth.push_back(kHex[(static_cast<unsigned char>(c) >> 4) & 0xf]);
    auth.push_back(kHex[static_cast<unsigned char>(c) & 0xf]);
  }
  auth += "\r\n";
  if (!allesSenden(fd, auth)) return false;
  std::string ein;
  while (ein.find("\r\n") == std::string::npos) {
    if (!mehrLesen(fd, ein, frist) || ein.size() > 4096) return false;
  }
  if (ein.compare(0, 3, "OK ") != 0) return false;
  ein.clear();
  Aufruf hallo{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", "", {}};
  Aufruf notify{"org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                "Notify", "susssasa{sv}i", notifyRumpf(titel, text)};
  if (!allesSenden(fd, "BEGIN\r\n" + nachricht(hallo, 1) + nachricht(notify, 2))) return false;
  return antwortAbwarten(fd, ein, 1, frist) && antwortAbwarten(fd, ein, 2, frist);
}

std::string aufDemBildschirmZeigen(const std::string& titel, const std::string& text) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return {};
  std::string bus;
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    bus = a;
  } else if (const char* r = std::getenv("XDG_RUNTIME_DIR")) {
    bus = std::string("unix:path=") + r + "/bus";
  }
  if (!bus.empty() && dbusBenachrichtigen(bus, titel, text)) return "dbus";
  if (dialogZeigen({"zenity", "--error", "--no-markup", "--width=480", "--title", titel, "--text", text}, {})) {
    return "zenity";
  }
  if (dialogZeigen({"kdialog", "--title", titel, "--error", text}, {})) return "kdialog";
  if (dialogZeigen({"xmessage", "-center", "-title", titel, "-buttons", "OK:0", "-default", "OK", "-file", "-"},
                   text + "\n")) {
    return "xmessage";
  }
  return {};
}

}  // namespace pagora::laufzeit
