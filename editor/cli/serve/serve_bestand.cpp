// The containers pgx serve offers: opening, re-opening and the cache of ready members.
#include "serve_bestand.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <QByteArrayView>
#include <QCryptographicHash>

#include <QString>

#include "failure.h"
#include "feld_zahl.h"
#include "header.h"
#include "member_stream.h"
#include "member_table.h"
#include "member_zip.h"
#include "meldung.h"
#include "passwort.h"
#include "reader.h"
#include "seiten_anfrage.h"
#include "serve_http.h"
#include "volltext_suche.h"

namespace pagora::serve {

// Returns nothing for a missing file or one that is not a regular file. A file replaced by rename
// gets another inode, and one rewritten in place changes its size or modification time, so any of
// these makes two identities differ. Example: tv_sec 5 and tv_nsec 7 give 5000000007 ns.
std::optional<DateiKennung> dateiKennung(const std::filesystem::path& pfad) {
  struct stat st {};
  if (::stat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  DateiKennung k;
  k.geraet = st.st_dev;
  k.knoten = st.st_ino;
  k.groesse = static_cast<std::uint64_t>(st.st_size);
  k.geaendertNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return k;
}

namespace {

// Feeds the hash in blocks: a million entries are not a million calls.
class Hasher {
 public:
  // The buffered bytes are flushed first when the new piece would not fit. A piece larger than a
  // block then goes straight to the hash, which keeps the order. Example: 60 KiB buffered plus 10
  // KiB added flushes the 60 KiB and buffers the 10 KiB.
  void add(std::string_view bytes) {
    if (m_block.size() + bytes.size() > kBlock) leeren();
    if (bytes.size() > kBlock) {
      m_hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    } else {
      m_block.append(bytes);
    }
  }
  // The bytes still buffered are hashed before the result is taken.
  std::string hex() {
    leeren();
    return m_hash.result().toHex().toStdString();
  }

 private:
  void leeren() {
    m_hash.addData(QByteArrayView(m_block.data(), static_cast<qsizetype>(m_block.size())));
    m_block.clear();
  }
  static constexpr std::size_t kBlock = 64 * 1024;
  QCryptographicHash m_hash{QCryptographicHash::Sha256};
  std::string m_block;
};

}  // namespace

// The version is a SHA-256 over the header's plain text, a NUL, and "offset|name|checksum|" for
// each table entry, cut to kFassungZeichen hex characters. The same header and table give the same
// version, whichever file they come from.
std::string fassungVon(const TKopfdaten& kopf, const Verzeichnis& tabelle) {
  Hasher h;
  h.add(kopfKlartext(kopf));
  h.add(std::string_view("\0", 1));
  char zahl[24];
  for (std::size_t i = 0; i < tabelle.size(); ++i) {
    const VerzeichnisSicht e = tabelle[i];
    // 24 bytes hold the 20 digits of the largest 64-bit value, the '|' and the terminating NUL.
    const int n = std::snprintf(zahl, sizeof zahl, "%llu|", static_cast<unsigned long long>(e.offset));
    h.add(std::string_view(zahl, static_cast<std::size_t>(n)));
    h.add(e.name);
    h.add("|");
    h.add(e.checksum);
    h.add("|");
  }
  return h.hex().substr(0, kFassungZeichen);
}

// The identity is taken before anything is read. A file that changes while it is being opened
// therefore shows as changed at the next check.
std::shared_ptr<const ContainerStand> containerOeffnen(const std::filesystem::path& pfad) {
  auto stand = std::make_shared<ContainerStand>();
  const std::optional<DateiKennung> kennung = dateiKennung(pfad);
  if (!kennung) throw IoFailure(ENOENT, "cannot read " + pfad.string());
  stand->kennung = *kennung;
  const std::optional<std::uint64_t> marke = markeSuchenBewacht(pfad);
  if (!marke) throw NotAContainerFailure(pfad.string() + " holds no container");
  stand->speicher = std::make_unique<MitgliedSpeicher>(pfad, *marke);
  stand->speicher->VerzeichnisLesen();
  const TKopfdaten& kopf = stand->speicher->kopf();
  stand->fassung = fassungVon(kopf, stand->speicher->DateiNamen());
  // A missing StartNummer counts as 2, and anything below 1 becomes 1; "0" gives 1.
  stand->startNummer = static_cast<std::size_t>(std::max(1, zahlLesen(kopf.StartNummer).value_or(2)));
  stand->startPasswort = startPasswort(kopf);
  // Search is offered only when the trimmed field is exactly "0".
  stand->sucheAngeboten = getrimmt(kopf.VolltextsucheAktivieren) == "0";
  // The language index is kept within 0..7.
  stand->sprachIndex = std::clamp(zahlLesen(kopf.SpracheAuswahl).value_or(0), 0, 7);
  // Adds `was` to nichtDurchgesetzt when the trimmed header field equals `wert`.
  const auto an = [&](const std::string& feld, std::string_view wert, const char* was) {
    if (getrimmt(feld) == wert) stand->nichtDurchgesetzt.emplace_back(was);
  };
  an(kopf.EinschraenkungenKopieren, "1", "copy");
  an(kopf.EinschraenkungenDrucken, "1", "print");
  an(kopf.EinschraenkungenBildSpeichernUnter, "1", "saveimage");
  an(kopf.EinschraenkungenTastenkombinationen, "1", "keylock");
  an(kopf.EinschraenkungenExterneLinks, "1", "external");
  an(kopf.PasswortEndeAktiv, "1", "endpassword");
  // Any window type other than "0" or empty counts.
  if (getrimmt(kopf.FensterArt) != "0" && !getrimmt(kopf.FensterArt).empty()) {
    stand->nichtDurchgesetzt.emplace_back("window");
  }
  // The title is the start page's own text: behind a start password it stays unread.
  if (!stand->startPasswort && stand->startNummer <= stand->speicher->mitgliederAnzahl() &&
      !stand->speicher->istGross(stand->startNummer)) {
    const QByteArray seite = stand->speicher->DateiLaden(stand->startNummer);
    stand->titel = textAus(seitenTitel(seiteDekodieren(seite))).toStdString();
  }
  return stand;
}

ServierterContainer::ServierterContainer(std::filesystem::path pfad, std::string name,
                                         std::shared_ptr<const ContainerStand> stand)
    : m_pfad(std::move(pfad)), m_name(std::move(name)), m_stand(std::move(stand)) {
  // The first aktuell() on the unchanged file then returns this state without opening the file
  // again.
  m_zuletztGesehen = m_stand->kennung;
}

// The file is checked by stat outside the lock. An unchanged file returns its state, or nullptr
// while it is marked broken. A file that cannot be read gives its message only on the step from
// sound to broken. A changed file is opened again; while broken, no sooner than kBlickAbstand
// after the last attempt. `meldung` may be null.
std::shared_ptr<const ContainerStand> ServierterContainer::aktuell(std::string* meldung) {
  const auto zeit = std::chrono::steady_clock::now();
  const std::optional<DateiKennung> jetzt = dateiKennung(m_pfad);
  std::lock_guard lock(m_mutex);
  if (jetzt && *jetzt == m_zuletztGesehen) return m_defekt ? nullptr : m_stand;
  if (!jetzt) {
    if (meldung != nullptr && !m_defekt) *meldung = m_pfad.string() + " cannot be read any more";
    m_defekt = true;
    // Clearing the identity makes the file's return count as a change.
    m_zuletztGesehen = {};
    return nullptr;
  }
  // The identity stays unrecorded here, so the next call after the interval still sees the change.
  if (m_defekt && zeit - m_letzterVersuch < kBlickAbstand) return nullptr;
  m_letzterVersuch = zeit;
  // The identity is recorded before the attempt, so a file that fails to open is not tried again
  // until it changes.
  m_zuletztGesehen = *jetzt;
  try {
    // Another file, or the same one written again: its state is taken whatever it holds. Equal
    // versions keep their addresses and validators; nothing else of the old state survives.
    m_stand = containerOeffnen(m_pfad);
    if (meldung != nullptr) *meldung = m_pfad.string() + " was replaced and is opened again";
    m_defekt = false;
    return m_stand;
  } catch (const std::exception& e) {
    if (meldung != nullptr) *meldung = m_pfad.string() + " cannot be opened: " + e.what();
    m_defekt = true;
    return nullptr;
  }
}

std::string mimeTypVon(const ContainerStand& stand, std::size_t n) {
  return mimeTypFuer(QString::fromUtf8(stand.speicher->DateiName(n))).toStdString();
}

// Throws RangeFailure for n outside 1..count. Returns nothing when the stored archive exceeds
// kKleinArchivBytes or the unpacked size exceeds kKleinInhaltBytes. Otherwise fills inhalt, and
// for deflate members also a gzip copy made from the packed bytes without packing them again.
std::optional<FertigesMitglied> mitgliedFertigen(const ContainerStand& stand, std::size_t n) {
  const ContainerReader& reader = stand.speicher->reader();
  if (n < 1 || n > reader.mitgliederAnzahl()) throw RangeFailure("member " + std::to_string(n) + " does not exist");
  if (stand.speicher->gespeicherteGroesse(n) > kKleinArchivBytes) return std::nullopt;
  FertigesMitglied f;
  f.mimeTyp = mimeTypVon(stand, n);
  // The archive's checksum first: after it, every stored byte is the builder's.
  const std::string archiv = reader.archivLesen(n);
  MitgliedStrom inhalt{std::string_view(archiv)};
  if (inhalt.groesse() > kKleinInhaltBytes) return std::nullopt;
  auto bytes = std::make_shared<std::string>(static_cast<std::size_t>(inhalt.groesse()), '\0');
  std::size_t fertig = 0;
  char ueber[1];
  for (;;) {
    // The last read, past the declared size, proves size and CRC-32.
    const bool voll = fertig == bytes->size();
    // Once the declared size is filled, one more one-byte read is made; a read of 0 ends the loop.
    const std::size_t k = voll ? inhalt.lesen(ueber, 1) : inhalt.lesen(bytes->data() + fertig, bytes->size() - fertig);
    if (k == 0) break;
    fertig += k;
  }
  f.inhalt = std::move(bytes);
  if (inhalt.deflate()) {
    MitgliedStrom roh{std::string_view(archiv)};
    // The gzip form is the 10-byte header, the raw deflate data and the 8-byte trailer holding
    // CRC-32 and size.
    auto gz = std::make_shared<std::string>(gzipKopf());
    gz->reserve(10 + static_cast<std::size_t>(roh.gepackteGroesse()) + 8);
    char block[16384];
    for (std::size_t k; (k = roh.gepacktLesen(block, sizeof block)) > 0;) gz->append(block, k);
    *gz += gzipSchluss(roh.crc(), roh.groesse());
    f.gzip = std::move(gz);
  }
  return f;
}

// The key is the state's address and the member number. The entry holds the state weakly, so a new
// state at a freed address is detected. The member is built outside the lock, so other lookups are
// not held up by it.
std::shared_ptr<const FertigesMitglied> MitgliedCache::holen(
    const std::shared_ptr<const ContainerStand>& stand, std::size_t n) {
  const Schluessel schluessel{stand.get(), n};
  {
    std::lock_guard lock(m_mutex);
    if (const Eintrag* e = m_lru.finden(schluessel); e != nullptr) {
      if (e->stand.lock() == stand) return e->mitglied;
      // Another state at the same address: what is kept is another container's.
      m_lru.entfernen(schluessel);
    }
  }
  std::optional<FertigesMitglied> fertig = mitgliedFertigen(*stand, n);
  if (!fertig) return nullptr;
  // The optional hook may fill in more of the member before it becomes const.
  if (m_vorbereiten) m_vorbereiten(*fertig, *stand, n);
  auto mitglied = std::make_shared<const FertigesMitglied>(std::move(*fertig));
  // The cost counts every stored copy plus 256 bytes; 1000 content and 400 gzip bytes cost 1656.
  const std::uint64_t bytes = mitglied->inhalt->size() + (mitglied->gzip ? mitglied->gzip->size() : 0) +
                              mitglied->kopfInhalt.size() + mitglied->kopfGzip.size() + 256;
  std::lock_guard lock(m_mutex);
  m_lru.ablegen(schluessel, Eintrag{stand, mitglied}, bytes);
  return mitglied;
}

}  // namespace pagora::serve
