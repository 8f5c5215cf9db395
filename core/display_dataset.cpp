/*
 * Keeps the display settings in memory and carries changes through to the settings file. A saving
 * setter updates its field, notes the change in changes_ and calls SaveToSettingsPath, which
 * either writes or, while saves are held, only marks one as pending. The notes matter as much as
 * the fields, because a save replays them onto the file's present content. Loading replaces the
 * fields and clears the notes. The option map and its notes share optionsMutex_, which must be
 * free whenever a save or an event begins.
 */
#include "core/display_dataset.h"

#include <algorithm>
#include <utility>

#include "core/option_table.h"

namespace core {

bool SeriographDisplayDataset::Load(const std::wstring& path) {
  // Set before loading, so a first path that fails to load still becomes the one that later saves
  // write to.
  if (settingsPath_.empty()) settingsPath_ = path;
  return SerializeDataset::Load(path);
}

// The order of these writes is the file format: Deserialize reads the same fields in the same
// order, so a field added or moved here must be added or moved there too.
SerializePayload SeriographDisplayDataset::Serialize() const {
  SerializePayload p;
  SerializeWrite(p, collapsedNodes_);
  SerializeWrite(p, columnWidths_);
  SerializeWrite(p, windowWidth_);
  SerializeWrite(p, windowHeight_);
  SerializeWrite(p, windowX_);
  SerializeWrite(p, windowY_);
  SerializeWrite(p, windowShowCommand_);
  SerializeWrite(p, reservedText_);
  SerializeWritePaths(p, recentFiles_);
  SerializeWritePaths(p, recentSessions_);
  SerializeWrite(p, splitterPosition_);
  // Works on a copy taken under the lock, as GetOption may insert a default from another thread
  // meanwhile.
  SerializeWrite(p, GetStoredOptions());
  SerializeWrite(p, hiddenColumns_);
  SerializeWritePaths(p, recentFolders_);
  return p;
}

bool SeriographDisplayDataset::Deserialize(std::span<const uint8_t> payload) {
  // Read into a fresh record first, so that a damaged payload changes nothing.
  SerializeCursor c(payload);
  std::vector<CollapsedNode> collapsedNodes;
  std::vector<int32_t> columnWidths;
  int32_t width = 0, height = 0, x = 0, y = 0, showCommand = 0, splitter = 0;
  std::wstring reservedText;
  std::vector<std::wstring> recentFiles, recentSessions, recentFolders;
  std::map<int32_t, int32_t> options;
  std::vector<int32_t> hiddenColumns;
  SerializeRead(c, collapsedNodes);
  SerializeRead(c, columnWidths);
  SerializeRead(c, width);
  SerializeRead(c, height);
  SerializeRead(c, x);
  SerializeRead(c, y);
  SerializeRead(c, showCommand);
  SerializeRead(c, reservedText);
  SerializeReadPaths(c, recentFiles);
  SerializeReadPaths(c, recentSessions);
  SerializeRead(c, splitter);
  SerializeRead(c, options);
  SerializeRead(c, hiddenColumns);
  SerializeReadPaths(c, recentFolders);
  // One check covers all the reads above, before the first member is touched.
  if (c.IsDamaged()) return false;

  collapsedNodes_ = std::move(collapsedNodes);
  columnWidths_ = std::move(columnWidths);
  windowWidth_ = width;
  windowHeight_ = height;
  windowX_ = x;
  windowY_ = y;
  windowShowCommand_ = showCommand;
  reservedText_ = std::move(reservedText);
  recentFiles_ = std::move(recentFiles);
  recentSessions_ = std::move(recentSessions);
  splitterPosition_ = splitter;
  {
    std::lock_guard lock(optionsMutex_);
    options_ = std::move(options);
  }
  hiddenColumns_ = std::move(hiddenColumns);
  recentFolders_ = std::move(recentFolders);
  ForgetChanges();  // the record is now what the file holds
  return true;
}

// Takes the lock because the option notes are part of changes_. The mutex is not recursive, so a
// caller must have released it, as Deserialize does by closing its block first.
void SeriographDisplayDataset::ForgetChanges() {
  std::lock_guard lock(optionsMutex_);
  changes_ = UnsavedChanges{};
}

bool SeriographDisplayDataset::SaveToSettingsPath() {
  // While held, the return value tells only that a path is set, not that anything was written.
  if (saveHolds_ > 0) {
    savePending_ = true;
    return !settingsPath_.empty();
  }
  return !settingsPath_.empty() && SaveChanges(settingsPath_);
}

void SeriographDisplayDataset::ReleaseSaves() {
  // Holds nest: after two HoldSaves calls the first release only counts down and the second saves,
  // if a change came in between. A release without a hold does nothing.
  if (saveHolds_ == 0 || --saveHolds_ > 0) return;
  if (savePending_) {
    savePending_ = false;
    SaveToSettingsPath();
  }
}

void PutInFrontOfRecentList(std::vector<std::wstring>& list, const std::wstring& path) {
  const auto found = std::find(list.begin(), list.end(), path);
  if (found != list.end()) {
    // Moves the entry and keeps the order of the others: for C, the list A, B, C becomes C, A, B.
    std::rotate(list.begin(), found, found + 1);
  } else {
    list.insert(list.begin(), path);
    // A full list of 10 grows to 11 for a moment, then loses its last, oldest entry.
    if (list.size() > kRecentListLimit) list.resize(kRecentListLimit);
  }
}

// The path enters both the live list and the unsaved additions; a save puts only the latter in
// front of the file's list, so entries from another instance stay.
void SeriographDisplayDataset::AddRecent(std::vector<std::wstring>& list, std::vector<std::wstring>& added,
                                         const std::wstring& path) {
  PutInFrontOfRecentList(list, path);
  PutInFrontOfRecentList(added, path);
  SaveToSettingsPath();
}

void SeriographDisplayDataset::AddRecentFile(const std::wstring& path) {
  AddRecent(recentFiles_, changes_.recentFiles, path);
}
void SeriographDisplayDataset::AddRecentSession(const std::wstring& path) {
  AddRecent(recentSessions_, changes_.recentSessions, path);
}
void SeriographDisplayDataset::AddRecentFolder(const std::wstring& path) {
  AddRecent(recentFolders_, changes_.recentFolders, path);
}

int SeriographDisplayDataset::GetOption(int optionId) {
  std::lock_guard lock(optionsMutex_);
  const auto found = options_.find(optionId);
  if (found != options_.end()) return found->second;
  // static_cast truncates toward zero; every default is a small whole number.
  const int value = static_cast<int>(SGOptions::GetDescriptor(optionId).defaultValue);
  options_.emplace(optionId, value);
  // Noted apart from optionsSet, because a save inserts a default only where the file has no
  // value: with a default of 5 here and a 7 in the file, the 7 stays.
  changes_.optionDefaults.insert(optionId);
  return value;
}

// The inner block releases the lock before saving, since the save locks the same mutex to read the
// options and would otherwise deadlock.
void SeriographDisplayDataset::SetOption(int optionId, int value) {
  {
    std::lock_guard lock(optionsMutex_);
    options_[optionId] = value;
    changes_.optionsSet[optionId] = value;
  }
  SaveToSettingsPath();
}

void SeriographDisplayDataset::ResetOptions() {
  std::vector<int32_t> ids;
  {
    std::lock_guard lock(optionsMutex_);
    for (const auto& entry : options_) ids.push_back(entry.first);  // ascending: a map is ordered
    options_.clear();
    // A save first empties the file's options, then applies optionsSet. Earlier notes are dropped
    // so that they don't come back: after setting 3, resetting and setting 4, only 4 is written.
    changes_.optionsReset = true;
    changes_.optionsSet.clear();
    changes_.optionDefaults.clear();
  }
  // Outside the lock: receivers read the options again through GetOption.
  for (int32_t id : ids) Fire(eCallbackOptionChanged, id);
}

std::map<int32_t, int32_t> SeriographDisplayDataset::GetStoredOptions() const {
  std::lock_guard lock(optionsMutex_);
  return options_;
}

int SeriographDisplayDataset::GetCollapsedNodeCount() const {
  return static_cast<int>(collapsedNodes_.size());
}

CollapsedNode SeriographDisplayDataset::GetCollapsedNode(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= collapsedNodes_.size()) return {};
  return collapsedNodes_[static_cast<size_t>(index)];
}

