// pgx serve's command line: containers, options and their ranges.
#include <gtest/gtest.h>

#include "command_line.h"

namespace pagora {
namespace {

// Containers may stand between options and are gathered in their order as inputs. Port 0 is
// accepted, and without --host the host list stays empty.
TEST(ServeCommandLine, OptionsAndContainers) {
  const ParseResult r = parseCommandLine(
      {"serve", "a.pgx", "--port", "0", "--bind", "::", "b.pgx", "--threads", "4", "--quiet", "--timeout", "30"}, 0);
  ASSERT_TRUE(r.command) << r.error;
  EXPECT_EQ(r.command->kind, CliCommandKind::Serve);
  EXPECT_EQ(r.command->inputs, (std::vector<std::string>{"a.pgx", "b.pgx"}));
  EXPECT_EQ(r.command->port, 0u);
  EXPECT_EQ(r.command->bind, "::");
  EXPECT_EQ(r.command->threads, 4u);
  EXPECT_EQ(r.command->timeoutSeconds, 30u);
  EXPECT_TRUE(r.command->quiet);
  EXPECT_TRUE(r.command->hosts.empty());

  // --host may repeat; its values are kept in order and never counted as containers.
  const ParseResult h = parseCommandLine({"serve", "--host", "books.example", "a.pgx", "--host", "b.example"}, 0);
  ASSERT_TRUE(h.command) << h.error;
  EXPECT_EQ(h.command->hosts, (std::vector<std::string>{"books.example", "b.example"}));
  EXPECT_EQ(h.command->inputs, (std::vector<std::string>{"a.pgx"}));

  // Without options the server listens on port 8080, is not quiet, and binds as the comment below
  // says.
  const ParseResult d = parseCommandLine({"serve", "a.pgx"}, 0);
  ASSERT_TRUE(d.command);
  EXPECT_EQ(d.command->bind, "127.0.0.1");  // this machine only, unless asked
  EXPECT_EQ(d.command->port, 8080u);
  EXPECT_FALSE(d.command->quiet);
}

// Every case must give no command and an error text containing the listed fragment.
TEST(ServeCommandLine, UsageErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* errorPart;
  };
  // The ranges shown: ports up to 65535, at least one thread, no negative timeout. An option of
  // one command is refused on another, with the error naming that command.
  const Case cases[] = {
      {"no container", {"serve", "--port", "80"}, "argument is missing"},
      {"port too large", {"serve", "a.pgx", "--port", "65536"}, "takes no '65536'"},
      {"port not a number", {"serve", "a.pgx", "--port", "http"}, "takes no 'http'"},
      {"no threads", {"serve", "a.pgx", "--threads", "0"}, "takes no '0'"},
      {"negative timeout", {"serve", "a.pgx", "--timeout", "-1"}, "takes no '-1'"},
      {"port without value", {"serve", "a.pgx", "--port"}, "needs a value"},
      {"host without value", {"serve", "a.pgx", "--host"}, "needs a value"},
      {"host option on build", {"build", "a.pgj", "--host", "x"}, "does not belong to 'build'"},
      {"serve option on list", {"list", "a.pgx", "--quiet"}, "does not belong to 'list'"},
      {"build option on serve", {"serve", "a.pgx", "--exe"}, "does not belong to 'serve'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult r = parseCommandLine(c.args, 0);
    // A usage error shows as an empty command plus error text.
    EXPECT_FALSE(r.command);
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace pagora
