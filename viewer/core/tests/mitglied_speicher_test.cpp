// The member store: fetching members and the report each container problem leads to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "codec.h"
#include "meldung.h"
#include "mitglied_speicher.h"
#include "test_util.h"

namespace pagora {
namespace {

// Every test starts from a freshly built container with three members. The third is 70000 bytes,
// so reading it crosses the table.
class Speicher : public ::testing::Test {
 protected:
  void SetUp() override {
    pfad = dir / "book.pgx";
    test::containerBauen(pfad, test::standardKopf(),
                         {{"LOGO.GIF", "GIF89a-logo"},
                          {"INDEX.HTM", "<HTML>start</HTML>"},
                          {"README.TXT", std::string(70000, 'r')}});
  }

  // Finds the marker first, because the store is built from the offset that markeSuchenBewacht
  // returns. value_or(0) lets the test continue and report even if no marker was found.
  // VerzeichnisLesen must run before any member is read.
  std::unique_ptr<MitgliedSpeicher> oeffnen() {
    const auto ende = markeSuchenBewacht(pfad);
    EXPECT_TRUE(ende.has_value());
    auto s = std::make_unique<MitgliedSpeicher>(pfad, ende.value_or(0));
    s->VerzeichnisLesen();
    return s;
  }

  // The report that `aktion` ends with.
  static Meldung meldungVon(const std::function<void()>& aktion) {
    try {
      aktion();
    } catch (const EndeMeldung& e) {
      return e.meldung();
    }
    ADD_FAILURE() << "no report";
    return {};
  }

