// The launcher in front of a portable output: unpacks the viewer runtime it carries into the
// user's cache once, then runs the viewer on the output's own file. Standard C++ and POSIX only,
// linked statically, so that it starts on any x86-64 Linux whatever libraries are installed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "laufzeit_format.h"
#include "starter_entpacken.h"
#include "starter_melden.h"

extern char** environ;

namespace {

using namespace pagora::laufzeit;

// Exit code of the launcher's own failures (the viewer's are its own).
constexpr int kStarterFehler = 125;

std::string eigenerName(const std::string& pfad) {
  const std::size_t s = pfad.rfind('/');
  return s == std::string::npos ? pfad : pfad.substr(s + 1);
}

// The message on stderr, and on screen where a desktop is there.
[[noreturn]] void scheitern(const std::string& selbst, const std::string& text) {
  const std::string name = eigenerName(selbst);
  std::fprintf(stderr, "%s: %s\n", name.c_str(), text.c_str());
  std::fflush(stderr);
  aufDemBildschirmZeigen(name + " cannot start", text);
  std::exit(kStarterFehler);
}

// The host's glibc version from its dynamic loader, or empty when there is none.
std::string hostGlibc() {
  static const char* const kLader[] = {"/lib64/ld-linux-x86-64.so.2", "/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2"};
  for (const char* lader : kLader) {
    if (::access(lader, X_OK) != 0) continue;
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, rohr[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {lader, "--version", nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, lader, &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(rohr[1]);
    std::string text;
    char puffer[512];
    ssize_t n;
    while (rc == 0 && (n = ::read(rohr[0], puffer, sizeof puffer)) > 0 && text.size() < 4096) {
      text.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(rohr[0]);
    if (rc == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
    }
    // "ld.so (GNU libc) stable release version 2.36."
    const std::string zeile = text.substr(0, text.find('\n'));
    const std::size_t v = zeile.rfind("version ");
    if (v == std::string::npos) continue;
    std::string version;
    for (std::size_t i = v + 8; i < zeile.size() && (std::isdigit(static_cast<unsigned char>(zeile[i])) || zeile[i] == '.'); ++i) {
      version.push_back(zeile[i]);
    }
    while (!version.empty() && version.back() == '.') version.pop_back();
    if (!version.empty()) return version;
  }
  return {};
}

std::string cacheOrdner() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::string selbst;
  {
    char puffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", puffer, sizeof puffer - 1);
    if (n <= 0) {
      std::fprintf(stderr, "%s: cannot find its own file (/proc is not mounted)\n", argv[0]);
      return kStarterFehler;
    }
    selbst.assign(puffer, static_cast<std::size_t>(n));
  }

  Laufzeit laufzeit;
  std::string fehler;
  if (!laufzeitFinden(selbst, laufzeit, fehler)) scheitern(selbst, fehler);

  const std::string host = hostGlibc();
  if (host.empty()) {
    scheitern(selbst, "This program needs a Linux system with the GNU C library (glibc) " +
                          laufzeit.kopf.glibc + " or newer; none was found on this computer.");
  }
  if (versionVergleichen(host, laufzeit.kopf.glibc) < 0) {
    scheitern(selbst, "This program needs the GNU C library (glibc) " + laufzeit.kopf.glibc +
                          " or newer; this computer has " + host +
                          ". Please run it on a newer Linux system.");
  }

  const std::string cache = cacheOrdner();
  if (cache.empty()) {
    scheitern(selbst, "There is no cache folder to unpack the viewer into: set HOME or XDG_CACHE_HOME.");
  }
  Bereit bereit;
  if (!laufzeitBereitstellen(laufzeit, cache, bereit, fehler)) scheitern(selbst, fehler);

  const std::string& ordner = bereit.ordner;
  const std::string viewer = ordner + "/pagorun";
  // The viewer shows the container in this file, as if it were the program itself.
  ::setenv("PAGORUN_AUSGABE", selbst.c_str(), 1);
  // Where the container begins: the packer made sure that nothing before it is a marker.
  ::setenv("PAGORUN_AUSGABE_AB", std::to_string(laufzeit.containerStart()).c_str(), 1);
  // Sounds play through the bundled GStreamer elements, with a registry of their own.
  ::setenv("GST_PLUGIN_SYSTEM_PATH_1_0", (ordner + "/gstreamer-1.0").c_str(), 1);
  ::setenv("GST_PLUGIN_SCANNER_1_0", (ordner + "/libexec/gst-plugin-scanner").c_str(), 1);
  ::setenv("GST_REGISTRY_1_0", (ordner + ".gst-registry").c_str(), 1);
  std::vector<char*> args;
  args.push_back(const_cast<char*>(viewer.c_str()));
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  // The very file that was checked, through the checked folder, never through a symbolic link.
  ::execveat(bereit.fd, "pagorun", args.data(), environ, AT_SYMLINK_NOFOLLOW);
  const int err = errno;
  if (err == EACCES || err == EPERM) {
    scheitern(selbst, "The viewer " + viewer + " cannot be started: " + std::strerror(err) +
                          ". The file system of the cache may not allow programs (mounted \"noexec\"): set "
                          "XDG_CACHE_HOME to a folder on a file system that does, for example in your home folder.");
  }
  scheitern(selbst, "The viewer " + viewer + " cannot be started: " + std::strerror(err));
}
