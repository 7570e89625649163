// pgx, the console twin of the editor: builds outputs and looks into finished ones.
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "build_command.h"
#include "cli_texts.h"
#include "command_line.h"
#include "container_commands.h"
#include "progress_line.h"
#include "serve_server.h"
#include "texte.h"

namespace {

// The one piece of process state a signal handler may touch: it asks the build to stop, which
// then removes its unfinished output.
std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int) { g_interrupted.store(true); }

void catchInterrupts() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // A second signal ends the program at once; the temporaries a build then leaves are no
  // longer locked, and the next build in their folder removes them.
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // A build packs thousands of members on several threads, each through a fresh deflate state
  // of a few hundred kilobytes. Served by mmap, every one of them costs a map, page faults and
  // an unmap that stops the other threads; from the heap it costs almost nothing.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  std::vector<std::string> args(argv + 1, argv + argc);
  // Only for the program's folder; pgx needs no display and no event loop.
  QCoreApplication app(argc, argv);

  using namespace pagora;
  // Standard output through a buffer that keeps the reason of a failed write (a full disk).
  StandardAusgabe ausgabe(STDOUT_FILENO);
  // std::cout outlives main: it gets its own buffer back before this one goes.
  struct Zurueck {
    std::streambuf* alt;
    ~Zurueck() {
      std::cout.flush();
      std::cout.rdbuf(alt);
    }
  } zurueck{std::cout.rdbuf(&ausgabe)};
  const int sprachIndex = sprachIndexAusUmgebung();
  CliStreams io{std::cout, std::cerr, sprachIndex};

  const ParseResult parsed = parseCommandLine(args, sprachIndex);
  if (!parsed.command) {
    std::cerr << parsed.error << '\n' << cliText(CliText::UsageHint, sprachIndex) << '\n';
    return kExitUsage;
  }
  const CliCommand& command = *parsed.command;
  const auto fertig = [&](int code) { return standardausgabeAbschliessen(code, std::cout, stdout, io, &ausgabe); };
  switch (command.kind) {
    case CliCommandKind::Help:
      std::cout << cliText(CliText::Help, sprachIndex);
      return fertig(kExitOk);
    case CliCommandKind::Build: {
      catchInterrupts();
      BuildEnvironment env;
      env.programFolder = QCoreApplication::applicationDirPath().toStdString();
      env.programFile = QCoreApplication::applicationFilePath().toStdString();
      env.interrupt = &g_interrupted;
      if (::isatty(STDERR_FILENO) == 1) env.terminalColumns = terminalColumns(STDERR_FILENO);
      return fertig(buildCommand(command, env, io));
    }
    case CliCommandKind::List:
      return fertig(listCommand(command.input, command.sizes, io));
    case CliCommandKind::Inspect:
      return fertig(inspectCommand(command.input, io));
    case CliCommandKind::Verify:
      return fertig(verifyCommand(command.input, io));
    case CliCommandKind::Extract:
      return fertig(extractCommand(command.input, command.member, command.output, std::cout, io));
    case CliCommandKind::Serve: {
      serve::ServeOptionen o;
      o.container = command.inputs;
      o.bind = command.bind;
      o.hosts = command.hosts;
      o.port = static_cast<std::uint16_t>(command.port);
      o.threads = command.threads;
      o.timeout = std::chrono::seconds(command.timeoutSeconds);
      o.quiet = command.quiet;
      o.sprachIndex = sprachIndex;
      o.leser = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "web";
      return fertig(serve::serve(o, std::cerr));
    }
  }
  return kExitUsage;
}
