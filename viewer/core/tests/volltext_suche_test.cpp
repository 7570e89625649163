// The full-text search: its semantics on characters, the fast routines against the plain ones,
// and the threaded run's order, failure and cancel.
#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "failure.h"
#include "meldung.h"
#include "volltext_lauf.h"
#include "volltext_suche.h"

namespace pagora {
namespace {

// Wraps a C string as bytes up to its first zero byte. Cases that need a NUL inside, or zero bytes
// as in UTF-16, build their QByteArray with an explicit length.
QByteArray latin(const char* s) { return QByteArray(s); }

// Both implementations, on raw page bytes.
bool schlichtFindet(const QByteArray& seite, const QString& text, bool grossKlein) {
  // The plain route decodes the whole page to characters, converts the search text with
  // zeichenAus, and compares on characters.
  return schlicht::SeiteEnthaelt(seiteDekodieren(seite), zeichenAus(text), grossKlein);
}
bool schnellFindet(const QByteArray& seite, const QString& text, bool grossKlein) {
  // The fast route compiles a SuchMuster and asks it about the raw page bytes.
  return SuchMuster(text, grossKlein).enthaelt(seite);
}

// grossKlein true means a case-sensitive search: "M&Uuml;LLER" matches "Müller" only when it is
// false.
struct Fall {
  const char* name;
  QByteArray seite;
  QString text;
  bool grossKlein;
  bool erwartet;
};

TEST(VolltextSuche, SemanticsOfMatches) {
  // The search text holds U+00FC.
  const QString mueller = QStringLiteral("M\u00fcller");
  // A page is read as windows-1252 unless a UTF-8 charset is declared, by meta charset or
  // http-equiv, or it starts with a BOM (UTF-8 or UTF-16LE). So UTF-8 bytes without a declaration
  // do not match. Named and numeric references, with leading zeros or in capitals, match their
  // characters. Text after a zero byte is ignored, and an empty search text finds nothing.
  const Fall faelle[] = {
      {"named reference", latin("<p>M&uuml;ller</p>"), mueller, false, true},
      {"numeric reference", latin("<p>M&#252;ller</p>"), mueller, false, true},
      {"numeric reference with zeros", latin("<p>M&#00252;ller</p>"), mueller, false, true},
      {"named capital, no case", latin("<p>M&Uuml;LLER</p>"), mueller, false, true},
      {"numeric capital, no case", latin("<p>M&#220;LLER</p>"), mueller, false, true},
      {"named, case sensitive", latin("<p>M&uuml;ller</p>"), mueller, true, true},
      {"capital, case sensitive", latin("<p>M&Uuml;LLER</p>"), mueller, true, false},
      {"windows-1252 byte", latin("<p>M\xfcller</p>"), mueller, false, true},
      {"UTF-8 page", latin("<meta charset=\"utf-8\"><p>M\xc3\xbcller</p>"), mueller, false, true},
      {"UTF-8 page read by http-equiv",
       latin("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">M\xc3\xbcLLER"),
       mueller, false, true},
      {"UTF-8 bytes without charset are windows-1252", latin("<p>M\xc3\xbcller</p>"), mueller, false,
       false},
      {"UTF-8 with BOM", latin("\xef\xbb\xbf<p>M\xc3\xbcller</p>"), mueller, true, true},
      {"UTF-16LE with BOM", QByteArray("\xff\xfe<\0p\0>\0M\0\xfc\0l\0l\0e\0r\0", 20), mueller, true,
       true},
      {"a<b in the source as a&lt;b", latin("<p>a&lt;b</p>"), QStringLiteral("a<b"), false, true},
      {"a<b written plainly is not found", latin("<p>a<b</p>"), QStringLiteral("a<b"), false, false},
      {"inside a tag is no hit", latin("<img alt=\"Tour\">"), QStringLiteral("Tour"), false, false},
      {"after the tag is a hit", latin("<img alt=\"Tour\"> the tour"), QStringLiteral("Tour"), false,
       true},
      {"R&D finds R&amp;D", latin("<p>R&amp;D</p>"), QStringLiteral("R&D"), false, true},
      {"R&D finds a bare R&D", latin("<p>R&D</p>"), QStringLiteral("R&D"), false, true},
      {"R&D finds R&#38;D", latin("<p>R&#38;D</p>"), QStringLiteral("R&D"), true, true},
      {"R&D & Sales, every ampersand escaped", latin("<p>R&amp;D &amp; Sales</p>"),
       QStringLiteral("R&D & Sales"), false, true},
      {"R&D & Sales, ampersands mixed", latin("<p>R&amp;D & Sales</p>"), QStringLiteral("R&D & Sales"),
       true, true},
      {"Smith & Sons", latin("<p>Smith &amp; Sons</p>"), QStringLiteral("Smith & Sons"), false, true},
      {"Smith & Sons in capitals", latin("<p>SMITH &AMP; SONS</p>"), QStringLiteral("Smith & Sons"),
       false, true},
      {"quote escaped", latin("<p>say &quot;hi&quot;</p>"), QStringLiteral("\"hi\""), false, true},
      {"quotes written plainly", latin("<p>say \"yes\" now</p>"), QStringLiteral("\"yes\""), true, true},
      {"quotes as numbers", latin("<p>say &#34;yes&#x22; now</p>"), QStringLiteral("\"yes"), true, true},
      {"apostrophe by name", latin("<p>it&apos;s</p>"), QStringLiteral("it's"), true, true},
      {"a<b in the source as a&#60;b", latin("<p>a&#60;b</p>"), QStringLiteral("a<b"), true, true},
      {"a tag written as text", latin("<p>use &lt;b&gt; for bold</p>"), QStringLiteral("<b>"), false,
       true},
      {"a tag written as numbers", latin("<p>use &#60;b&#62; for bold</p>"), QStringLiteral("<b>"), true,
       true},
      {"a tag itself is no hit", latin("<p>use <b> for bold</p>"), QStringLiteral("<b>"), false, false},
      {"x > 3", latin("<p>x &gt; 3</p>"), QStringLiteral("x > 3"), true, true},
      {"a resolved < opens no tag", latin("<p>1 &#60; 2 and 2 &#62; 1</p>"), QStringLiteral("< 2 and 2 >"),
       true, true},
      {"references resolve again from the start", latin("<p>&#38;#38;amp;</p>"),
       QStringLiteral("&"), false, true},
      {"text after a zero byte is not searched", QByteArray("<p>one\0two</p>", 14),
       QStringLiteral("two"), false, false},
      {"dotless i upper-cases to I", latin("<meta charset=utf-8><p>T\xc4\xb1TLE</p>"),
       QStringLiteral("title"), false, true},
      {"empty search text finds nothing", latin("<p>x</p>"), QString(), false, false},
  };
  // Text inside a tag is never searched. An escaped <, >, & or quote matches the plain character
  // in the search text, but a literal "<b" opens a tag and so cannot match "a<b".
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(schlichtFindet(f.seite, f.text, f.grossKlein), f.erwartet);
    EXPECT_EQ(schnellFindet(f.seite, f.text, f.grossKlein), f.erwartet);
    // seitePruefen must agree with both routes through the treffer field of its result.
    EXPECT_EQ(seitePruefen(SuchMuster(f.text, f.grossKlein), f.seite).treffer, f.erwartet);
  }
}

// The title is the text between <title> and the next </title>, with the tags matched
// case-insensitively, not trimmed and cut to 255 characters. It is "untitled" when the title is
// missing or empty, or when </title> comes first. References resolve exactly once. Numbers 128 to
// 159 read as windows-1252. 0, a surrogate and an overflowing number become U+FFFD. Unknown names,
// a named reference without its semicolon and a bare & stay literal, but a number without its
// semicolon resolves.
TEST(VolltextSuche, Titles) {
  struct TitelFall {
    const char* name;
    QByteArray seite;
    QString erwartet;
  };
  const TitelFall faelle[] = {
      {"no title", latin("<html><body>x</body></html>"), QStringLiteral("untitled")},
      {"empty title", latin("<title></title>"), QStringLiteral("untitled")},
      {"end before start", latin("</title><title>x"), QStringLiteral("untitled")},
      {"named reference of a-umlaut", latin("<TITLE>Gr&auml;te</TITLE>"), QStringLiteral("Gr\u00e4te")},
      {"kept as written, not trimmed", latin("<Title> Mixed Case </tItle>"),
       QStringLiteral(" Mixed Case ")},
      {"windows-1252 title", latin("<title>\x93quoted\x94</title>"),
       QStringLiteral("\u201cquoted\u201d")},
      {"UTF-8 title", latin("<meta charset=utf-8><title>K\xc3\xb6ln</title>"),
       QStringLiteral("K\u00f6ln")},
      {"references beyond 255 by code point", latin("<title>&#8364; &euro; &#x1F600;</title>"),
       QStringLiteral("\u20ac \u20ac \U0001F600")},
      {"dash three ways",
       latin("<title>asyncio &#8212; Asynchronous I/O &#x2014; Python &mdash; 3</title>"),
       QStringLiteral("asyncio \u2014 Asynchronous I/O \u2014 Python \u2014 3")},
      {"resolved once", latin("<title>&amp;#38; &amp;mdash; &amp;</title>"), QStringLiteral("&#38; &mdash; &")},
      {"numbers 128 to 159 as windows-1252", latin("<title>&#150;&#x93;</title>"), QStringLiteral("\u2013\u201c")},
      {"bad numbers", latin("<title>&#0;&#xD800;&#99999999999;</title>"), QStringLiteral("\ufffd\ufffd\ufffd")},
      {"no reference", latin("<title>&unknown; &mdash &# &#x; a&b &</title>"),
       QStringLiteral("&unknown; &mdash &# &#x; a&b &")},
      {"number without semicolon", latin("<title>&#169 2024</title>"), QStringLiteral("\u00a9 2024")},
      {"cut after 255 characters", "<title>" + QByteArray(300, 'x') + "</title>",
       QString(255, QLatin1Char('x'))},
  };
  for (const TitelFall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The plain and the fast title routines must both give the expected title from the same
    // decoded page.
    EXPECT_EQ(textAus(schlicht::SeitenTitel(seiteDekodieren(f.seite))), f.erwartet);
    EXPECT_EQ(textAus(seitenTitel(seiteDekodieren(f.seite))), f.erwartet);
  }
}

// ZeichenAngleichen brings page-like text and search text into one form. References resolve and
// &amp; or &#38; become '&', but '<' and '>' are written back as &lt; and &gt;. So "x&#60;y" and
// "&LT;" become "x&lt;y" and "&lt;", and the search '<' becomes "&lt;" too.
TEST(VolltextSuche, EscapingAndReferencesOfTheSearchText) {
  Zeichen text = U"x&#60;y &auml; &Auml; &amp;&#38;&quot;&LT;";
  Zeichen zeichen = U"<\u00e4&&\">";
  schlicht::ZeichenAngleichen(text, zeichen);
  EXPECT_EQ(text, Zeichen(U"x&lt;y \u00e4 \u00c4 &&\"&lt;"));
  EXPECT_EQ(zeichen, Zeichen(U"&lt;\u00e4&&\"&gt;"));
}

// Pages full of references, tags, mixed case and several charsets, and search texts drawn from
// the same pieces: the fast routines must answer as the plain ones.
TEST(VolltextSuche, FastAnswersAsPlainOnGeneratedPages) {
  // Fixed seed: every run draws the same 3000 pages, so a failure can be reproduced.
  std::mt19937 zufall(4711);
  // The pieces mix raw windows-1252 bytes, references with and without leading zeros, capitalised
  // names, partial references such as "&#" and "&#3", references that produce further references,
  // and tags.
  const std::vector<std::string> stuecke = {
      "a", "A", "b", "r", "R", "&", ";", "#", "<", ">", "\"", " ", "d", "D", "\xfc", "\xdc",
      "&#252;", "&#0252;", "&#220;", "&uuml;", "&Uuml;", "&amp;", "&lt;", "&gt;", "&quot;",
      "&#38;", "&#038;", "&#59;", "&#35;", "&#65;", "&#97;", "&auml;", "&AUML;", "&nbsp;",
      "<b>", "</b>", "<a href=\"x\">", "</a>", "<title>", "</TITLE>", "\xe4", "\xc4", "\x80",
      "&#x41;", "&#", "&#3", "0", "5", "2", "M\xfcller", "R&D", "&#38;#38;", "&#60;b", "&AMP;",
      "&QUOT;", "&LT;", "&GT;", "&apos;", "&#39;", "'", "&#62;", "&#34;", "&amp;lt;", "&#60;&#62;",
      "Smith &amp; Sons", "\"yes\""};
  const auto ziehen = [&](int anzahl) {
    std::string s;
    for (int i = 0; i < anzahl; ++i) s += stuecke[zufall() % stuecke.size()];
    return s;
  };
  // The heads are none (windows-1252), a UTF-8 meta, a UTF-8 BOM and an iso-8859-1 http-equiv.
  const std::vector<std::string> kopfe = {"", "<meta charset=\"utf-8\">", "\xef\xbb\xbf",
                                          "<meta http-equiv=content-type content=\"text/html; "
                                          "charset=iso-8859-1\">"};
  int treffer = 0;
  for (int runde = 0; runde < 3000; ++runde) {
    std::string koerper = ziehen(1 + static_cast<int>(zufall() % 60));
    const std::string& kopf = kopfe[zufall() % kopfe.size()];
    // Under the two UTF-8 heads, the body drawn as Latin-1 bytes is re-encoded to UTF-8, so each
    // piece keeps its characters under every head.
    if (kopf == "<meta charset=\"utf-8\">" || kopf == "\xef\xbb\xbf") {
      koerper = QString::fromLatin1(QByteArray::fromStdString(koerper)).toUtf8().toStdString();
    }
    const QByteArray seite = QByteArray::fromStdString(kopf + koerper);
    // The search text is drawn from the same pieces and read as Latin-1, so it may itself contain
    // references and tags.
    const QString text = QString::fromLatin1(QByteArray::fromStdString(ziehen(1 + static_cast<int>(zufall() % 4))));
    // About half the rounds are case-sensitive.
    const bool grossKlein = zufall() % 2 == 0;
    SCOPED_TRACE(seite.toStdString() + " | " + text.toStdString());
    const bool erwartet = schlichtFindet(seite, text, grossKlein);
    ASSERT_EQ(schnellFindet(seite, text, grossKlein), erwartet);
    const SeitenBefund befund = seitePruefen(SuchMuster(text, grossKlein), seite);
    ASSERT_EQ(befund.treffer, erwartet);
    if (erwartet) {
      // The title from seitePruefen is compared only on a hit.
      ASSERT_EQ(befund.titel, textAus(schlicht::SeitenTitel(seiteDekodieren(seite))));
    }
    treffer += erwartet ? 1 : 0;
    const Zeichen dekodiert = seiteDekodieren(seite);
    // The fast title routine is checked against the plain one on every page, hit or not.
    ASSERT_EQ(seitenTitel(dekodiert), schlicht::SeitenTitel(dekodiert));
  }
  // The cases are mixed: a good share of both answers.
  EXPECT_GT(treffer, 100);
  // 2700 of 3000 rounds: both bounds keep the generator from drifting into all hits or all misses.
  EXPECT_LT(treffer, 2700);
}

// UTF-8 pages as real documentation writes them: dense with references, tags, mixed case and
// characters of several lengths, some whose upper case is ASCII (the dotless i, the long s), a few
// malformed bytes and a NUL. Long enough that the vectorised scan runs over whole blocks.
TEST(VolltextSuche, FastAnswersAsPlainOnUtf8Pages) {
  // A separate fixed seed for the UTF-8 rounds.
  std::mt19937 zufall(1717);
  const std::vector<std::string> stuecke = {
      "a", "A", "e", "g", "G", "p", "P", "i", "I", "s", "S", "k", "K", " ", " ", "4", "9", "\n",
      "Page", "page", "PAGE", "Page 49", "pAGE 4", "\u00fc", "\u00dc", "\u00df", "\u0131", "\u0130",
      "\u017f", "\u212a", "\u03a3", "\u03c3", "\u03c2", "\u20ac", "\U0001F600", "\u2014", "\u00b6",
      "\ufeff", "&#252;", "&#00252;", "&#220;", "&uuml;", "&Uuml;", "&#8212;", "&para;", "&lt;",
      "&gt;", "&amp;", "&quot;", "&#38;", "&#59;", "&#60;", "&#62;", "&#80;", "&#112;", "&#305;",
      "&#383;", "&#x41;", "&#8364;", "&euro;", "&#931;", "&", ";", "#", "<", ">", "\"", "=",
      "<b>", "</b>", "<a href=\"page 49\">", "</a>", "<p class=\"Page\">", "<title>", "</TITLE>",
      "</t\u0131tle>", "<!-- Page 49 -->", "M\u00fcller", "R&D", "&#38;#38;", "&#60;b", "&#38;lt;",
      "&#0038;amp;", "&&#80;", "&AMP;", "&QUOT;", "&LT;", "&GT;", "&apos;", "&#39;", "'",
      "&#34;", "&amp;lt;", "&lt;b&gt;", "&#60;b&#62;", "Smith &amp; Sons", "\"yes\"", "\xc3", "\x80",
      "\xff"};
  const std::vector<std::string> suchStuecke = {
      "p", "P", "a", "e", "Page", "page 49", "49", "\u00fc", "\u00dc", "\u00df", "\u0131", "I", "S",
      "\u017f", "k", "K", "\u03c3", "\u03a3", "\u20ac", "\U0001F600", "\u2014", "\u00b6", "&", "<",
      ">", "\"", ";", "#", "R&D", "a<b", "M\u00fcller", " ", "'", "<b>", "\"yes\"", "& ", "R&D & ",
      "&lt;", "x > "};
  const std::vector<std::string> kopfe = {"<meta charset=\"utf-8\">", "\xef\xbb\xbf",
                                          "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                          "charset=UTF-8\">"};
  int treffer = 0;
  for (int runde = 0; runde < 4000; ++runde) {
    // Most pages well-formed; a few with a malformed byte or a NUL.
    const bool kaputt = zufall() % 10 == 0;
    // The last three pieces ("\xc3", "\x80", "\xff") are drawn only on broken pages; otherwise the
    // range stops before them.
    const std::size_t erlaubt = kaputt ? stuecke.size() : stuecke.size() - 3;
    std::string seiteText = kopfe[zufall() % kopfe.size()];
    // Every fourth round draws up to 400 pieces, and the others up to 40.
    const int anzahl = 1 + static_cast<int>(zufall() % (runde % 4 == 0 ? 400 : 40));
    for (int i = 0; i < anzahl; ++i) seiteText += stuecke[zufall() % erlaubt];
    // Half of the broken pages also get a NUL at a random position.
    if (kaputt && zufall() % 2 == 0) seiteText.insert(zufall() % seiteText.size(), 1, '\0');
    std::string suchText;
    const int teile = 1 + static_cast<int>(zufall() % 3);
    for (int i = 0; i < teile; ++i) suchText += suchStuecke[zufall() % suchStuecke.size()];
    const QByteArray seite = QByteArray::fromStdString(seiteText);
    // fromStdString reads the search pieces as UTF-8.
    const QString text = QString::fromStdString(suchText);
    const bool grossKlein = zufall() % 2 == 0;
    SCOPED_TRACE(seiteText + " | " + suchText + (grossKlein ? " | case" : " | no case"));
    const bool erwartet = schlichtFindet(seite, text, grossKlein);
    const SeitenBefund befund = seitePruefen(SuchMuster(text, grossKlein), seite);
    ASSERT_EQ(befund.treffer, erwartet);
    if (erwartet) {
      ASSERT_EQ(befund.titel, textAus(schlicht::SeitenTitel(seiteDekodieren(seite))));
    }
    // titelAusUtf8, applied to the text from utf8Seite, must give the plain title for every page,
    // hit or not.
    ASSERT_EQ(titelAusUtf8(utf8Seite(seite).text), textAus(schlicht::SeitenTitel(seiteDekodieren(seite))));
    treffer += erwartet ? 1 : 0;
  }
  EXPECT_GT(treffer, 400);
  // 3600 of 4000 rounds, with 400 as the lower bound, so both answers stay well represented.
  EXPECT_LT(treffer, 3600);
}

// The finder against a plain character-by-character comparison, from every start.
TEST(ZeichenFinder, FindsAsAPlainComparison) {
  std::mt19937 zufall(99);
  const std::vector<Zeichen> stuecke = {U"a", U"A", U"b", U"B", U"\u00e4", U"\u00c4", U"\u0131", U"I",
                                        U"i", U"\u017f", U"s", U"S", U"\u20ac", U"\U0001F600", U" ",
                                        U"<", U"\u03c3", U"\u03c2", U"\u03a3", U"\u212a", U"k"};
  // Texts of 0 to 119 characters and search texts of 1 to 4 characters, drawn from
  // single-character pieces.
  for (int runde = 0; runde < 3000; ++runde) {
    Zeichen text;
    const int n = static_cast<int>(zufall() % 120);
    for (int i = 0; i < n; ++i) text += stuecke[zufall() % stuecke.size()];
    Zeichen gesucht;
    const int m = 1 + static_cast<int>(zufall() % 4);
    for (int i = 0; i < m; ++i) gesucht += stuecke[zufall() % stuecke.size()];
    const bool ohneFall = zufall() % 2 == 0;
    // For a case-insensitive search the needle is upper-cased before the finder is built. The
    // reference loop compares zeichenGross of each text character against it.
    if (ohneFall) grossSchreiben(gesucht);
    const std::string utf8 = utf8Aus(text);
    const ZeichenFinder finder(gesucht, ohneFall);
    // Byte offset of each character, to compare positions.
    std::vector<std::size_t> offset;
    std::size_t o = 0;
    for (char32_t c : text) {
      offset.push_back(o);
      o += utf8Aus(Zeichen(1, c)).size();
    }
    offset.push_back(o);
    std::size_t von = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      std::size_t erwartet = ZeichenFinder::npos;
      // The reference answer is the byte offset of the first match starting at character i or
      // later, or npos if there is none.
      for (std::size_t s = i; s + gesucht.size() <= text.size() && erwartet == ZeichenFinder::npos; ++s) {
        bool gleich = true;
        for (std::size_t k = 0; k < gesucht.size() && gleich; ++k) {
          gleich = (ohneFall ? zeichenGross(text[s + k]) : text[s + k]) == gesucht[k];
        }
        if (gleich) erwartet = offset[s];
      }
      SCOPED_TRACE(utf8 + " | " + utf8Aus(gesucht) + " | from " + std::to_string(i));
      // finden takes and returns byte offsets into the UTF-8 string.
      ASSERT_EQ(finder.finden(utf8, offset[i]), erwartet);
      // From the middle of a character on, the next character start counts.
      if (i < text.size() && offset[i + 1] - offset[i] > 1) {
        von = offset[i] + 1;
        std::size_t ab = ZeichenFinder::npos;
        if (erwartet != ZeichenFinder::npos && erwartet > offset[i]) ab = erwartet;
        if (erwartet == offset[i]) ab = finder.finden(utf8, offset[i + 1]);
        ASSERT_EQ(finder.finden(utf8, von), ab);
      }
    }
  }
}

// Over a page of 2000 repeated paragraphs, a 5000-character needle and a needle of 900 references
// must both end with no hit.
TEST(VolltextSuche, LongAndReferenceOnlySearchTextsEnd) {
  QByteArray seite = "<title>t</title>";
  for (int i = 0; i < 2000; ++i) seite += "<p>x&amp;y &#252; &uuml; word</p>";
  const QString lang(5000, QLatin1Char('w'));
  // The needle consists only of references, with no plain characters between them.
  const QString nurReferenzen = QStringLiteral("&#252;&amp;&uuml;").repeated(300);
  const auto anfang = std::chrono::steady_clock::now();
  EXPECT_FALSE(SuchMuster(lang, false).enthaelt(seite));
  EXPECT_FALSE(SuchMuster(nurReferenzen, true).enthaelt(seite));
  // A generous bound: the point is that it ends, not how fast.
  EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(20));
}

