// The build's progress on a terminal: one line, rewritten in place, like the build window.
#include "progress_line.h"

#include <sys/ioctl.h>

#include "ausgabe.h"
#include "pfade.h"
#include "texte.h"

namespace pagora {

namespace {

constexpr int kTextAktuelleDatei = 27;  // "Current file:"
constexpr int kTextGroesse = 78;        // "Size of output file:"
constexpr auto kUpdateInterval = std::chrono::milliseconds(50);

// Characters, not bytes, of UTF-8 text: the labels are German in German.
std::size_t displayWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

// The last `width` characters of `text`, marked as cut with "...".
std::string tail(const std::string& text, std::size_t width) {
  if (displayWidth(text) <= width) return text;
  if (width <= 3) return std::string(width, '.');
  std::size_t keep = width - 3;
  std::size_t pos = text.size();
  while (pos > 0 && keep > 0) {
    --pos;
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) --keep;
  }
  return "..." + text.substr(pos);
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& terminal, int sprachIndex, std::size_t columns)
    : m_terminal(terminal), m_sprachIndex(sprachIndex), m_columns(columns) {}

std::string ProgressLine::lineFor(const std::string& file, std::uint64_t sizeBytes) const {
  const std::string head = editorText(kTextAktuelleDatei, m_sprachIndex) + " ";
  const std::string size =
      "  " + editorText(kTextGroesse, m_sprachIndex) + " " + groesseText(sizeBytes);
  const std::size_t fixed = displayWidth(head) + displayWidth(size);
  // One column stays free so that the cursor never wraps to a new line.
  const std::size_t room = m_columns > fixed + 1 ? m_columns - fixed - 1 : 0;
  return head + tail(kleinAscii(file), room) + size;
}

void ProgressLine::update(const std::string& file, std::uint64_t sizeBytes) {
  const auto now = std::chrono::steady_clock::now();
  if (m_shown && now - m_last < kUpdateInterval) return;
  m_last = now;
  show(lineFor(file, sizeBytes));
}

void ProgressLine::finish(std::uint64_t sizeBytes) {
  show(fertigText(editorTextLookup(m_sprachIndex)) + "  " +
       editorText(kTextGroesse, m_sprachIndex) + " " + groesseText(sizeBytes));
  m_terminal << '\n';
  m_terminal.flush();
  m_shown = false;
}

void ProgressLine::clear() {
  if (!m_shown) return;
  m_terminal << "\r\033[K";
  m_terminal.flush();
  m_shown = false;
}

void ProgressLine::show(const std::string& line) {
  // Return to the line's start, write, and erase what a longer earlier line left behind.
  m_terminal << '\r' << line << "\033[K";
  m_terminal.flush();
  m_shown = true;
}

std::size_t terminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace pagora
