#pragma once
// The import step of loading a file into a tab, apart from the tab's members: what LoadDataFile
// returns, gathered in one value, so that it can be produced on another thread and handed to the
// tab on the user-interface thread when it is complete.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data_file_failure.h"
#include "core/data_file_notices.h"

namespace tab {

struct ImportedFile {
  bool ok = false;  // the import result of LoadDataFile
  std::vector<std::vector<double>> columns;
  std::vector<std::wstring> names;
  std::vector<int> kinds;
  int64_t endPosition = 0;
  core::DataFileFailure failure = core::DataFileFailure::kNone;  // why it failed, when it did
  core::DataFileNotices notices;  // what the user must still be told about a load that gave data
};

// LoadDataFile of path (text and CSV up to the last "\n" with wholeLinesOnly). Safe on any thread:
// it touches no tab. An allocation that fails ends the import as a failed one.
ImportedFile ImportDataFile(const std::wstring& path, bool wholeLinesOnly = false);

}  // namespace tab
