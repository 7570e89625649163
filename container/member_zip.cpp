// Single-entry zip archives in memory: libdeflate compresses and inflates, libzip frames.
#include "member_zip.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "failure.h"

namespace pagora {
namespace {

// DOS date of 1 January 1980 (year 0, month 1, day 1) and time 00:00.
constexpr zip_uint16_t kDosDatum = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosZeit = 0;
// Deflate never expands data by more than this factor, so a larger declared size is a lie.
constexpr zip_uint64_t kMaxInflateRatio = 1032;

std::string zipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

struct SourceCloser {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
struct ArchiveDiscarder {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One compressor and one decompressor per thread, kept for the thread's life: allocating their
// tables for every member would cost more than small pages take to pack.
libdeflate_compressor& kompressor() {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c(
      libdeflate_alloc_compressor(kPackStufe));
  if (!c) throw ZipFailure("cannot start compressing");
  return *c;
}

libdeflate_decompressor& dekompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
  if (!d) throw ZipFailure("cannot start inflating");
  return *d;
}

// Data that is already deflated, handed to libzip together with its sizes and CRC-32, so that
// libzip writes the zip framing around it and copies the data unchanged.
struct Vorgepackt {
  std::string_view daten;
  zip_uint64_t groesse;
  zip_uint32_t crc;
  zip_uint16_t methode;
  zip_uint64_t gelesen = 0;
  zip_error_t fehler;
};

zip_int64_t vorgepacktRueckruf(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* q = static_cast<Vorgepackt*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      q->gelesen = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const zip_uint64_t n = std::min<zip_uint64_t>(len, q->daten.size() - q->gelesen);
      std::memcpy(data, q->daten.data() + q->gelesen, static_cast<std::size_t>(n));
      q->gelesen += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = q->groesse;
      st->comp_size = q->daten.size();
      st->comp_method = q->methode;
      st->crc = q->crc;
      st->encryption_method = ZIP_EM_NONE;
      st->mtime = 0;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                  ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&q->fehler, data, len);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&q->fehler, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

std::uint32_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}
std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// Inflates `packed` into exactly `groesse` bytes; ZipFailure unless the data is one complete
// deflate stream of that size.
std::string inflateGenau(std::string_view packed, std::size_t groesse) {
  std::string out(groesse, '\0');
  std::size_t gelesen = 0;
  std::size_t geschrieben = 0;
  // The output buffer is exactly the declared size: data that runs past it fails as
  // "insufficient space", data that ends early shows in `geschrieben`.
  const libdeflate_result rc = libdeflate_deflate_decompress_ex(
      &dekompressor(), packed.data(), packed.size(), out.data(), out.size(), &gelesen, &geschrieben);
  if (rc != LIBDEFLATE_SUCCESS || geschrieben != groesse) throw ZipFailure("the archive's entry is damaged");
  return out;
}

// The entry of an archive of the one shape the builder has always written (and libzip writes):
// a local header, the data, one central header, the end record without comment; no
// encryption, no zip64.
struct EinfacherEintrag {
  std::string_view daten;  // the stored (packed) bytes
  std::size_t groesse = 0;
  std::uint32_t methode = 0;
  std::uint32_t crc = 0;
};

// Read straight from the bytes, because opening an archive through libzip costs more than
// inflating a whole page. Nothing for any other shape; the general path then reads it (or
// reports what is wrong). Every offset is checked against the archive's size before it is used.
std::optional<EinfacherEintrag> einfacherEintrag(std::string_view a) {
  constexpr std::size_t kEnde = 22;
  constexpr std::size_t kZentral = 46;
  constexpr std::size_t kLokal = 30;
  const std::size_t n = a.size();
  if (n < kLokal + kZentral + kEnde) return std::nullopt;
  const std::size_t e = n - kEnde;
  if (le32(a, e) != 0x06054b50u || le16(a, e + 4) != 0 || le16(a, e + 6) != 0 || le16(a, e + 8) != 1 ||
      le16(a, e + 10) != 1 || le16(a, e + 20) != 0) {
    return std::nullopt;
  }
  const std::size_t zGroesse = le32(a, e + 12);
  const std::size_t z = le32(a, e + 16);
  if (z > e || zGroesse != e - z || zGroesse < kZentral || le32(a, z) != 0x02014b50u) return std::nullopt;
  const std::uint32_t flags = le16(a, z + 8);
  const std::uint32_t methode = le16(a, z + 10);
  const std::size_t packGroesse = le32(a, z + 20);
  const std::size_t groesse = le32(a, z + 24);
  const std::size_t nameLaenge = le16(a, z + 28);
  if ((flags & 0x1) != 0 || (methode != 0 && methode != 8) || packGroesse == 0xFFFFFFFFu ||
      groesse == 0xFFFFFFFFu || kZentral + nameLaenge + le16(a, z + 30) + le16(a, z + 32) != zGroesse ||
      a.substr(z + kZentral, nameLaenge) != kEintragName) {
    return std::nullopt;
  }
  const std::size_t l = le32(a, z + 42);
  if (l > z || z - l < kLokal || le32(a, l) != 0x04034b50u) return std::nullopt;
  const std::size_t daten = l + kLokal + le16(a, l + 26) + le16(a, l + 28);
  if (daten > z || packGroesse > z - daten || le16(a, l + 8) != methode) return std::nullopt;
  if (methode == 0 && groesse != packGroesse) return std::nullopt;
  if (methode == 8 && groesse > packGroesse * kMaxInflateRatio + 64) return std::nullopt;
  return EinfacherEintrag{a.substr(daten, packGroesse), groesse, methode, le32(a, z + 16)};
}

bool einfachEntpacken(std::string_view a, std::string& out) {
  const std::optional<EinfacherEintrag> e = einfacherEintrag(a);
  if (!e) return false;
  if (e->methode == 0) {
    out.assign(e->daten);
  } else {
    out = inflateGenau(e->daten, e->groesse);
  }
  return true;
}

std::string rahmenLibzip(std::string_view packed, std::uint64_t groesse, std::uint32_t crc) {
  Vorgepackt q{packed, groesse, static_cast<zip_uint32_t>(crc), ZIP_CM_DEFLATE, 0, {}};
  zip_error_init(&q.fehler);

  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceCloser> target(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!target) throw ZipFailure(zipErrorText(&error));
  // The archive takes a reference; keep ours to read the result after zip_close.
  zip_source_keep(target.get());
  zip_t* za = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
  if (za == nullptr) {
    zip_source_free(target.get());  // drop the reference the archive did not take
    throw ZipFailure(zipErrorText(&error));
  }
  std::unique_ptr<zip_t, ArchiveDiscarder> archive(za);

  zip_source_t* data = zip_source_function(za, vorgepacktRueckruf, &q);
  if (data == nullptr) throw ZipFailure(zip_strerror(za));
  const zip_int64_t index = zip_file_add(za, kEintragName.data(), data, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(data);
    throw ZipFailure(zip_strerror(za));
  }
  const auto idx = static_cast<zip_uint64_t>(index);
  if (zip_file_set_dostime(za, idx, kDosZeit, kDosDatum, 0) != 0) throw ZipFailure(zip_strerror(za));
  if (zip_close(za) != 0) throw ZipFailure(zip_strerror(za));
  archive.release();
  zip_error_fini(&q.fehler);

  zip_stat_t st;
  if (zip_source_stat(target.get(), &st) != 0 || zip_source_open(target.get()) != 0) {
    throw ZipFailure(zip_error_strerror(zip_source_error(target.get())));
  }
  std::string out(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t got = zip_source_read(target.get(), out.data(), out.size());
  zip_source_close(target.get());
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
    throw ZipFailure("cannot read the packed archive");
  }
  return out;
}

void le16Anhaengen(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFFu));
  out.push_back(static_cast<char>((v >> 8) & 0xFFu));
}

