// A small reader of start tags in page bytes.
#include "html_tags.h"

#include "ascii.h"

namespace pagora {

namespace {

bool istLeer(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The attributes of the tag whose name ends at `pos`, up to its ">"; `pos` ends past the tag.
TagAttribute attributeLesen(const QByteArray& s, qsizetype& pos) {
  TagAttribute liste;
  const qsizetype n = s.size();
  while (pos < n) {
    while (pos < n && (istLeer(s[pos]) || s[pos] == '/')) ++pos;
    if (pos >= n || s[pos] == '>') break;
    std::string name;
    while (pos < n && !istLeer(s[pos]) && s[pos] != '=' && s[pos] != '>' && s[pos] != '/') {
      name += kleinZeichen(s[pos++]);
    }
    while (pos < n && istLeer(s[pos])) ++pos;
    std::string wert;
    if (pos < n && s[pos] == '=') {
      ++pos;
      while (pos < n && istLeer(s[pos])) ++pos;
      if (pos < n && (s[pos] == '"' || s[pos] == '\'')) {
        const char q = s[pos++];
        const qsizetype ende = s.indexOf(q, pos);
        const qsizetype bis = ende < 0 ? n : ende;
        wert.assign(s.constData() + pos, static_cast<std::size_t>(bis - pos));
        pos = ende < 0 ? n : ende + 1;
      } else {
        while (pos < n && !istLeer(s[pos]) && s[pos] != '>') wert += s[pos++];
      }
    }
    if (!name.empty()) liste.emplace_back(std::move(name), std::move(wert));
  }
  if (pos < n) ++pos;  // the ">"
  return liste;
}

}  // namespace

void tagsDurchgehen(const QByteArray& seite, const QByteArray& name,
                    const std::function<void(const TagAttribute&)>& gefunden) {
  qsizetype pos = 0;
  const qsizetype n = seite.size();
  const qsizetype laenge = name.size();
  while (pos < n) {
    const qsizetype lt = seite.indexOf('<', pos);
    if (lt < 0) break;
    if (seite.mid(lt, 4) == "<!--") {
      const qsizetype ende = seite.indexOf("-->", lt + 4);
      if (ende < 0) break;
      pos = ende + 3;
      continue;
    }
    pos = lt + 1;
    if (n - pos < laenge) break;
    bool gleich = true;
    for (qsizetype i = 0; i < laenge && gleich; ++i) {
      gleich = kleinZeichen(seite[pos + i]) == name[i];
    }
    if (!gleich) continue;
    const qsizetype nach = pos + laenge;
    if (nach < n && !istLeer(seite[nach]) && seite[nach] != '>' && seite[nach] != '/') continue;
    pos = nach;
    gefunden(attributeLesen(seite, pos));
  }
}

const std::string* attribut(const TagAttribute& attribute, std::string_view name) {
  for (const auto& [n, wert] : attribute) {
    if (n == name) return &wert;
  }
  return nullptr;
}

}  // namespace pagora
