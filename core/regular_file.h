#pragma once
// Opening a file that the program reads from outside (data files, favorites, settings). A name may
// point at a folder, a FIFO, a device or a link to one of them: opening a FIFO blocks until a
// writer comes, a device such as /dev/zero never ends, and a folder reports a nonsense size. Such
// a file is therefore opened without blocking and read only when it is a regular file.
#include <cstdint>
#include <string>

namespace core {

// Closes its descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class OpenFailure {
  kNone,
  kNotFound,        // no such file (or a link that leads nowhere)
  kNotRegularFile,  // a folder, a FIFO, a device, a socket
  kCannotOpen,      // any other refusal of the system, for instance no permission
};

// Opens path (native bytes) read-only; returns the descriptor (blocking reads, close-on-exec) of
// a regular file, or -1 with errno set and *failure telling why. *size is the file's size.
int OpenRegularFile(const std::string& path, OpenFailure* failure = nullptr, uint64_t* size = nullptr);

// Whether a block of bytes can be allocated at all: at most the machine's memory and swap. A size
// taken from a file (a sparse file can claim 100 GB) is checked with this before allocating.
bool FitsInMemory(uint64_t bytes);

}  // namespace core
