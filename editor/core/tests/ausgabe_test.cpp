// Tests of the output builder: whole builds read back, threads, streaming, cancel and bad input.
#include "ausgabe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>

#include "ausgabe_packen.h"
#include "failure.h"
#include "member_zip.h"
#include "pfade.h"
#include "projekt.h"
#include "reader.h"
#include "sammler_test_hilfen.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;
using test::Aufzeichner;
using test::TempDir;
using test::randomBytes;
using test::readWholeFile;
using test::writeWholeFile;

// Builds the project every test here uses: a new English project with the given start page and
// output, the given output kind, and no brand mark, so the first member slot stays empty. The
// three header fields are set to fixed values so header bytes repeat from run to run;
// FixtureSeiteZurueckgelesen reads field 10's "795" back as FensterBreite " 795". Kind "1" gives a
// container whose marker is found at byte 5. Kind "0" puts the viewer program in front, as
// AusfuehrbareAusgabe checks.
OffenesProjekt projektFuer(const std::string& start, const fs::path& ausgabe, const char* art = "1") {
  OffenesProjekt p;
  NeuesProjekt(p, "/nowhere", kSprachIndexEnglisch);
  p.Projekt.Startdatei = start;
  p.Projekt.Ausgabedatei = ausgabe.string();
  p.Projekt.AusgabedateiArt = art;
  p.Projekt.LeistenBrandmarke.clear();
  feldSetzen(p.Kopfdaten, kKopfFelder[6], "00");
  feldSetzen(p.Kopfdaten, kKopfFelder[10], "795");
  feldSetzen(p.Kopfdaten, kKopfFelder[11], "570");
  return p;
}

// Runs a build with a cancel flag that nothing sets, so only an error can stop it before the end;
// settings and progress callback default to empty.
ErstellenErgebnis bauen(const OffenesProjekt& p, ErstellenEinstellungen e = {},
                        const FortschrittRueckruf& f = {}) {
  std::atomic<bool> abbruch{false};
  return AusgabeErstellen(p, abbruch, f, e);
}

// Names in `ordner`, for checking that nothing was left behind.
std::vector<std::string> inhalt(const fs::path& ordner) {
  // Only names are kept, not paths, so expectations can be written as plain file names.
  std::vector<std::string> namen;
  for (const auto& e : fs::directory_iterator(ordner)) namen.push_back(e.path().filename().string());
  // Sorted so the comparison does not depend on the order in which the directory happens to list
  // its entries.
  std::sort(namen.begin(), namen.end());
  return namen;
}

// Puts status, location, error code and message on one line, so a failed assertion shows why the
// build ended as it did.
std::string ergebnisText(const ErstellenErgebnis& e) {
  return "status " + std::to_string(static_cast<int>(e.status)) + " ort " + std::to_string(e.ort) +
         " code " + std::to_string(e.fehlerCode) + " " + e.meldung;
}

// A site of many pages and files of mixed sizes, every page linking the next ones.
std::string grosseSeiteAnlegen(const fs::path& ordner, int seiten, int dateienJeSeite) {
  // A fixed seed makes the site the same on every run, so outputs built from it can be compared
  // byte for byte.
  std::mt19937 zufall(7);
  fs::create_directories(ordner / "img");
  for (int s = 0; s < seiten; ++s) {
    std::string text = "<html><body>";
    // Page s links to at most the three pages after it and stops at the last, so every page is
    // reachable from p0; with 6 pages, p4 links only p5.
    for (int k = 1; k <= 3 && s + k < seiten; ++k) text += "<a href=\"p" + std::to_string(s + k) + ".htm\">n</a>";
    for (int d = 0; d < dateienJeSeite; ++d) {
      const std::string name = "img/f" + std::to_string(s) + "_" + std::to_string(d) + ".gif";
      // About one file in five gets 150000 to 249999 bytes, the others under 20000; the large ones
      // exceed the 100000-byte stream threshold some runs below use, so those runs stream them.
      const std::size_t groesse = zufall() % 5 == 0 ? 150000 + zufall() % 100000 : zufall() % 20000;
      // Half random, half repetitive, so that deflate has work of both kinds.
      std::string bytes = randomBytes(groesse / 2, static_cast<unsigned>(zufall())) + std::string(groesse - groesse / 2, 'x');
      writeWholeFile(ordner / name, bytes);
      text += "<img src=\"" + name + "\">";
    }
    // Each page is padded by s*500 spaces so page sizes differ; p23 gets 11500 spaces.
    text += std::string(s * 500, ' ') + "</body></html>";
    writeWholeFile(ordner / ("p" + std::to_string(s) + ".htm"), text);
  }
  // The first page is the start page of the build.
  return (ordner / "p0.htm").string();
}

