// LoadMatFile: tells level 4 from level 5 and hands the series to the data-file import.
#include <fcntl.h>
#include <unistd.h>

#include "core/mat_file.h"
#include "core/regular_file.h"
#include "core/utilities.h"

namespace core {
namespace {

// Appends one vector and one name per entry. Owned values are moved out, leaving data drained;
// borrowed ones are copied, so that the result does not depend on their source.
void TakeSeries(MatFileData& data, std::vector<std::vector<double>>& series, std::vector<std::string>& names) {
  for (MatSeriesEntry& entry : data.series()) {
    series.push_back(entry.borrowed ? std::vector<double>(entry.borrowedValues.begin(), entry.borrowedValues.end())
                                    : std::move(entry.ownedValues));
    names.push_back(std::move(entry.name));
  }
}

void TakeNotes(MatFileData& data, MatLoadNotes* notes) {
  if (!notes) return;
  notes->compressedElements = data.compressedElements;
  notes->compressedNames = std::move(data.compressedNames);
  notes->matrices = std::move(data.matrices);
}

}  // namespace

bool IsMatV4File(const std::string& path) {
  const int fd = OpenRegularFile(path);
  // A file that does not open counts as not level 4, so LoadMatFile passes it to the level-5
  // reader, which logs the failure.
  if (fd < 0) return false;
  unsigned char first[4] = {1, 1, 1, 1};
  // A type word of 0 gives four zero bytes and true; text such as "MATL" has no zero byte and
  // gives false.
  const ssize_t got = ::pread(fd, first, sizeof first, 0);
  ::close(fd);
  // A level-5 file begins with text; a level-4 file with its small integer type.
  return got == 4 && (first[0] == 0 || first[1] == 0 || first[2] == 0 || first[3] == 0);
}

bool LoadMatV4Series(const std::string& path, std::vector<std::vector<double>>& series,
                     std::vector<std::string>& names, MatLoadNotes* notes) {
  series.clear();
  MatFileData data;
  const bool ok = ReadMatV4File(path, data);
  // Taken without testing ok, since ReadMatV4File gives false only when no item was added.
  TakeSeries(data, series, names);
  TakeNotes(data, notes);
  return ok;
}

bool LoadMatV5Series(const std::string& path, std::vector<std::vector<double>>& series,
                     std::vector<std::string>& names, std::map<std::string, double>& parameters,
                     MatLoadNotes* notes) {
  series.clear();
  MatFileData data;
  // True means that the file header was accepted; reading may still have stopped at a damaged
  // element, with the series before it kept.
  const bool ok = ReadMatV5File(path, data);
  TakeSeries(data, series, names);
  parameters = std::move(data.parameters);
  TakeNotes(data, notes);
  return ok;
}

bool LoadMatFile(const std::wstring& path, std::vector<std::vector<double>>& series,
                 std::vector<std::string>& names, std::map<std::string, double>& parameters,
                 MatLoadNotes* notes) {
  const std::string native = NativePath(path);
  if (notes) *notes = MatLoadNotes();
  if (IsMatV4File(native)) return LoadMatV4Series(native, series, names, notes);
  return LoadMatV5Series(native, series, names, parameters, notes);
}

}  // namespace core
