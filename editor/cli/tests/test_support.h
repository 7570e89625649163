// Helpers of the pgx tests: running the built pgx as a child process, and small file chores.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pagora::test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct RunOptions {
  std::filesystem::path workDir;             // empty: the test's current folder
  std::string lang = "C.UTF-8";              // the child's LANG
  std::filesystem::path program = PAGORA_PGX;
  std::filesystem::path stdoutFile;          // empty: captured into RunResult::out
};

// RunOptions with one thing changed.
RunOptions inFolder(const std::filesystem::path& workDir);
RunOptions withLang(const std::string& lang);
RunOptions withProgram(const std::filesystem::path& program);
RunOptions withStdoutTo(const std::filesystem::path& file);

// Runs `program` with `args`, no standard input, and waits for it to end.
RunResult runPgx(const std::vector<std::string>& args, const RunOptions& options = {});

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Every entry below `folder` (relative paths, sorted), to see that nothing was left behind.
std::vector<std::string> listing(const std::filesystem::path& folder);

// A fresh, empty folder that is removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// The folder of the built programs (pgx, the default logo).
std::filesystem::path programFolder();

}  // namespace pagora::test
