#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <mutex>
#include <utility>

#include "core/log.h"
#include "core/temporary_file_cleanup.h"
#include "core/utilities.h"

namespace core {
namespace {

constexpr size_t kBufferSize = size_t{1} << 20;
// Large writes go out in pieces of this size, each handed to the disk as soon as it is written.
constexpr uint64_t kWriteBackPiece = uint64_t{32} << 20;

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRenameHook;
std::atomic<unsigned> g_temporaryCounter{0};

// As the kernel counts the links it follows in one path.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::atomic<bool> g_unnamedAllowed{true};

// A short name of its own beside the target: the target's name with a suffix would pass the file
// system's limit on the length of one name (255 bytes) for a long target name.
std::string NextTemporaryName(const std::string& path) {
  return InFolder(FolderOf(path), ".sg" + std::to_string(::getpid()) + "." +
                                      std::to_string(g_temporaryCounter.fetch_add(1)) + ".tmp");
}

// The file that a write to path replaces. Where path is a symbolic link (or a chain of them) that
// is the file at its end, so that the link stays a link and the file it points to gets the new
// content; a link that points nowhere names the file to create. Only the last name is followed
// here: the kernel follows the folders on the way. error: ELOOP for a circle of links, or why a
// link could not be read (the link is then never replaced).
std::string ResolveWriteTarget(const std::string& path, int& error) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return current;
    }
    target.resize(static_cast<size_t>(length));
    if (target.empty()) {
      error = ENOENT;
      return current;
    }
    current = target.front() == '/' ? target : InFolder(FolderOf(current), target);
  }
  error = ELOOP;
  return current;
}

// Whether the target may be replaced: it does not exist yet, or it is a regular file that the user
// may write. The rename needs only the folder's write permission, so without this check a file the
// user protected against writing would be replaced, where the shell and other programs refuse it.
// The kernel answers for the effective ids, so root may write what the kernel lets root write.
// exists and mode tell about the file found.
int CheckReplaceable(const std::string& target, bool& exists, mode_t& mode) {
  struct stat info {};
  exists = ::stat(target.c_str(), &info) == 0;
  if (!exists) return 0;  // to be created; a folder that cannot take it fails on the way
  // Never rename over a folder, a FIFO or a device.
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : kErrorNotRegularFile;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno != 0 ? errno : EACCES;
  mode = info.st_mode & 07777;
  return 0;
}

// The target that path writes to, and whether it may be written (0) or why not.
int PrepareTarget(const std::string& path, std::string& target, bool& exists, mode_t& mode) {
  if (path.empty()) return ENOENT;
  int error = 0;
  target = ResolveWriteTarget(path, error);
  return error != 0 ? error : CheckReplaceable(target, exists, mode);
}

