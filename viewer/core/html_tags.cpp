// The viewer's one reader of start tags in page bytes.
#include "html_tags.h"

#include <algorithm>
#include <array>

#include "ascii.h"

namespace pagora {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Byte classes, looked up once per byte: most of a page's head is tags.
enum Klasse : unsigned char { kLeer = 1, kNamensende = 2, kWertende = 4 };

// The table is built at compile time. The five whitespace bytes end names and values and count as
// blank; ">" ends both; "/" ends only a name, so an unquoted value such as a/b keeps its slash.
constexpr std::array<unsigned char, 256> kKlassen = [] {
  std::array<unsigned char, 256> k{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '\f'}) k[c] = kLeer | kNamensende | kWertende;
  k['>'] = kNamensende | kWertende;
  k['/'] = kNamensende;
  return k;
}();

// The cast makes bytes above 127 index 128–255 rather than going negative.
bool ist(char c, Klasse k) { return (kKlassen[static_cast<unsigned char>(c)] & k) != 0; }
bool istLeer(char c) { return ist(c, kLeer); }

bool istBuchstabe(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when `text` holds `wort` (lower case) at `pos`, in any case.
bool stehtOhneFall(std::string_view text, std::size_t pos, std::string_view wort) {
  // The remaining length is checked before substr, so a word that would run past the end is no
  // match.
  return pos <= text.size() && text.size() - pos >= wort.size() && gleichOhneFall(text.substr(pos, wort.size()), wort);
}

}  // namespace

bool StartTag::heisst(std::string_view gesucht) const { return gleichOhneFall(name, gesucht); }

const TagAttribut* StartTag::attribut(std::string_view gesucht) const {
  for (const TagAttribut& a : attribute) {
    if (gleichOhneFall(a.name, gesucht)) return &a;
  }
  return nullptr;
}

// `grenze` is clamped to the page size, which makes the default npos mean the whole page.
TagLeser::TagLeser(std::string_view seite, std::size_t grenze)
    : m_seite(seite), m_grenze(std::min(grenze, seite.size())) {}

// The scan resumes at `m_pos`. After a script or style tag it first skips that element's text.
// Only the "<" is searched within `grenze`; the tag itself is read in the whole page, so a tag
// starting before `grenze` may run past it.
bool TagLeser::naechster(StartTag& tag) {
  if (!m_rohtextEnde.empty() && !rohtextUeberspringen()) return false;
  const std::string_view bereich = m_seite.substr(0, m_grenze);
  while (m_pos < m_grenze) {
    const std::size_t lt = bereich.find('<', m_pos);
    // A "<" as the last byte of the page has nothing after it to read.
    if (lt == npos || lt + 1 >= m_seite.size()) break;
    const char c = m_seite[lt + 1];
    if (c == '!' && m_seite.substr(lt, 4) == "<!--") {
      const std::size_t ende = bereich.find("-->", lt + 4);
      // An unclosed comment ends the scan.
      if (ende == npos) break;
      m_pos = ende + 3;
      continue;
    }
    if (c == '!' || c == '?') {
      // A declaration or processing instruction runs to its ">".
      const std::size_t ende = bereich.find('>', lt + 2);
      if (ende == npos) break;
      m_pos = ende + 1;
      continue;
    }
    const bool endTag = c == '/';
    const std::size_t nameAnfang = endTag ? lt + 2 : lt + 1;
    // A "<" or "</" followed by a non-letter, such as "<3" or "< b", moves the scan by one byte
    // only.
    if (nameAnfang >= m_seite.size() || !istBuchstabe(m_seite[nameAnfang])) {
      m_pos = lt + 1;  // a "<" before anything but a letter is text
      continue;
    }
    // End tags are read in full so the scan passes their ">", but they are not returned.
    m_pos = tagLesen(nameAnfang, tag);
    if (endTag) continue;
    tag.anfang = lt;
    // With `m_rohtextEnde` set, the next call skips the element's text before looking for tags.
    if (tag.heisst("script")) {
      m_rohtextEnde = "script";
    } else if (tag.heisst("style")) {
      m_rohtextEnde = "style";
    }
    return true;
  }
  // The position is set to the end, so later calls return false at once.
  m_pos = m_seite.size();
  return false;
}

