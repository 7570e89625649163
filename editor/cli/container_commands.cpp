// pgx list, inspect, verify and extract: reading a finished output through the container reader.
#include "container_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <optional>

#include "ascii.h"
#include "cli_texts.h"
#include "codec.h"
#include "failure.h"
#include "ganze_datei.h"
#include "header.h"
#include "kopf_pruefen.h"
#include "lesbar.h"
#include "member_table.h"
#include "member_zip.h"
#include "reader.h"
#include "texte.h"

namespace pagora {

namespace {

namespace fs = std::filesystem;

// The reason of a failure as a line of text: the failure's own message, which may quote bytes
// of the container, escaped.
std::string reason(const std::exception& e) { return lesbar(e.what()); }

// Turns a failure met while reading `container` into its message on `io.err`.
int report(const std::string& container, const std::exception_ptr& failure, CliStreams& io) {
  try {
    std::rethrow_exception(failure);
  } catch (const NotAContainerFailure&) {
    io.err << cliText(CliText::NotAContainer, io.sprachIndex, {lesbar(container)}) << '\n';
  } catch (const NewerVersionFailure&) {
    io.err << cliText(CliText::NewerVersion, io.sprachIndex, {lesbar(container)}) << '\n';
  } catch (const IoFailure& e) {
    io.err << cliText(CliText::CannotOpen, io.sprachIndex, {lesbar(container), reason(e)}) << '\n';
  } catch (const Failure& e) {
    io.err << cliText(CliText::Defective, io.sprachIndex, {lesbar(container), reason(e)}) << '\n';
  }
  return kExitFailed;
}

// Opens `container` and reads its header and, when `withTable`, its member table. Returns null
// after reporting on `io.err` when that fails.
std::unique_ptr<ContainerReader> open(const std::string& container, bool withTable,
                                      CliStreams& io) {
  // MarkeSuchen treats an unopenable file as one without a marker; say what really failed.
  // Without blocking on a pipe; only a regular file can hold a container.
  const int fd = ::open(container.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  const int err = fd < 0 ? errno : (::fstat(fd, &st) != 0 ? errno : 0);
  if (fd >= 0) ::close(fd);
  if (err != 0 || !S_ISREG(st.st_mode)) {
    const std::string why = err != 0 ? std::strerror(err) : "not a regular file";
    io.err << cliText(CliText::CannotOpen, io.sprachIndex, {lesbar(container), why}) << '\n';
    return nullptr;
  }
  try {
    const std::optional<std::uint64_t> markenEnde = MarkeSuchen(container);
    if (!markenEnde) throw NotAContainerFailure(container + " holds no container marker");
    auto reader = std::make_unique<ContainerReader>(container, *markenEnde);
    if (withTable) reader->VerzeichnisLesen();
    return reader;
  } catch (const Failure&) {
    report(container, std::current_exception(), io);
    return nullptr;
  }
}

// The start member number of the header, as the viewer reads it.
std::size_t startNummer(const ContainerReader& reader) {
  std::uint64_t value = 0;
  if (!dezimalLesen(getrimmt(reader.kopf().StartNummer), value) || value == 0) {
    throw ConvertFailure("the header's start member is no number");
  }
  return static_cast<std::size_t>(value);
}

bool isPasswordField(std::string_view name) {
  return name == "PasswortStart" || name == "PasswortEnde";
}

// Which value of a flag field switches its function on; the other of "0" and "1" switches it
// off. Most bars and the search are on at "0", every restriction and password at "1".
std::optional<char> anBei(std::string_view name) {
  for (std::string_view n : {"FensterRahmen", "FensterBeenden", "LeistenMenue", "LeistenNav", "LeistenStat",
                             "EinschraenkungenKopieren", "EinschraenkungenDrucken", "EinschraenkungenSuchen",
                             "VolltextsucheAktivieren", "EinschraenkungenExterneLinks",
                             "EinschraenkungenBildSpeichernUnter"}) {
    if (n == name) return '0';
  }
  for (std::string_view n : {"FensterFixiert", "EinschraenkungenTastenkombinationen", "PasswortStartAktiv",
                             "PasswortEndeAktiv"}) {
    if (n == name) return '1';
  }
  return std::nullopt;
}

// What header field `name` means, and for a flag, a window kind or a language what its value
// `value` means, as the viewer reads them.
std::string feldBedeutung(std::string_view name, const std::string& value, int lang) {
  std::string text(kopfFeldBeschreibung(name, lang));
  const std::string_view wert = getrimmt(value);
  const auto bedeutung = [&](std::string_view was) {
    text.append(": ").append(was);
    return text;
  };
  if (const std::optional<char> an = anBei(name)) {
    // The restriction fields disable a function with "1": their texts name the function.
    if (wert.size() != 1 || (wert[0] != '0' && wert[0] != '1')) return bedeutung(cliText(CliText::InspectBadValue, lang));
    return bedeutung(cliText(wert[0] == *an ? CliText::InspectOn : CliText::InspectOff, lang));
  }
  if (name == "FensterArt") {
    if (wert == "0") return bedeutung(cliText(CliText::WindowStandard, lang));
    if (wert == "1") return bedeutung(cliText(CliText::WindowMaximized, lang));
    if (wert == "2") return bedeutung(cliText(CliText::WindowSpecial, lang));
    return bedeutung(cliText(CliText::InspectBadValue, lang));
  }
  if (name == "SpracheAuswahl") {
    std::uint64_t index = 0;
    const std::vector<std::string> sprachen = editorTextZeilen(3, lang);
    if (!dezimalLesen(wert, index) || index >= sprachen.size()) return bedeutung(cliText(CliText::InspectBadValue, lang));
    return bedeutung(sprachen[static_cast<std::size_t>(index)]);
  }
  return text;
}

// A member name that may serve as a file name in the current folder: no folder part, not
// "." or "..", nothing empty. Names come from the container, which someone else made.
// Control characters and broken UTF-8 are refused too: such a name would be hard to
// see, to type and to remove.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         istLesbar(name);
}

// Copies `strom` to `ziel` block by block, so that no member is held whole.
template <typename Write>
std::uint64_t streamCopy(MitgliedStrom& strom, Write&& write) {
  std::string block(256 * 1024, '\0');
  std::uint64_t total = 0;
  for (;;) {
    const std::size_t n = strom.lesen(block.data(), block.size());
    if (n == 0) return total;
    write(std::string_view(block.data(), n));
    total += n;
  }
}

// Walks the members in order and hands out each small member's archive, checked against its
// checksum, from reads that take in many neighbouring archives at once: a container of a
// million small members then costs a few hundred reads, not a million reads and opens.
class ArchivFolge {
 public:
  explicit ArchivFolge(const ContainerReader& reader) : m_reader(reader) {}

