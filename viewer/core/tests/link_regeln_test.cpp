// Link handling: what a click does, the status texts, and the link text of a web-view URL.
#include <gtest/gtest.h>

#include "meldung.h"
#include "link_regeln.h"
#include "sprache.h"
#include "test_util.h"

namespace pagora {

// Lets a failing EXPECT_EQ print every field of a LinkAktion, with art as its integer value. It
// sits in pagora outside the anonymous namespace, beside the type, so GoogleTest's
// argument-dependent lookup of PrintTo can find it.
void PrintTo(const LinkAktion& a, std::ostream* os) {
  *os << "art " << static_cast<int>(a.art) << " mitglied " << a.mitglied << " anker '" << a.anker
      << "' ziel '" << a.ziel << "' name '" << a.name << "' text '" << a.text << "' sprache "
      << a.sprache;
}

namespace {

using Art = LinkAktion::Art;

// Each test gets a fresh temporary folder, the standard header and a fixed list of names. umgebung
// only points at kopf and namen, so a test that changes kopf or an umgebung field changes what
// every later klick in that test sees.
class Links : public ::testing::Test {
 protected:
  // The three disk files are what the "disk ... that exists" cases find. Without them, those links
  // fall to the missing-file case and give Nichts.
  void SetUp() override {
    test::writeWholeFile(dir / "outside.htm", "<p>x</p>");
    test::writeWholeFile(dir / "pic.gif", "GIF89a");
    test::writeWholeFile(dir / "pic.png", "\x89PNG");
    kopf = test::standardKopf();
    // umgebung keeps pointers, not copies. kopf and namen are members of the same fixture, so they
    // live as long as the pointers do.
    umgebung.kopf = &kopf;
    umgebung.dateiNamen = &namen;
    // The folder ends in a slash so that relative disk links join onto it directly.
    umgebung.ordner = QString::fromStdString(dir.path().string()) + "/";
  }

  // ladenAktiv is handed to the call, which sets it. BusyFlagKeepsMemberLinksFromRunningTwice
  // shows that it turns true after a member link and then blocks the next member link until a test
  // clears it.
  LinkAktion klick(std::string_view link, std::string_view ziel = "") {
    return HTMLHotSpotTargetClick(link, ziel, umgebung, ladenAktiv);
  }

  // An action built here has only its art set, and every other field keeps its default. A
  // comparison against it therefore also checks that the click left those fields empty.
  static LinkAktion aktion(Art art) {
    LinkAktion a;
    a.art = art;
    return a;
  }
  // Builds the expected result of showing member n, carrying the anchor and target frame the click
  // should pass through.
  static LinkAktion zeigen(std::size_t n, std::string anker, std::string ziel) {
    LinkAktion a = aktion(Art::MitgliedZeigen);
    a.mitglied = n;
    a.anker = std::move(anker);
    a.ziel = std::move(ziel);
    return a;
  }
  static LinkAktion mitText(Art art, std::string text) {
    LinkAktion a = aktion(art);
    a.text = std::move(text);
    return a;
  }

