// Writing a file whole or not at all: a temporary file beside the target, renamed when complete.
#pragma once

#include <filesystem>
#include <string_view>

namespace pagora {

// Writes `bytes` to `target`: first into a new temporary file in the target's folder, which
// takes the target's name (replacing an existing file) only after every byte is written and
// flushed. The new file gets mode 0666 less the process's umask. On failure the temporary file
// is removed and an existing target stays as it was. Throws IoFailure with errno.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace pagora
