// The viewer's member store over the container reader, with the viewer's failure reports.
#include "mitglied_speicher.h"

#include <QDir>
#include <QFileInfo>

#include "failure.h"
#include "member_stream.h"
#include "member_zip.h"
#include "mitglied_geraet.h"
#include "meldung.h"
#include "reader.h"

namespace pagora {

std::optional<std::uint64_t> markeSuchenBewacht(const std::filesystem::path& datei, std::uint64_t ab) {
  // Only a regular file can hold a container: a folder cannot be read as one, a device such as
  // /dev/zero never ends and opening a pipe blocks until someone writes to it.
  std::error_code fehler;
  if (!std::filesystem::is_regular_file(datei, fehler)) return std::nullopt;
  return bewacht(ViewerLocation::kMarkeSuchen, [&] { return MarkeSuchen(datei, ab); });
}

MitgliedSpeicher::MitgliedSpeicher(std::filesystem::path quelldatei, std::uint64_t markenEnde)
    : m_quelldatei(std::move(quelldatei)) {
  m_reader = bewacht(
      ViewerLocation::kKopfLesen,
      [&] { return std::make_unique<ContainerReader>(m_quelldatei, markenEnde); },
      m_quelldatei.string());
}

MitgliedSpeicher::~MitgliedSpeicher() = default;

QString MitgliedSpeicher::ordner() const {
  const QString datei = QString::fromStdString(m_quelldatei.string());
  QString pfad = QFileInfo(datei).absolutePath();
  if (!pfad.endsWith(QLatin1Char('/'))) pfad += QLatin1Char('/');
  return pfad;
}

const TKopfdaten& MitgliedSpeicher::kopf() const noexcept { return m_reader->kopf(); }

namespace {

// Whether `text` is written as a whole number: blanks, an optional sign, digits, blanks. Its size
// is not limited here: what does not fit the file is the reader's to refuse.
bool istZahl(std::string_view text) {
  const std::string_view t = getrimmt(text);
  const std::size_t ziffern = !t.empty() && (t.front() == '-' || t.front() == '+') ? 1 : 0;
  if (t.size() == ziffern) return false;
  for (std::size_t i = ziffern; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

}  // namespace

void MitgliedSpeicher::VerzeichnisLesen() {
  bewacht(ViewerLocation::kVerzeichnisLesen, [&] {
    // The plain offsets are covered by no checksum. A start that is no number cannot be
    // positioned at, which is damage; an end that is no number at all is the general report.
    // Numbers that do not fit the file (negative ones included) are damage.
    const TKopfdaten& k = m_reader->kopf();
    if (!istZahl(k.VerzeichnisAnfang)) {
      throw DefectFailure("the member table's start is not a number");
    }
    if (!istZahl(k.VerzeichnisEnde)) {
      throw ConvertFailure("'" + std::string(getrimmt(k.VerzeichnisEnde)) +
                           "' is not a valid integer value");
    }
    try {
      m_reader->VerzeichnisLesen();
    } catch (const ConvertFailure& f) {
      throw DefectFailure(f.what());
    }
  });
}

std::size_t MitgliedSpeicher::mitgliederAnzahl() const noexcept { return m_reader->mitgliederAnzahl(); }

std::string_view MitgliedSpeicher::DateiName(std::size_t n) const {
  const Verzeichnis& v = m_reader->verzeichnis();
  if (n < 1 || n > v.size()) {
    throw RangeFailure("member " + std::to_string(n) + " is not in the member table");
  }
  return v.name(n - 1);
}

const Verzeichnis& MitgliedSpeicher::DateiNamen() const noexcept { return m_reader->verzeichnis(); }

std::uint64_t MitgliedSpeicher::gespeicherteGroesse(std::size_t n) const noexcept {
  const Verzeichnis& v = m_reader->verzeichnis();
  if (n < 1 || n >= v.size() || v.offset(n) < v.offset(n - 1)) return 0;
  return v.offset(n) - v.offset(n - 1);
}

namespace {

// Unpacking refuses a declared size beyond this many times its archive's length, so smaller
// archives can never reach the bound and need no look at their directory.
constexpr std::uint64_t kHoechstesVerhaeltnis = 1032;

// The size member n's archive declares, from the archive's last bytes; 0 for an archive too
// small to unpack to more than the bound.
std::optional<std::uint64_t> deklariert(const ContainerReader& reader, std::size_t n) {
  if (n < 1 || n > reader.mitgliederAnzahl()) {
    throw RangeFailure("member " + std::to_string(n) + " does not exist");
  }
  const std::uint64_t laenge = reader.verzeichnis()[n].offset - reader.verzeichnis()[n - 1].offset;
  if (laenge * kHoechstesVerhaeltnis + 64 <= kGanzGrenzeBytes) return 0;
  return deklarierteGroesse(reader.archivEnde(n), laenge);
}

}  // namespace

bool MitgliedSpeicher::istGross(std::size_t n) const {
  return bewacht(ViewerLocation::kDateiLaden, [&] {
    const std::optional<std::uint64_t> g = deklariert(*m_reader, n);
    return g && *g > kGanzGrenzeBytes;
  });
}

QIODevice* MitgliedSpeicher::stromGeraet(std::size_t n, std::function<void()> beiSchaden) const {
  return bewacht(ViewerLocation::kDateiLaden, [&]() -> QIODevice* {
    m_reader->archivPruefen(n);
    // Opening the stream here checks the archive's directory before the view reads anything.
    const std::uint64_t groesse = m_reader->strom(n).groesse();
    const ContainerReader* reader = m_reader.get();
    return new MitgliedGeraet([reader, n] { return reader->strom(n); },
                              static_cast<qint64>(groesse), std::move(beiSchaden));
  });
}

bool MitgliedSpeicher::DateiStreamen(std::size_t n,
                                     const std::function<bool(std::string_view)>& schreiben) const {
  bewacht(ViewerLocation::kDateiLaden, [&] { m_reader->archivPruefen(n); });
  std::optional<MitgliedStrom> strom;
  bewacht(ViewerLocation::kDateiLaden, [&] { strom.emplace(m_reader->strom(n)); });
  std::string block(256 * 1024, '\0');
  for (;;) {
    const std::size_t gelesen = bewacht(ViewerLocation::kEntpacken, [&] {
      try {
        return strom->lesen(block.data(), block.size());
      } catch (const ZipFailure& f) {
        // The checksum vouched for the archive's bytes: what they unpack to is the container's fault.
        throw DefectFailure(f.what());
      }
    });
    if (gelesen == 0) return true;
    if (!schreiben(std::string_view(block.data(), gelesen))) return false;
  }
}

QByteArray MitgliedSpeicher::DateiLaden(std::size_t n) const {
  const auto pruefen = [n](const std::optional<std::uint64_t>& g) {
    if (g && *g > kGanzGrenzeBytes) {
      throw DefectFailure("member " + std::to_string(n) + " declares " + std::to_string(*g) +
                          " bytes, more than the viewer holds in memory");
    }
  };
  // A large archive is refused before it is read; every archive before it is unpacked (a size
  // of 0xFFFFFFFF promises one larger still).
  bewacht(ViewerLocation::kDateiLaden, [&] { pruefen(deklariert(*m_reader, n)); });
  const std::string archiv =
      bewacht(ViewerLocation::kDateiLaden, [&] { return m_reader->archivLesen(n); });
  bewacht(ViewerLocation::kDateiLaden, [&] { pruefen(deklarierteGroesse(archiv, archiv.size())); });
  const std::string datei =
      bewacht(ViewerLocation::kEntpacken, [&] { return Entpacken(archiv); });
  return QByteArray(datei.data(), static_cast<qsizetype>(datei.size()));
}

}  // namespace pagora