void le32Anhaengen(std::string& out, std::uint32_t v) {
  le16Anhaengen(out, v & 0xFFFFu);
  le16Anhaengen(out, v >> 16);
}

// The archive around the deflated `packed`, byte for byte as libzip frames it (local header,
// data, central directory, end record; no extra fields, made by version 6.3 on Unix, mode 0666),
// without its archive object, time-zone conversion of the time stamp and allocations per member,
// which cost small pages more than deflating them. Sizes below 4 GB only (no zip64).
std::string rahmen(std::string_view packed, std::uint64_t groesse, std::uint32_t crc) {
  constexpr std::uint32_t kVersionNoetig = 20;             // deflate
  constexpr std::uint32_t kVersionVon = (3u << 8) | 63u;   // Unix, 6.3
  constexpr std::uint32_t kAttribute = 0100666u << 16;     // a regular file, rw-rw-rw-
  const auto packGroesse = static_cast<std::uint32_t>(packed.size());
  const auto name = kEintragName;
  const auto nameLaenge = static_cast<std::uint32_t>(name.size());
  std::string out;
  out.reserve(30 + 46 + 22 + 2 * name.size() + packed.size());
  const auto kopf = [&](std::uint32_t marke, bool zentral) {
    le32Anhaengen(out, marke);
    if (zentral) le16Anhaengen(out, kVersionVon);
    le16Anhaengen(out, kVersionNoetig);
    le16Anhaengen(out, 0);  // flags
    le16Anhaengen(out, 8);  // deflate
    le16Anhaengen(out, kDosZeit);
    le16Anhaengen(out, kDosDatum);
    le32Anhaengen(out, crc);
    le32Anhaengen(out, packGroesse);
    le32Anhaengen(out, static_cast<std::uint32_t>(groesse));
    le16Anhaengen(out, nameLaenge);
    le16Anhaengen(out, 0);  // extra field
  };
  kopf(0x04034b50u, false);
  out.append(name);
  out.append(packed);
  const auto zentralAnfang = static_cast<std::uint32_t>(out.size());
  kopf(0x02014b50u, true);
  le16Anhaengen(out, 0);  // comment
  le16Anhaengen(out, 0);  // disk
  le16Anhaengen(out, 0);  // internal attributes
  le32Anhaengen(out, kAttribute);
  le32Anhaengen(out, 0);  // offset of the local header
  out.append(name);
  const auto zentralGroesse = static_cast<std::uint32_t>(out.size()) - zentralAnfang;
  le32Anhaengen(out, 0x06054b50u);
  le16Anhaengen(out, 0);
  le16Anhaengen(out, 0);
  le16Anhaengen(out, 1);
  le16Anhaengen(out, 1);
  le32Anhaengen(out, zentralGroesse);
  le32Anhaengen(out, zentralAnfang);
  le16Anhaengen(out, 0);
  return out;
}