// Thousands of small pages in several folders (and a few large ones, so that the text read
// ahead reaches its bound), with style sheets: pages are read ahead on a thread of their own in
// groups, the queue and the folder lookups are held compactly, the output is gathered into large
// writes. Whatever the thread count, the same bytes and the same member list.
TEST(AusgabeTest, VieleSeitenGleichEinThread) {
  TempDir t;
  // Must stay above twice Sammler::kVorausLesenAb, which the assertion before the failing page
  // checks, so that page 2500 is reached while pages are read ahead.
  constexpr int kSeiten = 3000;
  // Spreads pages over four folders by n % 4, e.g. page 10 becomes "d2/s10.htm"; links between
  // pages therefore cross folders.
  const auto seite = [](int n) { return "d" + std::to_string(n % 4) + "/s" + std::to_string(n) + ".htm"; };
  std::string index = "<html><body>";
  // The index links only every 7th page; the others are reached through each page's links to the
  // next two.
  for (int n = 0; n < kSeiten; n += 7) index += "<a href=\"" + seite(n) + "\">" + std::to_string(n) + "</a>";
  fs::create_directories(t / "site/css");
  writeWholeFile(t / "site/index.htm", index + "</body></html>");
  writeWholeFile(t / "site/css/a.css", "body { background: url(../bild.gif) }");
  writeWholeFile(t / "site/bild.gif", "GIF89a");
  for (int d = 0; d < 4; ++d) fs::create_directories(t / "site" / ("d" + std::to_string(d)));
  for (int n = 0; n < kSeiten; ++n) {
    std::string text = "<html><head><link rel=stylesheet href=\"../css/a.css\"></head><body>";
    for (int k = 1; k <= 2 && n + k < kSeiten; ++k) text += "<a href=\"../" + seite(n + k) + "\">next</a>";
    text += "<a href=\"../index.htm\">up</a><img src=\"../bild.gif\">";
    // Pages 5, 1002, 1999 and 2996 get 1.5 MB of text each, the large pages that make the
    // read-ahead reach its bound.
    if (n % 997 == 5) text += std::string(1500000, 'x');
    writeWholeFile(t / "site" / seite(n), text + "</body></html>");
  }
  std::vector<std::string> ausgaben;
  std::vector<std::vector<std::string>> listen;
  // The same site is built with one, two and three threads; the outputs are compared afterwards.
  for (unsigned threads : {1u, 2u, 3u}) {
    SCOPED_TRACE(threads);
    ErstellenEinstellungen e;
    e.threads = threads;
    // A fixed Kennung keeps the header identical across runs; with an empty one a random Kennung
    // is drawn, as VieleThreadsGleichEinThread shows.
    e.kennung = "ABCD";
    e.alleTypen = true;  // the style sheet too
    const fs::path out = t / ("out" + std::to_string(threads) + ".pgx");
    const ErstellenErgebnis erg = bauen(projektFuer((t / "site/index.htm").string(), out), e);
    ASSERT_EQ(erg.status, ErstellenStatus::Fertig) << ergebnisText(erg);
    // 3004 entries: the empty first slot, the index, the 3000 pages, the style sheet and the
    // image.
    ASSERT_EQ(erg.DateiListe.size(), 2u + kSeiten + 2);
    ausgaben.push_back(readWholeFile(out));
    listen.push_back(erg.DateiListe.alle());
  }
  for (std::size_t i = 1; i < ausgaben.size(); ++i) {
    // EXPECT_TRUE on == keeps gtest from printing outputs of several megabytes when they differ.
    EXPECT_TRUE(ausgaben[i] == ausgaben[0]) << i;
    EXPECT_EQ(listen[i], listen[0]) << i;
  }
  // A plain output has its marker at byte 5, so the reader starts there.
  ContainerReader reader(t / "out2.pgx", 5);
  reader.VerzeichnisLesen();
  ASSERT_EQ(reader.mitgliederAnzahl(), listen[0].size());
  // Every 211th member is checked: its stored name is the file name alone, in upper case.
  for (std::size_t i = 1; i < listen[0].size(); i += 211) {
    EXPECT_EQ(reader.verzeichnis()[i].name, grossAscii(dateinameVon(listen[0][i])));
  }
  // A late page that cannot be taken fails the build at its turn, read ahead or not.
  ASSERT_GT(static_cast<std::size_t>(kSeiten), 2 * Sammler::kVorausLesenAb);
  // Page 2500 is made one byte larger than a page may be; resize_file leaves it sparse, so it
  // costs no disk.
  fs::resize_file(t / "site" / seite(2500), kSeiteHoechstBytes + 1);
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    ErstellenEinstellungen e;
    e.threads = threads;
    e.alleTypen = true;
    const ErstellenErgebnis erg = bauen(projektFuer((t / "site/index.htm").string(), t / "kaputt.pgx"), e);
    EXPECT_EQ(erg.status, ErstellenStatus::AusgabeFehler) << ergebnisText(erg);
    // Location 6 is the one page failures give in SchlechteEingaben too, whether the page was read
    // ahead or not.
    EXPECT_EQ(erg.ort, 6);
    EXPECT_EQ(erg.fehlerCode, EFBIG);
    EXPECT_NE(erg.meldung.find("s2500.htm"), std::string::npos) << erg.meldung;
    // A build that fails leaves no partial output behind.
    EXPECT_FALSE(fs::exists(t / "kaputt.pgx"));
  }
}

