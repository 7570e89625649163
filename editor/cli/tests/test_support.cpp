// Helpers of the pgx tests: running the built pgx as a child process, and small file chores.
#include "test_support.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace pagora::test {

namespace fs = std::filesystem;

// Turns `args` and `options` into a child process, starts it and waits up to 120000 ms. A run that
// fails to start or to finish in time returns exit code -1 and the reason in `err`.
RunResult runPgx(const std::vector<std::string>& args, const RunOptions& options) {
  QProcess process;
  QStringList arguments;
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LANG"), QString::fromStdString(options.lang));
  // LC_ALL and LANGUAGE would take precedence over LANG, so removing them leaves `options.lang`
  // alone deciding the child's locale.
  env.remove(QStringLiteral("LC_ALL"));
  env.remove(QStringLiteral("LANGUAGE"));
  process.setProcessEnvironment(env);
  if (!options.workDir.empty()) {
    process.setWorkingDirectory(QString::fromStdString(options.workDir.string()));
  }
  // With input at the null device, a child that reads input gets end of file at once instead of
  // waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  if (!options.stdoutFile.empty()) {
    // Append mode keeps what earlier runs wrote to the same file; output sent there does not reach
    // `out`.
    process.setStandardOutputFile(QString::fromStdString(options.stdoutFile.string()), QIODevice::Append);
  }
  process.start(QString::fromStdString(options.program.string()), arguments);
  RunResult result;
  if (!process.waitForStarted() || !process.waitForFinished(120000)) {
    result.err = "pgx did not run: " + process.errorString().toStdString();
    return result;
  }
  // A crashed child also reports -1, like a run that never finished.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

RunOptions inFolder(const fs::path& workDir) {
  RunOptions options;
  options.workDir = workDir;
  return options;
}

RunOptions withLang(const std::string& lang) {
  RunOptions options;
  options.lang = lang;
  return options;
}

RunOptions withStdoutTo(const fs::path& file) {
  RunOptions options;
  options.stdoutFile = file;
  return options;
}

RunOptions withProgram(const fs::path& program) {
  RunOptions options;
  options.program = program;
  return options;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  // Missing parent folders are created first; a failed open or write shows in the stream state
  // checked below.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders and files are both listed, each relative to `folder`, e.g. "sub/page.html".
    entries.push_back(fs::relative(entry.path(), folder).string());
  }
  // Sorting removes the file system's iteration order from the result.
  std::sort(entries.begin(), entries.end());
  return entries;
}

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "pgx-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so `pattern` then names the created folder.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(m_path, ec);
}

fs::path programFolder() { return fs::path(PAGORA_PGX).parent_path(); }

}  // namespace pagora::test
