// Dates as each interface language writes them, and texts with their values in place.
#include <gtest/gtest.h>

#include <QStringList>

#include "sprach_datum.h"

namespace pagora {
namespace {

TEST(SprachDatum, ShortDateWithTheWholeYearPerLanguage) {
  const QDate datum(2001, 3, 5);
  struct Fall {
    int sprache;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {0, "3/5/2001"},   {1, "05.03.2001"}, {2, "5/3/2001"},   {3, "05/03/2001"},
      {4, "05/03/2001"}, {5, "05-03-2001"}, {6, "2001-03-05"}, {7, "05/03/2001"},
      {99, "3/5/2001"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.sprache);
    EXPECT_EQ(datumInSprache(datum, f.sprache).toStdString(), f.erwartet);
  }
}

TEST(SprachDatum, ValuesTakeThePlaceholdersInOrder) {
  EXPECT_EQ(textMitWerten(QStringLiteral("page %s of %s"), {QStringLiteral("2"), QStringLiteral("7")}).toStdString(),
            "page 2 of 7");
  // A value that itself holds "%s" is not filled again.
  EXPECT_EQ(textMitWerten(QStringLiteral("%s and %s"), {QStringLiteral("%s"), QStringLiteral("x")}).toStdString(),
            "%s and x");
  EXPECT_EQ(textMitWerten(QStringLiteral("Hits: %s"), {}).toStdString(), "Hits: %s");
}

}  // namespace
}  // namespace pagora
