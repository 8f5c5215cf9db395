// The level-4 reader: items of little-endian doubles until the first item that cannot be taken.
#include <cstring>

#include "core/data_file_memory.h"
#include "core/log.h"
#include "core/mat_file.h"
#include "core/mat_file_source.h"
#include "core/utilities.h"

namespace core {
namespace {

using mat_detail::FileCursor;
using mat_detail::MatCursor;
using mat_detail::MemoryCursor;

int32_t LittleInt32(const unsigned char* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}

std::string ShortReadReason(const MatCursor& in, uint64_t wanted) {
  if (in.lastError() != 0) return ErrorText(in.lastError());
  if (wanted > in.remaining()) return "only " + std::to_string(in.remaining()) + " B left in the file";
  return "unexpected end of file";
}

void LogShortRead(const MatCursor& in, int64_t wanted) {
  Log("matv4:read:failed", LOG_WARNING) << "Failed to read " << wanted << " B from input stream: "
                                        << ShortReadReason(in, wanted < 0 ? 0 : static_cast<uint64_t>(wanted))
                                        << std::endl;
}

// A repaired name of which nothing survived: "x" and nothing but "_".
bool NothingSurvived(const std::string& repaired) {
  return !repaired.empty() && repaired.front() == 'x' &&
         repaired.find_first_not_of('_', 1) == std::string::npos;
}

// One item; false when the reading ends here.
// matrixDims receives mrows and ncols when the item is a matrix (taken whole as one series).
bool ReadMatV4Item(MatCursor& in, MatSeriesEntry& item, std::vector<int64_t>& matrixDims) {
  unsigned char header[20];
  if (!in.Read(header, sizeof header)) return false;  // the end of the file
  const int32_t type = LittleInt32(header);
  const int32_t mrows = LittleInt32(header + 4);
  const int32_t ncols = LittleInt32(header + 8);
  const int32_t imagf = LittleInt32(header + 12);
  const int32_t namlen = LittleInt32(header + 16);
  if (namlen == 0) {
    Log("matv4:read:noName", LOG_WARNING)
        << "Empty name field in MatV4 file item is not allowd, aborting read" << std::endl;
    return false;
  }
  if (namlen < 0 || static_cast<uint64_t>(namlen) > in.remaining()) {
    LogShortRead(in, namlen);
    return false;
  }
  std::string name(static_cast<size_t>(namlen), '\0');
  if (!in.Read(name.data(), name.size())) {
    LogShortRead(in, namlen);
    return false;
  }
  name.resize(std::strlen(name.c_str()));
  if (!IsValidMatName(name)) {
    name = MakeValidMatName(name);
    if (NothingSurvived(name)) {
      Log("matv4:read:illegalName", LOG_WARNING)
          << "Name field in MatV4 file item is not a valid name, aborting read" << std::endl;
      return false;
    }
  }
  if (type != 0) {
    Log("matv4:read:type:notsupported", LOG_WARNING)
        << "Data types other than little endian double values not supported, aborting read" << std::endl;
    return false;
  }
  if (mrows < 0 || ncols < 0) {
    Log("matv4:read:failed", LOG_WARNING) << "Failed to read item " << name << ": negative array dimensions "
                                          << mrows << " x " << ncols << std::endl;
    return false;
  }
  // 64-bit and checked against the rest of the file before anything is allocated.
  const uint64_t count = static_cast<uint64_t>(mrows) * static_cast<uint64_t>(ncols);
  std::vector<double> values;
  if (count > 0) {
    if (mrows != 1 && ncols != 1) {
      // The user is told by the caller, naming the variable; this line is for the log only.
      Log("matv4:read:matrix:notsupported", LOG_NORMAL) << "Matrix data not supported, coercing to vector" << std::endl;
      matrixDims = {mrows, ncols};
    }
    if (count > in.remaining() / 8) {
      LogShortRead(in, static_cast<int64_t>(count * 8));
      return false;
    }
    data_file_detail::ReserveLargeColumn(values, count);
    values.resize(count);
    if (!in.Read(values.data(), count * 8)) {
      LogShortRead(in, static_cast<int64_t>(count * 8));
      return false;
    }
  }
  if (imagf != 0) {
    Log("matv4:read:imag:notsupported", LOG_WARNING) << "Imaginary array data not supported, skipping" << std::endl;
    in.Seek(in.position() + count * 8);  // past the end only ends the next item's header read
  }
  item.name = std::move(name);
  item.ownedValues = std::move(values);
  return true;
}

bool ReadMatV4(MatCursor& in, MatFileData& data) {
  bool any = false;
  MatSeriesEntry item;
  std::vector<int64_t> matrixDims;
  while (ReadMatV4Item(in, item, matrixDims)) {
    if (!matrixDims.empty()) data.matrices.push_back({item.name, std::move(matrixDims), item.ownedValues.size()});
    data.AddOwnedSeries(item.name, std::move(item.ownedValues));
    item = MatSeriesEntry();
    matrixDims.clear();
    any = true;
  }
  return any;
}

}  // namespace

bool ReadMatV4Bytes(std::span<const unsigned char> bytes, MatFileData& data) {
  MemoryCursor in(bytes);
  return ReadMatV4(in, data);
}

bool ReadMatV4File(const std::string& path, MatFileData& data) {
  FileCursor in = FileCursor::Open(path);
  if (!in.isOpen()) {
    Log("matv4:read:failed", LOG_WARNING) << "Failed to open " << path << ": " << ErrorText(in.openError()) << std::endl;
    return false;
  }
  return ReadMatV4(in, data);
}

}  // namespace core