  test::TempDir dir;
  std::filesystem::path pfad;
};

TEST_F(Speicher, ReadsTheTableAndEveryMember) {
  const auto s = oeffnen();
  EXPECT_EQ(s->mitgliederAnzahl(), 3u);
  // The table holds one more entry than there are members, the "STOP" name that follows them.
  EXPECT_EQ(s->tabellenEintraege(), 4u);
  std::vector<std::string> namen;
  for (std::size_t i = 0; i < s->DateiNamen().size(); ++i) namen.emplace_back(s->DateiNamen().name(i));
  EXPECT_EQ(namen, (std::vector<std::string>{"LOGO.GIF", "INDEX.HTM", "README.TXT", "STOP"}));
  EXPECT_EQ(s->DateiName(4), "STOP");
  // DateiName counts from 1 up to the table's four entries, so 0 and 5 throw RangeFailure.
  EXPECT_THROW(s->DateiName(0), RangeFailure);
  EXPECT_THROW(s->DateiName(5), RangeFailure);
  EXPECT_EQ(s->DateiLaden(1), QByteArray("GIF89a-logo"));
  EXPECT_EQ(s->DateiLaden(2), QByteArray("<HTML>start</HTML>"));
  EXPECT_EQ(s->DateiLaden(3), QByteArray(70000, 'r'));  // the last member runs up to the table
  EXPECT_EQ(s->ordner(), QString::fromStdString(dir.path().string()) + "/");
  EXPECT_EQ(getrimmt(s->kopf().StartNummer), "2");
}

TEST_F(Speicher, MemberOutsideTheTableIsTheGeneralReportOfTheFetch) {
  const auto s = oeffnen();
  for (std::size_t n : {std::size_t{0}, std::size_t{4}, std::size_t{99}}) {
    SCOPED_TRACE(n);
    // Entry 4 has a name but is no member: loading it, like loading 0 or 99, ends with location 10
    // and RangeFailure.
    const Meldung m = meldungVon([&] { s->DateiLaden(n); });
    EXPECT_EQ(m.art, MeldungArt::FehlerAnzeigen);
    EXPECT_EQ(m.ort, 10);
    EXPECT_EQ(m.typName, "RangeFailure");
  }
}

TEST_F(Speicher, ChangedMemberByteIsDefective) {
  const auto s = oeffnen();
  std::string bytes = test::readWholeFile(pfad);
  constexpr std::size_t kStelle = 399 + 20;  // inside member 1's archive, which starts at 399
  // XOR with 1 always changes the byte. The store was opened before the file was rewritten, so the
  // defect shows when DateiLaden reads the file.
  bytes[kStelle] = static_cast<char>(bytes[kStelle] ^ 0x01);
  test::writeWholeFile(pfad, bytes);
  EXPECT_EQ(meldungVon([&] { s->DateiLaden(1); }).art, MeldungArt::DefektAnzeigen);
  // Member 2 still loads, so one damaged member does not spoil the others.
  EXPECT_EQ(s->DateiLaden(2), QByteArray("<HTML>start</HTML>"));
}

TEST_F(Speicher, ArchiveThatPassesItsChecksumButCannotBeUnpackedIsLocation9) {
  // Member 2 is garbage stored with its own correct checksum.
  {
    // Writes the container by hand so that member 2 holds raw text instead of a packed member. It
    // is still stored with a matching checksum.
    ContainerWriter w(pfad, false);
    w.kopfSchreiben(test::standardKopf());
    w.mitgliedSchreiben(mitgliedPacken("logo"), "LOGO.GIF");
    w.mitgliedSchreiben("this is no zip archive", "INDEX.HTM");
    w.abschliessen();
  }
  const auto s = oeffnen();
  const Meldung m = meldungVon([&] { s->DateiLaden(2); });
  EXPECT_EQ(m.art, MeldungArt::FehlerAnzeigen);
  EXPECT_EQ(m.ort, 9);
  // Passing the checksum but failing to unpack is reported apart from a defect: location 9, with
  // ZipFailure.
  EXPECT_EQ(m.typName, "ZipFailure");
}

TEST_F(Speicher, HeaderOutcomes) {
  const std::string original = test::readWholeFile(pfad);
  struct Case {
    const char* name;
    std::size_t stelle;  // offset of the changed byte
    char wert;
    MeldungArt art;
    int ort;
  };
  const Case cases[] = {
      {"format type not A", 6, 'B', MeldungArt::KeineDateiAnzeigen, 0},
      {"newer version", 5, '3', MeldungArt::VersionFehlerAnzeigen, 0},
      {"header checksum", 7 + 30, 'Q', MeldungArt::DefektAnzeigen, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = original;
    bytes[c.stelle] = c.wert;
    test::writeWholeFile(pfad, bytes);
    // The constructor alone reads the header, with 5 as the marker offset that markeSuchenBewacht
    // reports for this container. Header problems therefore surface before VerzeichnisLesen.
    const Meldung m = meldungVon([&] { MitgliedSpeicher s(pfad, 5); });
    EXPECT_EQ(m.art, c.art);
    EXPECT_EQ(m.ort, c.ort);
    // Only the not-a-container and version reports carry the file's path.
    if (c.art == MeldungArt::KeineDateiAnzeigen || c.art == MeldungArt::VersionFehlerAnzeigen) {
      EXPECT_EQ(m.pfad, pfad.string());
    }
  }
}

TEST_F(Speicher, TableOutcomes) {
  const std::string original = test::readWholeFile(pfad);
  {
    // The plain offsets (characters 1-10 and 11-20 behind "*M2E*2A"): a start that is no number
    // cannot be positioned at (defective), an end that is no number at all is the general report,
    // numbers that do not fit the file are defective.
    struct Case {
      const char* name;
      std::size_t stelle;
      std::string wert;
      MeldungArt art;
      int ort;
    };
    const Case cases[] = {
        {"start no number", 7, "00000x0399", MeldungArt::DefektAnzeigen, 0},
        {"start blank", 7, "          ", MeldungArt::DefektAnzeigen, 0},
        {"start negative", 7, "-000000001", MeldungArt::DefektAnzeigen, 0},
        {"end no number", 17, "00000x0399", MeldungArt::FehlerAnzeigen, 12},
        {"end blank", 17, "          ", MeldungArt::FehlerAnzeigen, 12},
        {"end sign only", 17, "         -", MeldungArt::FehlerAnzeigen, 12},
        {"end negative", 17, "-000000001", MeldungArt::DefektAnzeigen, 0},
        {"end ten nines", 17, "9999999999", MeldungArt::DefektAnzeigen, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::string bytes = original;
      bytes.replace(c.stelle, 10, c.wert);
      test::writeWholeFile(pfad, bytes);
      // Here the constructor succeeds, and only VerzeichnisLesen meets the broken offsets.
      MitgliedSpeicher s(pfad, 5);
      const Meldung m = meldungVon([&] { s.VerzeichnisLesen(); });
      EXPECT_EQ(m.art, c.art);
      EXPECT_EQ(m.ort, c.ort);
      if (c.art == MeldungArt::FehlerAnzeigen) {
        // Only the end offset's reports come from a failed conversion. Start problems and numbers
        // beyond the file are defects with location 0.
        EXPECT_EQ(m.typName, "ConvertFailure");
      }
    }
  }
  {
    // A changed table byte: defective.
    std::string bytes = original;
    // XOR with 0x20 changes a byte near the end of the file, inside the table, and the table's
    // check finds it as a defect.
    bytes[bytes.size() - 12] = static_cast<char>(bytes[bytes.size() - 12] ^ 0x20);
    test::writeWholeFile(pfad, bytes);
    MitgliedSpeicher s(pfad, 5);
    EXPECT_EQ(meldungVon([&] { s.VerzeichnisLesen(); }).art, MeldungArt::DefektAnzeigen);
  }
}

TEST_F(Speicher, FileWithoutMarkerHasNoContainer) {
  test::writeWholeFile(dir / "plain.txt", "no marker here *M2 *");
  EXPECT_FALSE(markeSuchenBewacht(dir / "plain.txt").has_value());
  EXPECT_FALSE(markeSuchenBewacht(dir / "missing").has_value());
  // The container's marker is found at offset 5, the value the other tests pass to the
  // constructor.
  EXPECT_EQ(markeSuchenBewacht(pfad), std::optional<std::uint64_t>(5));
}

TEST_F(Speicher, OnlyARegularFileCanHoldAContainer) {
  // None of these is read: a folder is no file, /dev/zero never ends, a pipe blocks its open.
  const std::filesystem::path rohr = dir / "pipe.pgx";
  // mkfifo creates a named pipe that has no writer. Opening it for reading would wait, which is
  // why it must be turned away before any open.
  ASSERT_EQ(::mkfifo(rohr.c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.pgx");
  EXPECT_FALSE(markeSuchenBewacht(dir / "folder.pgx").has_value());
  EXPECT_FALSE(markeSuchenBewacht("/dev/zero").has_value());
  EXPECT_FALSE(markeSuchenBewacht(rohr).has_value());
  // A link to a container is followed.
  std::filesystem::create_symlink(pfad, dir / "link.pgx");
  // The link resolves to the container and finds the same marker offset, 5.
  EXPECT_EQ(markeSuchenBewacht(dir / "link.pgx"), std::optional<std::uint64_t>(5));
}

}  // namespace
}  // namespace pagora
