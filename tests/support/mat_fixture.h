#pragma once
// Level-5 MAT files with compressed variables, as MATLAB and scipy write them by default: the
// plain variables come from the program's own writer, each compressed one is that writer's element
// deflated into a miCOMPRESSED element (type 15, no padding).
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/mat_file.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

struct MatVariable {
  std::string name;
  std::vector<double> values;
  bool compressed = false;
};

// The bytes of a level-5 file holding the variables in order; empty when it cannot be built.
inline std::string MatFileWithCompressedVariables(const std::string& scratch, const std::vector<MatVariable>& variables) {
  std::string file;
  for (const MatVariable& v : variables) {
    core::MatFileData one;
    one.AddOwnedSeries(v.name, v.values);
    if (!core::WriteMatV5File(scratch, one)) return {};
    const std::string written = ReadFileBytes(scratch);
    if (file.empty()) file = written.substr(0, 128);
    std::string element = written.substr(128);
    if (v.compressed) {
      uLongf size = compressBound(element.size());
      std::string deflated(size, '\0');
      if (compress(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(element.data()),
                   element.size()) != Z_OK)
        return {};
      deflated.resize(size);
      const uint32_t tag[2] = {15, static_cast<uint32_t>(size)};
      element = std::string(reinterpret_cast<const char*>(tag), 8) + deflated;
    }
    file += element;
  }
  return file;
}

}  // namespace testing_support
