// pgx's command line: which calls are usable and which are usage errors.
#include "command_line.h"

#include <gtest/gtest.h>

namespace pagora {
namespace {

// errorPart is searched as a substring of the error; it is empty for usable calls, where it is
// never checked.
struct Case {
  const char* name;
  std::vector<std::string> args;
  bool usable;
  const char* errorPart;  // part of the usage error (English)
};

TEST(CommandLine, UsableCallsAndUsageErrors) {
  // The table covers these rules: --help makes any call usable; after "--" a leading dash is a
  // name; a start page needs -o, while a project (.pgj in any case) does not. --exe, --portable,
  // --sizes and --types each belong only to certain commands. --logo and --no-nav exclude each
  // other. A member number must be plain digits above 0.
  const Case cases[] = {
      {"no arguments is help", {}, true, ""},
      {"help anywhere", {"list", "x.pgx", "--help"}, true, ""},
      {"project", {"build", "site.pgj"}, true, ""},
      {"project with -o", {"build", "site.PGJ", "-o", "out.pgx"}, true, ""},
      {"start page", {"build", "index.htm", "-o", "out.pgx", "--exe", "--logo", "l.gif"}, true, ""},
      {"options before the argument", {"build", "--no-nav", "-o", "o.pgx", "index.htm"}, true, ""},
      {"extract to stdout", {"extract", "o.pgx", "2", "-o", "-"}, true, ""},
      {"after -- a dash is a name", {"list", "--", "-odd.pgx"}, true, ""},
      {"unknown command", {"pack", "x"}, false, "unknown command 'pack'"},
      {"unknown option", {"list", "x.pgx", "--fast"}, false, "unknown option '--fast'"},
      {"start page without -o", {"build", "index.htm"}, false, "needs -o OUTPUT"},
      {"-o without value", {"build", "index.htm", "-o"}, false, "needs a value"},
      {"-o on list", {"list", "x.pgx", "-o", "y"}, false, "does not belong to 'list'"},
      {"--exe on verify", {"verify", "x.pgx", "--exe"}, false, "does not belong to 'verify'"},
      {"--exe on a project", {"build", "p.pgj", "--exe"}, false, "does not belong"},
      {"portable start page", {"build", "i.htm", "-o", "o", "--exe", "--portable"}, true, ""},
      {"portable project", {"build", "p.pgj", "--portable"}, true, ""},
      {"--portable on list", {"list", "x.pgx", "--portable"}, false, "does not belong to 'list'"},
      {"list with sizes", {"list", "--sizes", "x.pgx"}, true, ""},
      {"--sizes on verify", {"verify", "x.pgx", "--sizes"}, false, "does not belong to 'verify'"},
      {"--sizes on build", {"build", "i.htm", "-o", "o", "--sizes"}, false, "does not belong to 'build'"},
      {"--logo with --no-nav", {"build", "i.htm", "-o", "o", "--logo", "l", "--no-nav"}, false,
       "exclude each other"},
      {"types", {"build", "i.htm", "-o", "o", "--types", "png,.SVG css js"}, true, ""},
      {"types with a slash", {"build", "i.htm", "-o", "o", "--types", "png/css"}, false,
       "'png/css' is no list of file types"},
      {"types empty", {"build", "i.htm", "-o", "o", "--types", ", ."}, false, "no list of file types"},
      {"types without value", {"build", "i.htm", "-o", "o", "--types"}, false, "needs a value"},
      {"types on a project", {"build", "p.pgj", "--types", "png"}, false, "does not belong"},
      {"missing argument", {"inspect"}, false, "argument is missing"},
      {"surplus argument", {"verify", "a.pgx", "b.pgx"}, false, "one argument too many: 'b.pgx'"},
      {"member number 0", {"extract", "o.pgx", "0"}, false, "'0' is no member number"},
      {"member number text", {"extract", "o.pgx", "two"}, false, "'two' is no member number"},
      {"member number signed", {"extract", "o.pgx", "+2"}, false, "no member number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Language 0 gives the English texts the errorPart strings are written in.
    const ParseResult result = parseCommandLine(c.args, 0);
    // Streaming result.error shows the actual message whenever a case fails.
    EXPECT_EQ(result.command.has_value(), c.usable) << result.error;
    if (!c.usable) {
      // Only containment is checked, so the wording around errorPart may change freely.
      EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    }
  }
}

TEST(CommandLine, BuildOptionsAreTaken) {
  const ParseResult result =
      parseCommandLine({"build", "index.htm", "-o", "out", "--exe", "--logo", "l.gif"}, 0);
  ASSERT_TRUE(result.command);
  EXPECT_EQ(result.command->kind, CliCommandKind::Build);
  EXPECT_EQ(result.command->input, "index.htm");
  EXPECT_EQ(result.command->output, "out");
  EXPECT_EQ(result.command->logo, "l.gif");
  EXPECT_TRUE(result.command->exe);
  EXPECT_FALSE(result.command->noNav);
  EXPECT_FALSE(result.command->portable);
  const ParseResult portabel = parseCommandLine({"build", "i.htm", "-o", "o", "--exe", "--portable"}, 0);
  ASSERT_TRUE(portabel.command);
  EXPECT_TRUE(portabel.command->portable);

  // --types may repeat, with -o between the two uses. The lists are joined in order, split on
  // commas and spaces, stripped of leading dots and upper-cased: "png,.Svg" and " woff2 " give
  // PNG, SVG, WOFF2.
  const ParseResult types =
      parseCommandLine({"build", "i.htm", "--types", "png,.Svg", "-o", "o", "--types", " woff2 "}, 0);
  ASSERT_TRUE(types.command);
  EXPECT_EQ(types.command->types, (std::vector<std::string>{"PNG", "SVG", "WOFF2"}));

  const ParseResult list = parseCommandLine({"list", "o.pgx"}, 0);
  ASSERT_TRUE(list.command);
  EXPECT_FALSE(list.command->sizes);
  const ParseResult sizes = parseCommandLine({"list", "o.pgx", "--sizes"}, 0);
  ASSERT_TRUE(sizes.command);
  EXPECT_TRUE(sizes.command->sizes);

  const ParseResult extract = parseCommandLine({"extract", "o.pgx", "17"}, 0);
  ASSERT_TRUE(extract.command);
  // The member number is taken as an unsigned value.
  EXPECT_EQ(extract.command->member, 17u);
  // Without -o, output stays unset.
  EXPECT_FALSE(extract.command->output);
}

TEST(CommandLine, UsageErrorsFollowTheLanguage) {
  // Language 1 gives the German message, with its "pgx: " prefix and closing period.
  const ParseResult result = parseCommandLine({"pack"}, 1);
  EXPECT_EQ(result.error, "pgx: unbekannter Befehl 'pack'.");
}

}  // namespace
}  // namespace pagora
