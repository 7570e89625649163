// Single-entry zip archives through libzip, in memory.
#include "member_zip.h"

#include <zip.h>

#include <algorithm>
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

  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, idx, 0));
  if (!file) throw ZipFailure(zip_strerror(za));

  // Trust the declared size only as far as the archive's own bytes can inflate.
  const zip_uint64_t bound = static_cast<zip_uint64_t>(archiveBytes.size()) * kMaxInflateRatio + 64;
  const zip_uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  std::string out(static_cast<std::size_t>(std::min(declared, bound)), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled < out.size()) {
      const zip_int64_t got = zip_fread(file.get(), out.data() + filled, out.size() - filled);
      if (got < 0) throw ZipFailure(zip_file_strerror(file.get()));
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
      continue;
    }
    // The declared size is used up; a true archive has nothing more to give.
    char probe[4096];
    const zip_int64_t got = zip_fread(file.get(), probe, sizeof probe);
    if (got < 0) throw ZipFailure(zip_file_strerror(file.get()));
    if (got == 0) break;
    const auto more = static_cast<std::size_t>(got);
    if (filled + more > bound) throw ZipFailure("the archive's entry is larger than its data allows");
    out.resize(std::min<std::size_t>(std::max(out.size() * 2, filled + more), bound));
    std::copy_n(probe, more, out.data() + filled);
    filled += more;
  }
  out.resize(filled);
  return out;
}

}  // namespace pagora
