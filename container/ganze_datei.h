// Files written whole or not at all: nameless while they are written, named when complete.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pagora {

// What GanzeDatei does with a target that exists and is not a regular file (a device, a pipe,
// a socket): never replace it; refuse it, or write straight into it.
enum class FremdesZiel { Ablehnen, Hineinschreiben };

// One file that takes its name only once it is complete. It is created without a name in the
// target's folder (O_TMPFILE), so a killed process leaves nothing behind; where the file system
// has no nameless files, a hidden temporary (TempDatei's names) stands in, which a later
// GanzeDatei in the same folder removes once no process holds it. A symbolic link as the target
// is written through to the file it points to. A target that is not a regular file is never
// renamed over: it is refused (IoFailure naming it) or, with FremdesZiel::Hineinschreiben,
// written into as it is. Failures throw IoFailure with errno, naming the target.
class GanzeDatei {
 public:
  // `modus` is the new file's mode before the process's umask (0666, or 0777 for programs).
  GanzeDatei(std::filesystem::path ziel, mode_t modus, FremdesZiel fremd = FremdesZiel::Ablehnen);
  ~GanzeDatei();  // abandons an unfinished file
  GanzeDatei(const GanzeDatei&) = delete;
  GanzeDatei& operator=(const GanzeDatei&) = delete;

  int fd() const noexcept { return m_fd; }
  const std::filesystem::path& ziel() const noexcept { return m_ziel; }
  // Whether the bytes go straight into a device or pipe (no whole-or-nothing, no seeking).
  bool direkt() const noexcept { return m_direkt; }

  // Appends `bytes`. With `geschrieben`, it counts the bytes written, so that after a failure
  // the caller knows where the write stopped.
  void schreiben(std::string_view bytes, std::size_t* geschrieben = nullptr);
  // Writes `bytes` at `offset` (inside what was written). ESPIPE when writing direkt.
  void schreibenBei(std::string_view bytes, std::uint64_t offset);

  // Closes the file (after fsync when `sichern`) and gives it the target's name, replacing an
  // existing regular file, never anything else.
  void festschreiben(bool sichern = false);

  // Drops the unfinished file; safe to call twice.
  void verwerfen() noexcept;

 private:
  std::filesystem::path m_ziel;
  std::filesystem::path m_ordner;
  std::string m_tempName;  // the stand-in's name; empty for a nameless file
  int m_fd = -1;
  bool m_direkt = false;
};

// A hidden temporary file in `ordner` named ".pagora-<art><process id>-<12 random letters and
// digits>", held with an exclusive flock for as long as the object lives: clean-ups (of any
// process, in any PID namespace) remove only such files that nobody holds. Removed by the
// destructor. Throws IoFailure naming the folder.
class TempDatei {
 public:
  TempDatei(const std::filesystem::path& ordner, std::string_view art = {});
  ~TempDatei();
  TempDatei(const TempDatei&) = delete;
  TempDatei& operator=(const TempDatei&) = delete;

  int fd() const noexcept { return m_fd; }
  const std::string& pfad() const noexcept { return m_pfad; }

 private:
  std::string m_pfad;
  int m_fd = -1;
};

// Whether `name` is exactly one of the temporaries' names (".pagora-", an optional "m-", digits,
// "-", twelve letters and digits).
bool istTempName(std::string_view name);

// Removes, in `ordner`, regular files named exactly as the temporaries that no process holds
// locked (their build has ended), and only those. Never fails.
void verwaisteTempsEntfernen(const std::filesystem::path& ordner) noexcept;

}  // namespace pagora
