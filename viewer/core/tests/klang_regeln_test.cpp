// Background sounds: loop counts, the sound request, repeated plays and stopping.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "klang_regeln.h"
#include "meldung.h"
#include "mitglied_speicher.h"
#include "temp_ordner.h"
#include "test_util.h"

namespace pagora {
namespace {

// Records what the sound logic asks of the device.
class AufnahmeGeraet : public KlangGeraet {
 public:
  // Logs the file name and the device type; in these tests .WAV members arrive as WaveAudio and
  // .MID members as Sequencer.
  void oeffnenUndSpielen(const QString& pfad, Typ typ) override {
    protokoll << QStringLiteral("open %1 %2")
                     .arg(QFileInfo(pfad).fileName(),
                          typ == Typ::WaveAudio ? QStringLiteral("WaveAudio") : QStringLiteral("Sequencer"));
    // The device plays the copy, so it must exist now.
    if (!QFile::exists(pfad)) protokoll << QStringLiteral("missing");
  }
  void nochmal() override { protokoll << QStringLiteral("again"); }
  void schliessen() override { protokoll << QStringLiteral("close"); }
  QStringList protokoll;
};

class Klang : public ::testing::Test {
 protected:
  // The members are numbered in the order listed. The tests use ?3 for DING.WAV, ?4 for LIED.MID
  // and ?6 for KEIN.WAV, while ?2 (the page) and ?5 (a picture) are no sounds.
  void SetUp() override {
    pfad = dir / "book.pgx";
    test::containerBauen(pfad, test::standardKopf(),
                         {{"LOGO.GIF", "GIF89a"},
                          {"INDEX.HTM", "<HTML></HTML>"},
                          {"MUSIK/DING.WAV", "RIFF-ding"},
                          {"LIED.MID", "MThd-lied"},
                          {"BILD.GIF", "GIF89a"},
                          {"KEIN.WAV", "this is no audio at all"}});
    // The end marker must be found, otherwise the container cannot be opened and the fixture
    // fails.
    const auto ende = markeSuchenBewacht(pfad);
    ASSERT_TRUE(ende.has_value());
    speicher = std::make_unique<MitgliedSpeicher>(pfad, *ende);
    // The directory is read here, before the controller exists, so member numbers can be resolved
    // on the first request.
    speicher->VerzeichnisLesen();
    ordner = std::make_unique<TempOrdner>(QString::fromStdString((dir / "tmp").string()));
    // The base folder must exist because TempOrdner makes its private folder inside it.
    QDir().mkpath(QString::fromStdString((dir / "tmp").string()));
    steuerung = std::make_unique<KlangSteuerung>(geraet, *speicher, *ordner);
  }