std::string packen(std::string_view content, bool nurLibzip) {
  libzipVorbereiten();
  // Deflate the whole content at once: libdeflate is far faster than zlib at the same level and
  // its output differs only slightly in size.
  libdeflate_compressor& c = kompressor();
  // Not zero-filled: libdeflate writes what it returns, and nothing past it is read. Up to a few
  // megabytes the thread's buffer is used again: a fresh one costs its page faults each time.
  constexpr std::size_t kWiederBytes = 4 << 20;
  thread_local std::unique_ptr<char[]> wieder;
  thread_local std::size_t wiederGroesse = 0;
  const std::size_t grenze = libdeflate_deflate_compress_bound(&c, content.size());
  std::unique_ptr<char[]> eigen;
  char* puffer = nullptr;
  if (grenze <= kWiederBytes) {
    if (wiederGroesse < grenze) {
      wieder.reset(new char[kWiederBytes]);
      wiederGroesse = kWiederBytes;
    }
    puffer = wieder.get();
  } else {
    eigen.reset(new char[grenze]);
    puffer = eigen.get();
  }
  std::size_t n = libdeflate_deflate_compress(&c, content.data(), content.size(), puffer, grenze);
  if (n == 0) throw ZipFailure("cannot compress the member");
  // libdeflate ends empty input with a stored block; the shortest empty stream (a fixed-code
  // block holding only its end) is two bytes, and it is what members have always held.
  if (content.empty()) {
    std::memcpy(puffer, "\x03\x00", 2);
    n = 2;
  }
  const std::string_view packed(puffer, n);
  const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, content.data(), content.size()));
  if (!nurLibzip && content.size() < 0xFFFFFFFFu && n < 0xFFFFFFFFu) return rahmen(packed, content.size(), crc);
  return rahmenLibzip(packed, content.size(), crc);
}

}  // namespace

void libzipVorbereiten() {
  static std::once_flag einmal;
  std::call_once(einmal, [] {
    // A writable empty buffer opened for writing makes libzip fill both masks.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* quelle = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (quelle != nullptr) {
      zip_t* za = zip_open_from_source(quelle, ZIP_TRUNCATE, &error);
      if (za != nullptr) {
        zip_discard(za);
      } else {
        zip_source_free(quelle);
      }
    }
    zip_error_fini(&error);
  });
}

