// laufzeit_packen: packs the viewer runtime that laufzeit_sammeln.sh listed behind the launcher
// into the front of every portable output (launcher, header, zstd frames, a line feed).
//
//   laufzeit_packen LAUNCHER LIST_DIR OUT [LEVEL [CACHE_DIR]]
//
// The record stream is cut into frames of kRohBytes, packed in parallel; a frame whose raw bytes
// were packed before at the same level comes from CACHE_DIR, so a rebuild after a change of the viewer packs little
// more than the viewer again (it is the last record). No frame may contain the container
// marker: the viewer takes the first marker in its file, so such a frame is packed again at
// another level until it holds none. OUT.kosten lists what each file costs packed (packed bytes,
// raw bytes, path), each frame's packed size shared out by raw bytes.
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "laufzeit_format.h"
#include "reader.h"

namespace fs = std::filesystem;
using namespace pagora::laufzeit;

namespace {

// Raw bytes per frame. Large frames let the long-distance matcher find what repeats across
// libraries (128 MB window = the whole frame, the most a decoder accepts without being told);
// there are still two large frames, packed on two cores at once.
constexpr std::size_t kRohBytes = 128u << 20;
constexpr int kFensterLog = 27;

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
      if (m_roh.empty() || m_roh.back().size() == kRohBytes) m_roh.emplace_back().reserve(kRohBytes);
      std::string& r = m_roh.back();
      const std::size_t n = std::min(bytes.size(), kRohBytes - r.size());
      r.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
      m_rohBytes += n;
    }
  }

  // Packs every frame, several at once (each on one core), and returns the archive.
  std::string fertig() {
    std::vector<std::string> frames(m_roh.size());
    std::atomic<std::size_t> naechster{0};
    std::exception_ptr fehler;
    std::mutex fehlerSperre;
    const auto arbeiten = [&] {
      try {
        for (std::size_t i; (i = naechster++) < m_roh.size();) frames[i] = rahmen(m_roh[i]);
      } catch (...) {
        const std::lock_guard<std::mutex> g(fehlerSperre);
        if (!fehler) fehler = std::current_exception();
      }
    };
    const std::size_t n = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(1, m_roh.size()));
    std::vector<std::thread> faeden;
    for (std::size_t t = 1; t < n; ++t) faeden.emplace_back(arbeiten);
    arbeiten();
    for (std::thread& f : faeden) f.join();
    if (fehler) std::rethrow_exception(fehler);
    std::string archiv;
    std::uint64_t rohStart = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      archiv += frames[i];
      m_rahmen.push_back({rohStart, m_roh[i].size(), frames[i].size()});
      rohStart += m_roh[i].size();
    }
    return archiv;
  }

  // Raw stream bytes so far (where the next record starts).
  std::uint64_t position() const { return m_rohBytes; }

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
  // One frame, from the cache when these raw bytes were packed before at this level.
  std::string rahmen(const std::string& roh) const {
    Hasher h;
    h.update(roh.data(), roh.size());
    const std::string schluessel = h.hex();
    for (int stufe = m_stufe; stufe >= 1; --stufe) {
      const fs::path gemerkt = m_cache.empty() ? fs::path() : m_cache / (schluessel + "-" + std::to_string(stufe) + "-w" + std::to_string(kFensterLog) + ".zst");
      std::error_code ec;
      std::string frame;
      if (!gemerkt.empty() && fs::is_regular_file(gemerkt, ec)) {
        frame = dateiLesen(gemerkt);
      } else {
        frame = packen(roh, stufe);
        if (!gemerkt.empty()) {
          const fs::path tmp = gemerkt.string() + ".tmp";
          dateiSchreiben(tmp, frame);
          fs::rename(tmp, gemerkt);
        }
      }
      if (!enthaeltMarke(frame)) return frame;
      std::cerr << "laufzeit_packen: frame holds the container marker at level " << stufe
                << ", packing it again\n";
    }
    throw std::runtime_error("no level packs a frame without the marker");
  }

  static std::string packen(const std::string& roh, int stufe) {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, stufe);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, kFensterLog);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    std::string out(ZSTD_compressBound(roh.size()), '\0');
    const std::size_t n = ZSTD_compress2(cctx, out.data(), out.size(), roh.data(), roh.size());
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
  std::uint64_t m_rohBytes = 0;
  std::vector<std::string> m_roh;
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
    // What the unpacked folder must hold; its hash goes into the header, so that a launcher
    // can check a folder's marker, and through it every file, against its own front.
    std::vector<Eintrag> eintraege;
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
        eintraege.push_back({'d', pfad, 0, {}});
      } else if (art == 'f' || art == 'x') {
        const std::string inhalt = dateiLesen(quelle);
        const std::uint64_t von = packer.position();
        packer.hinzu(eintragKopf(art, pfad, inhalt.size()));
        packer.hinzu(pfad);
        packer.hinzu(inhalt);
        teile.push_back({pfad, von, packer.position()});
        Hasher inhaltHash;
        inhaltHash.update(inhalt.data(), inhalt.size());
        eintraege.push_back({art, pfad, inhalt.size(), inhaltHash.hex()});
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
    Hasher listenHash;
    const std::string zeilen = eintraegeText(eintraege);
    listenHash.update(zeilen.data(), zeilen.size());
    kopf.inhalt = listenHash.hex();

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
