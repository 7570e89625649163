// RahmenEinsetzen: the frame-source scanner.
#include "rahmen_einsetzen.h"

#include "ascii.h"

namespace pagora {

namespace {

enum class Zustand { leer, frame, frameBlank, frameSrc, frameSrcGleich };

bool liest(std::string_view s, std::size_t i, std::string_view wort) {
  if (s.size() - i < wort.size()) return false;
  for (std::size_t k = 0; k < wort.size(); ++k) {
    if (grossZeichen(s[i + k]) != wort[k]) return false;
  }
  return true;
}

bool leerraum(char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string RahmenEinsetzen(std::string_view seite, std::vector<std::string>& rahmen) {
  std::string out;
  out.reserve(seite.size() + 16 * rahmen.size());
  bool imTag = false;
  Zustand z = Zustand::leer;
  std::size_t i = 0;
  while (i < seite.size()) {
    const char c = seite[i];
    if (c == '<') imTag = true;
    if (c == '>') imTag = false;
    if (!imTag) {
      out.push_back(c);
      ++i;
      continue;
    }
    // Only a FRAME tag is a frame of the frameset: an IFRAME or the word in a comment is not.
    if (i > 0 && seite[i - 1] == '<' && liest(seite, i, "FRAME")) {
      out.append(seite.substr(i, 5));
      i += 5;
      z = Zustand::frame;
      continue;
    }
    if (z == Zustand::frameBlank && liest(seite, i, "SRC")) {
      out.append(seite.substr(i, 3));
      i += 3;
      z = Zustand::frameSrc;
      continue;
    }
    out.push_back(c);
    ++i;
    if (z == Zustand::frame && c == ' ') {
      z = Zustand::frameBlank;
    } else if (z == Zustand::frameSrc && c == '=') {
      z = Zustand::frameSrcGleich;
    } else if ((z == Zustand::frameBlank || z == Zustand::frameSrc || z == Zustand::frameSrcGleich) &&
               leerraum(c)) {
      // unchanged
    } else if (z == Zustand::frameSrcGleich && c == '"') {
      // The value runs to the next double quote or the end of the page.
      const std::size_t ende = seite.find('"', i);
      const std::size_t wertEnde = ende == std::string_view::npos ? seite.size() : ende;
      if (rahmen.empty()) {
        out.append(seite.substr(i, wertEnde - i));
      } else {
        // An empty item (a frame the parameter names no member for) keeps the page's own.
        if (rahmen.front().empty()) {
          out.append(seite.substr(i, wertEnde - i));
        } else {
          out.append("?").append(rahmen.front());
        }
        rahmen.erase(rahmen.begin());
      }
      if (ende != std::string_view::npos) out.push_back('"');
      i = ende == std::string_view::npos ? seite.size() : ende + 1;
      z = Zustand::leer;
    } else {
      z = Zustand::leer;
    }
  }
  return out;
}

}  // namespace pagora
