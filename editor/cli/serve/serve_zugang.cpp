// Host names and the wrong-password pause of pgx serve.
#include "serve_zugang.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

#include "ascii.h"

namespace pagora::serve {

bool hostErlaubt(std::string_view host, const std::vector<std::string>& erlaubt) {
  // The port is split off first. In brackets, only ":" or nothing may follow "]", and the port
  // digits are not checked; otherwise everything after the first ":" must be digits, so
  // "localhost:" passes and a bare "::1" leaves an empty name and is refused.
  std::string_view name = host;
  if (name.starts_with('[')) {
    const std::size_t zu = name.find(']');
    if (zu == std::string_view::npos) return false;
    const std::string_view rest = name.substr(zu + 1);
    if (!rest.empty() && !rest.starts_with(':')) return false;
    name = name.substr(1, zu - 1);
  } else {
    const std::size_t doppel = name.find(':');
    if (doppel != std::string_view::npos) {
      const std::string_view port = name.substr(doppel + 1);
      if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
      name = name.substr(0, doppel);
    }
  }
  if (name.empty()) return false;
  const std::string klein = kleinAscii(name);
  if (klein == "localhost" || klein.ends_with(".localhost")) return true;
  boost::system::error_code ec;
  const boost::asio::ip::address adresse = boost::asio::ip::make_address(std::string(name), ec);
  if (!ec) return adresse.is_loopback();
  return std::any_of(erlaubt.begin(), erlaubt.end(), [&](const std::string& e) { return kleinAscii(e) == klein; });
}

Anmeldebremse::Uhr::duration Anmeldebremse::pause(int falsch) {
  // The count is clamped to 1..30: 0 still gives 1 s, and 45 gives 30 s.
  return kFalschPause * std::clamp(falsch, 1, kFalschPauseHoechstens);
}

void Anmeldebremse::aufraeumen(Uhr::time_point jetzt) {
  std::erase_if(m_zustaende, [&](const auto& e) {
    // Only keys with no waiting attempt and idle for kVergessen are dropped, so a turn already
    // handed out keeps its state.
    return e.second.wartend == 0 && e.second.naechster + kVergessen <= jetzt;
  });
}

std::optional<Anmeldebremse::Uhr::time_point> Anmeldebremse::anmelden(const std::string& schluessel,
                                                                      Uhr::time_point jetzt) {
  std::lock_guard lock(m_mutex);
  auto it = m_zustaende.find(schluessel);
  if (it == m_zustaende.end()) {
    // When the table is full, one purge is tried; if it is still full, a new key gets no turn at
    // all.
    if (m_zustaende.size() >= kSchluesselHoechstens) aufraeumen(jetzt);
    if (m_zustaende.size() >= kSchluesselHoechstens) return std::nullopt;
    it = m_zustaende.emplace(schluessel, Zustand{}).first;
  }
  Zustand& z = it->second;
  if (z.naechster + kVergessen <= jetzt && z.wartend == 0) z.falsch = 0;
  if (z.wartend >= kWartendHoechstens) return std::nullopt;
  // Every waiting attempt is counted as wrong until it is checked: the turn after it comes no
  // sooner than its wrong answer would.
  const Uhr::time_point turn = std::max(jetzt, z.naechster);
  ++z.wartend;
  // Example: two wrong answers and this first waiter give a next turn 3 s after this one; a second
  // waiter would then add pause(4) = 4 s.
  z.naechster = turn + pause(z.falsch + z.wartend);
  return turn;
}

Anmeldebremse::Uhr::time_point Anmeldebremse::gepruft(const std::string& schluessel, Uhr::time_point jetzt,
                                                       bool richtig) {
  std::lock_guard lock(m_mutex);
  // operator[] gives an unknown key a fresh entry instead of failing.
  Zustand& z = m_zustaende[schluessel];
  z.wartend = std::max(0, z.wartend - 1);
  if (richtig) {
    // Only the count is cleared; `naechster` stays, so turns already given keep their times.
    z.falsch = 0;
    return jetzt;
  }
  ++z.falsch;
  const Uhr::time_point antwort = jetzt + pause(z.falsch);
  // `naechster` never moves earlier, so it keeps the later turns that waiters already hold.
  z.naechster = std::max(z.naechster, antwort);
  return antwort;
}

}  // namespace pagora::serve
