#pragma once
// A small tmpfs mounted on a fresh folder for the time of a test (root only): a file system that
// can be filled to the last byte or made read-only, for the causes of failed writes.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

}  // namespace testing_support
