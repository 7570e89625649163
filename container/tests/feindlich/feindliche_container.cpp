// Crafted hostile containers.
#include "feindliche_container.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "header.h"
#include "member_zip.h"
#include "writer.h"

namespace pagora::feindlich {
namespace {

// One mebibyte, 1 << 20 = 1,048,576 bytes. bombenArchiv requires sizes in whole units of it and
// repeats one compressed chunk per unit.
constexpr std::uint64_t kMiB = 1u << 20;

// Appends the low 16 bits of v as two little-endian bytes, low byte first, and drops any higher
// bits. Example: 0x0814 appends 0x14, then 0x08.
void u16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Appends v as four little-endian bytes by writing its low half and then its high half through
// u16, which is the byte order zip fields use.
void u32(std::string& s, std::uint32_t v) {
  u16(s, v & 0xFFFF);
  u16(s, v >> 16);
}

// A zip archive of one deflated entry "...jw1qik." from its parts.
std::string archiv(std::string_view daten, std::uint32_t crc, std::uint32_t groesse, unsigned methode = 8) {
  // Lays out a local header, the name and data, one central directory record, and the end record.
  // The local header sits at offset 0, which is the offset the central record gives and the reason
  // the end record points back at zentral.
  const std::string_view name = kEintragName;
  std::string z;
  // Local file header: signature, version needed 20, flags 0, the method, a zero time field, and a
  // date field holding month 1 and day 1.
  u32(z, 0x04034b50);
  u16(z, 20);
  u16(z, 0);
  u16(z, methode);
  u16(z, 0);
  u16(z, (1 << 5) | 1);
  u32(z, crc);
  // The compressed size is always the real length of daten. The uncompressed size is groesse as
  // passed, so a caller can declare a size the data does not hold.
  u32(z, static_cast<std::uint32_t>(daten.size()));
  u32(z, groesse);
  u16(z, static_cast<unsigned>(name.size()));
  u16(z, 0);
  z += name;
  z += daten;
  // The central directory starts right after the local header, the name and the data, so its
  // offset is the string length at this point.
  const auto zentral = static_cast<std::uint32_t>(z.size());
  // Central record: version made by and needed 20, then the same method, date, CRC and sizes as
  // the local header. Comment length, disk, attributes and the local header offset are all 0.
  u32(z, 0x02014b50);
  u16(z, 20);
  u16(z, 20);
  u16(z, 0);
  u16(z, methode);
  u16(z, 0);
  u16(z, (1 << 5) | 1);
  u32(z, crc);
  u32(z, static_cast<std::uint32_t>(daten.size()));
  u32(z, groesse);
  u16(z, static_cast<unsigned>(name.size()));
  u16(z, 0);
  u16(z, 0);
  u16(z, 0);
  u16(z, 0);
  u32(z, 0);
  u32(z, 0);
  z += name;
  // The directory's size is its fixed fields plus the one name, measured as the growth of z since
  // zentral.
  const auto zentralGroesse = static_cast<std::uint32_t>(z.size()) - zentral;
  // End record: disk 0, one entry on this disk and one in total, the directory's size and offset,
  // and no archive comment.
  u32(z, 0x06054b50);
  u16(z, 0);
  u16(z, 0);
  u16(z, 1);
  u16(z, 1);
  u32(z, zentralGroesse);
  u32(z, zentral);
  u16(z, 0);
  return z;
}

// Negative window bits make deflate emit a raw stream with no zlib header or trailer, which is the
// form a deflated zip entry stores. The buffer is deflateBound plus 16 bytes, so one Z_FINISH call
// has room, and it is cut to total_out afterwards.
std::string roherDeflate(std::string_view inhalt) {
  z_stream zs{};
  if (deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&zs, static_cast<uLong>(inhalt.size())) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(inhalt.data()));
  zs.avail_in = static_cast<uInt>(inhalt.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Standard zip CRC-32 of inhalt, seeded with 0.
std::uint32_t crcVon(std::string_view inhalt) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(inhalt.data()), static_cast<uInt>(inhalt.size())));
}

