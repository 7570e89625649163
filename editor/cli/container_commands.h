// pgx list, inspect, verify and extract: reading a finished output through the container reader.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace pagora {

// Where a command writes and in which language. `out` receives the command's result, `err`
// its complaints.
struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  int sprachIndex = 0;
};

// Exit statuses of pgx.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Standard output as pgx writes it: straight to its file descriptor through a buffer of its own,
// keeping the reason of the first write that failed. Through stdio that reason is lost once
// stdio drops a buffer it could not write: the next flush then succeeds with nothing to do.
class StandardAusgabe : public std::streambuf {
 public:
  explicit StandardAusgabe(int fd) : m_fd(fd) { setp(m_puffer, m_puffer + sizeof m_puffer); }
  // The errno of the first failed write, 0 while none failed.
  int fehler() const noexcept { return m_fehler; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool schreiben(const char* daten, std::size_t n);
  int m_fd;
  int m_fehler = 0;
  char m_puffer[64 * 1024];
};

// Ends a command's writing to standard output: flushes `out` and then `datei` (the stdio stream
// under it) and closes `datei`, so that a full device or a failed write anywhere shows. Returns
// `code`, or kExitFailed after naming the system's reason on `io.err` (the first failed write's,
// from `ausgabe` when given). A command that failed already has said why; only its status
// stays.
int standardausgabeAbschliessen(int code, std::ostream& out, std::FILE* datei, CliStreams& io,
                                const StandardAusgabe* ausgabe = nullptr);

// `pgx list`: for every member from StartNummer on, "page<TAB>name" where page is the number the
// viewer's start parameter takes for it (1 = the start page), from the header and the member
// table alone. With `sizes`, "page<TAB>name<TAB>size" where size is the member file's size in
// bytes (unpacked) as its archive declares it, each archive first checked against its checksum.
// Returns kExitFailed with a message when the file is no readable, sound container (with
// `sizes`, also when an archive fails its checksum).
int listCommand(const std::string& container, bool sizes, CliStreams& io);

// `pgx inspect`: marker offset and format version, every header field as stored (passwords
// replaced by a note when set), then the member table: number, offset, archive bytes, checksum
// and name, the end entry last. Returns kExitFailed when the header or the table is unreadable.
int inspectCommand(const std::string& container, CliStreams& io);

// `pgx verify`: checks the header checksum, the member table, that the table ends the file, and
// every member's checksum and archive. Prints each problem and a closing verdict; returns
// kExitOk only when everything is sound.
int verifyCommand(const std::string& container, CliStreams& io);

// `pgx extract`: writes member `member`'s file to `output` ("-" for `out`), or without `output`
// to the member's name in lower case in the current folder, which must be a plain file name
// and must not exist yet. Never overwrites the container itself; writes through a temporary
// file so that a failure leaves no partial file; a device or pipe as `output` is written into,
// never replaced. `binaryOut` receives the bytes for "-"; its first failed write ends the
// command with the reason.
int extractCommand(const std::string& container, std::size_t member,
                   const std::optional<std::string>& output, std::ostream& binaryOut,
                   CliStreams& io);

}  // namespace pagora
