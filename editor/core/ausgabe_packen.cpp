// Packing one member for the output builder.
#include "ausgabe_packen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <exception>
#include <memory>

#include "codec.h"
#include "ganze_datei.h"
#include "failure.h"
#include "member_zip.h"
#include "sammler.h"

namespace pagora {
namespace {

// The fixed time stamp of every member entry: 1 January 1980, 00:00 (as mitgliedPacken writes).
constexpr zip_uint16_t kDosDatum = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosZeit = 0;

// Closes a file descriptor on every path out.
struct Deskriptor {
  // Starts at -1 so the destructor closes nothing when open failed; this holder owns the
  // descriptor, so callers pass `in.fd` on and never close it themselves.
  int fd = -1;
  ~Deskriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// State of the read source that feeds libzip from a file in blocks.
struct Quelle {
  int fd;
  std::uint64_t groesse;
  std::uint64_t gelesen = 0;
  // Held by address and checked for emptiness before each call, so an empty function means no
  // cancel check at all.
  const std::function<bool()>* abgebrochen;
  // The error that libzip fetches through ZIP_SOURCE_ERROR; mitgliedPackenStrom initialises it
  // before use and finalises it on every exit.
  zip_error_t fehler;
  int lesefehler = 0;       // errno of a failed read
  // These flags exist because libzip only sees a generic read error; zipFehlerWerfen reads them
  // after zip_close to pick the exception to throw.
  bool abbruch = false;
  bool falscheGroesse = false;
};

// libzip drives this callback: OPEN rewinds, READ hands out at most `groesse` bytes in total and
// then checks that the file really ends there, and STAT reports the size.
zip_int64_t quelleRueckruf(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* q = static_cast<Quelle*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      // Rewinding lets libzip open the source more than once and still get the content from its
      // first byte.
      if (::lseek(q->fd, 0, SEEK_SET) < 0) {
        q->lesefehler = errno;
        zip_error_set(&q->fehler, ZIP_ER_READ, errno);
        return -1;
      }
      q->gelesen = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // Checked before every block, so a cancel takes effect between two blocks, never in the
      // middle of one.
      if (*q->abgebrochen && (*q->abgebrochen)()) {
        q->abbruch = true;
        zip_error_set(&q->fehler, ZIP_ER_CANCELLED, 0);
        return -1;
      }
      // With groesse 100000, gelesen 65536 and len 65536, rest is 34464 and so is wunsch; on the
      // next call rest is 0 and the end check below runs.
      const zip_uint64_t rest = q->groesse - q->gelesen;
      const zip_uint64_t wunsch = len < rest ? len : rest;
      if (wunsch == 0) {
        // The file must end where its size said; a longer file has changed under us.
        char probe;
        ssize_t n;
        do {
          n = ::read(q->fd, &probe, 1);
        } while (n < 0 && errno == EINTR);
        // Any answer but end of file, a read error included, is reported as a changed size rather
        // than with an errno.
        if (n != 0) {
          q->falscheGroesse = true;
          zip_error_set(&q->fehler, ZIP_ER_READ, EIO);
          return -1;
        }
        return 0;
      }
      ssize_t n;
      do {
        n = ::read(q->fd, data, static_cast<std::size_t>(wunsch));
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        q->lesefehler = errno;
        zip_error_set(&q->fehler, ZIP_ER_READ, errno);
        return -1;
      }
      // An early end means the file shrank after its size was taken.
      if (n == 0) {
        q->falscheGroesse = true;
        zip_error_set(&q->fehler, ZIP_ER_READ, EIO);
        return -1;
      }
      // Only the bytes actually read are counted, so a short read leaves the remainder for the
      // next call.
      q->gelesen += static_cast<zip_uint64_t>(n);
      return n;
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      // What an in-memory buffer source reports, so both give the same archive.
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = q->groesse;
      st->comp_size = q->groesse;
      st->comp_method = ZIP_CM_STORE;
      st->encryption_method = ZIP_EM_NONE;
      st->mtime = 0;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD |
                  ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      // Hands libzip the error set by whichever step failed.
      return zip_error_to_data(&q->fehler, data, len);
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      // Every command not listed in the SUPPORTS bitmap is refused here.
      zip_error_set(&q->fehler, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The temporary archive file that libzip writes the packed member into: our own descriptor,
// locked for the build's life, rather than a file libzip names and renames by itself.
struct Ziel {
  int fd;
  zip_error_t fehler;
  int schreibfehler = 0;  // errno of a failed write
};

// A writable libzip source over the caller's descriptor: libzip writes the whole archive through
// BEGIN_WRITE, WRITE, SEEK_WRITE/TELL_WRITE and COMMIT_WRITE straight into `z->fd`.
zip_int64_t zielRueckruf(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* z = static_cast<Ziel*>(userdata);
  // Keeps the errno so that mitgliedPackenStrom can report an IoFailure naming the target file
  // instead of a libzip text.
  const auto systemFehler = [z](int err) -> zip_int64_t {
    z->schreibfehler = err;
    zip_error_set(&z->fehler, ZIP_ER_WRITE, err);
    return -1;
  };
  switch (cmd) {
    case ZIP_SOURCE_STAT:
      // No archive there yet: libzip starts a new one without reading anything.
      zip_error_set(&z->fehler, ZIP_ER_READ, ENOENT);
      return -1;
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
      // Begin, rollback and remove all empty the file and move the offset back to 0, so a
      // restarted or abandoned write leaves no earlier bytes ahead of a new archive.
      if (::ftruncate(z->fd, 0) != 0 || ::lseek(z->fd, 0, SEEK_SET) < 0) return systemFehler(errno);
      return 0;
    // Commit needs nothing, because the bytes already sit in the descriptor, which the caller owns
    // and which is not closed here.
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_WRITE: {
      const char* p = static_cast<const char*>(data);
      zip_uint64_t rest = len;
      // write may take fewer bytes than asked; the loop goes on from where it stopped and retries
      // on EINTR, so success always means all `len` bytes.
      while (rest > 0) {
        const ssize_t n = ::write(z->fd, p, static_cast<std::size_t>(rest));
        if (n < 0) {
          if (errno == EINTR) continue;
          return systemFehler(errno);
        }
        p += n;
        rest -= static_cast<zip_uint64_t>(n);
      }
      return static_cast<zip_int64_t>(len);
    }
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_SEEK_WRITE: {
      auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &z->fehler);
      // ZIP_SOURCE_GET_ARGS sets the error itself when `len` does not fit the seek arguments,
      // hence the bare -1.
      if (args == nullptr) return -1;
      if (::lseek(z->fd, static_cast<off_t>(args->offset), args->whence) < 0) return systemFehler(errno);
      return 0;
    }
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_TELL_WRITE: {
      // Reading and writing share this one offset, since both run on the same descriptor.
      const off_t pos = ::lseek(z->fd, 0, SEEK_CUR);
      if (pos < 0) return systemFehler(errno);
      return static_cast<zip_int64_t>(pos);
    }
    case ZIP_SOURCE_READ: {
      ssize_t n;
      do {
        n = ::read(z->fd, data, static_cast<std::size_t>(len));
      } while (n < 0 && errno == EINTR);
      if (n < 0) return systemFehler(errno);
      return n;
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&z->fehler, data, len);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                            ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    default:
      zip_error_set(&z->fehler, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The failure that a libzip error stands for: a cancel, a read or write error with its errno, or
// a packing failure.
[[noreturn]] void zipFehlerWerfen(const Quelle& q, zip_error_t* fehler, const std::string& ziel) {
  if (q.abbruch) throw PackenAbgebrochen{};
  if (q.lesefehler != 0) throw IoFailure::fromErrno(q.lesefehler, "reading the member file");
  if (q.falscheGroesse) throw IoFailure(EIO, "The file changed its size while it was packed");
  if (fehler != nullptr && zip_error_system_type(fehler) == ZIP_ET_SYS && zip_error_code_system(fehler) != 0) {
    throw IoFailure::fromErrno(zip_error_code_system(fehler), ziel);
  }
  throw ZipFailure(fehler != nullptr ? zip_error_strerror(fehler) : "cannot pack the member");
}

}  // namespace

void mitgliedPackenStrom(int fd, std::uint64_t groesseBytes, int zielFd, const std::string& ziel,
                         const std::function<bool()>& abgebrochen) {
  libzipVorbereiten();
  // Starts with nothing read and no error flags; `abgebrochen` is held by address, which is fine
  // because it outlives this call as a parameter.
  Quelle q{fd, groesseBytes, 0, &abgebrochen, {}, 0, false, false};
  zip_error_init(&q.fehler);
  Ziel z{zielFd, {}, 0};
  zip_error_init(&z.fehler);
  // Finalises both error records on every way out, thrown or not.
  struct FehlerFrei {
    Quelle& q;
    Ziel& z;
    ~FehlerFrei() {
      zip_error_fini(&q.fehler);
      zip_error_fini(&z.fehler);
    }
  } frei{q, z};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* zielQuelle = zip_source_function_create(zielRueckruf, &z, &error);
  if (zielQuelle == nullptr) {
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ZipFailure(text);
  }
  // Because STAT answers ENOENT, ZIP_CREATE | ZIP_TRUNCATE starts an empty archive without reading
  // anything from the target.
  zip_t* za = zip_open_from_source(zielQuelle, ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (za == nullptr) {
    // After a failed open the target source is still ours to free; a write errno recorded by the
    // callback wins over libzip's text.
    zip_source_free(zielQuelle);
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (z.schreibfehler != 0) throw IoFailure::fromErrno(z.schreibfehler, ziel);
    throw ZipFailure(text);
  }
  zip_error_fini(&error);
  zip_source_t* quelle = zip_source_function(za, quelleRueckruf, &q);
  if (quelle == nullptr) {
    const std::string text = zip_strerror(za);
    zip_discard(za);
    throw ZipFailure(text);
  }
  const zip_int64_t index = zip_file_add(za, kEintragName.data(), quelle, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // A failed zip_file_add leaves the source with the caller, so it is freed before the archive
    // is discarded.
    zip_source_free(quelle);
    const std::string text = zip_strerror(za);
    zip_discard(za);
    throw ZipFailure(text);
  }
  const auto idx = static_cast<zip_uint64_t>(index);
  // Deflate at kPackStufe and the fixed DOS stamp give the entry the same framing as
  // mitgliedPacken and keep the file's own time out of the archive.
  if (zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, kPackStufe) != 0 ||
      zip_file_set_dostime(za, idx, kDosZeit, kDosDatum, 0) != 0) {
    const std::string text = zip_strerror(za);
    zip_discard(za);
    throw ZipFailure(text);
  }
  // zip_close does the real work: it reads the member through quelleRueckruf, deflates it and
  // writes through zielRueckruf, so cancels, read errors and write errors all surface here.
  if (zip_close(za) != 0) {
    zip_error_t* fehler = zip_get_error(za);
    try {
      // A write error names the target file, unless the build was cancelled; then zipFehlerWerfen
      // reports the cancel instead.
      if (z.schreibfehler != 0 && !q.abbruch) throw IoFailure::fromErrno(z.schreibfehler, ziel);
      zipFehlerWerfen(q, fehler, ziel);
    } catch (...) {
      // A failed close leaves `za` allocated; discarding it in the catch still lets the original
      // exception leave.
      zip_discard(za);
      throw;
    }
  }
}

// Packs in memory; any failure becomes an OrtsFehler at kMitgliedPacken, and the checksum is taken
// over the packed bytes only after success.
GepacktesMitglied seitePacken(std::string text) {
  GepacktesMitglied m;
  try {
    m.archiv = mitgliedPacken(text);
  } catch (...) {
    throw OrtsFehler{EditorLocation::kMitgliedPacken, std::current_exception()};
  }
  m.pruefsumme = PruefsummeHexEinzeln(m.archiv);
  return m;
}

GepacktesMitglied dateiPacken(const std::string& pfad, std::uint64_t schwelleBytes,
                              const std::string& tempOrdner, const std::function<bool()>& abgebrochen) {
  constexpr int kOrt = EditorLocation::kDateiAnhaengen;
  Deskriptor in;
  // Never blocks: a pipe or device that took a file's place opens at once and is refused below.
  in.fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in.fd < 0) throw OrtsFehler{kOrt, std::make_exception_ptr(IoFailure::beimLesen(errno, pfad))};
  struct stat st;
  if (::fstat(in.fd, &st) != 0) {
    throw OrtsFehler{kOrt, std::make_exception_ptr(IoFailure::beimLesen(errno, pfad))};
  }
  // Anything but a regular file is refused: a folder as EISDIR, and pipes, devices or sockets as
  // EINVAL.
  if (!S_ISREG(st.st_mode)) {
    throw OrtsFehler{kOrt, std::make_exception_ptr(
                               IoFailure::beimLesen(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, pfad))};
  }
  // The size from fstat chooses the path: with a threshold of 8 MiB, a 10 MiB file is streamed
  // into a temporary archive and a 2 MiB file is read into memory.
  const auto groesse = static_cast<std::uint64_t>(st.st_size);
  GepacktesMitglied m;
  if (groesse > schwelleBytes) {
    std::shared_ptr<TempDatei> temp;
    try {
      // If anything below throws, `temp` is the only holder, so leaving the block releases it and
      // removes the temporary file with it.
      temp = std::make_shared<TempDatei>(tempOrdner, "m-");
      mitgliedPackenStrom(in.fd, groesse, temp->fd(), temp->pfad(), abgebrochen);
    } catch (const PackenAbgebrochen&) {
      throw;
    } catch (const IoFailure&) {
      throw OrtsFehler{kOrt, std::current_exception()};
    } catch (...) {
      throw OrtsFehler{EditorLocation::kMitgliedPacken, std::current_exception()};
    }
    m.archivDatei = std::move(temp);
    return m;
  }
  std::string inhalt;
  try {
    // A huge size can make resize throw; that is reported at the file's location too.
    inhalt.resize(static_cast<std::size_t>(groesse));
  } catch (...) {
    throw OrtsFehler{kOrt, std::current_exception()};
  }
  std::size_t gefuellt = 0;
  for (;;) {
    // Once the buffer is full it grows by one more block, so a file that grew is noticed; reading
    // on until read returns 0 lets a shrunken file just give fewer bytes. For a 1000-byte file,
    // the first read fills 1000, the buffer grows to 66001, and the next read returns 0.
    if (gefuellt == inhalt.size()) inhalt.resize(inhalt.size() + 65001);
    const ssize_t n = ::read(in.fd, inhalt.data() + gefuellt, inhalt.size() - gefuellt);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw OrtsFehler{kOrt, std::make_exception_ptr(IoFailure::beimLesen(errno, pfad))};
    }
    if (n == 0) break;
    gefuellt += static_cast<std::size_t>(n);
    // Growth is accepted as long as the total stays within the in-memory threshold; past it, the
    // read fails with EIO.
    if (gefuellt > schwelleBytes) {
      throw OrtsFehler{kOrt, std::make_exception_ptr(
                                 IoFailure(EIO, "The file grew while it was read: " + pfad))};
    }
  }
  // Trims the buffer to the bytes actually read.
  inhalt.resize(gefuellt);
  return seitePacken(std::move(inhalt));
}

}  // namespace pagora
