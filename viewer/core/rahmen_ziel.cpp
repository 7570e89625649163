// Frame definitions found by a small tag reader: tag name, then attributes as name=value pairs.
#include "rahmen_ziel.h"

#include <algorithm>
#include "header.h"
#include "mitglied_speicher.h"
#include "volltext_lauf.h"

namespace pagora {

namespace {

char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool leer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// One attribute of a tag: where its value stands in the page (for replacing it).
struct Attribut {
  std::string name;
  std::string wert;
  qsizetype wertAnfang = -1;  // first byte of the value, quotes excluded; -1 without a value
  qsizetype wertEnde = -1;
};

struct Tag {
  std::string name;
  std::vector<Attribut> attribute;
  qsizetype ende = 0;  // position of the closing ">" (or the page's end)
};

// Reads the tag that starts with "<" at `pos`.
Tag tagLesen(const QByteArray& s, qsizetype pos) {
  Tag tag;
  qsizetype i = pos + 1;
  const qsizetype n = s.size();
  while (i < n && !leer(s[i]) && s[i] != '>' && s[i] != '/') tag.name.push_back(klein(s[i++]));
  for (;;) {
    while (i < n && (leer(s[i]) || s[i] == '/')) ++i;
    if (i >= n || s[i] == '>') break;
    Attribut a;
    while (i < n && !leer(s[i]) && s[i] != '=' && s[i] != '>') a.name.push_back(klein(s[i++]));
    while (i < n && leer(s[i])) ++i;
    if (i < n && s[i] == '=') {
      ++i;
      while (i < n && leer(s[i])) ++i;
      if (i < n && (s[i] == '"' || s[i] == '\'')) {
        const char q = s[i++];
        a.wertAnfang = i;
        while (i < n && s[i] != q) ++i;
        a.wertEnde = i;
        if (i < n) ++i;
      } else {
        a.wertAnfang = i;
        while (i < n && !leer(s[i]) && s[i] != '>') ++i;
        a.wertEnde = i;
      }
      a.wert = s.mid(a.wertAnfang, a.wertEnde - a.wertAnfang).toStdString();
    }
    if (a.name.empty()) {
      ++i;  // a stray character such as "=" or a quote: skip it
      continue;
    }
    tag.attribute.push_back(std::move(a));
  }
  tag.ende = i;
  return tag;
}

const Attribut* attribut(const Tag& tag, std::string_view name) {
  for (const Attribut& a : tag.attribute) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// Calls `jeder` for each frame tag with its start; stops when it returns false.
template <class F>
void rahmenTags(const QByteArray& seite, F&& jeder) {
  for (qsizetype i = seite.indexOf('<'); i >= 0; i = seite.indexOf('<', i + 1)) {
    const Tag tag = tagLesen(seite, i);
    if (tag.name == "frame" || tag.name == "iframe") {
      if (!jeder(tag, i)) return;
    }
    i = std::max(i, tag.ende - 1);
  }
}

}  // namespace

std::vector<RahmenEintrag> rahmenDerSeite(const QByteArray& seite) {
  std::vector<RahmenEintrag> rahmen;
  rahmenTags(seite, [&](const Tag& tag, qsizetype) {
    RahmenEintrag e;
    if (const Attribut* a = attribut(tag, "name")) e.name = a->wert;
    if (const Attribut* a = attribut(tag, "src")) e.quelle = a->wert;
    rahmen.push_back(std::move(e));
    return true;
  });
  return rahmen;
}

bool gleicherRahmenName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (klein(a[i]) != klein(b[i])) return false;
  }
  return true;
}

QByteArray rahmenQuelleSetzen(const QByteArray& seite, std::string_view name, std::string_view quelle,
                              bool& ersetzt) {
  ersetzt = false;
  QByteArray aus = seite;
  const QByteArray neu = "\"" + QByteArray(quelle.data(), static_cast<qsizetype>(quelle.size())) + "\"";
  rahmenTags(seite, [&](const Tag& tag, qsizetype anfang) {
    const Attribut* n = attribut(tag, "name");
    if (n == nullptr || !gleicherRahmenName(n->wert, name)) return true;
    const Attribut* s = attribut(tag, "src");
    if (s != nullptr && s->wertAnfang >= 0) {
      // The value with its quotes, if it had any.
      qsizetype von = s->wertAnfang;
      qsizetype bis = s->wertEnde;
      if (von > 0 && (seite[von - 1] == '"' || seite[von - 1] == '\'')) {
        --von;
        if (bis < seite.size()) ++bis;
      }
      aus.replace(von, bis - von, neu);
    } else {
      const qsizetype nachName = anfang + 1 + static_cast<qsizetype>(tag.name.size());
      aus.insert(nachName, " SRC=" + neu);
    }
    ersetzt = true;
    return false;
  });
  return aus;
}

bool rahmenNameVorhanden(std::size_t oben, std::string_view name,
                         const std::function<std::optional<QByteArray>(std::size_t)>& seiteLaden) {
  constexpr int kTiefe = 8;
  if (name.empty()) return false;
  std::vector<std::size_t> offen{oben};
  std::vector<std::size_t> gesehen;
  for (int tiefe = 0; tiefe < kTiefe && !offen.empty(); ++tiefe) {
    std::vector<std::size_t> naechste;
    for (std::size_t n : offen) {
      if (std::find(gesehen.begin(), gesehen.end(), n) != gesehen.end()) continue;
      gesehen.push_back(n);
      const std::optional<QByteArray> seite = seiteLaden(n);
      if (!seite) continue;
      for (const RahmenEintrag& r : rahmenDerSeite(*seite)) {
        if (gleicherRahmenName(r.name, name)) return true;
        std::string q = r.quelle;
        while (!q.empty() && leer(q.front())) q.erase(q.begin());
        if (q.size() < 2 || q.front() != '?') continue;
        std::size_t m = 0;
        std::size_t i = 1;
        for (; i < q.size() && q[i] >= '0' && q[i] <= '9' && m < 100000000; ++i) {
          m = m * 10 + static_cast<std::size_t>(q[i] - '0');
        }
        if (i > 1 && m > 0) naechste.push_back(m);
      }
    }
    offen = std::move(naechste);
  }
  return false;
}

TrefferOrt trefferOrt(std::size_t treffer, std::string_view ergebnisRahmen, std::string_view oben,
                      const std::function<std::optional<QByteArray>(std::size_t)>& seiteLaden) {
  TrefferOrt ort;
  ort.link = "?" + std::to_string(treffer);
  const std::string_view ziel = getrimmt(ergebnisRahmen);
  if (ziel.empty() || oben.size() < 2 || oben.front() != '?') return ort;
  std::size_t m = 0;
  for (std::size_t i = 1; i < oben.size() && oben[i] >= '0' && oben[i] <= '9' && m < 100000000; ++i) {
    m = m * 10 + static_cast<std::size_t>(oben[i] - '0');
  }
  if (m > 0 && rahmenNameVorhanden(m, ziel, seiteLaden)) ort.rahmen = std::string(ziel);
  return ort;
}

TrefferOrt trefferOrt(const MitgliedSpeicher& speicher, std::size_t treffer, std::string_view oben) {
  return trefferOrt(treffer, speicher.kopf().VolltextsucheErgebnisframe, oben,
                    [&speicher](std::size_t m) -> std::optional<QByteArray> {
                      if (m < 1 || m > speicher.mitgliederAnzahl() || !istSeitenName(speicher.DateiName(m))) {
                        return std::nullopt;
                      }
                      return speicher.DateiLaden(m);
                    });
}

}  // namespace pagora
