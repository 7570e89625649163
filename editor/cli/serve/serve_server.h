// pgx serve: an HTTP server (Boost.Beast over Asio) that reads containers in place.
#pragma once

#include <chrono>
#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pagora::serve {

struct ServeOptionen {
  std::vector<std::string> container;  // the files to serve, in the library's order
  std::string bind = "127.0.0.1";
  // Bound to a loopback address, requests must name this machine in Host: "localhost", a
  // loopback address, or one of these names.
  std::vector<std::string> hosts;
  std::uint16_t port = 8080;           // 0: any free port (announced on the error stream)
  unsigned threads = 0;                // 0: one per processor
  bool quiet = false;                  // no request log
  std::chrono::milliseconds timeout{10000};   // to receive a request, and for each write
  std::size_t maxVerbindungen = 16384;
  std::uint64_t cacheBytes = std::uint64_t{24} << 20;
  int sprachIndex = 0;                 // the library page's language
  std::filesystem::path leser;         // the browser reader's files, served under /_reader/; empty: none
};

// Opens every container (a failure ends before serving, with the message on `err`), listens
// and serves until SIGINT or SIGTERM, then lets running responses finish. Announces
// "Serving on http://ADDR:PORT/" on `err` once it listens. Returns the exit status: 0 after a
// clean stop, 1 when a container cannot be opened or the address cannot be bound.
int serve(const ServeOptionen& optionen, std::ostream& err);

}  // namespace pagora::serve