// Opens a fresh named temporary file beside path; -1 (errno set) when none can be made.
int CreateTemporaryBeside(const std::string& path, std::string& temporaryPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = NextTemporaryName(path);
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// An unnamed file in the target's folder (it vanishes with the process until it is linked), or -1
// where the file system or the kernel has none. Linking it needs /proc.
int CreateUnnamedBeside(const std::string& path) {
  if (!g_unnamedAllowed.load() || ::access("/proc/self/fd", X_OK) != 0) return -1;
  return ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the unnamed file behind fd a fresh name beside path; false (errno set) when it cannot. The
// name is listed for removal on a terminating signal before it exists, so no moment is left in
// which a signal would leave it behind.
bool LinkUnnamed(int fd, const std::string& path, std::string& temporaryPath, int& signalSlot) {
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = NextTemporaryName(path);
    signalSlot = RemoveOnTerminatingSignal(temporaryPath);
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, temporaryPath.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    const int error = errno;
    ForgetOnTerminatingSignal(signalSlot);
    signalSlot = -1;
    errno = error;
    if (error != EEXIST) break;
  }
  temporaryPath.clear();
  return false;
}

// Whether a failure to make a temporary file beside the target is the folder's refusal to take a
// new file. Then a target that exists and that the user may write is written in place instead:
// measuring set-ups hand out prepared output files in folders the user may not write.
bool FolderRefusesTemporary(int error) { return error == EACCES || error == EPERM; }

// Opens the existing regular file target for writing over it in place, without truncating it yet
// (what the writer keeps in its buffer never reaches it when the writing fails early). -1 with
// error set when it cannot.
int OpenInPlace(const std::string& target, int& error) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno != 0 ? errno : EIO;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // replaced by something else meanwhile
    error = S_ISDIR(info.st_mode) ? EISDIR : kErrorNotRegularFile;
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed file in the temporary folder (TMPDIR, else /tmp), for output that is copied into a
// target written in place; -1 when none can be made.
int CreateUnnamedElsewhere() {
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a name that is removed at once serves as well.
  std::string name = InFolder(folder, ".sgXXXXXX");
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

bool RunBeforeRenameHook(const std::string& temporaryPath) {
  std::function<bool(const std::string&)> hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_beforeRenameHook;
  }
  return !hook || hook(temporaryPath);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // makes the rename itself durable; the data is safe either way
  ::close(fd);
}

// The last step of both writers: a complete, flushed temporary is renamed over the target. On
// success the temporary no longer needs removing at a signal; on failure the caller removes it.
bool RenameOverTarget(const std::string& temporaryPath, const std::string& path, int& error, int& signalSlot) {
  if (error == 0 && !RunBeforeRenameHook(temporaryPath)) error = ECANCELED;
  if (error == 0 && ::rename(temporaryPath.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) return false;
  ForgetOnTerminatingSignal(signalSlot);
  signalSlot = -1;
  SyncFolder(FolderOf(path));
  return true;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) {
  bool exists = false;
  mode_t mode = 0;
  error_ = PrepareTarget(path, path_, exists, mode);
  if (error_ != 0) return;  // nothing is made on the disk
  fd_ = CreateUnnamedBeside(path_);
  if (fd_ < 0) {
    fd_ = CreateTemporaryBeside(path_, temporaryPath_);
    if (fd_ < 0) {
      const int refused = errno != 0 ? errno : EIO;
      temporaryPath_.clear();
      if (!exists || !FolderRefusesTemporary(refused)) {
        error_ = refused;
        return;
      }
      fd_ = OpenInPlace(path_, error_);
      if (fd_ < 0) return;
      inPlaceCause_ = refused;
      buffer_.reserve(kBufferSize);
      return;
    }
    signalSlot_ = RemoveOnTerminatingSignal(temporaryPath_);
  }
  if (exists) ::fchmod(fd_, mode);
  buffer_.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {  // never committed
    ::close(fd_);
    RemoveTemporary();
    if (inPlaceCause_ != 0 && written_ > 0) LogInPlaceFailure();
  }
}

void AtomicFileWriter::LogInPlaceFailure() const {
  Log("file:write:in-place:failed", LOG_WARNING)
      << "The file \"" << path_ << "\" was being written in place and may now be incomplete: "
      << ErrorText(error_ != 0 ? error_ : ECANCELED) << std::endl;
}

void AtomicFileWriter::RemoveTemporary() {
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  ForgetOnTerminatingSignal(signalSlot_);
  signalSlot_ = -1;
}

void AtomicFileWriter::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

void AtomicFileWriter::WriteAll(const char* data, uint64_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t done = ::write(fd_, data, size < kWriteBackPiece ? size : kWriteBackPiece);
    if (done < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return;
    }
    if (done == 0) {
      error_ = EIO;
      return;
    }
    data += done;
    size -= static_cast<uint64_t>(done);
    written_ += static_cast<uint64_t>(done);
    // The disk starts on what is written while the rest is still being copied, instead of all of
    // it waiting for the flush at the end (and a large file being held back by the system's limit
    // on unwritten pages meanwhile). Only a start: the flush in Commit still makes it durable.
    if (written_ - started_ >= kWriteBackPiece) {
      ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                        SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
  }
}

bool AtomicFileWriter::CommitInPlace() {
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ != 0) {
    if (written_ > 0) LogInPlaceFailure();
    return false;
  }
  Log("file:write:in-place", LOG_NORMAL) << "The file \"" << path_
                                         << "\" was written in place, not atomically: its folder takes no temporary file ("
                                         << ErrorText(inPlaceCause_) << ")" << std::endl;
  return true;
}

void AtomicFileWriter::Reserve(uint64_t size) {
  if (error_ != 0 || fd_ < 0 || size == 0 || size > static_cast<uint64_t>(INT64_MAX)) return;
  // The kernel's own call, not posix_fallocate: where the file system has no way to set room
  // aside, that one would write the whole length in zeros first.
  // A file written over in place keeps its length until Commit cuts it to what was written.
  if (::fallocate(fd_, inPlaceCause_ != 0 ? FALLOC_FL_KEEP_SIZE : 0, 0, static_cast<off_t>(size)) == 0) {
    reserved_ = size;
  } else if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) {
    error_ = errno;
  }
}

