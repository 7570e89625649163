// Single-entry zip archives through libzip, in memory.
#include "member_zip.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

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

// A raw-deflate inflate state that lives as long as its thread.
struct Inflater {
  z_stream zs{};
  bool bereit = inflateInit2(&zs, -MAX_WBITS) == Z_OK;
  Inflater() = default;
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (bereit) inflateEnd(&zs);
  }
};

}  // namespace

std::string mitgliedPacken(std::string_view content) {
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

  zip_source_t* data = zip_source_buffer(za, content.data(), content.size(), 0);
  if (data == nullptr) throw ZipFailure(zip_strerror(za));
  const zip_int64_t index = zip_file_add(za, kEintragName.data(), data, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(data);
    throw ZipFailure(zip_strerror(za));
  }
  const auto idx = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, kPackStufe) != 0 ||
      zip_file_set_dostime(za, idx, kDosZeit, kDosDatum, 0) != 0) {
    throw ZipFailure(zip_strerror(za));
  }
  if (zip_close(za) != 0) throw ZipFailure(zip_strerror(za));
  archive.release();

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

std::string Entpacken(std::string_view archiveBytes) {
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
  if (st.size > std::numeric_limits<uInt>::max() || st.comp_size > std::numeric_limits<uInt>::max()) {
    throw ZipFailure("the archive's entry is too large to unpack in memory");
  }

  // libzip frames the entry; zlib inflates straight into the result. The member's Adler-32 over
  // the whole archive has already vouched for these bytes, so the entry's CRC is not summed again.
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, idx, ZIP_FL_COMPRESSED));
  if (!file) throw ZipFailure(zip_strerror(za));
  std::string packed(static_cast<std::size_t>(st.comp_size), '\0');
  const zip_int64_t got = zip_fread(file.get(), packed.data(), packed.size());
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.comp_size) {
    throw ZipFailure("the archive's entry is cut short");
  }
  if (st.comp_method == ZIP_CM_STORE) return packed;

  std::string out(static_cast<std::size_t>(st.size), '\0');
  // One inflate state per thread, reset for each member: a fresh one would allocate its window
  // every time, a cost that weighs on small pages.
  thread_local Inflater inflater;
  if (!inflater.bereit || inflateReset(&inflater.zs) != Z_OK) throw ZipFailure("cannot start inflating");
  z_stream& zs = inflater.zs;
  zs.next_in = reinterpret_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(packed.size());
  // One spare byte catches data that runs past the declared size.
  char spare = 0;
  zs.next_out = out.empty() ? reinterpret_cast<Bytef*>(&spare) : reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = out.empty() ? 1u : static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  if (rc == Z_BUF_ERROR && zs.avail_out == 0 && !out.empty()) {
    zs.next_out = reinterpret_cast<Bytef*>(&spare);
    zs.avail_out = 1;
    rc = inflate(&zs, Z_FINISH);
  }
  const bool exact = rc == Z_STREAM_END && zs.total_out == st.size;
  if (!exact) throw ZipFailure("the archive's entry is damaged");
  return out;
}

}  // namespace pagora
