// The viewer core's reading of a container as JSON, for the browser reader's differential test:
//   web_vergleich CONTAINER [PHRASE ...]
// the report that opening ends with, each member's size and CRC-32 (or the report its loading
// ends with), the title of every searchable page, and the pages each phrase finds with and
// without case.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cstdint>
#include <iostream>
#include <optional>

#include "header.h"
#include "kopf_pruefen.h"
#include "meldung.h"
#include "mitglied_speicher.h"
#include "volltext_suche.h"
#include "zeichensatz.h"

namespace {

using namespace pagora;

// Table-driven CRC-32, reflected, with the register starting at all ones and inverted at the end.
// Empty input gives 0, which main prints as "00000000".
std::uint32_t crc32(const QByteArray& bytes) {
  // The table is built once, on the first call, and reused for every member.
  static const std::array<std::uint32_t, 256> kTabelle = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  // Each byte is XORed into the low byte of the register to pick a table entry, and the register
  // shifts right by eight.
  for (const char b : bytes) c = kTabelle[(c ^ static_cast<unsigned char>(b)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

QString artName(MeldungArt art) {
  switch (art) {
    case MeldungArt::FehlerAnzeigen: return QStringLiteral("FehlerAnzeigen");
    case MeldungArt::KeineDateiAnzeigen: return QStringLiteral("KeineDateiAnzeigen");
    case MeldungArt::VersionFehlerAnzeigen: return QStringLiteral("VersionFehlerAnzeigen");
    case MeldungArt::DefektAnzeigen: return QStringLiteral("DefektAnzeigen");
    case MeldungArt::DefektAnzeigenFest: return QStringLiteral("DefektAnzeigenFest");
  }
  // A value the switch does not list gives an empty name.
  return {};
}

QJsonObject meldungJson(const Meldung& m) {
  QJsonObject o;
  o[QStringLiteral("art")] = artName(m.art);
  // Only this kind carries its location, so other reports are compared by kind alone.
  if (m.art == MeldungArt::FehlerAnzeigen) o[QStringLiteral("ort")] = m.ort;
  return o;
}

// A name counts as searchable when it ends in .HTM, .HTML, .SHTM or .SHTML with ASCII letters in
// either case: "index.Html" becomes "INDEX.HTML" and matches.
bool suchbar(std::string_view name) {
  std::string gross(name);
  for (char& c : gross) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const char* e : {".HTM", ".HTML", ".SHTM", ".SHTML"}) {
    const std::string_view endung(e);
    if (gross.size() >= endung.size() && gross.compare(gross.size() - endung.size(), endung.size(), endung) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: web_vergleich CONTAINER [PHRASE ...]\n";
    return 2;
  }
  QJsonObject aus;
  const std::filesystem::path pfad = argv[1];
  std::optional<MitgliedSpeicher> speicher;
  try {
    const std::optional<std::uint64_t> marke = markeSuchenBewacht(pfad);
    // With no marker found, the output has the report naming the path and no member list.
    if (!marke) {
      aus[QStringLiteral("meldung")] = meldungJson(Meldung{MeldungArt::KeineDateiAnzeigen, 0, {}, {}, pfad.string()});
    } else {
      speicher.emplace(pfad, *marke);
      speicher->VerzeichnisLesen();
    }
  } catch (const EndeMeldung& e) {
    aus[QStringLiteral("meldung")] = meldungJson(e.meldung());
    // A report from opening or from reading the directory drops the store, so no half-read members
    // are listed.
    speicher.reset();
  }
  if (speicher) {
    QJsonArray mitglieder;
    QJsonObject titel;
    std::vector<std::pair<std::size_t, QByteArray>> seiten;
    const std::optional<int> start = ganzzahlLesen(speicher->kopf().StartNummer);
    // Members are numbered from 1 up to the count, inclusive.
    for (std::size_t n = 1; n <= speicher->mitgliederAnzahl(); ++n) {
      QJsonObject m;
      m[QStringLiteral("name")] = QString::fromLatin1(speicher->DateiName(n).data(),
                                                      static_cast<qsizetype>(speicher->DateiName(n).size()));
      try {
        const QByteArray bytes = speicher->DateiLaden(n);
        m[QStringLiteral("groesse")] = static_cast<qint64>(bytes.size());
        m[QStringLiteral("crc")] = QString::number(crc32(bytes), 16).toUpper().rightJustified(8, QLatin1Char('0'));
        // Only members numbered at or above the start number go into titles and search. When the
        // header gives no start number, no page is searchable.
        if (start && static_cast<long long>(n) >= *start && suchbar(speicher->DateiName(n))) {
          titel[QString::number(n)] = titelAusUtf8(utf8Seite(bytes).text);
          seiten.emplace_back(n, bytes);
        }
      } catch (const EndeMeldung& e) {
        m[QStringLiteral("meldung")] = meldungJson(e.meldung());
      }
      mitglieder.append(m);
    }
    aus[QStringLiteral("mitglieder")] = mitglieder;
    aus[QStringLiteral("titel")] = titel;
    QJsonObject treffer;
    for (int i = 2; i < argc; ++i) {
      // Each phrase is searched twice. The result for grossKlein true is keyed with "|gross". The
      // key uses the untrimmed argument, so a repeated phrase overwrites its earlier entry.
      for (const bool grossKlein : {false, true}) {
        const SuchMuster muster(QString::fromUtf8(argv[i]).trimmed(), grossKlein);
        QJsonArray liste;
        for (const auto& [n, bytes] : seiten) {
          if (muster.enthaelt(bytes)) liste.append(static_cast<qint64>(n));
        }
        treffer[QString::fromUtf8(argv[i]) + (grossKlein ? QStringLiteral("|gross") : QString())] = liste;
      }
    }
    aus[QStringLiteral("treffer")] = treffer;
  }
  // One compact JSON line, with status 0 even when a report was recorded.
  std::cout << QJsonDocument(aus).toJson(QJsonDocument::Compact).toStdString() << '\n';
  return 0;
}