  // Member n's archive, or nothing when it is too large to hold in memory (the caller then
  // streams it). Throws DefectFailure when it cannot be read or its checksum does not match.
  std::optional<std::string_view> archiv(std::size_t n) {
    const auto& tabelle = m_reader.verzeichnis();
    const auto laenge = [&](std::size_t k) { return tabelle[k].offset - tabelle[k - 1].offset; };
    if (laenge(n) > kKleinBytes) return std::nullopt;
    if (n < m_von || n >= m_bis) {
      std::size_t m = n;
      std::uint64_t summe = laenge(n);
      while (m < m_reader.mitgliederAnzahl() && laenge(m + 1) <= kKleinBytes &&
             summe + laenge(m + 1) <= kLeseBytes) {
        summe += laenge(++m);
      }
      try {
        m_daten = m_reader.archiveLesen(n, m, m_puffer);
      } catch (const DefectFailure&) {
        // A file cut short: the members before the cut are still whole.
        if (m == n) throw;
        m = n;
        m_daten = m_reader.archiveLesen(n, n, m_puffer);
      }
      m_von = n;
      m_bis = m + 1;
    }
    const std::string_view bytes = m_daten.substr(
        static_cast<std::size_t>(tabelle[n - 1].offset - tabelle[m_von - 1].offset),
        static_cast<std::size_t>(laenge(n)));
    if (PruefsummeHexEinzeln(bytes) != tabelle[n - 1].checksum) {
      throw DefectFailure("member " + std::to_string(n) + " checksum does not match");
    }
    return bytes;
  }

