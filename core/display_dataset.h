#pragma once
// The process-wide display settings: window placement, recent lists, option values, series-list
// columns, splitter position and collapsed output-tree items. Every change made through the
// setters below is saved at once to the settings path (the first file Load was given), so a
// fall-back read of the default copy beside the program never becomes the file that is written.
//
// Two instances may run on one settings folder. So that the one that writes last does not wipe
// out what the other saved, a save re-reads the file under a lock and applies to it only what
// this instance changed since it last wrote: each option it set, the recent entries it added,
// the collapsed items it added or removed, and the placement, columns and splitter it stored.
//
// Threads: everything runs on the user-interface thread except GetOption, which a print worker
// may call too; the option map has its own lock, and events are fired outside it.
#include <cstdint>
#include <map>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/display_dataset_collapse_nodes.h"
#include "core/serialize_dataset.h"

namespace core {

inline constexpr wchar_t kDisplaySettingsFileName[] = L"SeriographDisplay.dat";
inline constexpr size_t kRecentListLimit = 10;

class SeriographDisplayDataset : public SerializeDataset,
                                 public CollapseNodeContainerInterface,
                                 public CallbackSource {
 public:
  SeriographDisplayDataset() = default;

  // --- file ---
  // Makes path the settings path when none is set yet, then loads; a failed load keeps the record.
  bool Load(const std::wstring& path) override;
  SerializePayload Serialize() const override;
  bool Deserialize(std::span<const uint8_t> payload) override;
  // Saves this instance's changes to the settings path (SaveChanges); false when there is none
  // yet or the file could not be written.
  bool SaveToSettingsPath();
  // Re-reads path under the lock on path + ".lock" (waiting at most lockTimeout, then going on
  // without it), applies this instance's changes since it last wrote to what the file holds and
  // writes the result whole. A file that is missing gives way to the whole record; one that is
  // there but cannot be read whole is kept aside first (core/damaged_settings_file.h), or left
  // alone when that fails. The record's own values stay as they are. False when not written.
  bool SaveChanges(const std::wstring& path, std::chrono::milliseconds lockTimeout = std::chrono::seconds(5));
  // Applies this instance's unsaved changes to stored, a record read from the file as it is now.
  void ApplyChangesTo(SeriographDisplayDataset& stored) const;
  const std::wstring& GetSettingsPath() const { return settingsPath_; }
  // While saves are held (opening thousands of files, each entered into the recent files), a
  // change is saved once, when the last hold is released, instead of at once.
  void HoldSaves() { ++saveHolds_; }
  void ReleaseSaves();

  // --- recent lists: newest first, at most 10; each call saves ---
  // An entry equal to path (case-sensitive) moves to the front; else path is inserted there.
  void AddRecentFile(const std::wstring& path);
  void AddRecentSession(const std::wstring& path);
  void AddRecentFolder(const std::wstring& path);
  const std::vector<std::wstring>& GetRecentFiles() const { return recentFiles_; }
  const std::vector<std::wstring>& GetRecentSessions() const { return recentSessions_; }
  const std::vector<std::wstring>& GetRecentFolders() const { return recentFolders_; }

  // --- options (eSGOption ids) ---
  // The stored value, or the option's default truncated to int, which is then stored (not saved).
  int GetOption(int optionId);
  // Stores the value and saves. The options dialog fires eCallbackOptionChanged afterwards.
  void SetOption(int optionId, int value);
  // Removes every stored value, then fires eCallbackOptionChanged once per removed id, in
  // ascending order. Not saved here; the next save, at the latest at exit, writes it.
  void ResetOptions();
  std::map<int32_t, int32_t> GetStoredOptions() const;

  // --- collapsed output-tree items; each change saves ---
  int GetCollapsedNodeCount() const override;
  CollapsedNode GetCollapsedNode(int index) const override;
  void AddCollapsedNode(int32_t treeId, int32_t itemOrdinal) override;
  // Removes every equal entry; saves also when nothing was removed.
  void RemoveCollapsedNode(int32_t treeId, int32_t itemOrdinal) override;

  // --- main window placement; each setter saves ---
  int32_t GetWindowWidth() const { return windowWidth_; }
  int32_t GetWindowHeight() const { return windowHeight_; }
  int32_t GetWindowX() const { return windowX_; }
  int32_t GetWindowY() const { return windowY_; }
  int32_t GetWindowShowCommand() const { return windowShowCommand_; }  // 3 when maximised
  void SetWindowSize(int32_t width, int32_t height);
  void SetWindowPosition(int32_t x, int32_t y);
  void SetWindowShowCommand(int32_t showCommand);
  // Run-time flags (never stored): set by the main window once it may store each value.
  bool sizeReady = false;
  bool positionReady = false;
  bool showCommandReady = false;

  // --- tab layout and series list; each setter saves ---
  const std::vector<int32_t>& GetSeriesListColumnWidths() const { return columnWidths_; }
  void SetSeriesListColumnWidths(std::vector<int32_t> widths);
  const std::vector<int32_t>& GetHiddenSeriesListColumns() const { return hiddenColumns_; }
  void SetHiddenSeriesListColumns(std::vector<int32_t> columns);
  int32_t GetSplitterPosition() const { return splitterPosition_; }
  void SetSplitterPosition(int32_t position);

  // Stored and read back unchanged; nothing uses it.
  const std::wstring& GetReservedText() const { return reservedText_; }

 private:
  void AddRecent(std::vector<std::wstring>& list, std::vector<std::wstring>& added, const std::wstring& path);

  // What this instance changed since it last read or wrote the file (cleared by both).
  struct UnsavedChanges {
    // Entries added to each recent list, by the list's own rule: newest first, at most 10.
    std::vector<std::wstring> recentFiles, recentSessions, recentFolders;
    bool optionsReset = false;                // every option removed, before optionsSet
    std::map<int32_t, int32_t> optionsSet;    // guarded by optionsMutex_
    std::set<int32_t> optionDefaults;         // ids GetOption filled in; guarded by optionsMutex_
    std::vector<std::pair<bool, CollapsedNode>> collapsedNodes;  // in order; true: added, false: removed
    bool size = false, position = false, showCommand = false;
    bool columnWidths = false, hiddenColumns = false, splitter = false;
  };
  void ForgetChanges();

  // Stored fields, in payload order.
  std::vector<CollapsedNode> collapsedNodes_;
  std::vector<int32_t> columnWidths_;
  int32_t windowWidth_ = 0;
  int32_t windowHeight_ = 0;
  int32_t windowX_ = 0;
  int32_t windowY_ = 0;
  int32_t windowShowCommand_ = 0;
  std::wstring reservedText_;
  std::vector<std::wstring> recentFiles_;
  std::vector<std::wstring> recentSessions_;
  int32_t splitterPosition_ = 0;
  std::map<int32_t, int32_t> options_;  // guarded by optionsMutex_
  std::vector<int32_t> hiddenColumns_;
  std::vector<std::wstring> recentFolders_;

  mutable std::mutex optionsMutex_;
  UnsavedChanges changes_;
  std::wstring settingsPath_;
  int saveHolds_ = 0;
  bool savePending_ = false;
};

// The rule of the recent lists: an entry equal to path (case-sensitive) moves to the front, else
// path is inserted there and the list cut to its limit.
void PutInFrontOfRecentList(std::vector<std::wstring>& list, const std::wstring& path);

// The process-wide record, alive from first use to exit.
SeriographDisplayDataset& GetDisplayDataset();

}  // namespace core