// Starts from leererKopf and sets only the listed fields. Each entry of kKopfFelder is matched by
// name against the table, so a listed name that is not a header field is silently ignored.
TKopfdaten kopf() {
  TKopfdaten k = leererKopf();
  const std::pair<const char*, const char*> werte[] = {
      {"StartNummer", "2"}, {"SpracheAuswahl", "00"}, {"FensterArt", "0"}, {"FensterRahmen", "0"},
      {"FensterBeenden", "1"}, {"FensterBreite", "800"}, {"FensterHoehe", "600"},
      {"FensterFixiert", "1"}, {"LeistenMenue", "0"}, {"LeistenNav", "0"}, {"LeistenStat", "0"},
      {"EinschraenkungenKopieren", "0"}, {"EinschraenkungenDrucken", "0"},
      {"EinschraenkungenSuchen", "0"}, {"VolltextsucheAktivieren", "1"},
      {"EinschraenkungenExterneLinks", "0"}, {"EinschraenkungenTastenkombinationen", "0"},
      {"EinschraenkungenBildSpeichernUnter", "0"}, {"PasswortStartAktiv", "0"},
      {"PasswortEndeAktiv", "0"}, {"Reserve1", "0"}, {"Reserve8", "00000000"}};
  for (const KopfFeld& f : kKopfFelder) {
    for (const auto& [name, wert] : werte) {
      if (std::string_view(f.name) == name) feldSetzen(k, f, wert);
    }
  }
  return k;
}

// A container needs its header first, then the members in the given order, then abschliessen. The
// first pair becomes member 1, so "?2" and "?3" in the pages below name the second and third
// pairs.
void schreiben(const std::filesystem::path& ziel,
               const std::vector<std::pair<std::string, std::string>>& archive) {
  ContainerWriter w(ziel, false);
  w.kopfSchreiben(kopf());
  for (const auto& [name, a] : archive) w.mitgliedSchreiben(a, name);
  w.abschliessen();
}

}  // namespace

std::string bombenArchiv(std::uint64_t groesse) {
  // Zip sizes here are 32-bit, hence the limit below 2^32. Example: 3900 MiB passes, while 4096
  // MiB or 1.5 MiB throws invalid_argument.
  if (groesse % kMiB != 0 || groesse >= (std::uint64_t{1} << 32)) {
    throw std::invalid_argument("a bomb is a whole number of MiB below 4 GiB");
  }
  // After a full flush the compressor forgets all history, so each further MiB of zeros
  // compresses to the same bytes: one chunk, repeated.
  const std::string nullen(kMiB, '\0');
  z_stream zs{};
  if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // Runs one deflate call over all of ein with a fresh 64 KiB output buffer and returns only what
  // that call wrote. State carries over between calls through zs.
  auto lauf = [&](int flush, std::string_view ein) {
    std::string out(64 * 1024, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ein.data()));
    zs.avail_in = static_cast<uInt>(ein.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, flush);
    out.resize(out.size() - zs.avail_out);
    return out;
  };
  // erstes opens the stream and stueck is the repeatable chunk. schluss, fed no input, only ends
  // the final block.
  const std::string erstes = lauf(Z_FULL_FLUSH, nullen);
  const std::string stueck = lauf(Z_FULL_FLUSH, nullen);
  const std::string schluss = lauf(Z_FINISH, {});
  deflateEnd(&zs);
  // Example: 64 MiB gives stuecke = 64, so daten is erstes, then 63 copies of stueck, then
  // schluss, which inflates to 64 MiB of zeros.
  const std::uint64_t stuecke = groesse / kMiB;
  std::string daten;
  // For groesse 0 there are no chunks and daten is only schluss, an empty deflate stream.
  if (stuecke > 0) {
    daten.reserve(erstes.size() + stueck.size() * stuecke + schluss.size());
    daten += erstes;
    for (std::uint64_t i = 1; i < stuecke; ++i) daten += stueck;
  }
  daten += schluss;
  // The whole entry's CRC is the CRC of one MiB of zeros combined stuecke times, so gigabytes are
  // never hashed byte by byte.
  const auto crcMiB = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(nullen.data()),
                                                       static_cast<uInt>(nullen.size())));
  // crc32 with a null buffer returns the starting CRC value.
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
  for (std::uint64_t i = 0; i < stuecke; ++i) {
    crc = static_cast<std::uint32_t>(crc32_combine(crc, crcMiB, static_cast<z_off_t>(kMiB)));
  }
  return archiv(daten, crc, static_cast<std::uint32_t>(groesse));
}

