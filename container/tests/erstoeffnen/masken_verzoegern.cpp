// Preloaded into a process, widens libzip's window between filling its two capability masks:
// the first time the write mask is built, that takes a fifth of a second.
#include <zip.h>

#include <atomic>
#include <cstdarg>
#include <thread>

extern "C" ZIP_EXTERN zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t erstes, ...) {
  static std::atomic<bool> verzoegert{false};
  constexpr int kSchreibMaske[] = {ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                   ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE};
  zip_int64_t maske = 0;
  bool schreibMaske = true;
  int i = 0;
  va_list args;
  // The signature is libzip's; its enum is passed as an int, as the caller's promotion gives it.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
  va_start(args, erstes);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  for (int cmd = erstes; cmd >= 0; cmd = va_arg(args, int), ++i) {
    if (cmd < 64) maske |= zip_int64_t{1} << cmd;
    if (i >= 6 || cmd != kSchreibMaske[i]) schreibMaske = false;
  }
  va_end(args);
  if (schreibMaske && i == 6 && !verzoegert.exchange(true)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return maske;
}
