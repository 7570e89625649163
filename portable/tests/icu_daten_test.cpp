// The portable runtime's trimmed ICU data still does what the engine, Qt and the viewer ask of
// ICU. ctest runs this against the trimmed libicudata (LD_LIBRARY_PATH); against the system's
// full data every case but the first passes as well.
#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uidna.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string utf8(const icu::UnicodeString& s) {
  std::string t;
  s.toUTF8String(t);
  return t;
}

icu::UnicodeString u(const char* utf8Text) { return icu::UnicodeString::fromUTF8(utf8Text); }

// What was removed is gone: this is the trimmed data, not the system's.
TEST(IcuDaten, IsTheTrimmedData) {
  UErrorCode e = U_ZERO_ERROR;
  u_charFromName(U_UNICODE_CHAR_NAME, "LATIN SMALL LETTER A", &e);
  EXPECT_TRUE(U_FAILURE(e)) << "character names still there: the test runs on the full data";
  e = U_ZERO_ERROR;
  UConverter* c = ucnv_open("ibm-930", &e);  // an EBCDIC double-byte table
  EXPECT_TRUE(U_FAILURE(e));
  if (c != nullptr) ucnv_close(c);
  // Names of languages are gone: asked for all the same, ICU gives the code.
  icu::UnicodeString name;
  EXPECT_EQ(utf8(icu::Locale("ja").getDisplayLanguage(icu::Locale("de"), name)), "ja");
}

struct Fall {
  const char* name;
  const char* bytes;
  const char* text;
};

// Every multi-byte encoding of the Encoding Standard under the names the engine opens, the
// labels the viewer's search opens, and single-byte tables in and outside the standard.
TEST(IcuDaten, DecodesTheEncodingsOfThePages) {
  const Fall faelle[] = {
      {"Shift_JIS", "\x93\xfa\x96\x7b\x8c\xea", "日本語"},
      {"windows-31j", "\x93\xfa\x96\x7b\x8c\xea", "日本語"},
      {"EUC-JP", "\xc6\xfc\xcb\xdc\xb8\xec", "日本語"},
      {"ISO-2022-JP", "\x1b\x24\x42\x46\x7c\x4b\x5c\x38\x6c\x1b\x28\x42", "日本語"},
      {"GBK", "\xd6\xd0\xce\xc4", "中文"},
      {"gb2312", "\xd6\xd0\xce\xc4", "中文"},
      {"chinese", "\x56\x50\x4e\x44", "中文"},  // GB 2312-80 itself, without the EUC high bit
      {"gb18030", "\xd6\xd0\xce\xc4\xa2\xe3\x81\x30\x81\x30", "中文€\u0080"},
      {"Big5", "\xa4\xa4\xa4\xe5", "中文"},
      {"Big5-HKSCS", "\xa4\xa4\xa4\xe5", "中文"},
      {"EUC-KR", "\xc7\xd1\xb1\xdb", "한글"},
      {"ks_c_5601-1987", "\xc7\xd1\xb1\xdb", "한글"},
      {"windows-874", "\xca\xc7\xd1\xca\xb4\xd5", "สวัสดี"},
      {"windows-1251", "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет"},
      {"KOI8-R", "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
      {"IBM866", "\x8f\xe0\xa8\xa2\xa5\xe2", "Привет"},
      {"x-mac-cyrillic", "\x8f\xf0\xe8\xe2\xe5\xf2", "Привет"},
      {"ISO-8859-7", "\xc5\xeb\xeb\xdc\xe4\xe1", "Ελλάδα"},
      {"ISO-8859-8-I", "\xf9\xec\xe5\xed", "שלום"},
      {"windows-1256", "\xd3\xe1\xc7\xe3", "سلام"},
      {"IBM037", "\xc8\x85\x93\x93\x96", "Hello"},
      {"IBM437", "\x80\xab", "Ç½"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    UErrorCode e = U_ZERO_ERROR;
    UConverter* c = ucnv_open(f.name, &e);
    ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    UChar aus[64];
    const int32_t n = ucnv_toUChars(c, aus, 64, f.bytes, static_cast<int32_t>(std::strlen(f.bytes)), &e);
    ucnv_close(c);
    ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    EXPECT_EQ(utf8(icu::UnicodeString(aus, n)), f.text);
  }
}

// The engine's one transliterator (the look-alike check of host names) is built from rules that
// name only ICU's built-in transforms.
TEST(IcuDaten, EnginesDiacriticRemoverBuilds) {
  UErrorCode e = U_ZERO_ERROR;
  UParseError pe;
  std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createFromRules(
      "DropAcc", u("::NFD; ::[:Nonspacing Mark:] Remove; ::NFC; ł > l; ø > o; đ > d;"), UTRANS_FORWARD, pe, e));
  ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  icu::UnicodeString s = u("Żółćøđé");
  t->transliterate(s);
  EXPECT_EQ(utf8(s), "Zolcode");
}

TEST(IcuDaten, HostNamesAndLookAlikes) {
  UErrorCode e = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_NONTRANSITIONAL_TO_ASCII, &e);
  ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  char aus[64];
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t n = uidna_nameToASCII_UTF8(idna, "bücher.de", -1, aus, sizeof aus, &info, &e);
  uidna_close(idna);
  ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  EXPECT_EQ(std::string(aus, static_cast<std::size_t>(n)), "xn--bcher-kva.de");

  USpoofChecker* sc = uspoof_open(&e);
  ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  uspoof_setChecks(sc, USPOOF_MIXED_SCRIPT_CONFUSABLE | USPOOF_RESTRICTION_LEVEL, &e);
  const icu::UnicodeString gemischt = u("pаypal");  // Cyrillic а
  EXPECT_NE(uspoof_check(sc, gemischt.getBuffer(), gemischt.length(), nullptr, &e), 0);
  icu::UnicodeString skelett;
  uspoof_getSkeletonUnicodeString(sc, 0, u("paypal"), skelett, &e);
  EXPECT_TRUE(U_SUCCESS(e));
  uspoof_close(sc);
}

