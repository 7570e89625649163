// Report texts and the mapping of input/output error codes.
#include "failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace pagora {
namespace {

// A small stand-in language table with the texts the reports use.
std::string englishText(int n) {
  // Only the numbers used below are present. For any other number, map::at throws
  // std::out_of_range, so a test fails if a report asks for an unexpected text.
  static const std::map<int, std::string> texts = {
      {17, "During the execution of Pagora an error occured:\n\nVersion: %s\nPoint: %s\nMessage: %s"},
      {30, "During the execution of this program\nan error occurred:\n\nVersion: %s\nPoint: %s\n"
           "Message: %s\nErrortype: %s"},
      {50, "Access to the output file was denied."},
      {52, "The output file could not be created."},
      {54, "The output is in use at the moment."},
      {57, "The disk is write-protected."},
      {58, "There is not enough space on the disk."},
  };
  return texts.at(n);
}

TEST(Reports, GeneralReportEditorHasThreeLinesViewerFour) {
  // The editor text has three %s slots, so the type name is dropped. FehlerText fills in version
  // 1.3 on its own.
  EXPECT_EQ(FehlerText(englishText, kEditorFehlerText, "boom", "IoFailure", 6),
            "During the execution of Pagora an error occured:\n\nVersion: 1.3\nPoint: 6\nMessage: boom");
  EXPECT_EQ(FehlerText(englishText, kViewerFehlerText, "boom", "DefectFailure", 24),
            "During the execution of this program\nan error occurred:\n\nVersion: 1.3\nPoint: 24\n"
            "Message: boom\nErrortype: DefectFailure");
}

// The report is text 52, a blank line, then a second text chosen by the error code. Codes with no
// text of their own, such as EIO, fall back to the message passed in.
TEST(Reports, OutputReportChoosesTextByErrorCode) {
  struct Case {
    const char* name;
    int errnoValue;
    const char* second;
  };
  const Case cases[] = {
      {"access", EACCES, "Access to the output file was denied."},
      {"permission", EPERM, "Access to the output file was denied."},
      {"read-only", EROFS, "The disk is write-protected."},
      {"text busy", ETXTBSY, "The output is in use at the moment."},
      {"busy", EBUSY, "The output is in use at the moment."},
      {"full", ENOSPC, "There is not enough space on the disk."},
      {"quota", EDQUOT, "There is not enough space on the disk."},
      {"other", EIO, "Input/output error: /tmp/out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AusgabeFehlerText(englishText, c.errnoValue, "Input/output error: /tmp/out"),
              std::string("The output file could not be created.\n\n") + c.second);
  }
}

TEST(Reports, FormatTextFillsInOrder) {
  // A slot with no argument becomes empty, "%%" becomes one "%", extra arguments are ignored, and
  // a lone trailing "%" is kept.
  EXPECT_EQ(formatText("%s-%s", {"a"}), "a-");
  EXPECT_EQ(formatText("100%% %s", {"x", "y"}), "100% x");
  EXPECT_EQ(formatText("trailing %", {}), "trailing %");
}

TEST(Failures, TypeNamesAndErrorCode) {
  const IoFailure io = IoFailure::fromErrno(ENOSPC, "/out/x.pgx");
  EXPECT_EQ(io.errorCode(), ENOSPC);
  EXPECT_STREQ(io.typeName(), "IoFailure");
  EXPECT_NE(std::string(io.what()).find("/out/x.pgx"), std::string::npos);
  // The const reference keeps the temporary alive for the rest of the test. The call through the
  // base reference must still report the derived type's name.
  const Failure& base = DefectFailure("x");
  EXPECT_STREQ(base.typeName(), "DefectFailure");
}

}  // namespace
}  // namespace pagora