 private:
  static constexpr std::uint64_t kKleinBytes = 1 << 20;
  static constexpr std::uint64_t kLeseBytes = 4 << 20;
  const ContainerReader& m_reader;
  // One buffer for every read, not zero-filled: the archives are copied from the file only once.
  GrossPuffer m_puffer;
  std::string_view m_daten;
  std::size_t m_von = 0;
  std::size_t m_bis = 0;
};

}  // namespace

bool StandardAusgabe::schreiben(const char* daten, std::size_t n) {
  // After a failure nothing more is written: a full disk or a closed pipe takes nothing more.
  if (m_fehler != 0) {
    errno = m_fehler;
    return false;
  }
  while (n > 0) {
    const ssize_t k = ::write(m_fd, daten, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      m_fehler = k < 0 ? errno : EIO;
      errno = m_fehler;
      return false;
    }
    daten += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

int StandardAusgabe::sync() {
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  setp(m_puffer, m_puffer + sizeof m_puffer);
  return schreiben(m_puffer, n) ? 0 : -1;
}

StandardAusgabe::int_type StandardAusgabe::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize StandardAusgabe::xsputn(const char* s, std::streamsize n) {
  const auto frei = static_cast<std::streamsize>(epptr() - pptr());
  if (n <= frei) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // A large block goes out at once, after what waits before it.
  if (sync() != 0) return 0;
  return schreiben(s, static_cast<std::size_t>(n)) ? n : 0;
}

int standardausgabeAbschliessen(int code, std::ostream& out, std::FILE* datei, CliStreams& io,
                                const StandardAusgabe* ausgabe) {
  // Output longer than stdio's buffer fails while it is written: the reason is errno's then.
  const int frueher = !out || std::ferror(datei) != 0 ? errno : 0;
  errno = 0;
  out.flush();
  bool ok = static_cast<bool>(out);
  int grund = errno != 0 ? errno : frueher;
  // What stdio still holds is written now, and closing shows what the device reports last.
  if (std::fflush(datei) != 0 || std::ferror(datei) != 0) {
    ok = false;
    if (errno != 0) grund = errno;
  }
  if (std::fclose(datei) != 0) {
    ok = false;
    if (errno != 0) grund = errno;
  }
  if (ausgabe != nullptr && ausgabe->fehler() != 0) {
    ok = false;
    grund = ausgabe->fehler();
  }
  if (ok) return code;
  if (code != kExitOk) return code;
  io.err << cliText(CliText::StdoutWriteFailed, io.sprachIndex, {std::strerror(grund != 0 ? grund : EIO)}) << '\n';
  return kExitFailed;
}

int listCommand(const std::string& container, bool sizes, CliStreams& io) {
  const auto reader = open(container, true, io);
  if (!reader) return kExitFailed;
  // The lines are gathered and written a block at a time: a million of them cost a few hundred
  // writes, not several stream insertions each.
  constexpr std::size_t kBlockBytes = 64 * 1024;
  std::string zeilen;
  zeilen.reserve(kBlockBytes + 4096);
  const auto zahl = [&zeilen](std::uint64_t wert) {
    char ziffern[20];
    const auto ende = std::to_chars(std::begin(ziffern), std::end(ziffern), wert).ptr;
    zeilen.append(ziffern, static_cast<std::size_t>(ende - ziffern));
  };
  const auto abgeben = [&] {
    io.out.write(zeilen.data(), static_cast<std::streamsize>(zeilen.size()));
    zeilen.clear();
  };
  zeilen.append(cliText(sizes ? CliText::ListHeaderSizes : CliText::ListHeader, io.sprachIndex)).append(1, '\n');
  try {
    const std::size_t start = startNummer(*reader);
    ArchivFolge folge(*reader);
    for (std::size_t n = start; n <= reader->mitgliederAnzahl(); ++n) {
      // Both numbers: readers pass the page number to the viewer, the member number to
      // inspect, extract and the server.
      zahl(n - start + 1);
      zeilen += '\t';
      zahl(n);
      zeilen += '\t';
      lesbarAnhaengen(zeilen, reader->verzeichnis().name(n - 1));
      if (sizes) {
        // The size as the archive declares it; verify checks that the data holds to it. Only
        // this column needs the archives: without it a listing reads the table alone.
        std::uint64_t size = 0;
        if (const auto archiv = folge.archiv(n)) {
          const std::optional<std::uint64_t> einfach = einfachPruefen(*archiv, false);
          size = einfach ? *einfach : MitgliedStrom(*archiv).groesse();
        } else {
          reader->archivPruefen(n);
          size = reader->strom(n).groesse();
        }
        zeilen += '\t';
        zahl(size);
      }
      zeilen += '\n';
      if (zeilen.size() >= kBlockBytes) abgeben();
    }
  } catch (const Failure&) {
    abgeben();
    io.out.flush();
    return report(container, std::current_exception(), io);
  }
  abgeben();
  return kExitOk;
}

int inspectCommand(const std::string& container, CliStreams& io) {
  auto reader = open(container, false, io);
  if (!reader) return kExitFailed;
  const int lang = io.sprachIndex;
  io.out << cliText(CliText::InspectMarker, lang,
                    {std::to_string(reader->markenEnde() - 5),
                     std::string(1, reader->formatVersion())})
         << '\n';
  io.out << cliText(CliText::InspectHeader, lang) << '\n';
  const TKopfdaten& kopf = reader->kopf();
  for (const KopfFeld& f : kKopfFelder) {
    const std::string& value = kopf.*f.field;
    io.out << "  " << std::left << std::setw(37) << f.name;
    if (isPasswordField(f.name) && !getrimmt(value).empty()) {
      io.out << cliText(CliText::InspectPasswordHidden, lang);
    } else {
      io.out << '"' << lesbar(value) << '"';
    }
    io.out << " \u2014 " << feldBedeutung(f.name, value, lang) << '\n';
  }
  io.out << "  " << std::left << std::setw(37) << "Pruefsumme" << '"'
         << lesbar(kopf.Pruefsumme) << "\" \u2014 " << kopfFeldBeschreibung("Pruefsumme", lang) << '\n';
  io.out << cliText(seitenSkripteErlaubt(kopf) ? CliText::InspectScriptsOn : CliText::InspectScriptsOff, lang)
         << '\n';
  try {
    reader->VerzeichnisLesen();
  } catch (const Failure&) {
    io.out.flush();
    return report(container, std::current_exception(), io);
  }
  io.out << cliText(CliText::InspectMembers, lang) << '\n';
  const auto& table = reader->verzeichnis();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const bool end = i + 1 == table.size();
    io.out << "  " << std::right << std::setw(5);
    if (end) {
      io.out << "-";
    } else {
      io.out << (i + 1);
    }
    io.out << std::setw(12) << table[i].offset << std::setw(11);
    if (end) {
      io.out << "-";
    } else {
      io.out << (table[i + 1].offset - table[i].offset);
    }
    io.out << "  " << lesbar(table[i].checksum) << "  " << lesbar(table[i].name) << '\n';
  }
  return kExitOk;
}

int verifyCommand(const std::string& container, CliStreams& io) {
  const auto reader = open(container, true, io);
  if (!reader) return kExitFailed;
  std::size_t problems = 0;
  // Bytes after the member table are no problem: no reader looks at them (see nachspannBytes),
  // so the viewer and the server show such a container, and verify says so too.
  if (reader->nachspannBytes() > 0) {
    io.out << cliText(CliText::TrailingBytes, io.sprachIndex,
                      {std::to_string(reader->nachspannBytes()), std::to_string(reader->verzeichnisEnde())})
           << '\n';
  }
  // Everything the viewer's opening reads must be readable.
  if (const auto f = kopfFeldFehler(reader->kopf(), reader->mitgliederAnzahl())) {
    ++problems;
    io.out << cliText(CliText::HeaderFieldUnreadable, io.sprachIndex, {f->feld, lesbar(f->wert)})
           << '\n';
  }
  ArchivFolge folge(*reader);
  for (std::size_t n = 1; n <= reader->mitgliederAnzahl(); ++n) {
    try {
      if (const auto archiv = folge.archiv(n)) {
        if (!einfachPruefen(*archiv, true)) MitgliedStrom(*archiv).bisZumEnde();
        continue;
      }
      reader->archivPruefen(n);
      reader->strom(n).bisZumEnde();
    } catch (const Failure& e) {
      ++problems;
      io.out << cliText(CliText::MemberDamaged, io.sprachIndex, {std::to_string(n), reason(e)})
             << '\n';
    }
  }
  if (problems > 0) {
    io.out << cliText(CliText::VerifyUnsound, io.sprachIndex, {std::to_string(problems)}) << '\n';
    return kExitFailed;
  }
  io.out << cliText(CliText::VerifySound, io.sprachIndex,
                    {std::to_string(reader->mitgliederAnzahl())})
         << '\n';
  return kExitOk;
}

int extractCommand(const std::string& container, std::size_t member,
                   const std::optional<std::string>& output, std::ostream& binaryOut,
                   CliStreams& io) {
  const int lang = io.sprachIndex;
  const auto reader = open(container, true, io);
  if (!reader) return kExitFailed;
  if (member > reader->mitgliederAnzahl()) {
    io.err << cliText(CliText::NoSuchMember, lang,
                      {std::to_string(member), std::to_string(reader->mitgliederAnzahl())})
           << '\n';
    return kExitFailed;
  }
  std::optional<MitgliedStrom> strom;
  try {
    reader->archivPruefen(member);
    strom.emplace(reader->strom(member));
  } catch (const Failure&) {
    return report(container, std::current_exception(), io);
  }

  if (output && *output == "-") {
    try {
      streamCopy(*strom, [&](std::string_view block) {
        errno = 0;
        binaryOut.write(block.data(), static_cast<std::streamsize>(block.size()));
        // Stop at the first failed write: a full disk or a closed pipe takes nothing more.
        if (!binaryOut) throw IoFailure(errno != 0 ? errno : EIO, "standard output");
      });
      errno = 0;
      binaryOut.flush();
      if (!binaryOut) throw IoFailure(errno != 0 ? errno : EIO, "standard output");
    } catch (const IoFailure& e) {
      io.err << cliText(CliText::StdoutWriteFailed, lang, {std::strerror(e.errorCode())}) << '\n';
      return kExitFailed;
    } catch (const Failure&) {
      binaryOut.flush();
      return report(container, std::current_exception(), io);
    }
    binaryOut.flush();
    return kExitOk;
  }

  fs::path target;
  if (output) {
    target = *output;
  } else {
    const std::string name = kleinAscii(std::string(getrimmt(reader->verzeichnis()[member - 1].name)));
    if (name.empty()) {
      io.err << cliText(CliText::ExtractNoName, lang, {std::to_string(member)}) << '\n';
      return kExitFailed;
    }
    if (!isPlainFileName(name)) {
      io.err << cliText(CliText::ExtractUnsafeName, lang, {std::to_string(member), lesbar(name)})
             << '\n';
      return kExitFailed;
    }
    target = name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
      io.err << cliText(CliText::ExtractExists, lang, {lesbar(target.string())}) << '\n';
      return kExitFailed;
    }
  }

  std::error_code ec;
  if (fs::exists(target, ec) && fs::equivalent(target, container, ec)) {
    io.err << cliText(CliText::ExtractIsContainer, lang, {lesbar(target.string())}) << '\n';
    return kExitFailed;
  }
  std::uint64_t size = 0;
  try {
    // Whole or not at all, as the builder writes its outputs.
    // A device or pipe named as the target is written into, never replaced.
    GanzeDatei file(target, 0666, FremdesZiel::Hineinschreiben);
    try {
      size = streamCopy(*strom, [&](std::string_view block) { file.schreiben(block); });
    } catch (const IoFailure&) {
      throw;
    } catch (const Failure&) {
      return report(container, std::current_exception(), io);
    }
    file.festschreiben(true);
  } catch (const IoFailure& e) {
    io.err << cliText(CliText::ExtractWriteFailed, lang, {lesbar(target.string()), reason(e)}) << '\n';
    return kExitFailed;
  }
  io.out << cliText(CliText::Extracted, lang,
                    {std::to_string(member), lesbar(target.string()), std::to_string(size)})
         << '\n';
  return kExitOk;
}

}  // namespace pagora
