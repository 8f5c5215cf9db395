#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

std::string HomeFolder() { return EnvironmentBytes("HOME"); }

bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

std::string EnvironmentBytes(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string ShellAppDataFolder() {
  std::string config = EnvironmentBytes("XDG_CONFIG_HOME");
  if (!config.empty() && config.front() == '/') return config;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

std::string ShellDocumentsFolder() {
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/Documents";
}

std::string UserRuntimeFolder() {
  std::string runtime = EnvironmentBytes("XDG_RUNTIME_DIR");
  if (!runtime.empty() && IsPrivateFolder(runtime)) return runtime;
  // A shared /tmp folder is used only when it is ours and nobody else can write into it.
  const std::string fallback = "/tmp/seriograph-" + std::to_string(getuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(fallback) ? fallback : std::string();
}

std::string WorkingFolder() {
  // The size is not known beforehand: grow until the path fits.
  for (std::string buffer(256, '\0'); buffer.size() <= (std::size_t{1} << 20); buffer.resize(buffer.size() * 2)) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.c_str();
    if (errno != ERANGE) break;
  }
  return {};
}

int MakeFolder(const std::string& path, unsigned mode) {
  if (mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
  return errno;
}

int MakeFolderWithParents(const std::string& path, unsigned mode, unsigned parentMode) {
  // Each level above; one that exists, or cannot be made, shows in the folder's own result.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;
    mkdir(path.substr(0, slash).c_str(), static_cast<mode_t>(parentMode));
  }
  return MakeFolder(path, mode);
}

}  // namespace platform