  test::TempDir dir;
  TKopfdaten kopf;
  // Member numbers are 1-based indexes into this list: "?6" names namen[5], "SETUP.EXE", and "?12"
  // is one past the eleven entries. The blanks and tab around " Photo.jpeg\t" test that names are
  // trimmed before their type is judged.
  std::vector<std::string> namen{"LOGO.GIF", "INDEX.HTM", "PAGE.HTML", "PIC.PNG",  "TUNE.WAV",
                                 "SETUP.EXE", " Photo.jpeg\t", "DOC.SHTM", "STOP",
                                 "Chart.svg", "photo.WEBP"};
  LinkUmgebung umgebung;
  // Busy flag handed to every klick; tests that make several member clicks clear it between them.
  bool ladenAktiv = false;
};

TEST_F(Links, Classification) {
  // The expected download name is the member's name lower-cased, "SETUP.EXE" giving "setup.exe".
  LinkAktion herunterladen = aktion(Art::MitgliedHerunterladen);
  herunterladen.mitglied = 6;
  herunterladen.name = "setup.exe";
  LinkAktion wav = aktion(Art::MitgliedHerunterladen);
  wav.mitglied = 5;
  wav.name = "tune.wav";
  LinkAktion anker = aktion(Art::AnkerZeigen);
  anker.anker = "chapter2";
  LinkAktion deutsch = aktion(Art::SpracheWaehlen);
  deutsch.sprache = 1;

  struct Case {
    const char* name;
    const char* link;
    const char* ziel;
    LinkAktion erwartet;
  };
  // "*back" and "*forward" give Nichts here only because umgebung.zurueckAktiv and vorwaertsAktiv
  // are left unset; RestrictionsSwitchCommandsOff sets them and gets Zurueck and Vorwaerts. "?003"
  // shows that leading zeros still name member 3.
  const Case cases[] = {
      {"member page", "?2", "_top", zeigen(2, "", "_top")},
      {"member with anchor", "?3#part", "main", zeigen(3, "part", "main")},
      {"empty anchor does not scroll", "?3#", "", zeigen(3, "", "")},
      {"leading zeros", "?003", "", zeigen(3, "", "")},
      {"shtm page", "?8", "", zeigen(8, "", "")},
      {"trimmed lower-cased name", "?7", "", zeigen(7, "", "")},
      {"image member is shown", "?1", "", zeigen(1, "", "")},
      {"executable is offered for download", "?6", "", herunterladen},
      {"png is shown as gif and jpeg are", "?4", "", zeigen(4, "", "")},
      {"svg is shown", "?10", "", zeigen(10, "", "")},
      {"webp is shown", "?11", "", zeigen(11, "", "")},
      {"sound is downloaded", "?5", "", wav},
      {"anchor", "#chapter2", "", anker},
      {"top", "#TOP", "", aktion(Art::NachOben)},
      {"top lower case", "#top", "", aktion(Art::NachOben)},
      {"top with a trailing blank", "#Top ", "", aktion(Art::NachOben)},
      {"exit", "*exit", "", aktion(Art::Beenden)},
      {"exit upper case", "*EXIT", "", aktion(Art::Beenden)},
      {"exit with blanks", "*  exit  ", "", aktion(Art::Beenden)},
      {"exits is unknown", "*exits", "", aktion(Art::Nichts)},
      {"search on page", "*searchonthispage", "", aktion(Art::TextSuchen)},
      {"full-text toggle", "*search", "", aktion(Art::VolltextUmschalten)},
      {"full-text search keeps case", "*search:Hello World", "", mitText(Art::VolltextSuchen, "Hello World")},
      {"search: alone", "*search:", "", mitText(Art::VolltextSuchen, "")},
      {"print", "*print", "", aktion(Art::Drucken)},
      {"home", "*home", "", aktion(Art::Startseite)},
      {"back while disabled", "*back", "", aktion(Art::Nichts)},
      {"forward while disabled", "*forward", "", aktion(Art::Nichts)},
      {"language 1", "*language:1", "", deutsch},
      {"language 9", "*language:9", "", aktion(Art::Nichts)},
      {"language -1", "*language:-1", "", aktion(Art::Nichts)},
      {"language x", "*language:x", "", aktion(Art::Nichts)},
      {"web", "http://example.org/a.htm", "", mitText(Art::ShellOeffnen, "http://example.org/a.htm")},
      {"web upper case", "HTTP://EXAMPLE.ORG/A.HTM", "", mitText(Art::ShellOeffnen, "HTTP://EXAMPLE.ORG/A.HTM")},
      {"secure web", "https://example.org/#x", "", mitText(Art::ShellOeffnen, "https://example.org/#x")},
      {"mail", "mailto:ann@example.org", "", mitText(Art::ShellOeffnen, "mailto:ann@example.org")},
      {"document file", "manual.pdf", "", mitText(Art::ShellOeffnen, "manual.pdf")},
      {"disk page that exists", "outside.htm", "", aktion(Art::SelbstFolgen)},
      {"disk page with anchor", "outside.htm#a", "", aktion(Art::SelbstFolgen)},
      {"disk image that exists", "pic.gif", "", aktion(Art::SelbstFolgen)},
      {"disk png that exists", "pic.png", "", aktion(Art::SelbstFolgen)},
      {"disk page that does not exist", "missing.htm", "", aktion(Art::Nichts)},
      {"empty link", "", "", aktion(Art::Nichts)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A member case sets the busy flag. Without this reset, every later member case would give
    // Nichts instead of its expected action.
    ladenAktiv = false;
    EXPECT_EQ(klick(c.link, c.ziel), c.erwartet);
  }
}

// With the search, print and external-link restrictions set to "1", those commands and every
// outward link give Nichts. Exit, back and forward are not among the restricted commands.
TEST_F(Links, RestrictionsSwitchCommandsOff) {
  kopf.EinschraenkungenSuchen = "1";
  kopf.VolltextsucheAktivieren = "1";
  kopf.EinschraenkungenDrucken = "1";
  kopf.EinschraenkungenExterneLinks = "1";
  // "outside.htm" exists in the folder and was SelbstFolgen in Classification. Under the
  // external-links restriction it is blocked as well.
  for (const char* link : {"*searchonthispage", "*search", "*search:x", "*print", "http://example.org/",
                           "mailto:a@example.org", "outside.htm"}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(klick(link).art, Art::Nichts);
  }
  EXPECT_EQ(klick("*exit").art, Art::Beenden);
  // Back and forward need their umgebung flags, not the header.
  umgebung.zurueckAktiv = umgebung.vorwaertsAktiv = true;
  EXPECT_EQ(klick("*back").art, Art::Zurueck);
  EXPECT_EQ(klick("*forward").art, Art::Vorwaerts);
  // With sprachEintraege at 1, the "*language:1" link that Classification turned into
  // SpracheWaehlen now gives Nichts.
  umgebung.sprachEintraege = 1;
  EXPECT_EQ(klick("*language:1").art, Art::Nichts);
}

// A form leaves the container as a link does: under "Disable external links" it goes nowhere.
TEST_F(Links, FormsObeyTheExternalLinksRestriction) {
  struct Case {
    const char* name;
    const char* sperre;
    const char* adresse;
    bool erwartet;
  };
  // formularAnBrowser returns true only for http or https addresses whose flag is exactly "0". A
  // mail or file address never goes to the browser, even while links are allowed.
  const Case cases[] = {
      {"web form, links allowed", "0", "https://pagora.example/find?q=a", true},
      {"plain web form, links allowed", "0", "http://pagora.example/find?q=a", true},
      {"web form, links disabled", "1", "https://pagora.example/find?q=a", false},
      {"web form, flag not exactly 0", " ", "https://pagora.example/find?q=a", false},
      {"mail form, links allowed", "0", "mailto:ann@example.org", false},
      {"file form, links allowed", "0", "file:///tmp/x.sh", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kopf.EinschraenkungenExterneLinks = c.sperre;
    // Each case sets the flag afresh on the shared header, so no case inherits the previous one's
    // value.
    EXPECT_EQ(formularAnBrowser(QUrl(QString::fromUtf8(c.adresse)), kopf), c.erwartet);
  }
}

// A blank flag is not "0", so the link is blocked. Unlike the print and search flags in
// FlagsThatAreNoNumberEndWithLocation21, this flag does not end the program when it is not a
// number.
TEST_F(Links, ExternalLinksNeedExactlyZero) {
  kopf.EinschraenkungenExterneLinks = " ";
  EXPECT_EQ(klick("http://example.org/").art, Art::Nichts);
}

// Showing or downloading a member sets the flag, and while it is set a second member link gives
// Nichts. Anchors and commands still run, and clearing the flag lets the download through.
TEST_F(Links, BusyFlagKeepsMemberLinksFromRunningTwice) {
  EXPECT_EQ(klick("?2").art, Art::MitgliedZeigen);
  EXPECT_TRUE(ladenAktiv);
  EXPECT_EQ(klick("?3").art, Art::Nichts);
  EXPECT_EQ(klick("#a").art, Art::AnkerZeigen);  // other links are not guarded
  EXPECT_EQ(klick("*home").art, Art::Startseite);
  ladenAktiv = false;
  EXPECT_EQ(klick("?6").art, Art::MitgliedHerunterladen);
  EXPECT_TRUE(ladenAktiv);
}

// A "?" link that names no member is a page's own query or a slip: the reader's click does
// nothing and leaves the busy flag free, so the next link still works.
TEST_F(Links, MemberLinksThatNameNoMemberDoNothing) {
  // These cover, in order: a page's own query, letters, an anchor with no number, nothing at all,
  // member 0, a negative number, "?12" one past the eleven names, a number too large, trailing
  // letters, and a number followed by a query.
  const char* const links[] = {"?page=2", "?abc", "?#a", "?", "?0", "?-1", "?12", "?99999999999",
                               "?3x", "?2&lang=de"};
  for (const char* link : links) {
    SCOPED_TRACE(link);
    ladenAktiv = false;
    EXPECT_EQ(klick(link).art, Art::Nichts);
    // The flag must stay false after each of these, or the "?2" check below would give Nichts.
    EXPECT_FALSE(ladenAktiv);
    // "?2" sets the flag again, which is why each round starts by clearing it.
    EXPECT_EQ(klick("?2").art, Art::MitgliedZeigen);
  }
}

TEST_F(Links, FlagsThatAreNoNumberEndWithLocation21) {
  struct Case {
    const char* name;
    const char* link;
    // Each case changes one header field through this function, so only one flag at a time is
    // broken.
    std::function<void(TKopfdaten&)> kopfAendern;
  };
  const Case cases[] = {
      {"print flag no number", "*print", [](TKopfdaten& k) { k.EinschraenkungenDrucken = "x"; }},
      {"search flag no number", "*search:a", [](TKopfdaten& k) { k.VolltextsucheAktivieren = " "; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is rebuilt for every case so the field the previous case broke is valid again.
    kopf = test::standardKopf();
    c.kopfAendern(kopf);
    ladenAktiv = false;
    try {
      klick(c.link);
      // Reached only when klick returns normally; both cases must end with an EndeMeldung instead.
      FAIL() << "accepted";
    } catch (const EndeMeldung& e) {
      EXPECT_EQ(e.meldung().art, MeldungArt::FehlerAnzeigen);
      // Location 21 is the place these reports name for a flag that is no number, for print and
      // search alike.
      EXPECT_EQ(e.meldung().ort, 21);
    }
  }
}

// befehlLesen matches the command name without regard to case and allows a blank after the star.
// It keeps the argument's case but trims it, so "Mixed Case " gives "Mixed Case". "*searchx" is no
// command, not a search.
TEST_F(Links, CommandReading) {
  EXPECT_EQ(befehlLesen("*search:Hello World").argument, "Hello World");
  EXPECT_EQ(befehlLesen("* SEARCH:Mixed Case ").argument, "Mixed Case");
  EXPECT_EQ(befehlLesen("*language: 3").befehl, Befehl::Language);
  EXPECT_EQ(befehlLesen("*Search").befehl, Befehl::Search);
  EXPECT_EQ(befehlLesen("*searchx").befehl, Befehl::Unbekannt);
  // The standard header's start page gives the link "?2".
  EXPECT_EQ(startLink(kopf), "?2");
}

// HTMLHotSpotTargetCovered gives the status text of a link in the chosen language. Member and
// anchor links read as internal, external links show as written, and unknown commands or language
// numbers out of range or not numbers show nothing.
TEST(LinkStatus, Texts) {
  struct Case {
    const char* name;
    const char* link;
    int sprache;
    std::string text;
  };
  const Case cases[] = {
      {"none", "", 0, ""},
      {"member", "?3", 0, "internal link"},
      {"anchor", "#a", 0, "internal link"},
      {"a page's own query is no internal link", "?page=2", 0, "?page=2"},
      {"exit", "*exit", 0, "Exit"},
      {"page search", "*searchonthispage", 0, "Search (on this page)"},
      {"full text", "*search", 0, "Fulltext-search"},
      {"full text with words", "*search:Hello World", 0, "Fulltext-search: Hello World"},
      {"print", "*PRINT", 0, "Print"},
      {"home", "*home", 0, "Home"},
      {"back", "*back", 0, "Back"},
      {"forward", "* forward", 0, "Forward"},
      {"language", "*language:1", 0, "Language: Deutsch"},
      {"language out of range", "*language:8", 0, ""},
      {"language no number", "*language:x", 0, ""},
      {"unknown command", "*nothing", 0, ""},
      {"external", "http://example.org/", 0, "http://example.org/"},
      {"german member", "?3", 1, "interner Link"},
      {"german back", "*back", 1, "Zurück"},
      {"italian language", "*language:4", 3, "Lingua: Français"},
  };
  // A fresh Sprache per case, switched to the case's language index, so no earlier choice carries
  // over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprache s;
    s.spracheWaehlen(c.sprache);
    // The label follows the chosen language, but the named language comes from sprachNamen by the
    // link's number. For example, language 3 with "*language:4" gives "Lingua: Français".
    EXPECT_EQ(HTMLHotSpotTargetCovered(c.link, s, s.sprachNamen()), c.text);
  }
}

TEST(LinkStatus, DamagedTextIsTheFixedDefect) {
  std::map<int, std::string> texte = SprachTabelle::eingebaut().alle();
  // Replaces the second character of built-in text 8 with whichever of 'A' and 'B' differs from
  // it, so the text is changed whatever it holds.
  texte.at(8)[1] = texte.at(8)[1] == 'A' ? 'B' : 'A';
  const Sprache s{SprachTabelle(texte)};
  try {
    HTMLHotSpotTargetCovered("*print", s, s.sprachNamen());
    FAIL() << "accepted";
  } catch (const EndeMeldung& e) {
    // With the table altered, the print status ends the run with DefektAnzeigenFest instead of
    // showing the changed text.
    EXPECT_EQ(e.meldung().art, MeldungArt::DefektAnzeigenFest);
  }
}

// linkTextAusUrl turns a URL the view reports back into the link as written. Container and file
// URLs inside the folder lose the folder prefix, and "?7#top" on the current page "?7" becomes
// "#top". Commands keep everything from the star, decoded, even from a subfolder. Files become
// paths relative to the folder: "/home/ann/shared/x.pdf" gives "../shared/x.pdf", while
// "/tmp/x.pdf" stays absolute. Web and mail URLs pass unchanged.
TEST(LinkUrl, LinkTextOfAUrl) {
  const QString ordner = "/home/ann/out/";
  const QUrl aktuell("pgx://container/home/ann/out/?7");
  struct Case {
    const char* name;
    QUrl url;
    std::string link;
  };
  const Case cases[] = {
      {"member", QUrl("pgx://container/home/ann/out/?12"), "?12"},
      {"member with anchor", QUrl("pgx://container/home/ann/out/?12#chapter2"), "?12#chapter2"},
      {"anchor on the current page", QUrl("pgx://container/home/ann/out/?7#top"), "#top"},
      {"current page itself", QUrl("pgx://container/home/ann/out/?7"), "?7"},
      {"command", QUrl("pgx://container/home/ann/out/*exit"), "*exit"},
      {"command with blanks", QUrl("pgx://container/home/ann/out/*search:Hello%20World"), "*search:Hello World"},
      {"command with a blank after the star", QUrl("pgx://container/home/ann/out/*%20exit"), "* exit"},
      {"command with a slash", QUrl("pgx://container/home/ann/out/*search:a/b"), "*search:a/b"},
      {"command with query and fragment", QUrl("pgx://container/home/ann/out/*search:a?b#c"), "*search:a?b#c"},
      {"command from a disk page in a subfolder", QUrl("pgx://container/home/ann/out/sub/*print"), "*print"},
      {"disk file in the folder", QUrl("pgx://container/home/ann/out/outside.htm"), "outside.htm"},
      {"disk file with anchor", QUrl("pgx://container/home/ann/out/sub/a.htm#x"), "sub/a.htm#x"},
      {"disk file with query", QUrl("pgx://container/home/ann/out/sub/a.htm?x=1"), "sub/a.htm?x=1"},
      {"disk file outside the folder", QUrl("pgx://container/home/ann/shared/x.pdf"), "../shared/x.pdf"},
      {"disk file far outside the folder", QUrl("pgx://container/tmp/x.pdf"), "/tmp/x.pdf"},
      {"encoded disk file", QUrl("pgx://container/home/ann/out/my%20file.pdf"), "my file.pdf"},
      {"file URL in the folder", QUrl("file:///home/ann/out/outside.htm"), "outside.htm"},
      {"file URL with anchor", QUrl("file:///home/ann/out/sub/a.htm#x"), "sub/a.htm#x"},
      {"file URL with query", QUrl("file:///home/ann/out/a.htm?x=1"), "a.htm?x=1"},
      {"file URL outside the folder", QUrl("file:///home/ann/shared/x.pdf"), "../shared/x.pdf"},
      {"encoded file URL", QUrl("file:///home/ann/out/my%20file.pdf"), "my file.pdf"},
      {"file URL of a command", QUrl("file:///home/ann/out/*print"), "*print"},
      {"file URL of the folder with a query", QUrl("file:///home/ann/out/?3"), ""},
      {"web", QUrl("http://example.org/a?b#c"), "http://example.org/a?b#c"},
      {"mail", QUrl("mailto:ann@example.org"), "mailto:ann@example.org"},
      {"empty", QUrl(), ""},
  };
  // Every case is read against the same folder and the current page "?7".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linkTextAusUrl(c.url, ordner, aktuell), c.link);
  }
}

TEST(LinkUrl, StarInTheContainerFolderIsNoCommand) {
  // The star inside the folder name is not taken as a command. The link text is taken from what
  // follows the folder prefix.
  EXPECT_EQ(linkTextAusUrl(QUrl("pgx://container/home/*ann/out/?3"), "/home/*ann/out/"), "?3");
  EXPECT_EQ(linkTextAusUrl(QUrl("pgx://container/home/*ann/out/a.htm"), "/home/*ann/out/"), "a.htm");
}

// shellUrl keeps web and mail addresses whole. Any other link is a local path: relative ones are
// joined to the folder with backslashes turned into slashes, absolute ones are kept, and a "#p2"
// fragment is dropped from the file URL.
TEST(LinkUrl, ShellAddresses) {
  const QString ordner = "/home/ann/out/";
  EXPECT_EQ(shellUrl("http://example.org/x#y", ordner), QUrl("http://example.org/x#y"));
  EXPECT_EQ(shellUrl("mailto:ann@example.org", ordner), QUrl("mailto:ann@example.org"));
  EXPECT_EQ(shellUrl("manual.pdf", ordner), QUrl::fromLocalFile("/home/ann/out/manual.pdf"));
  EXPECT_EQ(shellUrl("../shared/x.doc#p2", ordner), QUrl::fromLocalFile("/home/ann/shared/x.doc"));
  EXPECT_EQ(shellUrl("sub\\a.zip", ordner), QUrl::fromLocalFile("/home/ann/out/sub/a.zip"));
  EXPECT_EQ(shellUrl("/tmp/x.txt", ordner), QUrl::fromLocalFile("/tmp/x.txt"));
}

// The one rule for what the desktop's opener is given, which the editor's preview shares.
TEST(LinkUrl, FilesThatWouldRunAreShownInTheirFolder) {
  // startetProgramm judges a file by its name as well as its content. sichereShellUrl swaps the
  // URL of any such file for its folder's URL, so the folder is opened instead of the file.
  test::TempDir dir;
  // The bytes of a real executable, used to check that content alone marks manual.pdf as a
  // program.
  const std::string elf = test::readWholeFile("/bin/true");
  struct Case {
    const char* name;
    std::string inhalt;
    bool startet;
  };
  const Case cases[] = {
      {"tool.sh", "echo hi\n", true},
      {"notes.txt", "#!/bin/sh\necho hi\n", true},  // a script by its content
      {"run.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", true},
      {"setup.exe", "MZ\x90\0", true},
      {"manual.pdf", elf, true},  // a program by its content, whatever its name
      {"game.jar", "PK\x03\x04", true},
      {"manual.txt", "Plain words for the reader.\n", false},
      {"picture.gif", "GIF89a", false},
      {"page.htm", "<html><body>x</body></html>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes its own file into the same folder, so the expected folder URL is the same
    // for all.
    test::writeWholeFile(dir / c.name, c.inhalt);
    const QString pfad = QString::fromStdString((dir / c.name).string());
    EXPECT_EQ(startetProgramm(pfad), c.startet);
    const QUrl url = QUrl::fromLocalFile(pfad);
    EXPECT_EQ(sichereShellUrl(url),
              c.startet ? QUrl::fromLocalFile(QString::fromStdString(dir.path().string())) : url);
  }
  // A web address is left alone, even one ending in ".exe".
  EXPECT_EQ(sichereShellUrl(QUrl("http://example.org/setup.exe")), QUrl("http://example.org/setup.exe"));
}

}  // namespace
}  // namespace pagora