// Builds a fixed sample site and reads every member back, comparing it with what the collector
// hands over.
TEST(AusgabeTest, FixtureSeiteZurueckgelesen) {
  TempDir t;
  // The fixture is copied into the temporary folder so the build reads files it may change freely.
  const std::string site = test::fixtureKopieren("site1", t / "site").string();
  fs::create_directories(t / "out");
  OffenesProjekt p = projektFuer(site + "/index.htm", t / "out/site.pgx");
  // With a brand mark set, the logo takes the first member slot, LOGO.GIF below.
  p.Projekt.LeistenBrandmarke = site + "/Bilder/logo.gif";
  std::vector<std::pair<std::string, std::uint64_t>> fortschritt;
  // Records each progress report as the file being packed and the output bytes so far.
  const ErstellenErgebnis erg =
      bauen(p, {}, [&](const std::string& d, std::uint64_t g) { fortschritt.emplace_back(d, g); });
  ASSERT_EQ(erg.status, ErstellenStatus::Fertig) << ergebnisText(erg);
  // Only the finished output is left in the folder; no temporary file stays beside it.
  EXPECT_EQ(inhalt(t / "out"), std::vector<std::string>{"site.pgx"});

  // What the collector hands over for the same site.
  Aufzeichner auf;
  // A collector run on its own over the same project must give the very list the build used.
  Sammler sammler(p.Projekt, auf);
  ASSERT_TRUE(sammler.SammelnStarten(p.Projekt.Startdatei));
  EXPECT_EQ(erg.DateiListe, sammler.DateiListe());

  const fs::path out = t / "out/site.pgx";
  // MarkeSuchen finds the container's marker at byte 5 of a plain output.
  EXPECT_EQ(MarkeSuchen(out), std::optional<std::uint64_t>(5));
  ContainerReader reader(out, 5);
  // The start page is member 2, since member 1 is the brand mark.
  EXPECT_EQ(reader.kopf().StartNummer, " 2");
  EXPECT_EQ(reader.kopf().Kennung, erg.Kennung);
  // Read back from the value projektFuer set in header field 10.
  EXPECT_EQ(reader.kopf().FensterBreite, " 795");
  reader.VerzeichnisLesen();
  // Eight members: the logo, three pages, three images and a sound file.
  ASSERT_EQ(reader.mitgliederAnzahl(), 8u);
  const std::vector<std::string> namen{"LOGO.GIF", "INDEX.HTM", "PAGE.HTM", "OTHER.HTM",
                                       "BACK.GIF", "PIC.GIF",   "LOGO BIG.GIF", "SONG.WAV"};
  // The first member's data begins at 399; the same 399 appears after the viewer in
  // AusfuehrbareAusgabe.
  EXPECT_EQ(reader.verzeichnis()[0].offset, 399u);
  for (std::size_t n = 1; n <= 8; ++n) {
    SCOPED_TRACE(namen[n - 1]);
    const std::string& pfad = erg.DateiListe[n - 1];
    EXPECT_EQ(reader.verzeichnis()[n - 1].name, namen[n - 1]);
    const std::string inhaltN = reader.DateiLaden(n);
    // Pages are stored as rewritten text, so they are compared with the text the collector
    // recorded; other files must match the source bytes.
    if (istSeitenEndung(endungGross(pfad))) {
      EXPECT_EQ(inhaltN, auf.seitenText(pfad));
    } else {
      EXPECT_EQ(inhaltN, readWholeFile(pfad));
    }
  }
  // Checks one link as rewritten in the start page's stored text.
  EXPECT_NE(reader.DateiLaden(2).find("<A HREF='?3#end'>"), std::string::npos);
  // The build's reported size must equal the size of the file on disk.
  const std::uint64_t groesse = fs::file_size(out);
  EXPECT_EQ(erg.groesseBytes, groesse);
  // VerzeichnisEnde holds the file size as ten zero-padded digits, e.g. 12345 bytes gives
  // "0000012345".
  EXPECT_EQ(reader.kopf().VerzeichnisEnde, std::string(10 - std::to_string(groesse).size(), '0') + std::to_string(groesse));

  // Progress: every member named, sizes never shrink, the last one is the whole file.
  ASSERT_FALSE(fortschritt.empty());
  // Reported sizes never shrink from one report to the next.
  for (std::size_t i = 1; i < fortschritt.size(); ++i) EXPECT_LE(fortschritt[i - 1].second, fortschritt[i].second);
  // The last report carries the size of the whole file.
  EXPECT_EQ(fortschritt.back().second, groesse);
  // Every member's path shows up in at least one progress report.
  for (const auto& pfad : erg.DateiListe) {
    EXPECT_TRUE(std::any_of(fortschritt.begin(), fortschritt.end(), [&](const auto& f) { return f.first == pfad; }))
        << pfad;
  }
}

TEST(AusgabeTest, AusfuehrbareAusgabe) {
  TempDir t;
  // 5000 random bytes stand in for the viewer program; they are only copied in front, never run.
  const std::string viewer = randomBytes(5000, 3);
  writeWholeFile(t / "pagorun", viewer);
  writeWholeFile(t / "index.htm", "<p>only</p>");
  // A fixed umask of 022 makes the file mode checked below predictable; the old mask is restored
  // after the build.
  const mode_t alt = ::umask(022);
  ErstellenEinstellungen e;
  e.pagorun = t / "pagorun";
  // Kind "0" copies the viewer in front of the container.
  const ErstellenErgebnis erg = bauen(projektFuer((t / "index.htm").string(), t / "site", "0"), e);
  ::umask(alt);
  ASSERT_EQ(erg.status, ErstellenStatus::Fertig) << ergebnisText(erg);
  const std::string bytes = readWholeFile(t / "site");
  EXPECT_EQ(bytes.substr(0, viewer.size()), viewer);
  // Right after the viewer comes the marker, followed by "2A", seven bytes in all.
  EXPECT_EQ(bytes.substr(viewer.size(), 7), test::marker() + "2A");
  // Mode 0755: the owner may read, write and run it, group and others read and run it, with umask
  // 022.
  EXPECT_EQ(fs::status(t / "site").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_read | fs::perms::others_exec);
  // The container's marker lies 5 bytes after the viewer, so the reader starts there.
  ContainerReader reader(t / "site", viewer.size() + 5);
  reader.VerzeichnisLesen();
  ASSERT_EQ(reader.mitgliederAnzahl(), 2u);
  // Member data starts 399 bytes after the viewer, as it does after byte 0 of a plain output.
  EXPECT_EQ(reader.verzeichnis()[0].offset, viewer.size() + 399);
  // With the brand mark cleared, member 1 has an empty name and empty content.
  EXPECT_EQ(reader.verzeichnis()[0].name, "");
  EXPECT_EQ(reader.DateiLaden(1), "");
  EXPECT_EQ(reader.DateiLaden(2), "<p>only</p>");
}