  test::TempDir dir;
  std::filesystem::path pfad;
  std::unique_ptr<MitgliedSpeicher> speicher;
  std::unique_ptr<TempOrdner> ordner;
  AufnahmeGeraet geraet;
  // Declared after geraet, so the controller, which holds geraet, speicher and ordner, is
  // destroyed before any of them.
  std::unique_ptr<KlangSteuerung> steuerung;
};

TEST(KlangAnzahl, LoopCountsBecomePlays) {
  struct Case {
    int loop;
    int plays;
  };
  // A negative (endless) loop becomes 9999 plays, 0 still plays once, and large counts such as
  // 10000 are kept.
  for (const Case c : {Case{-5, 9999}, Case{-1, 9999}, Case{0, 1}, Case{1, 1}, Case{3, 3},
                       Case{10000, 10000}}) {
    SCOPED_TRACE(c.loop);
    EXPECT_EQ(klangAnzahl(c.loop), c.plays);
  }
}

TEST(HintergrundKlaenge, FindsTheElementsOfAPage) {
  const QByteArray seite =
      "<HTML><HEAD><bgsound src=\"?3\" loop=-1></HEAD><!-- <BGSOUND SRC=\"?9\"> -->"
      "<BODY><BGSOUND SRC='?4' LOOP=INFINITE><BgSound Src=?5><BGSOUNDX SRC=\"?6\">"
      "<BGSOUND LOOP=2></BODY></HTML>";
  // The commented-out ?9 and the BGSOUNDX tag are skipped. LOOP=INFINITE reads as −1, a missing
  // LOOP as 1, and a BGSOUND without SRC gives no entry.
  EXPECT_EQ(hintergrundKlaenge(seite),
            (std::vector<HintergrundKlang>{{"?3", -1}, {"?4", -1}, {"?5", 1}}));
  // A tag cut off at the end of the page still yields its sound.
  EXPECT_TRUE(hintergrundKlaenge("<HTML><BGSOUND SRC=\"?3\"").size() == 1);
  EXPECT_TRUE(hintergrundKlaenge("<<<<").empty());
}

// Each loop count plays that many times, each play from the start, and the last end stops the
// device and deletes the copy.
TEST_F(Klang, PlaysTheNumberOfTimesThenStops) {
  struct Case {
    int loop;
    int plays;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.loop);
    geraet.protokoll.clear();
    // Every request first closes the device and then opens the fresh copy, so the log starts with
    // close.
    steuerung->HTMLSoundRequest("?3", c.loop, false, QStringLiteral("view"));
    const QString kopie = steuerung->KlangDatei();
    ASSERT_FALSE(kopie.isEmpty());
    EXPECT_TRUE(kopie.startsWith(ordner->pfad()));
    EXPECT_EQ(QFileInfo(kopie).fileName(), QStringLiteral("DING.WAV"));
    // Each end of play except the last makes the device play again from the start; the last one
    // closes it and deletes the copy.
    for (int i = 0; i < c.plays; ++i) steuerung->abspielEnde();
    QStringList erwartet{QStringLiteral("close"), QStringLiteral("open DING.WAV WaveAudio")};
    for (int i = 1; i < c.plays; ++i) erwartet << QStringLiteral("again");
    erwartet << QStringLiteral("close");
    EXPECT_EQ(geraet.protokoll, erwartet);
    EXPECT_FALSE(QFile::exists(kopie));
    EXPECT_TRUE(steuerung->KlangDatei().isEmpty());
    EXPECT_TRUE(steuerung->KlangQuelle().isEmpty());
  }
}

TEST_F(Klang, NegativeLoopPlaysNineThousandNineHundredNinetyNineTimes) {
  steuerung->HTMLSoundRequest("?3", -1, false, QStringLiteral("view"));
  int wieder = 0;
  // The 20000 cap ends the loop even if the sound never stops.
  while (!steuerung->KlangDatei().isEmpty() && wieder < 20000) {
    steuerung->abspielEnde();
    ++wieder;
  }
  EXPECT_EQ(wieder, 9999);
  // 9999 plays are the first play plus 9998 repeats.
  EXPECT_EQ(geraet.protokoll.count(QStringLiteral("again")), 9998);
}

TEST_F(Klang, OnlyTheRequestingViewStopsIt) {
  steuerung->HTMLSoundRequest("?4", 5, false, QStringLiteral("frame a"));
  const QString kopie = steuerung->KlangDatei();
  EXPECT_EQ(geraet.protokoll.last(), QStringLiteral("open LIED.MID Sequencer"));
  // A stop request (true) from a view other than the one that started the sound is ignored; the
  // copy stays.
  steuerung->HTMLSoundRequest("?4", 5, true, QStringLiteral("frame b"));
  EXPECT_TRUE(QFile::exists(kopie));
  EXPECT_EQ(steuerung->KlangQuelle(), QStringLiteral("frame a"));
  steuerung->HTMLSoundRequest("?4", 5, true, QStringLiteral("frame a"));
  EXPECT_FALSE(QFile::exists(kopie));
  EXPECT_TRUE(steuerung->KlangQuelle().isEmpty());
  EXPECT_EQ(geraet.protokoll.last(), QStringLiteral("close"));
}

TEST_F(Klang, ANewSoundReplacesTheOld) {
  steuerung->HTMLSoundRequest("?3", 1, false, QStringLiteral("a"));
  const QString erste = steuerung->KlangDatei();
  steuerung->HTMLSoundRequest("?4", 1, false, QStringLiteral("b"));
  // The old copy is deleted, and the empty "missing" filter shows that the new copy existed when
  // it was opened.
  EXPECT_FALSE(QFile::exists(erste));
  EXPECT_TRUE(QFile::exists(steuerung->KlangDatei()));
  EXPECT_EQ(steuerung->KlangQuelle(), QStringLiteral("b"));
  EXPECT_EQ(geraet.protokoll.filter(QStringLiteral("missing")), QStringList());
}

TEST_F(Klang, OtherSourcesAreIgnored) {
  // Blank sources, plain file names, URLs and the numbers of members that are no sounds leave the
  // device untouched, not even closed.
  for (const char* quelle : {"", "   ", "ding.wav", "http://x/y.wav", "?5", "?2"}) {
    SCOPED_TRACE(quelle);
    steuerung->HTMLSoundRequest(quelle, 1, false, QStringLiteral("v"));
    EXPECT_TRUE(geraet.protokoll.isEmpty());
    EXPECT_TRUE(steuerung->KlangDatei().isEmpty());
  }
}

TEST_F(Klang, AMemberThatIsNoAudioIsHandedOnAndStaysSilent) {
  // The device decides what it can play; the rules only copy and hand over.
  steuerung->HTMLSoundRequest("?6", 1, false, QStringLiteral("v"));
  // The content is not checked: the file name alone decides the device type.
  EXPECT_EQ(geraet.protokoll.last(), QStringLiteral("open KEIN.WAV WaveAudio"));
}

TEST_F(Klang, AMemberNumberThatNamesNothingEndsWithTheSoundReport) {
  try {
    steuerung->HTMLSoundRequest("?99", 1, false, QStringLiteral("v"));
    FAIL() << "no report";
  } catch (const EndeMeldung& e) {
    // A member number beyond the container ends with the sound-request report.
    EXPECT_EQ(e.meldung().ort, ViewerLocation::kSoundAnfrage);
  }
}

TEST_F(Klang, ATemporaryFolderThatCannotBeWrittenKeepsItSilent) {
  // This base folder does not exist, so no private folder can be made in it.
  TempOrdner kaputt(QString::fromStdString((dir / "fehlt" / "auch").string()));
  KlangSteuerung s(geraet, *speicher, kaputt);
  s.HTMLSoundRequest("?3", 1, false, QStringLiteral("v"));
  // The device is still closed before the copy is attempted, but nothing is opened.
  EXPECT_EQ(geraet.protokoll, QStringList{QStringLiteral("close")});
  EXPECT_TRUE(s.KlangDatei().isEmpty());
  EXPECT_TRUE(s.KlangQuelle().isEmpty());
}

TEST(TempOrdnerTest, PrivateFolderMadeOnUseAndRemoved) {
  test::TempDir basis;
  TempOrdner o(QString::fromStdString(basis.path().string()));
  // The folder is made only when pfad() is first called. Later calls return the same path, and
  // group and others get no permissions.
  EXPECT_FALSE(o.angelegt());
  const QString p = o.pfad();
  ASSERT_FALSE(p.isEmpty());
  EXPECT_TRUE(p.startsWith(QString::fromStdString(basis.path().string())));
  EXPECT_EQ(o.pfad(), p);
  EXPECT_EQ(QFileInfo(p).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFileDevice::Permissions());
  QFile f(p + QStringLiteral("x.bin"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // entfernen removes the folder together with files written into it, and afterwards the folder
  // counts as not made.
  o.entfernen();
  EXPECT_FALSE(QFileInfo::exists(p));
  EXPECT_FALSE(o.angelegt());
}

TEST(TempOrdnerTest, LeftBehindFoldersGoLiveAndForeignOnesStay) {
  test::TempDir basis;
  const QString b = QString::fromStdString(basis.path().string());
  TempOrdner lebt(b);
  const QString lebtPfad = lebt.pfad();
  // A folder in use carries a .lock file next to it.
  ASSERT_TRUE(QFileInfo::exists(lebtPfad + QStringLiteral(".lock")));
  // A run that ended without its clean-up: the folder with its lock file, nobody holding it.
  const QString tot = b + QStringLiteral("/pagorun-AbC123");
  ASSERT_TRUE(QDir().mkpath(tot));
  QFile sperre(tot + QStringLiteral("/.lock"));
  ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
  sperre.close();
  QFile kopie(tot + QStringLiteral("/report.pdf"));
  ASSERT_TRUE(kopie.open(QIODevice::WriteOnly));
  kopie.close();
  // Not of the name pattern, and a folder without a lock file (one just being made).
  const QString fremd = b + QStringLiteral("/pagorun-keep-me");
  const QString jung = b + QStringLiteral("/pagorun-Young1");
  ASSERT_TRUE(QDir().mkpath(fremd));
  ASSERT_TRUE(QDir().mkpath(jung));

  // Only the folder with the name pattern and a lock file that nobody holds is removed. The count
  // is 1, and the live folder, the differently named one and the one without a lock stay.
  EXPECT_EQ(TempOrdner::verwaisteEntfernen(b), 1);
  EXPECT_FALSE(QFileInfo::exists(tot));
  EXPECT_TRUE(QFileInfo::exists(lebtPfad));
  EXPECT_TRUE(QFileInfo::exists(fremd));
  EXPECT_TRUE(QFileInfo::exists(jung));
  lebt.entfernen();
  EXPECT_FALSE(QFileInfo::exists(lebtPfad));
}

}  // namespace
}  // namespace pagora
