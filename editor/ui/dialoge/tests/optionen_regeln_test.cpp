// The shared rules of the options dialog and the wizard, apart from their widgets.
#include <QTest>

#include "optionen_regeln.h"

using namespace pagora;

class OptionenRegelnTest : public QObject {
  Q_OBJECT

 private slots:
  // Each case carries its name, so a failure prints which case broke together with the result it
  // actually got.
  void ausgabeArt() {
    struct Case {
      const char* name;
      QString text;
      bool container;
      QString erwartet;
    };
    const Case cases[] = {
        {"page to executable", QStringLiteral("/site/index.htm"), false, QStringLiteral("/site/index")},
        {"page to container", QStringLiteral("/site/index.htm"), true, QStringLiteral("/site/index.pgx")},
        {"container back to executable", QStringLiteral("/site/index.pgx"), false, QStringLiteral("/site/index")},
        {"executable to container", QStringLiteral("/site/index"), true, QStringLiteral("/site/index.pgx")},
        {"blanks trimmed", QStringLiteral("  /site/a.pgx  "), true, QStringLiteral("/site/a.pgx")},
        {"only the last dot goes", QStringLiteral("/site/x.tar.gz"), true, QStringLiteral("/site/x.tar.pgx")},
        {"dot in a folder is no extension", QStringLiteral("/a.b/name"), true, QStringLiteral("/a.b/name.pgx")},
        {"a name that is all extension", QStringLiteral("/site/.out"), true, QStringLiteral("/site/.pgx")},
        {"the empty box's extension goes", QStringLiteral(".pgx"), false, QString()},
        {"empty box, executable", QString(), false, QString()},
        {"empty box, container", QString(), true, QStringLiteral(".pgx")},
    };
    // Every case runs through the same rule, flipping between container and executable, so any
    // extension the box already holds is replaced and never doubled.
    for (const auto& c : cases) {
      const QString ergebnis = ausgabeArtRegel(c.text, c.container);
      QVERIFY2(ergebnis == c.erwartet, qPrintable(QLatin1String(c.name) + QStringLiteral(": ") + ergebnis));
    }
    // endungGross keeps the dot and upper-cases the whole extension. A dot only in a folder name
    // gives an empty result.
    QCOMPARE_EQ(endungGross(QStringLiteral("/s/Index.Html")), QStringLiteral(".HTML"));
    QCOMPARE_EQ(endungGross(QStringLiteral("/s.d/index")), QString());
  }

  void dateitypen() {
    // The middle entry is lower case on purpose. Splitting keeps "zip" as written, while joining
    // gives "ZIP", so the round trip normalises the case.
    const auto eintraege = dateitypenZerlegen("1WAV/0zip/1MID");
    QCOMPARE_EQ(eintraege.size(), 3u);
    QCOMPARE_EQ(eintraege[1].endung, QStringLiteral("zip"));
    QVERIFY(eintraege[0].eingebettet && !eintraege[1].eingebettet && eintraege[2].eingebettet);
    QCOMPARE_EQ(dateitypenZusammensetzen(eintraege), std::string("1WAV/0ZIP/1MID"));
    // The blanks around " pdf " go after upper-casing, giving "1PDF".
    QCOMPARE_EQ(dateitypenZusammensetzen({{QStringLiteral(" pdf "), true}}), std::string("1PDF"));
    // An empty text gives no entries, and no entries join to an empty text.
    QVERIFY(dateitypenZerlegen("").empty());
    QCOMPARE_EQ(dateitypenZusammensetzen({}), std::string());
  }

  void feldBreiten() {
    struct Case {
      QString text;
      int breite;
      std::string erwartet;
    };
    // feldText does not trim, so " 79 " stays at four bytes. Twenty "ä" take 40 bytes and are cut
    // to ten to fit 20.
    const Case cases[] = {
        {QStringLiteral("12345"), 4, "1234"},
        {QStringLiteral(" 79 "), 4, " 79 "},
        {QStringLiteral("ab\u20ac"), 4, "ab"},  // the euro sign takes three bytes
        {QString(20, QChar(0xe4)), 20, QString(10, QChar(0xe4)).toStdString()},  // two bytes each
        {QString(), 20, ""},
    };
    for (const auto& c : cases) {
      QCOMPARE_EQ(feldText(c.text, c.breite), c.erwartet);
    }
  }

  void zahlen() {
    // Leading zeros and blanks go when a number is shown. "12ab" is no decimal number and shows as
    // it is.
    QCOMPARE_EQ(zahlAnzeige("0795"), QStringLiteral("795"));
    QCOMPARE_EQ(zahlAnzeige(" 570"), QStringLiteral("570"));
    QCOMPARE_EQ(zahlAnzeige("12ab"), QStringLiteral("12ab"));
    // Blanks only trim to empty, which is no number, so the box stays empty.
    QCOMPARE_EQ(zahlAnzeige("    "), QString());
    QCOMPARE_EQ(feldZahl(" 3"), 3);
    QCOMPARE_EQ(feldZahl("01"), 1);
    // Text that is no number reads as -1.
    QCOMPARE_EQ(feldZahl("x"), -1);
  }

  void filter() {
    QCOMPARE_EQ(namensFilter(QStringLiteral("Pgx-Files"), {QStringLiteral("*.pgx")}),
                QStringLiteral("Pgx-Files (*.pgx *.PGX)"));
    // A pattern whose upper case is the same appears only once.
    QCOMPARE_EQ(namensFilter(QStringLiteral("Exe-Files"), {QStringLiteral("*")}), QStringLiteral("Exe-Files (*)"));
  }
};

// Only rule functions are tested and no widgets are built, so no GUI application is needed.
QTEST_GUILESS_MAIN(OptionenRegelnTest)
#include "optionen_regeln_test.moc"
