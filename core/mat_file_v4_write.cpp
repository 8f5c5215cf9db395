// The level-4 writer: one item of little-endian doubles per series, n x 1.
#include <cerrno>
#include <climits>

#include "core/log.h"
#include "core/mat_file.h"
#include "core/atomic_file.h"
#include "core/mat_file_write.h"
#include "core/utilities.h"

namespace core {

using mat_detail::AppendInt32;
using MatFileOutput = AtomicFileWriter;

bool WriteMatV4File(const std::string& path, const MatFileData& data, int* error) {
  MatFileOutput out(path);
  for (const MatSeriesEntry& entry : data.series()) {
    const std::span<const double> values = entry.Values();
    const uint64_t nameLength = entry.name.size();
    if (values.size() > INT32_MAX || nameLength > INT32_MAX - 12) {
      out.Fail(EOVERFLOW);
      break;
    }
    // namlen keeps a terminating zero and makes the values start 8-aligned (20 + namlen = 8k).
    const int32_t namlen = static_cast<int32_t>((nameLength & ~uint64_t{7}) + 12);
    std::string head;
    AppendInt32(head, 0);  // little-endian doubles, full numeric matrix
    AppendInt32(head, static_cast<int32_t>(values.size()));
    AppendInt32(head, 1);
    AppendInt32(head, 0);  // real
    AppendInt32(head, namlen);
    head += entry.name;
    head.append(static_cast<size_t>(namlen) - nameLength, '\0');
    out.Write(head);
    out.Write(values.data(), values.size_bytes());
  }
  const bool written = out.Commit();
  if (error) *error = out.error();
  if (written) return true;
  Log("save:matv4:write:failed", LOG_ERROR) << "Failed to write the MATv4 file " << path << ": "
                                            << ErrorText(out.error()) << std::endl;
  return false;
}

}  // namespace core
