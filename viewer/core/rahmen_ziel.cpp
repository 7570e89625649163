// Frame definitions, found by the page tag reader, and where a search hit opens.
#include "rahmen_ziel.h"

#include <algorithm>

#include "ascii.h"
#include "header.h"
#include "html_tags.h"
#include "mitglied_speicher.h"
#include "volltext_lauf.h"

namespace pagora {

namespace {

// The whitespace set includes form feed. It is used only to strip the leading blanks of a SRC
// value before checking it for a leading "?".
bool leer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Calls `jeder` for each frame tag; stops when it returns false.
template <class F>
void rahmenTags(const QByteArray& seite, F&& jeder) {
  // Attribute values point into `seite`'s own bytes. rahmenQuelleSetzen depends on this when it
  // subtracts seite.constData() from a value's pointer to get its offset.
  TagLeser leser(std::string_view(seite.constData(), static_cast<std::size_t>(seite.size())));
  StartTag tag;
  while (leser.naechster(tag)) {
    // Both FRAME and IFRAME tags reach the callback. A false return ends the whole scan, not just
    // this tag.
    if ((tag.heisst("frame") || tag.heisst("iframe")) && !jeder(tag)) return;
  }
}

}  // namespace

std::vector<RahmenEintrag> rahmenDerSeite(const QByteArray& seite) {
  std::vector<RahmenEintrag> rahmen;
  rahmenTags(seite, [&](const StartTag& tag) {
    RahmenEintrag e;
    if (const TagAttribut* a = tag.attribut("name")) e.name = a->wert;
    if (const TagAttribut* a = tag.attribut("src")) e.quelle = a->wert;
    rahmen.push_back(std::move(e));
    return true;
  });
  return rahmen;
}

bool gleicherRahmenName(std::string_view a, std::string_view b) { return gleichOhneFall(a, b); }

QByteArray rahmenQuelleSetzen(const QByteArray& seite, std::string_view name, std::string_view quelle,
                              bool& ersetzt) {
  ersetzt = false;
  // The scan reads the unchanged `seite` while edits go to the copy `aus`. The callback stops
  // after its single edit, so offsets taken from `seite` are still valid in `aus`.
  QByteArray aus = seite;
  const QByteArray neu = "\"" + QByteArray(quelle.data(), static_cast<qsizetype>(quelle.size())) + "\"";
  rahmenTags(seite, [&](const StartTag& tag) {
    const TagAttribut* n = tag.attribut("name");
    if (n == nullptr || !gleicherRahmenName(n->wert, name)) return true;
    const TagAttribut* s = tag.attribut("src");
    if (s != nullptr && s->hatWert) {
      // The value with its quotes, if it had any.
      qsizetype von = s->wert.data() - seite.constData();
      qsizetype bis = von + static_cast<qsizetype>(s->wert.size());
      // Widens the range to the surrounding quotes. For example, SRC="a.htm" with the value at 10
      // and length 5 becomes 9..16, so `"a.htm"` is replaced as a whole by `neu`, which always
      // uses double quotes.
      if (von > 0 && (seite[von - 1] == '"' || seite[von - 1] == '\'')) {
        --von;
        if (bis < seite.size()) ++bis;
      }
      aus.replace(von, bis - von, neu);
    } else {
      // Inserts directly after the tag name, counted from tag.anfang plus one for the "<". For
      // example, `<FRAME NAME=x>` becomes `<FRAME SRC="q" NAME=x>`.
      const qsizetype nachName = static_cast<qsizetype>(tag.anfang + 1 + tag.name.size());
      aus.insert(nachName, " SRC=" + neu);
    }
    ersetzt = true;
    // Returning false stops the scan, so only the first frame with that name changes.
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
  // The search goes breadth-first, one level of framesets per pass, for at most kTiefe passes.
  // `gesehen` keeps a member that frames itself, or a cycle of members, from being loaded twice.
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
        // Only sources of the form "?N" are followed. Parsing stops at the first non-digit or once
        // m reaches 1e8, so " ?12" gives 12 and "?1234567890" gives 123456789. "?0" and "?x" are
        // skipped by the m > 0 and i > 1 test.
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
  // The link is always "?treffer". Without a configured frame, or when `oben` is no "?…" link,
  // `rahmen` stays empty.
  if (ziel.empty() || oben.size() < 2 || oben.front() != '?') return ort;
  std::size_t m = 0;
  // The same digit parsing as in rahmenNameVorhanden. "?" followed by a non-digit leaves m at 0,
  // so no frame is looked up.
  for (std::size_t i = 1; i < oben.size() && oben[i] >= '0' && oben[i] <= '9' && m < 100000000; ++i) {
    m = m * 10 + static_cast<std::size_t>(oben[i] - '0');
  }
  if (m > 0 && rahmenNameVorhanden(m, ziel, seiteLaden)) ort.rahmen = std::string(ziel);
  return ort;
}

TrefferOrt trefferOrt(const MitgliedSpeicher& speicher, std::size_t treffer, std::string_view oben) {
  return trefferOrt(treffer, speicher.kopf().VolltextsucheErgebnisframe, oben,
                    [&speicher](std::size_t m) -> std::optional<QByteArray> {
                      // Out-of-range members and members that are not pages give nullopt, so
                      // rahmenNameVorhanden skips them without calling DateiLaden.
                      if (m < 1 || m > speicher.mitgliederAnzahl() || !istSeitenName(speicher.DateiName(m))) {
                        return std::nullopt;
                      }
                      return speicher.DateiLaden(m);
                    });
}

}  // namespace pagora
