// Files written whole or not at all: nameless while they are written, named when complete.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace pagora {

// One file that takes its name only once it is complete. It is created without a name in the
// target's folder (O_TMPFILE), so a killed process leaves nothing behind; where the file system
// has no nameless files, a hidden ".pagora-<process id>-XXXXXX" stands in, which a later
// GanzeDatei in the same folder removes once its process has ended. Failures throw IoFailure
// with errno, naming the target.
class GanzeDatei {
 public:
  // `modus` is the new file's mode before the process's umask (0666, or 0777 for programs).
  GanzeDatei(std::filesystem::path ziel, mode_t modus);
  ~GanzeDatei();  // abandons an unfinished file
  GanzeDatei(const GanzeDatei&) = delete;
  GanzeDatei& operator=(const GanzeDatei&) = delete;

  int fd() const noexcept { return m_fd; }
  const std::filesystem::path& ziel() const noexcept { return m_ziel; }

  // Appends `bytes`.
  void schreiben(std::string_view bytes);
  // Writes `bytes` at `offset` (inside what was written).
  void schreibenBei(std::string_view bytes, std::uint64_t offset);

  // Closes the file (after fsync when `sichern`) and gives it the target's name, replacing an
  // existing file.
  void festschreiben(bool sichern = false);

  // Drops the unfinished file; safe to call twice.
  void verwerfen() noexcept;

 private:
  std::filesystem::path m_ziel;
  std::filesystem::path m_ordner;
  std::string m_tempName;  // the stand-in's name; empty for a nameless file
  int m_fd = -1;
};

// The prefix of this process's hidden temporaries: ".pagora-<process id>-"; `art` goes in front
// of the id ("m-" for streamed members).
std::string tempPraefix(std::string_view art = {});

// Removes, in `ordner`, hidden temporaries ".pagora-<id>-…" and ".pagora-m-<id>-…" whose
// process has ended. Never fails.
void verwaisteTempsEntfernen(const std::filesystem::path& ordner) noexcept;

}  // namespace pagora