// A run over an in-memory site: member n holds `seiten[n]`.
struct Site {
  // seiten maps a member number to the page bytes. defekt names one member whose load throws a
  // DefektAnzeigen report. Its default 0 lies below the members used here, which start at 2.
  std::map<std::size_t, QByteArray> seiten;
  std::size_t defekt = 0;
  // The loader captures this, so the Site must outlive the run.
  VolltextSuchLauf::Laden laden() const {
    return [this](std::size_t n) {
      if (n == defekt) {
        Meldung m;
        m.art = MeldungArt::DefektAnzeigen;
        throw EndeMeldung(m);
      }
      // Uneven work, so that workers finish out of order.
      if (n % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return seiten.at(n);
    };
  }
  // Each member is listed with its byte size, in ascending member order as the map keeps it.
  std::vector<SuchSeite> liste() const {
    std::vector<SuchSeite> l;
    for (const auto& [n, s] : seiten) l.push_back({n, static_cast<std::uint64_t>(s.size())});
    return l;
  }
};

// Waits and collects delivered finds until the run is finished, batch by batch.
std::vector<SuchFund> alleAbholen(VolltextSuchLauf& lauf) {
  std::vector<SuchFund> alle;
  while (!lauf.fertig()) {
    lauf.warten();
    for (SuchFund& f : lauf.abholen()) alle.push_back(std::move(f));
  }
  return alle;
}

// 198 members (2 to 199) are searched by 4 workers. Every page is reported, hit or not, in member
// order, even though workers finish out of order. The members with n % 10 == 3 hit: 3, 13 and so
// on up to 193, which makes 20 titles.
TEST(VolltextSuchLauf, DeliversEveryPageInMemberOrder) {
  Site site;
  for (std::size_t n = 2; n < 200; ++n) {
    site.seiten[n] = "<title>Page " + QByteArray::number(qulonglong(n)) + "</title>" +
                     (n % 10 == 3 ? "needle" : "hay");
  }
  VolltextSuchLauf lauf(site.liste(), site.laden(), QStringLiteral("NEEDLE"), false, 4, {});
  const std::vector<SuchFund> funde = alleAbholen(lauf);
  ASSERT_EQ(funde.size(), 198u);
  std::vector<QString> titel;
  for (std::size_t i = 0; i < funde.size(); ++i) {
    EXPECT_EQ(funde[i].mitglied, i + 2);
    EXPECT_FALSE(funde[i].fehler);
    if (funde[i].treffer) titel.push_back(funde[i].titel);
  }
  ASSERT_EQ(titel.size(), 20u);
  EXPECT_EQ(titel.front(), QStringLiteral("Page 3"));
  EXPECT_EQ(titel.back(), QStringLiteral("Page 193"));
}

// The defect at member 40 ends the run. Members 2 to 40 give 39 finds, the last of them carrying
// the report, and nothing after it is delivered.
TEST(VolltextSuchLauf, ADamagedPageIsReportedOnceAndEndsTheRun) {
  Site site;
  for (std::size_t n = 2; n < 300; ++n) site.seiten[n] = "<p>word</p>";
  site.defekt = 40;
  VolltextSuchLauf lauf(site.liste(), site.laden(), QStringLiteral("word"), false, 4, {});
  const std::vector<SuchFund> funde = alleAbholen(lauf);
  ASSERT_EQ(funde.size(), 39u);  // members 2 to 40
  int fehler = 0;
  for (const SuchFund& f : funde) fehler += f.fehler ? 1 : 0;
  EXPECT_EQ(fehler, 1);
  EXPECT_EQ(funde.back().mitglied, 40u);
  EXPECT_EQ(funde.back().fehler->art, MeldungArt::DefektAnzeigen);
  // After the run has ended, nothing is left to collect.
  EXPECT_TRUE(lauf.abholen().empty());
}

// 4998 pages at 1 ms each over 2 workers cannot all load in the first 20 ms.
TEST(VolltextSuchLauf, CancelStopsTheWorkers) {
  Site site;
  for (std::size_t n = 2; n < 5000; ++n) site.seiten[n] = "<p>word</p>";
  std::atomic<int> geladen{0};
  auto laden = [&](std::size_t n) {
    ++geladen;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return site.seiten.at(n);
  };
  VolltextSuchLauf lauf(site.liste(), laden, QStringLiteral("word"), false, 2, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // After abbrechen returns, the load count must not grow, the run counts as finished, and no
  // finds remain to collect.
  lauf.abbrechen();
  const int nachAbbruch = geladen;
  EXPECT_LT(nachAbbruch, 4998);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(geladen, nachAbbruch);
  EXPECT_TRUE(lauf.fertig());
  EXPECT_TRUE(lauf.abholen().empty());
}

TEST(VolltextSuchLauf, NoPagesIsDoneAtOnce) {
  // With an empty page list the run is finished at once, and the loader is never needed.
  VolltextSuchLauf lauf({}, [](std::size_t) { return QByteArray(); }, QStringLiteral("x"), false, 4, {});
  EXPECT_TRUE(lauf.fertig());
  EXPECT_TRUE(lauf.abholen().empty());
}

}  // namespace
}  // namespace pagora
