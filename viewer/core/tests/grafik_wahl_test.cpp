// GPU or software rendering: which outcomes of loading the host's GL libraries allow the GPU.
#include "grafik_wahl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace pagora {
namespace {

TEST(GrafikWahl, DecidesFromWhatLoads) {
  struct Case {
    const char* name;
    std::map<std::string, LadeErgebnis> ergebnisse;  // missing entries load
    bool expected;
  };
  const Case cases[] = {
      {"everything loads", {}, true},
      {"no Mesa (another vendor)", {{"libGLX_mesa.so.0", LadeErgebnis::Fehlt}, {"libEGL_mesa.so.0", LadeErgebnis::Fehlt}}, true},
      {"no libGL at all", {{"libGL.so.1", LadeErgebnis::Fehlt}}, false},
      {"Mesa needs a newer C++ library", {{"libGLX_mesa.so.0", LadeErgebnis::Scheitert}}, false},
      {"libEGL fails", {{"libEGL.so.1", LadeErgebnis::Scheitert}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(glNutzbar([&](const std::string& n) {
                const auto it = c.ergebnisse.find(n);
                return it == c.ergebnisse.end() ? LadeErgebnis::Geladen : it->second;
              }),
              c.expected);
  }
}

TEST(GrafikWahl, RealLoaderTellsMissingFromFailing) {
  EXPECT_EQ(glBibliothekLaden("libdoes-not-exist.so.9"), LadeErgebnis::Fehlt);
  // A file that exists but is no library is one that fails to load.
  EXPECT_EQ(glBibliothekLaden("/etc/hostname"), LadeErgebnis::Scheitert);
}

TEST(GrafikWahl, SoftwareKeepsExistingEngineFlags) {
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=de", 1);
  softwareDarstellungEinstellen();
  EXPECT_STREQ(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--lang=de --disable-gpu --disable-gpu-compositing");
  EXPECT_STREQ(std::getenv("QT_XCB_GL_INTEGRATION"), "none");
  softwareDarstellungEinstellen();  // a second call adds nothing
  EXPECT_STREQ(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--lang=de --disable-gpu --disable-gpu-compositing");
  ::unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  ::unsetenv("QT_XCB_GL_INTEGRATION");
  ::unsetenv("QT_QUICK_BACKEND");
}

}  // namespace
}  // namespace pagora
