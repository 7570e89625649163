// The build's progress on a terminal: one line, rewritten in place, like the build window.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace pagora {

class ProgressLine {
 public:
  // Writes to `terminal`, which is `columns` characters wide, in `sprachIndex`.
  ProgressLine(std::ostream& terminal, int sprachIndex, std::size_t columns);

  // Shows "Current file: <file in lower case>  Size of output file: <n> KB", cut to the
  // terminal's width (the file's start gives way first). Updates come at most every 50 ms, so
  // a site of many small files does not flood the terminal.
  void update(const std::string& file, std::uint64_t sizeBytes);

  // Replaces the line by "FINISHED !!!  Size of output file: <n> KB" and ends it.
  void finish(std::uint64_t sizeBytes);

  // Removes the line (before a failure is reported).
  void clear();

  // The line update() would show, without the terminal's control characters.
  std::string lineFor(const std::string& file, std::uint64_t sizeBytes) const;

 private:
  void show(const std::string& line);

  std::ostream& m_terminal;
  int m_sprachIndex;
  std::size_t m_columns;
  bool m_shown = false;
  std::chrono::steady_clock::time_point m_last{};
};

// Width of the terminal on file descriptor `fd`, or 80 when it does not say.
std::size_t terminalColumns(int fd);

}  // namespace pagora