std::string mitgliedPacken(std::string_view content) { return packen(content, false); }

std::string mitgliedPackenLibzip(std::string_view content) { return packen(content, true); }

std::string Entpacken(std::string_view archiveBytes) {
  std::string schnell;
  if (einfachEntpacken(archiveBytes, schnell)) return schnell;
  libzipVorbereiten();

  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceCloser> source(
      zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error));
  if (!source) throw ZipFailure(zipErrorText(&error));
  zip_t* za = zip_open_from_source(source.get(), ZIP_RDONLY, &error);
  if (za == nullptr) throw ZipFailure(zipErrorText(&error));
  // The archive now owns the source.
  source.release();
  std::unique_ptr<zip_t, ArchiveDiscarder> archive(za);

  const zip_int64_t index = zip_name_locate(za, kEintragName.data(), ZIP_FL_ENC_RAW);
  // The builder never writes such an archive: it can only come from a damaged container.
  if (index < 0) throw DefectFailure("the archive has no entry " + std::string(kEintragName));
  const auto idx = static_cast<zip_uint64_t>(index);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, idx, 0, &st) != 0) throw ZipFailure(zip_strerror(za));
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
  if ((st.valid & needed) != needed) throw ZipFailure("the archive's entry has no sizes");
  if (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE) {
    throw ZipFailure("the archive's entry uses an unknown compression method");
  }
  // A declared size beyond what the archive's own bytes can inflate to is a lie: refuse it
  // before allocating anything.
  if (st.comp_size > archiveBytes.size() || st.size > archiveBytes.size() * kMaxInflateRatio + 64 ||
      (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size)) {
    throw ZipFailure("the archive's entry is larger than its data allows");
  }
  if (st.size > std::numeric_limits<std::uint32_t>::max() ||
      st.comp_size > std::numeric_limits<std::uint32_t>::max()) {
    throw ZipFailure("the archive's entry is too large to unpack in memory");
  }

  // libzip frames the entry; libdeflate inflates straight into the result. The member's Adler-32
  // over the whole archive has already vouched for these bytes, so the entry's CRC is not summed
  // again.
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, idx, ZIP_FL_COMPRESSED));
  if (!file) throw ZipFailure(zip_strerror(za));
  std::string packed(static_cast<std::size_t>(st.comp_size), '\0');
  const zip_int64_t got = zip_fread(file.get(), packed.data(), packed.size());
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.comp_size) {
    throw ZipFailure("the archive's entry is cut short");
  }
  if (st.comp_method == ZIP_CM_STORE) return packed;

  return inflateGenau(packed, static_cast<std::size_t>(st.size));
}

}  // namespace pagora

namespace pagora {

namespace {

// Entries up to this size are inflated whole by einfachPruefen.
constexpr std::size_t kDirektPruefenBytes = 1 << 20;

}  // namespace

std::optional<std::uint64_t> einfachPruefen(std::string_view archiv, bool ganz) {
  const std::optional<EinfacherEintrag> e = einfacherEintrag(archiv);
  // A large entry is checked by the stream, block by block, in bounded memory.
  if (!e || (ganz && e->groesse > kDirektPruefenBytes)) return std::nullopt;
  if (ganz) {
    // One buffer per thread: checking a million small members allocates nothing each time.
    thread_local std::string puffer;
    std::string_view inhalt = e->daten;
    if (e->methode == 8) {
      if (puffer.size() < e->groesse) puffer.resize(e->groesse);
      std::size_t geschrieben = 0;
      const libdeflate_result rc = libdeflate_deflate_decompress(
          &dekompressor(), e->daten.data(), e->daten.size(), puffer.data(), e->groesse, &geschrieben);
      // The same reports as the stream's check gives.
      if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) throw ZipFailure("the archive's entry is larger than it declares");
      if (rc != LIBDEFLATE_SUCCESS) throw ZipFailure("the archive's entry is damaged");
      if (geschrieben != e->groesse) throw ZipFailure("the archive's entry is shorter than it declares");
      inhalt = std::string_view(puffer.data(), e->groesse);
    }
    if (libdeflate_crc32(0, inhalt.data(), inhalt.size()) != e->crc) {
      throw ZipFailure("the archive's entry fails its CRC-32");
    }
  }
  return e->groesse;
}

}  // namespace pagora
