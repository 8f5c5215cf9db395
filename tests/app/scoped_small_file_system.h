#pragma once
// A small tmpfs mounted on a fresh folder for the time of a test (root only): a file system that
// can be filled to the last byte or made read-only, for the causes of failed writes.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

class ScopedSmallFileSystem {
 public:
  explicit ScopedSmallFileSystem(unsigned kilobytes) : options_("size=" + std::to_string(kilobytes) + "k,mode=0777") {
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options_.c_str()) == 0;
  }
  ~ScopedSmallFileSystem() {
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }
  ScopedSmallFileSystem(const ScopedSmallFileSystem&) = delete;
  ScopedSmallFileSystem& operator=(const ScopedSmallFileSystem&) = delete;

  // False where no file system can be mounted (not root, or no right to mount in this container).
  bool mounted() const { return mounted_; }
  std::string operator/(const std::string& name) const { return folder_ / name; }
  // Writes a file until the file system has no room left.
  void Fill() {
    std::string chunk(4096, 'f');
    const std::string filler = folder_ / "filler";
    std::FILE* file = std::fopen(filler.c_str(), "wb");
    if (!file) return;
    std::setvbuf(file, nullptr, _IONBF, 0);
    while (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size()) {
    }
    std::fclose(file);
    // The last partial block.
    file = std::fopen(filler.c_str(), "ab");
    if (!file) return;
    std::setvbuf(file, nullptr, _IONBF, 0);
    while (std::fwrite(chunk.data(), 1, 1, file) == 1) {
    }
    std::fclose(file);
  }
  bool MakeReadOnly() {
    return mounted_ && ::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
  }

 private:
  TempFolder folder_;
  std::string options_;
  bool mounted_ = false;
};

// A target that every writer must refuse, and the cause it must name.
struct FailedWriteTarget {
  std::string what;
  std::function<std::string(const std::string& extension)> path;
  int cause;
};

// A FIFO (made at fifo) and /dev/null, no regular files; where root may mount, also a new file on
// full (filled here) and an existing "old<extension>" for each extension on readOnly (made
// read-only here). False from mountsReady where the mounts were there but could not be prepared.
inline std::vector<FailedWriteTarget> FailedWriteTargets(const std::string& fifo, ScopedSmallFileSystem& full,
                                                          ScopedSmallFileSystem& readOnly,
                                                          const std::vector<std::string>& extensions, bool& mountsReady) {
  std::vector<FailedWriteTarget> targets = {
      {"FIFO", [fifo](const std::string&) { return fifo; }, core::kErrorNotRegularFile},
      {"/dev/null", [](const std::string&) { return std::string("/dev/null"); }, core::kErrorNotRegularFile},
  };
  mountsReady = true;
  if (!full.mounted() || !readOnly.mounted()) return targets;
  for (const std::string& extension : extensions) WriteFileBytes(readOnly / ("old" + extension), "old bytes");
  mountsReady = readOnly.MakeReadOnly();
  full.Fill();
  targets.push_back({"full", [&full](const std::string& extension) { return full / ("new" + extension); }, ENOSPC});
  targets.push_back({"read-only", [&readOnly](const std::string& extension) { return readOnly / ("old" + extension); }, EROFS});
  return targets;
}

}  // namespace testing_support
