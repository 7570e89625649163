// Who may ask pgx serve: the Host names a server on this machine answers, and the pause that
// wrong start passwords earn per container and client address.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagora::serve {

// Whether a Host header value may reach a server bound to a loopback address: "localhost" and
// names under ".localhost", loopback IP addresses (127.0.0.0/8, "[::1]"), and the names in
// `erlaubt` (compared without case), each with an optional ":port". Anything else (another
// name, an empty or malformed value) is refused: a web page elsewhere could otherwise reach
// this server through a name of its own that it points at 127.0.0.1.
bool hostErlaubt(std::string_view host, const std::vector<std::string>& erlaubt);

// The pause before a start password from one client address is checked again, per container.
// Attempts from an address are checked one after another: after the k-th wrong answer in a
// row, the next check waits kFalschPause × k (at most kFalschPauseHoechstens), and the wrong
// answer itself goes out only then. Attempts that arrive meanwhile, on any connection, wait for
// their turn; each address waits alone, so one address cannot slow another.
class Anmeldebremse {
 public:
  using Uhr = std::chrono::steady_clock;

  // Takes a turn for an attempt on `schluessel` (container and address) arriving at `jetzt`:
  // the time at which it may be checked, or nothing when kWartendHoechstens attempts of that
  // key already wait (the caller refuses the attempt unchecked).
  std::optional<Uhr::time_point> anmelden(const std::string& schluessel, Uhr::time_point jetzt);

  // The attempt whose turn came at `jetzt` was checked: `richtig` clears the key's count; a
  // wrong one returns the time at which its answer goes out (jetzt when right).
  Uhr::time_point gepruft(const std::string& schluessel, Uhr::time_point jetzt, bool richtig);

  static constexpr std::chrono::milliseconds kFalschPause{1000};
  static constexpr int kFalschPauseHoechstens = 30;  // in units of kFalschPause
  static constexpr int kWartendHoechstens = 8;
  // A key untouched this long is forgotten (its count starts again).
  static constexpr std::chrono::minutes kVergessen{15};
  static constexpr std::size_t kSchluesselHoechstens = 65536;

 private:
  struct Zustand {
    int falsch = 0;         // wrong answers in a row
    int wartend = 0;        // attempts that have a turn and are not checked yet
    Uhr::time_point naechster{};  // no check before this
  };
  static Uhr::duration pause(int falsch);
  void aufraeumen(Uhr::time_point jetzt);

  std::mutex m_mutex;
  std::map<std::string, Zustand> m_zustaende;
};

}  // namespace pagora::serve
