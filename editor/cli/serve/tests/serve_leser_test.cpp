// pgx serve offers the browser reader: its files under /_reader/ and a link on the library page.
#include <gtest/gtest.h>

#include "serve_umgebung.h"

namespace pagora::serve::test {
namespace {

TEST(ServeLeser, LibraryLinksTheReaderWhoseFilesAreServed) {
  Ordner o;
  containerSchreiben(o / "tour.pgx", testSeite());
  LaufenderServer server({(o / "tour.pgx").string()});

  const HttpAntwort bibliothek = holen(server.url("/"));
  ASSERT_EQ(bibliothek.status, 200);
  EXPECT_NE(bibliothek.koerper.find("href=\"/_reader/\""), std::string::npos);

  const HttpAntwort seite = holen(server.url("/_reader/"));
  ASSERT_EQ(seite.status, 200);
  EXPECT_EQ(seite.kopf.at("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(seite.koerper.find("<script type=\"module\" src=\"leser.js\"></script>"), std::string::npos);
  // The reader's own page names no container: it opens the one the reader picks.
  EXPECT_NE(seite.koerper.find("data-container=\"\""), std::string::npos);

  const HttpAntwort modul = holen(server.url("/_reader/container.js"));
  ASSERT_EQ(modul.status, 200);
  EXPECT_EQ(modul.kopf.at("content-type"), "text/javascript; charset=utf-8");
  EXPECT_NE(modul.koerper.find("export class Container"), std::string::npos);

  // Only the reader's own file names: no other folder, no other case, no other kind.
  struct Fall {
    const char* ziel;
    long status;
  };
  for (const Fall& f : {Fall{"/_reader/module.txt", 404}, Fall{"/_reader/Leser.js", 404},
                        Fall{"/_reader/nichts.js", 404}, Fall{"/_reader/..%2ftour.pgx", 404},
                        Fall{"/_reader/web/leser.js", 404}}) {
    SCOPED_TRACE(f.ziel);
    EXPECT_EQ(holen(server.url(f.ziel)).status, f.status);
  }
  // The containers are served as before.
  EXPECT_EQ(holen(server.url(versioniert(server, "tour") + "?2")).status, 200);
}

}  // namespace
}  // namespace pagora::serve::test
