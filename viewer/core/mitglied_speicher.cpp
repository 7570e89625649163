// The viewer's member store over the container reader, with the viewer's failure reports.
#include "mitglied_speicher.h"

#include <QDir>
#include <QFileInfo>

#include "failure.h"
#include "member_zip.h"
#include "meldung.h"
#include "reader.h"

namespace pagora {

std::optional<std::uint64_t> markeSuchenBewacht(const std::filesystem::path& datei) {
  return bewacht(ViewerLocation::kMarkeSuchen, [&] { return MarkeSuchen(datei); });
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

void MitgliedSpeicher::VerzeichnisLesen() {
  bewacht(ViewerLocation::kVerzeichnisLesen, [&] {
    m_reader->VerzeichnisLesen();
    m_dateiNamen.clear();
    for (const VerzeichnisEintrag& e : m_reader->verzeichnis()) m_dateiNamen.push_back(e.name);
  });
}

std::size_t MitgliedSpeicher::mitgliederAnzahl() const noexcept { return m_reader->mitgliederAnzahl(); }

const std::string& MitgliedSpeicher::DateiName(std::size_t n) const {
  if (n < 1 || n > m_dateiNamen.size()) {
    throw RangeFailure("member " + std::to_string(n) + " is not in the member table");
  }
  return m_dateiNamen[n - 1];
}

QByteArray MitgliedSpeicher::DateiLaden(std::size_t n) const {
  const std::string archiv =
      bewacht(ViewerLocation::kDateiLaden, [&] { return m_reader->archivLesen(n); });
  const std::string datei =
      bewacht(ViewerLocation::kEntpacken, [&] { return Entpacken(archiv); });
  return QByteArray(datei.data(), static_cast<qsizetype>(datei.size()));
}

}  // namespace pagora