// The name runs to a blank, "/" or ">"; attributes follow until ">" or the page's end. The
// returned position is just past the ">".
std::size_t TagLeser::tagLesen(std::size_t i, StartTag& tag) const {
  const std::string_view s = m_seite;
  const std::size_t n = s.size();
  const std::size_t nameAnfang = i;
  while (i < n && !ist(s[i], kNamensende)) ++i;
  tag.name = s.substr(nameAnfang, i - nameAnfang);
  tag.attribute.clear();
  for (;;) {
    while (i < n && (istLeer(s[i]) || s[i] == '/')) ++i;
    if (i >= n || s[i] == '>') break;
    TagAttribut a;
    const std::size_t anfang = i++;  // a first "=" or quote belongs to the name
    while (i < n && !ist(s[i], kNamensende) && s[i] != '=') ++i;
    a.name = s.substr(anfang, i - anfang);
    while (i < n && istLeer(s[i])) ++i;
    if (i < n && s[i] == '=') {
      ++i;
      while (i < n && istLeer(s[i])) ++i;
      a.hatWert = true;
      if (i < n && (s[i] == '"' || s[i] == '\'')) {
        const char q = s[i++];
        // A missing closing quote makes the value run to the page's end.
        const std::size_t ende = std::min(s.find(q, i), n);
        a.wert = s.substr(i, ende - i);
        i = ende < n ? ende + 1 : n;
      } else {
        const std::size_t wertAnfang = i;
        while (i < n && !ist(s[i], kWertende)) ++i;
        a.wert = s.substr(wertAnfang, i - wertAnfang);
      }
    }
    tag.attribute.push_back(a);
  }
  // `ende` is the position of the ">", or `n` when the tag is cut off.
  tag.ende = i;
  return i < n ? i + 1 : n;
}

// The text ends at "</" plus the element name in any case, followed by a blank, ">", "/" or the
// page's end, so "</scripts" does not end a script. `m_pos` is left on that "<" so that the end
// tag is read next.
bool TagLeser::rohtextUeberspringen() {
  // Script and style text is not markup: only its own end tag ends it.
  const std::string_view bereich = m_seite.substr(0, m_grenze);
  for (std::size_t i = bereich.find("</", m_pos); i != npos; i = bereich.find("</", i + 2)) {
    const std::size_t nach = i + 2 + m_rohtextEnde.size();
    if (stehtOhneFall(m_seite, i + 2, m_rohtextEnde) &&
        (nach >= m_seite.size() || istLeer(m_seite[nach]) || m_seite[nach] == '>' || m_seite[nach] == '/')) {
      m_pos = i;
      m_rohtextEnde = {};
      return true;
    }
  }
  // Without an end tag before `grenze`, the scan is over.
  m_pos = m_seite.size();
  return false;
}

void tagsDurchgehen(const QByteArray& seite, const QByteArray& name,
                    const std::function<void(const TagAttribute&)>& gefunden) {
  TagLeser leser(std::string_view(seite.constData(), static_cast<std::size_t>(seite.size())));
  const std::string_view gesucht(name.constData(), static_cast<std::size_t>(name.size()));
  StartTag tag;
  TagAttribute liste;
  while (leser.naechster(tag)) {
    if (!tag.heisst(gesucht)) continue;
    liste.clear();
    // Names are copied in lower case and values copied whole; the list is reused for each matching
    // tag.
    for (const TagAttribut& a : tag.attribute) liste.emplace_back(kleinAscii(a.name), std::string(a.wert));
    gefunden(liste);
  }
}

const std::string* attribut(const TagAttribute& attribute, std::string_view name) {
  for (const auto& [n, wert] : attribute) {
    // The comparison is exact: stored names are already lower case, so `name` must be lower case
    // too.
    if (n == name) return &wert;
  }
  return nullptr;
}

}  // namespace pagora