void AtomicFileWriter::Flush() {
  if (!buffer_.empty()) WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void AtomicFileWriter::Write(const void* data, uint64_t size) {
  if (error_ != 0) return;
  if (size >= kBufferSize) {
    Flush();
    WriteAll(static_cast<const char*>(data), size);
    return;
  }
  if (buffer_.size() + size > kBufferSize) Flush();
  buffer_.append(static_cast<const char*>(data), size);
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  if (error_ == 0) Flush();
  // Room set aside beyond what was written is no part of the file, nor the end of an older, longer
  // content written over in place.
  if (error_ == 0 && (reserved_ > written_ || inPlaceCause_ != 0) && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
    error_ = errno;
  if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
  if (inPlaceCause_ != 0) return CommitInPlace();
  // An unnamed file gets its name only now, complete, for the moment before the rename.
  if (error_ == 0 && temporaryPath_.empty()) {
    if (!LinkUnnamed(fd_, path_, temporaryPath_, signalSlot_)) error_ = errno != 0 ? errno : EIO;
  }
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (!RenameOverTarget(temporaryPath_, path_, error_, signalSlot_)) {
    RemoveTemporary();
    return false;
  }
  return true;
}

NamedAtomicFile::NamedAtomicFile(const std::string& path) {
  error_ = PrepareTarget(path, path_, exists_, mode_);
  if (error_ != 0) return;
  // The writer reopens the unnamed file through its descriptor's name in /proc: the file gets a
  // name in the folder only when it is complete, so a process killed meanwhile leaves nothing.
  fd_ = CreateUnnamedBeside(path_);
  if (fd_ >= 0) {
    temporaryPath_ = ProcPathOf(fd_);
    return;
  }
  const int fd = CreateTemporaryBeside(path_, namedPath_);
  if (fd >= 0) {
    signalSlot_ = RemoveOnTerminatingSignal(namedPath_);
    if (exists_) ::fchmod(fd, mode_);
    ::close(fd);
    temporaryPath_ = namedPath_;
    return;
  }
  const int refused = errno != 0 ? errno : EIO;
  namedPath_.clear();
  if (exists_ && FolderRefusesTemporary(refused)) {
    // The output is made elsewhere and, once found whole, copied into the target in place.
    fd_ = CreateUnnamedElsewhere();
    if (fd_ >= 0) {
      inPlace_ = true;
      temporaryPath_ = ProcPathOf(fd_);
      return;
    }
  }
  error_ = refused;
}

NamedAtomicFile::~NamedAtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!done_) RemoveTemporary();
}

void NamedAtomicFile::RemoveTemporary() {
  if (!namedPath_.empty()) ::unlink(namedPath_.c_str());
  ForgetOnTerminatingSignal(signalSlot_);
  signalSlot_ = -1;
}

void NamedAtomicFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

int NamedAtomicFile::SpaceError() const {
  if (temporaryPath_.empty()) return 0;
  const int fd = ::open(temporaryPath_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info {};
  int error = 0;
  // Room for a little more beyond the end, without changing the file's length.
  constexpr off_t kProbe = 64 * 1024;
  if (::fstat(fd, &info) == 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, info.st_size, kProbe) != 0 &&
      (errno == ENOSPC || errno == EDQUOT))
    error = errno;
  ::close(fd);
  return error;
}

// Copies the whole content of fd into target through the atomic writer, which writes it in place
// when the target's folder still takes no temporary file.
static int CopyInto(int fd, const std::string& target) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  AtomicFileWriter out(target);
  out.Reserve(static_cast<uint64_t>(info.st_size));
  std::string buffer(kBufferSize, '\0');
  off_t offset = 0;
  while (out.ok()) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      out.Fail(errno);
      break;
    }
    if (got == 0) break;
    out.Write(buffer.data(), static_cast<uint64_t>(got));
    offset += got;
  }
  out.Commit();
  return out.error() != 0 ? out.error() : 0;
}

bool NamedAtomicFile::Commit() {
  if (done_ || temporaryPath_.empty()) return false;
  done_ = true;
  if (inPlace_) {
    if (error_ == 0) error_ = CopyInto(fd_, path_);
    ::close(fd_);
    fd_ = -1;
    return error_ == 0;
  }
  if (fd_ >= 0) {
    // The writer closed its own descriptor; what it wrote reaches the disk with a flush of ours.
    if (error_ == 0 && exists_ && ::fchmod(fd_, mode_) != 0) error_ = errno;
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    if (error_ == 0 && !LinkUnnamed(fd_, path_, namedPath_, signalSlot_)) error_ = errno != 0 ? errno : EIO;
    ::close(fd_);
    fd_ = -1;
  } else if (error_ == 0) {
    const int fd = ::open(namedPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      error_ = errno;
    } else {
      if (::fsync(fd) != 0) error_ = errno;
      ::close(fd);
    }
  }
  if (namedPath_.empty()) {
    RemoveTemporary();
    return false;
  }
  if (!RenameOverTarget(namedPath_, path_, error_, signalSlot_)) {
    RemoveTemporary();
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, int* error) {
  AtomicFileWriter out(path);
  out.Reserve(bytes.size());
  out.Write(bytes);
  const bool written = out.Commit();
  if (error) *error = out.error();
  return written;
}

void SetAtomicWriteBeforeRenameHook(std::function<bool(const std::string&)> hook) {
  std::lock_guard lock(g_hookMutex);
  g_beforeRenameHook = std::move(hook);
}

void SetAtomicWriteUnnamedTemporaryAllowed(bool allowed) { g_unnamedAllowed.store(allowed); }

}  // namespace core