// Data and CRC are true to inhalt; only the declared uncompressed size is groesse.
std::string archivMitGroesse(std::string_view inhalt, std::uint32_t groesse) {
  return archiv(roherDeflate(inhalt), crcVon(inhalt), groesse);
}

// XOR with a nonzero constant always changes the CRC, so the headers never carry the true value;
// the data and sizes are correct.
std::string archivMitFalscherCrc(std::string_view inhalt) {
  return archiv(roherDeflate(inhalt), crcVon(inhalt) ^ 0x5A5A5A5Au,
                static_cast<std::uint32_t>(inhalt.size()));
}

void bombenContainer(const std::filesystem::path& ziel, std::uint64_t groesse) {
  // Members in order: empty, INDEX.HTM, BOMB.PNG. The start page's image "?3" therefore names the
  // bomb member.
  schreiben(ziel, {{"", mitgliedPacken("")},
                   {"INDEX.HTM", mitgliedPacken("<HTML><HEAD><TITLE>Bomb</TITLE></HEAD><BODY>"
                                                "<P>A picture:</P><IMG SRC=\"?3\"></BODY></HTML>")},
                   {"BOMB.PNG", bombenArchiv(groesse)}});
}

void selbstRahmenContainer(const std::filesystem::path& ziel) {
  // INDEX.HTM is member 2, so both frames load the start page again under new paths "a/" and "b/",
  // each of which frames itself further.
  schreiben(ziel, {{"", mitgliedPacken("")},
                   {"INDEX.HTM", mitgliedPacken("<HTML><HEAD><TITLE>Self</TITLE></HEAD><BODY>"
                                                "<P>Frames of myself:</P>"
                                                "<IFRAME SRC=\"a/?2\"></IFRAME>"
                                                "<IFRAME SRC=\"b/?2\"></IFRAME></BODY></HTML>")}});
}

void paarRahmenContainer(const std::filesystem::path& ziel) {
  // INDEX.HTM (member 2) frames "a/?3", which is OTHER.HTM, and OTHER.HTM frames "b/?2" back. The
  // paths grow on each round.
  schreiben(ziel, {{"", mitgliedPacken("")},
                   {"INDEX.HTM", mitgliedPacken("<HTML><HEAD><TITLE>Pair</TITLE></HEAD><BODY>"
                                                "<IFRAME SRC=\"a/?3\"></IFRAME></BODY></HTML>")},
                   {"OTHER.HTM", mitgliedPacken("<HTML><BODY><IFRAME SRC=\"b/?2\"></IFRAME>"
                                                "</BODY></HTML>")}});
}

std::string linkSeite(std::size_t anzahl) {
  std::string s = "<HTML><HEAD><TITLE>Index</TITLE></HEAD><BODY><H1>Index</H1>\n";
  // About 40 bytes per link plus room for the head and tail. Longer indices only cost a
  // reallocation.
  s.reserve(anzahl * 40 + 200);
  for (std::size_t i = 0; i < anzahl; ++i) {
    // Link i reads <A HREF="?3#si">Section i</A>. Example: i = 7 gives HREF="?3#s7", pointing at
    // member 3 with fragment s7.
    s += "<A HREF=\"?3#s";
    s += std::to_string(i);
    s += "\">Section ";
    s += std::to_string(i);
    s += "</A>\n";
  }
  s += "</BODY></HTML>\n";
  return s;
}

void linkContainer(const std::filesystem::path& ziel, std::size_t anzahl) {
  // PAGE.HTM is member 3, the target of every link on the index.
  schreiben(ziel, {{"", mitgliedPacken("")},
                   {"INDEX.HTM", mitgliedPacken(linkSeite(anzahl))},
                   {"PAGE.HTM", mitgliedPacken("<HTML><BODY><P>A page.</P></BODY></HTML>")}});
}

}  // namespace pagora::feindlich
