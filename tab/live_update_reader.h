#pragma once
// Reading what a measuring application appended to the file that a tab follows. Plain C++ for the
// live-update worker: it sees only its own copy of what it needs (path, format, position, column
// layout), never the tab. Each step opens the file read-only and non-blocking, checks that it is
// still the same regular file, not shorter and not rewritten before the position, takes the whole
// lines (or whole doubles) appended since, converts them per series and closes the file again.
// A text file that begins with a UTF-16 byte-order mark is read in its byte order: whole lines end
// with a line feed code unit, and the position stays counted in bytes of the file.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data_file_utf16.h"

namespace tab {

enum class FollowFormat { Text, Csv, Binary };

// What the worker knows of the followed file when it starts.
struct FollowedFile {
  std::wstring path;
  FollowFormat format = FollowFormat::Text;
  int64_t position = 0;     // bytes taken in so far
  size_t seriesCount = 0;   // data series of the tab (the index column not counted)
  int indexColumn = 0;      // 1-based file column of the index; 0 for x = sample position
  bool awaitingLoad = false;  // the file did not load yet: watch for the first loadable content
};

// Why following ended.
enum class FollowLost { None, Shortened, Replaced, Gone };

// One step's result.
struct UpdateChunk {
  enum class Kind {
    Nothing,    // the file did not grow by a whole line (or value)
    Data,       // values to append
    Lost,       // the file is shorter, another one, rewritten or gone: updating stops
    LoadReady,  // a file awaiting its load now holds enough to load
  };
  Kind kind = Kind::Nothing;
  uint64_t worker = 0;      // set by the worker that delivers it
  int64_t endPosition = 0;  // the position after this chunk
  // Values per data series, each in line order; a short text line feeds only its first series.
  std::vector<std::vector<double>> series;
  // With an index column: one x per line that added anything, as read (not yet made increasing).
  std::vector<double> x;
  FollowLost lost = FollowLost::None;
  std::string warning;  // a read failure to log (raw doubles), once until a read succeeds
};

// pread as the reader calls it; tests put a short read in its place.
using PreadFunction = std::function<ssize_t(int fd, void* buffer, size_t count, off_t offset)>;

class LiveUpdateReader {
 public:
  // At most this many bytes of whole lines per step; a single longer line is still taken whole.
  static constexpr size_t kStepBytes = size_t{16} << 20;
  static constexpr size_t kFingerprintBytes = 64;

  // Remembers which file is followed (device, inode) and the bytes just before the position, so
  // that a replaced or rewritten file is told apart from a grown one.
  explicit LiveUpdateReader(FollowedFile file, PreadFunction pread = {});

  UpdateChunk ReadStep();
  int64_t position() const { return file_.position; }

 private:
  struct Opened;
  UpdateChunk ReadLines(int fd, int64_t size);
  size_t ReadWholeLines(int fd, int64_t size, std::string& bytes);
  UpdateChunk ReadDoubles(int fd, int64_t size);
  UpdateChunk CheckLoadable(int fd, int64_t size);
  bool ReadAt(int fd, int64_t offset, size_t count, std::string& bytes, size_t& got);
  void RememberFingerprint(int fd);

  FollowedFile file_;
  std::string nativePath_;
  PreadFunction pread_;
  bool identityKnown_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string fingerprint_;  // the up to 64 bytes before the position
  core::Utf16Order order_ = core::Utf16Order::kNone;  // of a text file, by its byte-order mark
  bool readWarned_ = false;
  int64_t lastWatchedSize_ = -1;
};

}  // namespace tab
