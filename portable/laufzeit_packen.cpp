// laufzeit_packen: packs the viewer runtime that laufzeit_sammeln.sh listed behind the launcher
// into the front of every portable output (launcher, header, zstd frames, a line feed).
//
//   laufzeit_packen LAUNCHER LIST_DIR OUT [LEVEL [CACHE_DIR]]
//
// The record stream is cut into frames of kRohBytes; a frame whose raw bytes were packed before
// at the same level comes from CACHE_DIR, so a rebuild after a change of the viewer packs little
// more than the viewer again (it is the last record). No frame may contain the container
// marker: the viewer takes the first marker in its file, so such a frame is packed again at
// another level until it holds none. OUT.kosten lists what each file costs packed (packed bytes,
// raw bytes, path), each frame's packed size shared out by raw bytes.
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "laufzeit_format.h"
#include "reader.h"

namespace fs = std::filesystem;
using namespace pagora::laufzeit;

namespace {

constexpr std::size_t kRohBytes = 16u << 20;

std::string dateiLesen(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void dateiSchreiben(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

bool enthaeltMarke(std::string_view b) {
  static const std::string marke = std::string(1, '*') + "M2E" + std::string(1, '*');
  return b.find(marke) != std::string_view::npos;
}

class Packer {
 public:
  Packer(int stufe, fs::path cache) : m_stufe(stufe), m_cache(std::move(cache)) {}

  void hinzu(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t n = std::min(bytes.size(), kRohBytes - m_roh.size());
      m_roh.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
      if (m_roh.size() == kRohBytes) rahmen();
    }
  }

  std::string fertig() {
    if (!m_roh.empty()) rahmen();
    return std::move(m_archiv);
  }

  // Raw stream bytes so far (where the next record starts).
  std::uint64_t position() const { return m_rohVorher + m_roh.size(); }

  // What the raw range [von, bis) costs packed: each frame's packed size shared out by raw bytes.
  double kosten(std::uint64_t von, std::uint64_t bis) const {
    double summe = 0;
    for (const Rahmen& r : m_rahmen) {
      const std::uint64_t a = std::max(von, r.rohStart), b = std::min(bis, r.rohStart + r.rohBytes);
      if (a < b) summe += static_cast<double>(b - a) * static_cast<double>(r.gepacktBytes) / static_cast<double>(r.rohBytes);
    }
    return summe;
  }

 private:
  void rahmen() {
    Hasher h;
    h.update(m_roh.data(), m_roh.size());
    const std::string schluessel = h.hex();
    std::string frame;
    for (int stufe = m_stufe; stufe >= 1; --stufe) {
      const fs::path gemerkt = m_cache.empty() ? fs::path() : m_cache / (schluessel + "-" + std::to_string(stufe) + ".zst");
      std::error_code ec;
      if (!gemerkt.empty() && fs::is_regular_file(gemerkt, ec)) {
        frame = dateiLesen(gemerkt);
      } else {
        frame = packen(stufe);
        if (!gemerkt.empty()) {
          const fs::path tmp = gemerkt.string() + ".tmp";
          dateiSchreiben(tmp, frame);
          fs::rename(tmp, gemerkt);
        }
      }
      if (!enthaeltMarke(frame)) break;
      std::cerr << "laufzeit_packen: frame holds the container marker at level " << stufe
                << ", packing it again\n";
      frame.clear();
    }
    if (frame.empty()) throw std::runtime_error("no level packs a frame without the marker");
    m_archiv += frame;
    m_rahmen.push_back({m_rohVorher, m_roh.size(), frame.size()});
    m_rohVorher += m_roh.size();
    m_roh.clear();
  }

  std::string packen(int stufe) {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, stufe);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_nbWorkers, 2);
    std::string out(ZSTD_compressBound(m_roh.size()), '\0');
    const std::size_t n = ZSTD_compress2(cctx, out.data(), out.size(), m_roh.data(), m_roh.size());
    ZSTD_freeCCtx(cctx);
    if (ZSTD_isError(n)) throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(n));
    out.resize(n);
    return out;
  }

  struct Rahmen {
    std::uint64_t rohStart, rohBytes, gepacktBytes;
  };
  int m_stufe;
  fs::path m_cache;
  std::vector<Rahmen> m_rahmen;
  std::uint64_t m_rohVorher = 0;
  std::string m_roh;
  std::string m_archiv;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: laufzeit_packen LAUNCHER LIST_DIR OUT [LEVEL [CACHE_DIR]]\n";
    return 2;
  }
  try {
    const fs::path launcher = argv[1], wurzel = argv[2], ausgabe = argv[3];
    const int stufe = argc > 4 ? std::stoi(argv[4]) : 19;
    const fs::path cache = argc > 5 ? fs::path(argv[5]) : fs::path();
    if (!cache.empty()) fs::create_directories(cache);

    // The list names every entry in order (folders before what they hold, the viewer last, so
    // that a rebuild after a change of the viewer alone finds every earlier frame in the cache).
    std::istringstream liste(dateiLesen(wurzel / "liste"));
    Packer packer(stufe, cache);
    Kopf kopf;
    kopf.glibc = dateiLesen(wurzel / "glibc");
    while (!kopf.glibc.empty() && (kopf.glibc.back() == '\n' || kopf.glibc.back() == ' ')) kopf.glibc.pop_back();
    packer.hinzu(kStromMagie);
    std::set<std::string> ordner;
    struct Teil {
      std::string pfad;
      std::uint64_t von, bis;
    };
    std::vector<Teil> teile;
    std::string zeile;
    while (std::getline(liste, zeile)) {
      const std::size_t t1 = zeile.find('\t');
      const std::size_t t2 = t1 == std::string::npos ? t1 : zeile.find('\t', t1 + 1);
      if (t2 == std::string::npos || t1 != 1) throw std::runtime_error("bad list line: " + zeile);
      const char art = zeile[0];
      const std::string pfad = zeile.substr(t1 + 1, t2 - t1 - 1);
      const std::string quelle = zeile.substr(t2 + 1);
      if (!pfadSicher(pfad) || pfad.size() > 0xffff) throw std::runtime_error("unusable path " + pfad);
      const std::size_t schnitt = pfad.rfind('/');
      if (schnitt != std::string::npos && !ordner.count(pfad.substr(0, schnitt))) {
        throw std::runtime_error("folder not listed before " + pfad);
      }
      if (art == 'd') {
        if (!ordner.insert(pfad).second) continue;
        packer.hinzu(eintragKopf('d', pfad, 0));
        packer.hinzu(pfad);
      } else if (art == 'f' || art == 'x') {
        const std::string inhalt = dateiLesen(quelle);
        const std::uint64_t von = packer.position();
        packer.hinzu(eintragKopf(art, pfad, inhalt.size()));
        packer.hinzu(pfad);
        packer.hinzu(inhalt);
        teile.push_back({pfad, von, packer.position()});
        kopf.entpacktBytes += inhalt.size();
        ++kopf.dateien;
      } else {
        throw std::runtime_error("bad list line: " + zeile);
      }
    }
    packer.hinzu(std::string(1, 'e'));
    const std::string archiv = packer.fertig();

    Hasher h;
    h.update(archiv.data(), archiv.size());
    kopf.hash = h.hex();
    kopf.archivBytes = archiv.size();

    const std::string start = dateiLesen(launcher);
    std::size_t ignoriert = 0;
    const auto tabelle = programmKopfTabelle(start);
    if (!tabelle || !elfEnde(start, std::string_view(start).substr(tabelle->first)) ||
        *elfEnde(start, std::string_view(start).substr(tabelle->first)) != start.size()) {
      throw std::runtime_error("the launcher is no ELF file that ends with its section headers");
    }
    const std::string kopfBytes = kopfText(kopf);
    if (!kopfLesen(kopfBytes, ignoriert)) throw std::runtime_error("header does not read back");

    const fs::path tmp = ausgabe.string() + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << start << kopfBytes << archiv << '\n';
      if (!out.flush()) throw std::runtime_error("cannot write " + tmp.string());
    }
    // The front stands before a container: the viewer must find no marker in it.
    if (pagora::MarkeSuchen(tmp)) throw std::runtime_error("the front holds the container marker");
    fs::permissions(tmp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::rename(tmp, ausgabe);
    // What each file costs in the output, for the benchmark's account of the size.
    {
      std::ofstream kosten(ausgabe.string() + ".kosten", std::ios::trunc);
      kosten << start.size() << "\t" << start.size() << "\t(launcher)\n";
      for (const Teil& t : teile) {
        kosten << static_cast<std::uint64_t>(packer.kosten(t.von, t.bis)) << "\t" << (t.bis - t.von) << "\t" << t.pfad << "\n";
      }
    }
    std::cout << "runtime: " << kopf.dateien << " files, " << kopf.entpacktBytes / 1048576 << " MB unpacked, "
              << archiv.size() / 1048576 << " MB packed, glibc " << kopf.glibc << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "laufzeit_packen: " << e.what() << "\n";
    return 1;
  }
}