std::vector<int32_t> grenzen(icu::BreakIterator* b, const icu::UnicodeString& text) {
  b->setText(text);
  std::vector<int32_t> g;
  for (int32_t p = b->first(); p != icu::BreakIterator::DONE; p = b->next()) g.push_back(p);
  return g;
}

// Lines and words of scripts without spaces come from the dictionaries.
TEST(IcuDaten, BreaksThaiAndJapaneseByDictionary) {
  UErrorCode e = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> zeile(icu::BreakIterator::createLineInstance(icu::Locale("th"), e));
  ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  EXPECT_EQ(grenzen(zeile.get(), u("สวัสดีครับ")), (std::vector<int32_t>{0, 6, 10}));
  std::unique_ptr<icu::BreakIterator> wort(icu::BreakIterator::createWordInstance(icu::Locale("ja"), e));
  ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  EXPECT_EQ(grenzen(wort.get(), u("日本語の文章")), (std::vector<int32_t>{0, 3, 4, 6}));
}

TEST(IcuDaten, CollatesByLanguage) {
  const struct {
    const char* locale;
    std::vector<const char*> ungeordnet, geordnet;
  } faelle[] = {
      {"de", {"b", "ä", "a"}, {"a", "ä", "b"}},
      {"sv", {"ö", "z", "a"}, {"a", "z", "ö"}},
      {"zh", {"中", "波", "阿"}, {"阿", "波", "中"}},
      {"ja", {"カ", "あ", "い"}, {"あ", "い", "カ"}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.locale);
    UErrorCode e = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(f.locale), e));
    ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    std::vector<std::string> w(f.ungeordnet.begin(), f.ungeordnet.end());
    std::sort(w.begin(), w.end(), [&](const std::string& a, const std::string& b) {
      UErrorCode e2 = U_ZERO_ERROR;
      return c->compareUTF8(a, b, e2) == UCOL_LESS;
    });
    EXPECT_EQ(w, std::vector<std::string>(f.geordnet.begin(), f.geordnet.end()));
  }
}

// What the engine's date, time and number fields and number formatting read: the main data of
// each locale, currency symbols, calendars and time zone rules.
TEST(IcuDaten, LocaleDataOfTheEngine) {
  UErrorCode e = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> zahl(icu::NumberFormat::createInstance(icu::Locale("de"), e));
  ASSERT_TRUE(U_SUCCESS(e));
  icu::UnicodeString s;
  EXPECT_EQ(utf8(zahl->format(1234567.5, s)), "1.234.567,5");
  std::unique_ptr<icu::NumberFormat> geld(icu::NumberFormat::createCurrencyInstance(icu::Locale("ja_JP"), e));
  ASSERT_TRUE(U_SUCCESS(e));
  s.remove();
  EXPECT_EQ(utf8(geld->format(1234.0, s)), "￥1,234");

  std::unique_ptr<icu::DateFormat> lang(
      icu::DateFormat::createDateInstance(icu::DateFormat::kFull, icu::Locale("de")));
  ASSERT_NE(lang, nullptr);
  std::unique_ptr<icu::TimeZone> berlin(icu::TimeZone::createTimeZone("Europe/Berlin"));
  lang->setTimeZone(*berlin);
  s.remove();
  EXPECT_EQ(utf8(lang->format(1579089600000.0, s)), "Mittwoch, 15. Januar 2020");
  EXPECT_EQ(berlin->getRawOffset(), 3600000);

  icu::SimpleDateFormat datum(u("EEEE, d. MMMM y G"), icu::Locale("ja@calendar=japanese"), e);
  ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  datum.setTimeZone(*icu::TimeZone::getGMT());
  s.remove();
  EXPECT_FALSE(datum.format(0.0, s).isEmpty());

  icu::RuleBasedNumberFormat wort(icu::URBNF_SPELLOUT, icu::Locale("en"), e);
  ASSERT_TRUE(U_SUCCESS(e));
  s.remove();
  EXPECT_EQ(utf8(wort.format(static_cast<int32_t>(42), s)), "forty-two");

  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(e);
  ASSERT_TRUE(U_SUCCESS(e));
  EXPECT_EQ(utf8(nfkc->normalize(u("ｱ①"), e)), "ア1");
}

}  // namespace