void SeriographDisplayDataset::AddCollapsedNode(int32_t treeId, int32_t itemOrdinal) {
  collapsedNodes_.push_back({treeId, itemOrdinal});
  // Additions and removals share one list because their order counts: added then removed ends
  // absent, removed then added ends present. Duplicates are not checked for, so a node added twice
  // is stored twice until a removal erases both.
  changes_.collapsedNodes.emplace_back(true, CollapsedNode{treeId, itemOrdinal});
  SaveToSettingsPath();
}

void SeriographDisplayDataset::RemoveCollapsedNode(int32_t treeId, int32_t itemOrdinal) {
  std::erase(collapsedNodes_, CollapsedNode{treeId, itemOrdinal});
  changes_.collapsedNodes.emplace_back(false, CollapsedNode{treeId, itemOrdinal});
  SaveToSettingsPath();
}

void SeriographDisplayDataset::SetWindowSize(int32_t width, int32_t height) {
  windowWidth_ = width;
  windowHeight_ = height;
  // One flag covers width and height, so a save always writes them as a pair.
  changes_.size = true;
  SaveToSettingsPath();
}

void SeriographDisplayDataset::SetWindowPosition(int32_t x, int32_t y) {
  windowX_ = x;
  windowY_ = y;
  changes_.position = true;
  SaveToSettingsPath();
}

void SeriographDisplayDataset::SetWindowShowCommand(int32_t showCommand) {
  windowShowCommand_ = showCommand;
  changes_.showCommand = true;
  SaveToSettingsPath();
}

void SeriographDisplayDataset::SetSeriesListColumnWidths(std::vector<int32_t> widths) {
  columnWidths_ = std::move(widths);
  changes_.columnWidths = true;
  SaveToSettingsPath();
}

void SeriographDisplayDataset::SetHiddenSeriesListColumns(std::vector<int32_t> columns) {
  hiddenColumns_ = std::move(columns);
  changes_.hiddenColumns = true;
  SaveToSettingsPath();
}

void SeriographDisplayDataset::SetSplitterPosition(int32_t position) {
  splitterPosition_ = position;
  changes_.splitter = true;
  SaveToSettingsPath();
}

SeriographDisplayDataset& GetDisplayDataset() {
  // Built on the first call; C++ guarantees a single construction even when two threads arrive
  // together.
  static SeriographDisplayDataset record;
  return record;
}

}  // namespace core
