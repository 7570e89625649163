// Recent files' folders in menu entries: short, both ends kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "ordner_kurz.h"

namespace pagora {
namespace {

TEST(OrdnerKurz, HomeAsTildeAndTheMiddleLeftOut) {
  struct Fall {
    const char* name;
    QString ordner;
    int hoechstens;
    QString erwartet;
  };
  const QString heim = QStringLiteral("/home/ann");
  const Fall faelle[] = {
      {"short stays", QStringLiteral("/srv/docs"), 48, QStringLiteral("/srv/docs")},
      {"home itself", QStringLiteral("/home/ann"), 48, QStringLiteral("~")},
      {"below home", QStringLiteral("/home/ann/books/python"), 48, QStringLiteral("~/books/python")},
      {"another user is no home", QStringLiteral("/home/anna/x"), 48, QStringLiteral("/home/anna/x")},
      // 26 characters into 16: the last folder's name whole, the start as far as room is left.
      {"long: the folder's own name stays whole", QStringLiteral("/srv/a/b/c/d/e/f/python311"), 16,
       QStringLiteral("/srv/\u2026/python311")},
      {"a last name longer than the room", QStringLiteral("/srv/averyveryverylongfoldername"), 12,
       QStringLiteral("/srv/\u2026ername")},
      {"tiny room counts as five", QStringLiteral("/abcdefgh"), 1, QStringLiteral("/a\u2026gh")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const QString kurz = ordnerKurz(f.ordner, heim, f.hoechstens);
    EXPECT_EQ(kurz.toStdString(), f.erwartet.toStdString());
    EXPECT_LE(kurz.size(), std::max(f.hoechstens, 5));
  }
}

TEST(OrdnerKurz, MenuEntryWithNameAndFolder) {
  EXPECT_EQ(letzteDateiEintrag(QStringLiteral("/home/ann/docs/book.pgx"), QStringLiteral("/home/ann")).toStdString(),
            "book.pgx\t~/docs");
  // An ampersand is shown, never taken as the entry's Alt letter.
  EXPECT_EQ(letzteDateiEintrag(QStringLiteral("/srv/R&D/a&b.pgx"), QStringLiteral("/home/ann")).toStdString(),
            "a&&b.pgx\t/srv/R&&D");
}

}  // namespace
}  // namespace pagora
