// Tests of the checks before a build: their order and what each says.
#include "vorpruefung.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "projekt.h"
#include "sammler_test_hilfen.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;
using Art = VorpruefungsFehler::Art;
using test::TempDir;
using test::writeWholeFile;

// Every case starts from a project that passes all checks, then changes one or two things. The
// expected kind shows which check reports first when several would fail.
TEST(VorpruefungTest, FirstFailingCheckInBuildOrder) {
  TempDir temp;
  const fs::path start = temp.path() / "site" / "index.htm";
  const fs::path logo = temp.path() / "logo.gif";
  const fs::path projektDatei = temp.path() / "tour.pgj";
  const fs::path viewer = temp.path() / "bin" / "pagorun";
  fs::create_directories(start.parent_path());
  fs::create_directories(viewer.parent_path());
  writeWholeFile(start, "<p>x</p>");
  writeWholeFile(logo, "GIF89a");
  writeWholeFile(projektDatei, "project");
  writeWholeFile(viewer, "viewer");
  // A file that is there but fails when it is read.
  fs::create_symlink("/proc/self/mem", temp.path() / "site" / "mem.htm");

  struct Case {
    const char* name;
    std::function<void(OffenesProjekt&, VorpruefungsUmfeld&)> aendern;
    std::optional<Art> erwartet;
    std::string text;
  };
  const Case cases[] = {
      {"everything in place", [](OffenesProjekt&, VorpruefungsUmfeld&) {}, std::nullopt, ""},
      {"no start page, no output: the start page first",
       [](OffenesProjekt& p, VorpruefungsUmfeld&) {
         // A start file of a single blank counts as empty, so values are trimmed first. With both
         // start and output empty, StartLeer is reported, so the start check comes before the
         // output check.
         p.Projekt.Startdatei = " ";
         p.Projekt.Ausgabedatei.clear();
       },
       Art::StartLeer, "Please choose a start file first !!!"},
      {"no output", [](OffenesProjekt& p, VorpruefungsUmfeld&) { p.Projekt.Ausgabedatei = "  "; },
       Art::AusgabeLeer, "Please choose an output file first !!!"},
      {"navigation bar without logo, before the missing start page",
       [](OffenesProjekt& p, VorpruefungsUmfeld&) {
         // The branding check runs before the start page's existence is checked, so a missing logo
         // is reported ahead of a start page that does not exist.
         p.Projekt.LeistenBrandmarke.clear();
         p.Projekt.Startdatei = "/nowhere/index.htm";
       },
       Art::BrandmarkeLeer, "Please choose a branding file first !!!"},
      {"missing start page",
       [&](OffenesProjekt& p, VorpruefungsUmfeld&) { p.Projekt.Startdatei = (temp.path() / "nope.htm").string(); },
       Art::StartFehlt, "The chosen start file doesn't exist."},
      {"a folder as start page",
       [&](OffenesProjekt& p, VorpruefungsUmfeld&) { p.Projekt.Startdatei = (temp.path() / "site").string(); },
       Art::StartFehlt, "The chosen start file doesn't exist."},
      {"a start page that cannot be read",
       [&](OffenesProjekt& p, VorpruefungsUmfeld&) {
         // The path links to /proc/self/mem, which exists but fails when read. The message names
         // the path and the system's error text.
         p.Projekt.Startdatei = (temp.path() / "site" / "mem.htm").string();
       },
       Art::StartUnlesbar,
       "The input file '" + (temp.path() / "site" / "mem.htm").string() + "' could not be read: Input/output error"},
      {"output over the project file",
       [&](OffenesProjekt& p, VorpruefungsUmfeld&) { p.Projekt.Ausgabedatei = projektDatei.string(); },
       Art::AusgabeIstEingabe,
       "The output file could not be created.\n\nThe output file would replace this input file: " +
           projektDatei.string()},
      {"output over the start page",
       [&](OffenesProjekt& p, VorpruefungsUmfeld&) { p.Projekt.Ausgabedatei = start.string(); },
       Art::AusgabeIstEingabe, "The output file would replace this input file: " + start.string()},
      {"executable output without the viewer",
       [&](OffenesProjekt& p, VorpruefungsUmfeld& u) {
         // Output kind "0" needs the viewer at umfeld.pagorun, and the message names the path that
         // was looked for.
         p.Projekt.AusgabedateiArt = "0";
         u.pagorun = temp.path() / "pagorun";
       },
       Art::ViewerFehlt, "File '" + (temp.path() / "pagorun").string() + "' could not be found."},
      {"portable output needs the runtime front",
       [&](OffenesProjekt& p, VorpruefungsUmfeld& u) {
         // Output kind "2" checks umfeld.portabel instead of umfeld.pagorun.
         p.Projekt.AusgabedateiArt = "2";
         u.portabel = temp.path() / "pagorun-portable";
       },
       Art::ViewerFehlt, "File '" + (temp.path() / "pagorun-portable").string() + "' could not be found."},
      {"container output needs no viewer",
       [&](OffenesProjekt&, VorpruefungsUmfeld& u) { u.pagorun = temp.path() / "pagorun"; }, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OffenesProjekt p;
    // NeuesProjekt fills in the project first, and the following lines replace its fields with
    // ones that pass every check.
    NeuesProjekt(p, "/nowhere", kSprachIndexEnglisch);
    p.Projekt.Startdatei = start.string();
    p.Projekt.Ausgabedatei = (temp.path() / "out.pgx").string();
    // With kind "1" the viewer paths are not checked, which is why the last case passes with a
    // missing pagorun.
    p.Projekt.AusgabedateiArt = "1";
    p.Projekt.LeistenBrandmarke = logo.string();
    VorpruefungsUmfeld umfeld;
    umfeld.pagorun = viewer;
    // Both viewer paths point at one existing file, so only a case that changes a path can fail
    // the viewer check.
    umfeld.portabel = viewer;
    // weitereEingaben lists inputs besides the start page that the output must not replace. When
    // the output would replace the project file, the message gains a leading paragraph.
    umfeld.weitereEingaben = {projektDatei};
    // Each case's change is applied last, after the baseline.
    c.aendern(p, umfeld);
    const std::optional<VorpruefungsFehler> f = erstellenVorpruefen(p, umfeld);
    // ASSERT_EQ ends the whole test rather than just this case, so f and c.erwartet are never
    // dereferenced when empty.
    ASSERT_EQ(f.has_value(), c.erwartet.has_value());
    if (!f) continue;
    EXPECT_EQ(f->art, *c.erwartet);
    const std::string text = vorpruefungsText(*f, kSprachIndexEnglisch);
    // A substring match is used because the full text can wrap the check's own sentence in more
    // text.
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace pagora
