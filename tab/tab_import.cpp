/*
 * Lets core::LoadDataFile fill the fields of one local ImportedFile directly; exceptions other
 * than std::bad_alloc pass through to the caller.
 */
#include "tab/tab_import.h"

#include <map>
#include <new>

#include "core/data_file.h"

namespace tab {

ImportedFile ImportDataFile(const std::wstring& path, bool wholeLinesOnly) {
  ImportedFile file;
  std::map<std::string, double> matParameters;  // not kept by the tab
  try {
    file.ok = core::LoadDataFile(path, file.columns, file.names, file.kinds, file.endPosition, matParameters,
                                 &file.failure, wholeLinesOnly, &file.notices);
  } catch (const std::bad_alloc&) {
    // Drops whatever columns were already filled; the failure is set afterwards because this
    // assignment resets it to kNone.
    file = ImportedFile();
    file.failure = core::DataFileFailure::kTooLarge;
  }
  return file;
}

}  // namespace tab
