// Where an output goes.
#include "ausgabe_ort.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace pagora {

namespace {

// Trees that belong to the system: an output there would land among installed files (as root)
// or fail (as a user).
constexpr std::string_view kSystemOrdner[] = {"/usr", "/opt", "/etc", "/var",  "/boot", "/bin", "/sbin", "/lib",
                                              "/lib32", "/lib64", "/libx32", "/snap", "/proc", "/sys", "/dev", "/run"};

bool unter(std::string_view pfad, std::string_view wurzel) {
  return pfad == wurzel || (pfad.size() > wurzel.size() && pfad.substr(0, wurzel.size()) == wurzel &&
                            pfad[wurzel.size()] == '/');
}

bool istOrdner(const std::string& pfad) {
  struct stat st;
  return !pfad.empty() && ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool ordnerDesAutors(const std::string& ordner) {
  if (ordner.empty()) return false;
  std::error_code ec;
  const std::filesystem::path echt = std::filesystem::weakly_canonical(ordner, ec);
  const std::string pfad = ec ? ordner : echt.string();
  for (std::string_view wurzel : kSystemOrdner) {
    if (unter(pfad, wurzel)) return false;
  }
  struct stat st;
  if (::stat(pfad.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR) == 0) return false;
  return ::access(pfad.c_str(), W_OK | X_OK) == 0;
}

std::string projekteOrdner(const std::string& letzterOrdner, const std::string& heimOrdner) {
  return istOrdner(letzterOrdner) ? letzterOrdner : heimOrdner;
}

std::string ausgabeVorschlag(const std::string& startdatei, const std::string& projekteOrdner) {
  const std::filesystem::path start(startdatei);
  const std::string ordner = start.parent_path().string();
  if (ordner.empty() || ordnerDesAutors(ordner)) return startdatei;
  std::string ziel = projekteOrdner;
  if (ziel.empty() || ziel.back() != '/') ziel += '/';
  return ziel + start.filename().string();
}

std::optional<std::string> fehlenderAusgabeOrdner(const std::string& ausgabedatei) {
  const std::string ordner = std::filesystem::path(ausgabedatei).parent_path().string();
  if (ordner.empty()) return std::nullopt;
  struct stat st;
  // Only a folder that is not there can be created; one that cannot be reached is reported by
  // the build as it is.
  if (::stat(ordner.c_str(), &st) == 0 || errno != ENOENT) return std::nullopt;
  return ordner;
}

int ordnerAnlegen(const std::string& ordner) {
  std::error_code ec;
  std::filesystem::create_directories(ordner, ec);
  if (ec) return ec.value() != 0 ? ec.value() : EIO;
  return istOrdner(ordner) ? 0 : ENOTDIR;
}

}  // namespace pagora
