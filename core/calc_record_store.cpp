#include "core/calc_record_store.h"

#include <ostream>
#include <utility>

#include "core/calc_record_merge.h"
#include "core/settings_file_save.h"

namespace core {
namespace {

std::wstring& CalcRecordFile() {
  static std::wstring path;
  return path;
}

CalcRecordContent Content(const SeriographCalcDataset& record) {
  return {record.GetFavorites(), record.GetMacroSlots()};
}

}  // namespace

bool SaveCalcRecordChanges(SeriographCalcDataset& record, const std::wstring& path,
                           std::chrono::milliseconds lockTimeout) {
  const SettingsFileLock lock(path, lockTimeout, "settings:calc:lock");
  SeriographCalcDataset stored;
  const CalcRecordContent current = Content(record);
  const bool read = stored.Load(path);
  // A file there that cannot be read whole is kept aside first, or not replaced at all.
  if (!read && !MayReplaceUnreadSettingsFile(path)) return false;
  const CalcRecordContent onDisk = read ? Content(stored) : current;
  CalcRecordContent merged =
      MergeCalcRecordChanges(onDisk, {record.SavedFavorites(), record.SavedMacroSlots()}, current);

  SeriographCalcDataset toWrite;
  toWrite.GetFavorites() = std::move(merged.favorites);
  for (int slot = 0; slot < kMacroSlotCount; ++slot)
    toWrite.SetMacroSteps(slot, merged.macroSlots[static_cast<size_t>(slot)]);
  if (!toWrite.Save(path)) return false;
  record.MarkSaved();
  return true;
}

void SetCalcRecordFile(const std::wstring& path) { CalcRecordFile() = path; }

bool SaveCalcRecordNow() {
  const std::wstring& path = CalcRecordFile();
  if (path.empty()) return true;
  // A failed write is logged, with its cause, by the record's own save.
  return SaveCalcRecordChanges(GetCalcDataset(), path);
}

}  // namespace core