// Large files are deflated by zlib as they stream, everything else by libdeflate in one piece: the
// deflate data differs, the framing around it does not, and both unpack to the same content.
TEST(AusgabeTest, StromGepacktWieImSpeicherGerahmt) {
  TempDir t;
  // Reads a 16-bit little-endian value, as ZIP header fields are stored; used for the name length
  // at offset 26.
  auto le16 = [](const std::string& b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
  };
  // Empty, one byte, 70000 random bytes, and 200000 zeros followed by random bytes, which deflate
  // compresses very differently.
  for (const std::string& inhaltN : {std::string(), std::string("a"), randomBytes(70000, 5),
                                     std::string(200000, '\0') + randomBytes(1000, 6)}) {
    SCOPED_TRACE(inhaltN.size());
    writeWholeFile(t / "quelle", inhaltN);
    const int fd = ::open((t / "quelle").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const int ziel = ::open((t / "archiv").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(ziel, 0);
    // Packs the source straight from its descriptor into the target; the cancel check always
    // answers false, so it runs to the end.
    mitgliedPackenStrom(fd, inhaltN.size(), ziel, (t / "archiv").string(), [] { return false; });
    ::close(ziel);
    ::close(fd);
    const std::string strom = readWholeFile(t / "archiv");
    const std::string speicher = mitgliedPacken(inhaltN);
    // The streamed member must unpack to the source exactly.
    EXPECT_TRUE(Entpacken(strom) == inhaltN);
    // Signature, versions, flags, method, time, date, CRC-32 and uncompressed size; name.
    EXPECT_EQ(strom.substr(0, 18), speicher.substr(0, 18));
    // Uncompressed size, name length and extra length.
    EXPECT_EQ(strom.substr(22, 8), speicher.substr(22, 8));
    // The entry name starts at byte 30 with the length stored at 26.
    EXPECT_EQ(strom.substr(30, le16(strom, 26)), std::string(kEintragName));
  }
}

TEST(AusgabeTest, VieleThreadsGleichEinThread) {
  TempDir t;
  // 24 pages with 5 files each: 144 files plus the first slot, the 145 checked below.
  const std::string start = grosseSeiteAnlegen(t / "site", 24, 5);
  struct Lauf {
    const char* name;
    unsigned threads;
    std::uint64_t schwelle;
    const char* kennung;
  } laeufe[] = {
      {"one thread", 1, kStromSchwelleBytes, "ABCD"},
      {"four threads", 4, kStromSchwelleBytes, "ABCD"},
      {"two threads, large files streamed", 2, 100000, "ABCD"},
      {"one thread, streamed", 1, 100000, "ABCD"},
      {"random Kennung", 3, kStromSchwelleBytes, ""},
  };
  std::vector<std::string> ausgaben;
  for (const auto& l : laeufe) {
    SCOPED_TRACE(l.name);
    ErstellenEinstellungen e;
    e.threads = l.threads;
    e.stromSchwelleBytes = l.schwelle;
    e.kennung = l.kennung;
    const fs::path out = t / (std::string("out") + std::to_string(ausgaben.size()) + ".pgx");
    const ErstellenErgebnis erg = bauen(projektFuer(start, out), e);
    ASSERT_EQ(erg.status, ErstellenStatus::Fertig) << ergebnisText(erg);
    // 2 + 24*6 - 1 = 145: the first slot, 24 pages and 120 files.
    ASSERT_EQ(erg.DateiListe.size(), 2u + 24 * 6 - 1);
    ausgaben.push_back(readWholeFile(out));
  }
  // No temporary archive or output is left beside the outputs.
  EXPECT_EQ(inhalt(t.path()), (std::vector<std::string>{"out0.pgx", "out1.pgx", "out2.pgx", "out3.pgx",
                                                         "out4.pgx", "site"}));
  // Runs that stream the same files give the same bytes whatever the thread count.
  for (std::size_t i = 1; i + 1 < ausgaben.size(); ++i) {
    SCOPED_TRACE(laeufe[i].name);
    // Runs with the default threshold are compared with run 0, streamed runs with run 2; for
    // example run 3, one thread streamed, must equal run 2.
    const std::size_t gleich = laeufe[i].schwelle == laeufe[0].schwelle ? 0 : 2;
    EXPECT_EQ(ausgaben[i].size(), ausgaben[gleich].size());
    EXPECT_TRUE(ausgaben[i] == ausgaben[gleich]);
  }
  // Streaming (zlib) and packing in memory (libdeflate) deflate differently, but every member
  // holds the same content.
  {
    // Runs 0 and 2 differ only in streaming, so member contents match though the deflated bytes do
    // not.
    ContainerReader a(t / "out0.pgx", 5);
    ContainerReader b(t / "out2.pgx", 5);
    a.VerzeichnisLesen();
    b.VerzeichnisLesen();
    ASSERT_EQ(a.mitgliederAnzahl(), b.mitgliederAnzahl());
    for (std::size_t n = 1; n <= a.mitgliederAnzahl(); ++n) {
      EXPECT_TRUE(a.DateiLaden(n) == b.DateiLaden(n)) << n;
    }
  }
  // Apart from Kennung (and the scrambled header bytes and checksum it changes) all equal.
  const std::string& zufall = ausgaben.back();
  ASSERT_EQ(zufall.size(), ausgaben[0].size());
  // From byte 399 on, the output with the random Kennung equals run 0 exactly.
  EXPECT_TRUE(zufall.compare(399, std::string::npos, ausgaben[0], 399, std::string::npos) == 0);
  // Both headers are decoded from byte 7, after the marker and its two bytes.
  TKopfdaten a = kopfDekodieren(std::string_view(ausgaben[0]).substr(7, kKopfLaenge), '2');
  TKopfdaten b = kopfDekodieren(std::string_view(zufall).substr(7, kKopfLaenge), '2');
  EXPECT_EQ(a.Kennung, "ABCD");
  // Kennung and checksum are copied over so every other header field must be equal.
  b.Kennung = a.Kennung;
  b.Pruefsumme = a.Pruefsumme;
  EXPECT_EQ(a, b);
}

TEST(AusgabeTest, KennungUndAnzeigeTexte) {
  // Kennungen are random, so twenty are drawn; each must be four upper-case ASCII letters.
  for (int i = 0; i < 20; ++i) {
    const std::string k = KennungBilden();
    ASSERT_EQ(k.size(), 4u);
    for (char c : k) EXPECT_TRUE(c >= 'A' && c <= 'Z') << k;
  }
  EXPECT_EQ(groesseText(0), "0 KB");
  // Sizes are whole KB rounded down: 2047 bytes is 1 KB, 2048 is 2 KB.
  EXPECT_EQ(groesseText(2047), "1 KB");
  EXPECT_EQ(groesseText(2048), "2 KB");
  // Takes text 75 from the language's texts, in upper case with " !!!" appended.
  EXPECT_EQ(fertigText([](int n) { return n == 75 ? std::string("Finished") : std::string("?"); }),
            "FINISHED !!!");
  // The empty first entry gives no line; the others are numbered 1 and 2.
  EXPECT_EQ(dateiListeZeilen({"", "/s/index.htm", "/s/a.gif"}),
            (std::vector<std::string>{"1\t/s/index.htm", "2\t/s/a.gif"}));
  std::error_code ec;
  // The viewer is looked for beside the running test program.
  EXPECT_EQ(pagorunPfad(), fs::read_symlink("/proc/self/exe", ec).parent_path() / "pagorun");
}

// Cancels builds at different moments and checks that nothing new is left and an existing output
// stays as it was.
TEST(AusgabeTest, AbbruchLoeschtDieAusgabe) {
  TempDir t;
  const std::string start = grosseSeiteAnlegen(t / "site", 6, 3);
  fs::create_directories(t / "out");
  // An earlier output that a cancelled build must not touch, even when it is the target.
  writeWholeFile(t / "out/alt.pgx", "old output");
  struct Case {
    const char* name;
    unsigned threads;
    std::uint64_t schwelle;
    int nachMeldungen;
    const char* ausgabe;
  } cases[] = {
      {"first page, one thread", 1, kStromSchwelleBytes, 2, "neu.pgx"},
      {"later, two threads", 2, kStromSchwelleBytes, 12, "neu.pgx"},
      {"while streaming", 2, 1000, 6, "neu.pgx"},
      {"existing output", 2, kStromSchwelleBytes, 8, "alt.pgx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> abbruch{false};
    int meldungen = 0;
    ErstellenEinstellungen e;
    e.threads = c.threads;
    e.stromSchwelleBytes = c.schwelle;
    const ErstellenErgebnis erg = AusgabeErstellen(
        projektFuer(start, t / "out" / c.ausgabe), abbruch,
        [&](const std::string&, std::uint64_t) {
          // Sets the cancel flag at the nth progress report, so the build stops in the middle of
          // its work.
          if (++meldungen == c.nachMeldungen) abbruch = true;
        },
        e);
    EXPECT_EQ(erg.status, ErstellenStatus::Abgebrochen) << ergebnisText(erg);
    // Nothing new is left; an output that existed stays as it was.
    EXPECT_EQ(inhalt(t / "out"), std::vector<std::string>{"alt.pgx"});
    // Also for the "existing output" case, whose target is this very file.
    EXPECT_EQ(readWholeFile(t / "out/alt.pgx"), "old output");
  }
}

// Runs a build for each bad input and checks the report, the location and that nothing is left.
TEST(AusgabeTest, SchlechteEingaben) {
  TempDir t;
  const fs::path site = t / "site";
  // A folder with a page's name, opened as the start page.
  fs::create_directories(site / "ordner.htm");
  // A link pointing to itself, so opening it fails with ELOOP.
  fs::create_symlink("loop.htm", site / "loop.htm");
  writeWholeFile(site / "index.htm", "<a href=\"b.htm\">b</a><img src=\"a.gif\"><img src=\"c.gif\">");
  writeWholeFile(site / "b.htm", "<p>b</p>");
  writeWholeFile(site / "a.gif", "GIF89a-a");
  writeWholeFile(site / "c.gif", "GIF89a-c");
  // Sparse: a page too large to hold in memory costs no disk.
  writeWholeFile(site / "big.htm", "");
  fs::resize_file(site / "big.htm", kSeiteHoechstBytes + 1);
  writeWholeFile(site / "grossstart.htm", "<a href=\"big.htm\">big</a>");
  fs::create_directories(t / "out");
  // Must survive every failed build unchanged.
  writeWholeFile(t / "out/site.pgx", "old output");
  // A regular file used as a folder in an output path gives ENOTDIR.
  writeWholeFile(t / "datei", "x");
  // A folder where the output file should go gives EISDIR.
  fs::create_directories(t / "out/ordner.pgx");

  const std::string index = (site / "index.htm").string();
  // Targets that are no regular files, made here: a pipe, and (where this process may make one)
  // a device node like the system's null device.
  fs::create_directories(t / "knoten");
  ASSERT_EQ(::mkfifo((t / "knoten/rohr.pgx").c_str(), 0600), 0);
  // Making a device node may be refused to this process; the device case is then skipped.
  const bool geraet = ::mknod((t / "knoten/null.pgx").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

  enum class Statt { Ordner, Nichts, Rohr };
  // Replaces a file by a folder, a pipe or nothing when the build reports `wann` for the `mal`th
  // time.
  auto ersetzen = [](std::string wann, int mal, fs::path was, Statt statt) {
    // Shared so that copies of the callback, as a FortschrittRueckruf may make, count together.
    auto zaehler = std::make_shared<int>(0);
    return [=](const std::string& datei, std::uint64_t) {
      // Acts only at the mal-th report of exactly that file.
      if (datei != wann || ++*zaehler != mal) return;
      // With Statt::Nichts the file is only removed, so the build later finds nothing.
      fs::remove(was);
      if (statt == Statt::Ordner) fs::create_directories(was);
      if (statt == Statt::Rohr) ::mkfifo(was.c_str(), 0600);
    };
  };
  // Expected status, location, error code and a piece of the message; an empty piece matches any
  // message, as find("") returns 0.
  struct Case {
    const char* name;
    std::string start;
    fs::path ausgabe;
    FortschrittRueckruf fortschritt;
    ErstellenStatus status;
    int ort;
    int code;
    std::string inMeldung;
  } cases[] = {
      {"missing start page", (site / "none.htm").string(), t / "out/site.pgx", {},
       ErstellenStatus::AusgabeFehler, 6, ENOENT, "none.htm"},
      {"start page is a folder", (site / "ordner.htm").string(), t / "out/site.pgx", {},
       ErstellenStatus::AusgabeFehler, 6, EISDIR, "ordner.htm"},
      {"start page is a link loop", (site / "loop.htm").string(), t / "out/site.pgx", {},
       ErstellenStatus::AusgabeFehler, 6, ELOOP, "loop.htm"},
      {"page too large", (site / "grossstart.htm").string(), t / "out/site.pgx", {},
       ErstellenStatus::AusgabeFehler, 6, EFBIG, "big.htm"},
      {"output folder missing", index, t / "nirgends/site.pgx", {},
       ErstellenStatus::AusgabeFehler, 8, ENOENT, ""},
      {"output folder is a file", index, t / "datei/site.pgx", {},
       ErstellenStatus::AusgabeFehler, 8, ENOTDIR, ""},
      {"output folder not writable", index, "/sys/site.pgx", {},
       ErstellenStatus::AusgabeFehler, 8, EACCES, ""},
      {"output is a folder", index, t / "out/ordner.pgx", {},
       ErstellenStatus::AusgabeFehler, 7, EISDIR, ""},
      {"output is a pipe", index, t / "knoten/rohr.pgx", {},
       ErstellenStatus::AusgabeFehler, 8, EINVAL, "Not a regular file"},
      {"output is a device", index, t / "knoten/null.pgx", {},
       ErstellenStatus::AusgabeFehler, 8, EINVAL, "Not a regular file"},
      {"image turns into a folder", index, t / "out/site.pgx",
       ersetzen((site / "b.htm").string(), 1, site / "a.gif", Statt::Ordner),
       ErstellenStatus::AusgabeFehler, 5, EISDIR, "a.gif"},
      // Opening a pipe for reading would wait for a writer for ever.
      {"image turns into a pipe", index, t / "out/site.pgx",
       ersetzen((site / "b.htm").string(), 1, site / "a.gif", Statt::Rohr),
       ErstellenStatus::AusgabeFehler, 5, EINVAL, "a.gif"},
      {"page turns into a pipe", index, t / "out/site.pgx", ersetzen(index, 2, site / "b.htm", Statt::Rohr),
       ErstellenStatus::AusgabeFehler, 6, EINVAL, "b.htm"},
      {"page vanishes", index, t / "out/site.pgx", ersetzen(index, 2, site / "b.htm", Statt::Nichts),
       ErstellenStatus::AusgabeFehler, 6, ENOENT, "b.htm"},
  };
  for (auto& c : cases) for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(threads);
    // Skips the device case where mknod failed.
    if (c.ausgabe.filename() == "null.pgx" && !geraet) continue;
    // The injected failures rely on the order of progress reports, which one thread fixes; the
    // others run with workers too, where pages are read ahead on a thread of their own.
    if (threads > 1 && c.fortschritt) continue;
    ErstellenEinstellungen e;
    e.threads = threads;
    const ErstellenErgebnis erg = bauen(projektFuer(c.start, c.ausgabe), e, c.fortschritt);
    EXPECT_EQ(erg.status, c.status) << ergebnisText(erg);
    EXPECT_EQ(erg.ort, c.ort) << ergebnisText(erg);
    EXPECT_EQ(erg.fehlerCode, c.code) << ergebnisText(erg);
    EXPECT_NE(erg.meldung.find(c.inMeldung), std::string::npos) << erg.meldung;
    // After any failure the output folder holds exactly the two entries made before.
    EXPECT_EQ(inhalt(t / "out"), (std::vector<std::string>{"ordner.pgx", "site.pgx"}));
    EXPECT_EQ(readWholeFile(t / "out/site.pgx"), "old output");
    EXPECT_TRUE(fs::is_directory(t / "out/ordner.pgx"));
    // The nodes stay what they were.
    EXPECT_TRUE(fs::is_fifo(t / "knoten/rohr.pgx"));
    if (geraet) {
      EXPECT_TRUE(fs::is_character_file(t / "knoten/null.pgx"));
    }
    // Undoes the replacement so the next case starts from the same site.
    if (!fs::is_regular_file(site / "b.htm")) {
      fs::remove(site / "b.htm");
      writeWholeFile(site / "b.htm", "<p>b</p>");
    }
    // Same for the image, which some cases turn into a folder or a pipe.
    if (!fs::is_regular_file(site / "a.gif")) {
      fs::remove(site / "a.gif");
      writeWholeFile(site / "a.gif", "GIF89a-a");
    }
  }
}

// Two images fail; the report must name the first, a.gif, and the second must not replace it.
TEST(AusgabeTest, ZweiterFehlerBleibtStumm) {
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    TempDir t;
    writeWholeFile(t / "index.htm", "<a href=\"b.htm\"><img src=\"a.gif\"><img src=\"c.gif\">");
    writeWholeFile(t / "b.htm", "b");
    writeWholeFile(t / "a.gif", "a");
    writeWholeFile(t / "c.gif", "c");
    ErstellenEinstellungen e;
    e.threads = threads;
    const std::string b = (t / "b.htm").string();
    const ErstellenErgebnis erg = bauen(projektFuer((t / "index.htm").string(), t / "o.pgx"), e,
                                        [&](const std::string& datei, std::uint64_t) {
                                          // Acts once, at the report for b.htm, turning both
                                          // images into folders; the c.gif check keeps it from
                                          // repeating.
                                          if (datei != b || fs::is_directory(t / "c.gif")) return;
                                          for (const char* n : {"a.gif", "c.gif"}) {
                                            fs::remove(t / n);
                                            fs::create_directories(t / n);
                                          }
                                        });
    EXPECT_EQ(erg.status, ErstellenStatus::AusgabeFehler);
    EXPECT_EQ(erg.ort, 5);
    EXPECT_NE(erg.meldung.find("a.gif"), std::string::npos) << erg.meldung;
    EXPECT_FALSE(fs::exists(t / "o.pgx"));
  }
}

// An output path that names one of the build's inputs is refused with EINVAL before anything is
// written.
TEST(AusgabeTest, AusgabeErsetztKeineEingabe) {
  TempDir t;
  writeWholeFile(t / "index.htm", "<img src=\"a.gif\">");
  writeWholeFile(t / "a.gif", "GIF89a-a");
  writeWholeFile(t / "pagorun", "viewer");
  struct Case {
    const char* name;
    const char* ausgabe;
    const char* art;
    int ort;
  } cases[] = {
      {"the start page", "index.htm", "1", 4},
      {"an image", "a.gif", "1", 5},
      {"the viewer program", "pagorun", "0", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErstellenEinstellungen e;
    e.pagorun = t / "pagorun";
    const ErstellenErgebnis erg = bauen(projektFuer((t / "index.htm").string(), t / c.ausgabe, c.art), e);
    EXPECT_EQ(erg.status, ErstellenStatus::AusgabeFehler) << ergebnisText(erg);
    EXPECT_EQ(erg.ort, c.ort);
    EXPECT_EQ(erg.fehlerCode, EINVAL);
    // None of the inputs may be changed, and no file is added beside them.
    EXPECT_EQ(readWholeFile(t / "index.htm"), "<img src=\"a.gif\">");
    EXPECT_EQ(readWholeFile(t / "a.gif"), "GIF89a-a");
    EXPECT_EQ(readWholeFile(t / "pagorun"), "viewer");
    EXPECT_EQ(inhalt(t.path()), (std::vector<std::string>{"a.gif", "index.htm", "pagorun"}));
  }
}

// A missing viewer is a plain error at location 2 that names the path, and no output is made.
TEST(AusgabeTest, ViewerProgrammFehlt) {
  TempDir t;
  writeWholeFile(t / "index.htm", "x");
  ErstellenEinstellungen e;
  e.pagorun = t / "kein-pagorun";
  const ErstellenErgebnis erg = bauen(projektFuer((t / "index.htm").string(), t / "site", "0"), e);
  EXPECT_EQ(erg.status, ErstellenStatus::Fehler);
  EXPECT_EQ(erg.ort, 2);
  EXPECT_NE(erg.meldung.find("kein-pagorun"), std::string::npos);
  EXPECT_EQ(inhalt(t.path()), std::vector<std::string>{"index.htm"});
}

// A child process with a file-size limit stands for a full disk: the write fails with EFBIG, at
// the location of the member whose bytes were refused, even where the output gathers several
// members into one write and the failure surfaces while a later one is handed over.
TEST(AusgabeTest, DateigroessenGrenze) {
  struct Case {
    const char* name;
    const char* index;
    int ort;
  } cases[] = {
      {"an image", "<img src=\"a.gif\">", 5},
      {"a page before a small image", "<a href=\"b.htm\">b</a><img src=\"c.gif\">", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    writeWholeFile(t / "index.htm", c.index);
    writeWholeFile(t / "a.gif", randomBytes(300000, 9));
    writeWholeFile(t / "b.htm", randomBytes(300000, 8));
    writeWholeFile(t / "c.gif", "GIF89a-c");
    fs::create_directories(t / "out");
    // The limit is set in a child, so the test process keeps its own; the child's result comes
    // back as exit code 0 or 1.
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
      // Ignoring SIGXFSZ lets the over-long write fail with EFBIG instead of killing the child.
      std::signal(SIGXFSZ, SIG_IGN);
      // 100000 bytes are less than the 300000 random bytes of a.gif or b.htm, which barely
      // compress.
      rlimit grenze{100000, 100000};
      ::setrlimit(RLIMIT_FSIZE, &grenze);
      const ErstellenErgebnis erg = bauen(projektFuer((t / "index.htm").string(), t / "out/o.pgx"));
      // The second case expects the page's location 4, not that of c.gif, which is handed over
      // later.
      const bool gut = erg.status == ErstellenStatus::AusgabeFehler && erg.fehlerCode == EFBIG && erg.ort == c.ort;
      // Printed so the parent's log shows why the child failed.
      if (!gut) std::fprintf(stderr, "%s\n", ergebnisText(erg).c_str());
      ::_exit(gut ? 0 : 1);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Nothing is left in the output folder after the failed write.
    EXPECT_TRUE(inhalt(t / "out").empty());
  }
}

// A small tmpfs makes the disk really full (needs the right to mount; skipped without it).
TEST(AusgabeTest, VolleFestplatte) {
  TempDir t;
  writeWholeFile(t / "index.htm", "<img src=\"a.gif\"><img src=\"b.gif\">");
  writeWholeFile(t / "a.gif", randomBytes(300000, 10));
  writeWholeFile(t / "b.gif", randomBytes(300000, 11));
  fs::create_directories(t / "voll");
  // 256 KB hold neither 300000-byte image, so the write runs out of space.
  if (::mount("tmpfs", (t / "voll").c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  // The default threshold packs in memory, 1000 streams both images; both must report ENOSPC.
  for (std::uint64_t schwelle : {kStromSchwelleBytes, std::uint64_t{1000}}) {
    SCOPED_TRACE(schwelle);
    ErstellenEinstellungen e;
    e.stromSchwelleBytes = schwelle;
    const ErstellenErgebnis erg = bauen(projektFuer((t / "index.htm").string(), t / "voll/o.pgx"), e);
    EXPECT_EQ(erg.status, ErstellenStatus::AusgabeFehler) << ergebnisText(erg);
    EXPECT_EQ(erg.fehlerCode, ENOSPC) << ergebnisText(erg);
    // The exit code that ENOSPC maps to.
    EXPECT_EQ(ausgabeFehlerCode(erg.fehlerCode), 101);
    // Nothing is left on the full file system.
    EXPECT_TRUE(inhalt(t / "voll").empty());
  }
  ::umount2((t / "voll").c_str(), MNT_DETACH);
}

// A 2 GB file streams through: the build keeps its memory small and the member is in the table.
TEST(AusgabeTest, ZweiGigabyteDatei) {
  TempDir t;
  writeWholeFile(t / "index.htm", "<img src=\"gross.gif\">");
  writeWholeFile(t / "gross.gif", "");
  // 2 << 30 is 2147483648 bytes; resize_file leaves the file sparse.
  fs::resize_file(t / "gross.gif", 2ull << 30);
  const ErstellenErgebnis erg = bauen(projektFuer((t / "index.htm").string(), t / "o.pgx"));
  ASSERT_EQ(erg.status, ErstellenStatus::Fertig) << ergebnisText(erg);
  rusage nutzung{};
  ::getrusage(RUSAGE_SELF, &nutzung);
  // On Linux ru_maxrss is in KB, so the peak must stay below 512 MB, a quarter of the file.
  EXPECT_LT(nutzung.ru_maxrss, 512L * 1024) << "peak KB";
  ContainerReader reader(t / "o.pgx", 5);
  reader.VerzeichnisLesen();
  // The empty first slot, the index and the large image.
  ASSERT_EQ(reader.mitgliederAnzahl(), 3u);
  EXPECT_EQ(reader.verzeichnis()[2].name, "GROSS.GIF");
  // Only the inputs and the output remain; no temporary file is left behind.
  EXPECT_EQ(inhalt(t.path()), (std::vector<std::string>{"gross.gif", "index.htm", "o.pgx"}));
}

}  // namespace
}  // namespace pagora
