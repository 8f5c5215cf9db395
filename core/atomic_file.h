#pragma once
// Replaces a file as a whole: the bytes go to a temporary file in the same folder, are flushed to
// the disk, and the temporary file is then renamed over the target. A crash, a full disk or a
// failing write therefore leaves either the old file or the new one, never a file cut short.
// The temporary file has no name while it is written where the file system allows it (it gets one
// just before the rename), so a process killed in the middle leaves nothing behind; elsewhere a
// named one is removed when SIGTERM, SIGINT or SIGHUP ends the process.
//
// A folder that takes no new file (the user may not write it) cannot hold the temporary file. When
// the target exists there, is a regular file and may be written, it is written in place instead:
// overwritten from its start, cut to the new length and flushed to the disk, with a log line saying
// that it was not written atomically. Every other write stays atomic.
//
// Every writer here replaces only what the user may write: an existing target that is not
// writable for the process (mode 0444, a read-only file system) is refused with its errno and
// nothing changes on the disk, as the shell's ">" refuses it, although the rename alone would
// need only the folder's permission. A target that is a symbolic link is written through: the file
// at the link's end is replaced (the temporary file lies beside it), the link stays, and a link
// that points nowhere gets the file it names. The temporary file's name is short and of its own
// (".sg<pid>.<n>.tmp"), so any name the file system takes can be written.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace core {

// A cause of the program's own beside the errno values: a file that exists but is no regular file
// (a FIFO, a device such as /dev/null, a socket), which a writer never replaces. A folder is told
// by EISDIR. ErrorText gives "not a regular file".
inline constexpr int kErrorNotRegularFile = 0x53470001;

// A file written in pieces and put in place only when complete. Bytes are buffered and streamed
// to the temporary file, so a large output is never held whole in memory.
// path: native bytes (UTF-8). A new file gets the usual permissions (0666 less the umask); a
// replaced file keeps its permission bits. A target that exists and is not a regular file is never
// replaced (EISDIR for a folder, kErrorNotRegularFile for a FIFO or a device), nor one the user may
// not write (EACCES, EROFS).
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter();  // removes the temporary file unless Commit succeeded
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(const void* data, uint64_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  // Sets aside room for size bytes before they are written: the file system then places the data
  // at once instead of while it is flushed, and a disk too full for it fails here, before any
  // writing. Where the file system cannot set room aside the writing goes on without.
  void Reserve(uint64_t size);
  // Marks the output failed: nothing more is written and Commit returns false.
  void Fail(int error);
  // Writes what is buffered, flushes to the disk and renames over the target; false (target
  // untouched, no temporary file left) when anything failed. error() tells why.
  bool Commit();
  bool ok() const { return error_ == 0; }
  int error() const { return error_; }

 private:
  void Flush();
  void RemoveTemporary();
  void WriteAll(const char* data, uint64_t size);
  bool CommitInPlace();
  void LogInPlaceFailure() const;

  std::string path_;
  std::string temporaryPath_;  // empty while the temporary file has no name
  int fd_ = -1;
  int signalSlot_ = -1;  // where the named temporary file is listed for removal on a signal
  int error_ = 0;
  std::string buffer_;
  uint64_t written_ = 0;  // bytes written to the file so far
  uint64_t started_ = 0;  // bytes whose write-back to the disk has been started
  uint64_t reserved_ = 0;  // the file's length as Reserve set it
  int inPlaceCause_ = 0;   // why the target is written in place (the folder's refusal), else 0
};

// For a writer that opens its output by name itself (the PDF printer): a file for it to write,
// put in place by Commit once the writer is done and the result found complete. Where the file
// system allows, the file has no name in the folder until Commit (the writer opens it through
// /proc/self/fd), so a process killed meanwhile leaves nothing behind; elsewhere a named one beside
// the target is removed unless Commit succeeds (also on SIGTERM, SIGINT or SIGHUP). Until Commit
// the target is untouched. A target that exists keeps its permission bits; one that is not a
// regular file, or that the user may not write, is never replaced. When the target's folder takes
// no new file but the target itself may be written, the writer writes into an unnamed file in the
// temporary folder, and Commit copies the whole result into the target in place (and logs so).
class NamedAtomicFile {
 public:
  explicit NamedAtomicFile(const std::string& path);
  ~NamedAtomicFile();
  NamedAtomicFile(const NamedAtomicFile&) = delete;
  NamedAtomicFile& operator=(const NamedAtomicFile&) = delete;

  // Where the writer is to write; empty when no such file could be made (error() tells why).
  const std::string& temporaryPath() const { return temporaryPath_; }
  // Marks the output failed: Commit then returns false and removes the file.
  void Fail(int error);
  // For a writer that ignores failed writes: ENOSPC or EDQUOT when the written file's file system
  // has no room left for more, else 0.
  int SpaceError() const;
  // Flushes the written file to the disk and renames it over the target; false (target
  // untouched, no temporary file left) when anything failed.
  bool Commit();
  bool ok() const { return error_ == 0; }
  int error() const { return error_; }

 private:
  void RemoveTemporary();

  std::string path_;
  std::string temporaryPath_;  // the name the writer opens
  std::string namedPath_;      // the temporary file's name in the target's folder, once it has one
  int fd_ = -1;                // the unnamed file, while it has no name
  bool exists_ = false;
  mode_t mode_ = 0;
  bool inPlace_ = false;
  int signalSlot_ = -1;
  int error_ = 0;
  bool done_ = false;
};

// The whole file at once. False, with the target untouched and no temporary file left, when any
// step fails; error (when given) then holds why.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, int* error = nullptr);

// For tests: called after the temporary file is complete and before the rename (of every writer
// here, NamedAtomicFile included); returning false
// stops the write there, as a crash at that moment would (the temporary file is removed).
// An empty function removes the hook.
void SetAtomicWriteBeforeRenameHook(std::function<bool(const std::string& temporaryPath)> hook);

// For tests: false makes every writer use a named temporary file, as on a file system without
// unnamed ones; true (the default) uses unnamed ones where possible.
void SetAtomicWriteUnnamedTemporaryAllowed(bool allowed);

}  // namespace core
