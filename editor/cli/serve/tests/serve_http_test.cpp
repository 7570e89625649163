// The request rules of pgx serve without a network: targets, ranges, validators, encodings.
#include <gtest/gtest.h>
#include <zlib.h>

#include "member_stream.h"
#include "member_zip.h"
#include "serve_http.h"
#include "serve_suche.h"
#include "serve_zugang.h"

namespace pagora::serve {
namespace {

TEST(ZielLesen, Table) {
  struct Case {
    const char* name;
    std::string target;
    Ziel ziel;
    std::string containerName;
    std::size_t mitglied;
  };
  // Member numbers must be plain positive decimal digits, so "?0", "?-3", "?+3", trailing text and
  // twenty digits all give Falsch. Escapes are decoded before the path checks, so "%2e%2e" and
  // "%5c" are refused like ".." and a backslash. A version segment counts only as exactly sixteen
  // lowercase hex digits; fifteen digits or capitals fall to Unbekannt, not Falsch.
  const Case cases[] = {
      {"library", "/", Ziel::Bibliothek, "", 0},
      {"library with a query", "/?x", Ziel::Unbekannt, "", 0},
      {"name without slash", "/tour", Ziel::Umleitung, "tour", 0},
      {"start page", "/tour/", Ziel::Mitglied, "tour", 0},
      {"start page, empty query", "/tour/?", Ziel::Mitglied, "tour", 0},
      {"member", "/tour/?7", Ziel::Mitglied, "tour", 7},
      {"escaped name", "/t%6Fur/?7", Ziel::Mitglied, "tour", 7},
      {"member 0", "/tour/?0", Ziel::Falsch, "", 0},
      {"negative member", "/tour/?-3", Ziel::Falsch, "", 0},
      {"plus sign", "/tour/?+3", Ziel::Falsch, "", 0},
      {"not a number", "/tour/?abc", Ziel::Falsch, "", 0},
      {"number and more", "/tour/?3&x=1", Ziel::Falsch, "", 0},
      {"twenty digits", "/tour/?12345678901234567890", Ziel::Falsch, "", 0},
      {"frame start parameter", "/tour/?!3|4|5", Ziel::Rahmen, "tour", 0},
      {"frame start parameter, escaped", "/tour/?%213%7C4%23a", Ziel::Rahmen, "tour", 0},
      {"frame start parameter, bad escape", "/tour/?!3%zz", Ziel::Falsch, "", 0},
      {"frame start parameter, NUL", "/tour/?!3%00", Ziel::Falsch, "", 0},
      {"search", "/tour/search?q=a+b", Ziel::Suche, "tour", 0},
      {"login", "/tour/login", Ziel::Anmeldung, "tour", 0},
      {"other file", "/tour/index.htm", Ziel::Unbekannt, "tour", 0},
      {"deeper", "/tour/a/b", Ziel::Unbekannt, "tour", 0},
      {"dot dot", "/tour/../etc/passwd", Ziel::Falsch, "", 0},
      {"dot dot escaped", "/tour/%2e%2e/etc/passwd", Ziel::Falsch, "", 0},
      {"dot dot mixed case escape", "/%2E%2e/", Ziel::Falsch, "", 0},
      {"dot segment", "/./tour/", Ziel::Falsch, "", 0},
      {"NUL escaped", "/tour%00/", Ziel::Falsch, "", 0},
      {"bad escape", "/tour%zz/", Ziel::Falsch, "", 0},
      {"cut escape", "/tour%2", Ziel::Falsch, "", 0},
      {"backslash", "/tour\\..\\x", Ziel::Falsch, "", 0},
      {"escaped backslash", "/tour%5c..%5cx", Ziel::Falsch, "", 0},
      {"double slash", "//etc/passwd", Ziel::Falsch, "", 0},
      {"absolute form", "http://example.org/tour/", Ziel::Falsch, "", 0},
      {"asterisk", "*", Ziel::Falsch, "", 0},
      {"empty", "", Ziel::Falsch, "", 0},
      {"control byte", "/tour/\x01", Ziel::Falsch, "", 0},
      {"overlong", "/" + std::string(kZielGrenzeBytes, 'a'), Ziel::Falsch, "", 0},
      {"versioned start page", "/tour/0123456789abcdef/", Ziel::Mitglied, "tour", 0},
      {"versioned member", "/tour/0123456789abcdef/?7", Ziel::Mitglied, "tour", 7},
      {"versioned frame start parameter", "/tour/0123456789abcdef/?!3|4", Ziel::Rahmen, "tour", 0},
      {"version without slash", "/tour/0123456789abcdef", Ziel::Umleitung, "tour", 0},
      {"versioned member, bad number", "/tour/0123456789abcdef/?x", Ziel::Falsch, "", 0},
      {"version too short", "/tour/0123456789abcde/", Ziel::Unbekannt, "tour", 0},
      {"version in capitals", "/tour/0123456789ABCDEF/", Ziel::Unbekannt, "tour", 0},
      {"below a version", "/tour/0123456789abcdef/x", Ziel::Unbekannt, "tour", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZielAnfrage a = zielLesen(c.target);
    EXPECT_EQ(a.ziel, c.ziel);
    // Name and member are checked only for these three kinds; for every other kind the table's
    // empty name and zero are placeholders and are not compared.
    if (c.ziel == Ziel::Mitglied || c.ziel == Ziel::Umleitung || c.ziel == Ziel::Rahmen) {
      EXPECT_EQ(a.name, c.containerName);
      EXPECT_EQ(a.mitglied, c.mitglied);
    }
  }
}

// abfrage holds the decoded query ("%21" becomes "!", "%7C" "|", "%23" "#"), and fassung holds the
// version segment, or is empty when the target has none.
TEST(ZielLesen, FrameStartParameterIsDecoded) {
  EXPECT_EQ(zielLesen("/tour/?%213%7C4%23a").abfrage, "!3|4#a");
  EXPECT_EQ(zielLesen("/tour/?!3|4").abfrage, "!3|4");
  EXPECT_EQ(zielLesen("/tour/0123456789abcdef/?7").fassung, "0123456789abcdef");
  EXPECT_EQ(zielLesen("/tour/?7").fassung, "");
}

// bereichLesen reads a Range header against a member of groesse bytes; erstes and letztes are
// inclusive positions.
TEST(BereichLesen, Table) {
  using Art = BereichsAntwort::Art;
  struct Case {
    const char* name;
    const char* range;
    std::uint64_t groesse;
    Art art;
    std::uint64_t erstes;
    std::uint64_t letztes;
  };
  // Worked example: "bytes=-10" on 100 bytes gives 100-10=90 through 99, and "95-500" is cut to
  // 95-99. A multi-part request is answered whole if any part is satisfiable; only when none is
  // does it become Unerfuellbar. Twenty-digit numbers exceed uint64, yet as a last position or a
  // suffix they clamp to the member, while as a first position they cannot be met. Another unit is
  // ignored, but a malformed bytes spec is Unerfuellbar.
  const Case cases[] = {
      {"none", "", 100, Art::Ganz, 0, 0},
      {"first bytes", "bytes=0-9", 100, Art::Teil, 0, 9},
      {"middle", "bytes=40-59", 100, Art::Teil, 40, 59},
      {"open end", "bytes=90-", 100, Art::Teil, 90, 99},
      {"suffix", "bytes=-10", 100, Art::Teil, 90, 99},
      {"suffix longer than all", "bytes=-500", 100, Art::Teil, 0, 99},
      {"end beyond is cut", "bytes=95-500", 100, Art::Teil, 95, 99},
      {"unit in capitals", "BYTES=0-0", 100, Art::Teil, 0, 0},
      {"start beyond", "bytes=100-", 100, Art::Unerfuellbar, 0, 0},
      {"empty file", "bytes=0-", 0, Art::Unerfuellbar, 0, 0},
      {"suffix of nothing", "bytes=-0", 100, Art::Unerfuellbar, 0, 0},
      {"backwards", "bytes=50-40", 100, Art::Unerfuellbar, 0, 0},
      {"negative", "bytes=-5-10", 100, Art::Unerfuellbar, 0, 0},
      {"multi-part: the whole", "bytes=0-1,5-6", 100, Art::Ganz, 0, 0},
      {"overlapping: the whole", "bytes=0-50,20-70", 100, Art::Ganz, 0, 0},
      {"multi-part, one satisfiable", "bytes=200-300,5-6", 100, Art::Ganz, 0, 0},
      {"multi-part, none satisfiable", "bytes=200-300,400-", 100, Art::Unerfuellbar, 0, 0},
      {"other unit is ignored", "items=0-1", 100, Art::Ganz, 0, 0},
      {"last position of twenty digits is cut", "bytes=0-99999999999999999999", 100, Art::Teil, 0, 99},
      {"suffix of twenty digits", "bytes=-99999999999999999999", 100, Art::Teil, 0, 99},
      {"no dash", "bytes=5", 100, Art::Unerfuellbar, 0, 0},
      {"letters", "bytes=a-b", 100, Art::Unerfuellbar, 0, 0},
      {"huge number", "bytes=99999999999999999999-", 100, Art::Unerfuellbar, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BereichsAntwort a = bereichLesen(c.range, c.groesse);
    EXPECT_EQ(a.art, c.art);
    // erstes and letztes carry meaning only for a partial answer.
    if (c.art == Art::Teil) {
      EXPECT_EQ(a.bereich.erstes, c.erstes);
      EXPECT_EQ(a.bereich.letztes, c.letztes);
    }
  }
}

// The header may be a comma list; a W/ prefix is dropped before comparing, so weak tags match
// strong ones. An unquoted tag or an empty header matches nothing, and "*" matches any tag.
TEST(EtagPasst, WeakComparisonListsAndStar) {
  const std::vector<std::string> tags{"\"A-2\"", "\"A-2-gz\""};
  EXPECT_TRUE(etagPasst("\"A-2\"", tags));
  EXPECT_TRUE(etagPasst("W/\"A-2-gz\"", tags));
  EXPECT_TRUE(etagPasst("\"x\", \"A-2\"", tags));
  EXPECT_TRUE(etagPasst("*", tags));
  EXPECT_FALSE(etagPasst("\"A-3\"", tags));
  EXPECT_FALSE(etagPasst("A-2", tags));
  EXPECT_FALSE(etagPasst("", tags));
}

// The coding name is compared without regard to case, and a q of zero, even written "0.000",
// refuses gzip. "*" accepts it.
TEST(Kopfzeilen, EncodingsAcceptCookiesForms) {
  EXPECT_TRUE(gzipAkzeptiert("gzip, deflate, br"));
  EXPECT_TRUE(gzipAkzeptiert("br;q=1.0, GZIP;q=0.5"));
  EXPECT_TRUE(gzipAkzeptiert("*"));
  EXPECT_FALSE(gzipAkzeptiert("gzip;q=0"));
  EXPECT_FALSE(gzipAkzeptiert("gzip;q=0.000, identity"));
  EXPECT_FALSE(gzipAkzeptiert("identity"));
  EXPECT_FALSE(gzipAkzeptiert(""));

  EXPECT_TRUE(jsonGewuenscht("application/json"));
  EXPECT_TRUE(jsonGewuenscht("application/json, text/html;q=0.5"));
  EXPECT_FALSE(jsonGewuenscht("text/html,application/xhtml+xml,application/json"));
  EXPECT_FALSE(jsonGewuenscht("*/*"));

  // Cookie names must match whole: "pagora-tourx" does not count as "pagora-tour".
  EXPECT_EQ(cookieWert("a=1; pagora-tour=abc; b=2", "pagora-tour"), "abc");
  EXPECT_EQ(cookieWert("pagora-tourx=abc", "pagora-tour"), std::nullopt);

  // "+" becomes a space and percent escapes are decoded as UTF-8 bytes. A bad escape yields
  // nullopt, while a field that is present but empty yields "", unlike an absent one.
  EXPECT_EQ(formWert("passwort=Se+cr%C3%A9t&ziel=%2Ftour%2F%3F5", "passwort"), "Se cr\xc3\xa9t");
  EXPECT_EQ(formWert("passwort=a&ziel=%2Ftour%2F%3F5", "ziel"), "/tour/?5");
  EXPECT_EQ(formWert("passwort=%zz", "passwort"), std::nullopt);
  EXPECT_EQ(formWert("q=", "q"), "");
  EXPECT_EQ(formWert("x=1", "q"), std::nullopt);
}

// ".pgx" is dropped, and a run of other bytes becomes one dash, trimmed at the ends: "My Manual
// (2)" gives "My-Manual-2". Non-ASCII bytes vanish ("über" gives "ber"), and nothing left gives
// "container". A taken name gets the first free suffix -2, -3, and so on.
TEST(AdressName, UrlSafeAndUnique) {
  EXPECT_EQ(adressName("tour.pgx", {}), "tour");
  EXPECT_EQ(adressName("My Manual (2).pgx", {}), "My-Manual-2");
  EXPECT_EQ(adressName("handbuch", {}), "handbuch");
  EXPECT_EQ(adressName("über.pgx", {}), "ber");
  EXPECT_EQ(adressName("...pgx", {}), "container");
  EXPECT_EQ(adressName("tour.pgx", {"tour"}), "tour-2");
  EXPECT_EQ(adressName("tour.pgx", {"tour", "tour-2"}), "tour-3");
}

// logText writes quote, CR, LF, backslash and bytes above 0x7e as \xNN, so a request cannot split
// a log line or forge one.
TEST(TextSchutz, HtmlUrlAndLog) {
  EXPECT_EQ(htmlText("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
  EXPECT_EQ(urlWert("a b/ü"), "a%20b%2F%C3%BC");
  EXPECT_EQ(logText("GET /\"x\"\r\n\\ \xff"), "GET /\\x22x\\x22\\x0d\\x0a\\x5c \\xff");
}

// The gzip frame around a member's stored deflate bytes inflates, with zlib's own gzip reader,
// to the member's content.
TEST(GzipRahmen, StoredDeflateBytesMakeAGzipStream) {
  // Repetitive text makes the member deflate well, so the stored bytes really are compressed.
  std::string inhalt;
  for (int i = 0; i < 5000; ++i) inhalt += "line " + std::to_string(i * 7919 % 1000) + "\n";
  const std::string archiv = mitgliedPacken(inhalt);
  MitgliedStrom roh{std::string_view(archiv)};
  // Framing is only possible when the member is stored deflated; a stored member would have no
  // deflate bytes to wrap.
  ASSERT_TRUE(roh.deflate());
  std::string gz = gzipKopf();
  char block[1000];
  // gepacktLesen hands out the raw compressed bytes in blocks of at most 1000 until it returns 0.
  for (std::size_t k; (k = roh.gepacktLesen(block, sizeof block)) > 0;) gz.append(block, k);
  // The trailer carries the CRC and the uncompressed size that the stream reports, which a gzip
  // reader checks at the end.
  gz += gzipSchluss(roh.crc(), roh.groesse());

  z_stream zs{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer rather than a zlib
  // wrapper.
  ASSERT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
  // Spare room lets any extra output show up in total_out instead of stopping inflate short.
  std::string aus(inhalt.size() + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(gz.data());
  zs.avail_in = static_cast<uInt>(gz.size());
  zs.next_out = reinterpret_cast<Bytef*>(aus.data());
  zs.avail_out = static_cast<uInt>(aus.size());
  EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);  // Z_STREAM_END also proves CRC and size
  aus.resize(zs.total_out);
  inflateEnd(&zs);
  EXPECT_EQ(aus, inhalt);
}

// Ports are stripped and names compared without regard to case, so "Bibliothek.example" matches
// the lowercase given name. Any 127.x.x.x address, [::1] and names under localhost pass, while a
// bad port or an unclosed bracket fails.
TEST(HostErlaubt, LoopbackNamesAndGivenOnes) {
  struct Case {
    const char* name;
    const char* host;
    bool erlaubt;
  };
  const Case cases[] = {
      {"localhost", "localhost", true},
      {"localhost with port", "localhost:8080", true},
      {"localhost in capitals", "LocalHost:8080", true},
      {"a name under localhost", "books.localhost:8080", true},
      {"loopback address", "127.0.0.1:8080", true},
      {"another loopback address", "127.1.2.3", true},
      {"IPv6 loopback", "[::1]:8080", true},
      {"given name", "Bibliothek.example:8080", true},
      {"a foreign name", "attacker.example:8080", false},
      {"a name ending like localhost", "notlocalhost", false},
      {"loopback address as a prefix", "127.0.0.1.attacker.example", false},
      {"another address", "192.0.2.1:8080", false},
      {"IPv6 other", "[2001:db8::1]", false},
      {"empty", "", false},
      {"port only", ":8080", false},
      {"port not a number", "localhost:80x", false},
      {"bracket unclosed", "[::1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hostErlaubt(c.host, {"bibliothek.example"}), c.erlaubt);
  }
}

// Attempts from one address take their turns with growing pauses; another address has its own.
TEST(Anmeldebremse, TurnsGrowPerAddressAndOthersGoOn) {
  using Uhr = Anmeldebremse::Uhr;
  // Keys join a container and an address with "|"; each key keeps its own queue of turns.
  Anmeldebremse b;
  const Uhr::time_point t0{};
  const auto s = [](int n) { return std::chrono::seconds(n); };
  // Three parallel attempts: checked at 0, 1 and 3 seconds, each after the wrong answer before.
  const auto z1 = b.anmelden("tour|a", t0);
  const auto z2 = b.anmelden("tour|a", t0);
  const auto z3 = b.anmelden("tour|a", t0);
  ASSERT_TRUE(z1 && z2 && z3);
  EXPECT_EQ(*z1, t0);
  EXPECT_EQ(*z2, t0 + s(1));
  EXPECT_EQ(*z3, t0 + s(3));
  EXPECT_EQ(b.gepruft("tour|a", *z1, false), t0 + s(1));
  EXPECT_EQ(b.gepruft("tour|a", *z2, false), t0 + s(3));
  EXPECT_EQ(b.gepruft("tour|a", *z3, false), t0 + s(6));
  // Another address, and the same address at another container, wait for nothing.
  EXPECT_EQ(b.anmelden("tour|b", t0 + s(1)), t0 + s(1));
  EXPECT_EQ(b.anmelden("other|a", t0 + s(1)), t0 + s(1));
  // The fourth attempt of the first address waits for the third's wrong answer, and a right
  // password clears the count.
  const auto z4 = b.anmelden("tour|a", t0 + s(2));
  EXPECT_EQ(z4, t0 + s(6));
  // A right password returns its own time and resets the count, so a wrong attempt at 20 s pauses
  // only 1 s, as a first one does.
  EXPECT_EQ(b.gepruft("tour|a", *z4, true), *z4);
  EXPECT_EQ(b.gepruft("tour|a", *b.anmelden("tour|a", t0 + s(20)), false), t0 + s(21));
  // Waiting attempts are bounded.
  for (int i = 0; i < Anmeldebremse::kWartendHoechstens; ++i) ASSERT_TRUE(b.anmelden("x|c", t0));
  EXPECT_FALSE(b.anmelden("x|c", t0));
}

// A one-MiB bound: a list larger than a quarter of it is not kept, and forty lists of 10,000
// entries (about 1.6 MB) force the oldest out.
TEST(SuchCache, BoundedByBytes) {
  SuchCache cache(1 << 20);
  const auto liste = [](std::size_t n) { return std::make_shared<const TrefferListe>(n, 7u); };
  cache.ablegen("gross", liste(100000));  // 400 KB: more than a quarter of the bound
  EXPECT_EQ(cache.finden("gross"), nullptr);
  for (int i = 0; i < 40; ++i) cache.ablegen("k" + std::to_string(i), liste(10000));
  EXPECT_LE(cache.belegt(), std::size_t{1} << 20);
  EXPECT_EQ(cache.finden("k0"), nullptr);    // the oldest left first
  EXPECT_NE(cache.finden("k39"), nullptr);
}

// The limit counts bytes before the three-byte ellipsis is appended. The cut backs off to a
// character start: "aü" is three bytes, and a limit of two would split the ü, so only "a" is kept.
TEST(Utf8Gekuerzt, CutsAtACharacter) {
  EXPECT_EQ(utf8Gekuerzt("abc", 3), "abc");
  EXPECT_EQ(utf8Gekuerzt("abcd", 3), "abc\xE2\x80\xA6");
  EXPECT_EQ(utf8Gekuerzt("a\xC3\xBC", 2), "a\xE2\x80\xA6");  // not inside the ü
}

}  // namespace
}  // namespace pagora::serve
