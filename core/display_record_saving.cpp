// The display record's save that keeps what another instance on the same settings folder saved.
#include <algorithm>
#include <ranges>

#include "core/display_dataset.h"
#include "core/settings_file_save.h"

namespace core {

void SeriographDisplayDataset::ApplyChangesTo(SeriographDisplayDataset& stored) const {
  // Oldest first, so that this instance's newest entry ends up in front.
  const auto putInFront = [](std::vector<std::wstring>& list, const std::vector<std::wstring>& added) {
    for (const std::wstring& path : std::views::reverse(added)) PutInFrontOfRecentList(list, path);
  };
  putInFront(stored.recentFiles_, changes_.recentFiles);
  putInFront(stored.recentSessions_, changes_.recentSessions);
  putInFront(stored.recentFolders_, changes_.recentFolders);
  {
    std::lock_guard lock(optionsMutex_);
    if (changes_.optionsReset) stored.options_.clear();
    for (const auto& [id, value] : changes_.optionsSet) stored.options_[id] = value;
    // A default filled in here reaches the file, but never in place of a value stored elsewhere.
    for (int32_t id : changes_.optionDefaults) {
      const auto value = options_.find(id);
      if (value != options_.end()) stored.options_.emplace(id, value->second);
    }
  }
  for (const auto& [added, node] : changes_.collapsedNodes) {
    if (added) {
      stored.collapsedNodes_.push_back(node);
    } else {
      std::erase(stored.collapsedNodes_, node);
    }
  }
  if (changes_.size) {
    stored.windowWidth_ = windowWidth_;
    stored.windowHeight_ = windowHeight_;
  }
  if (changes_.position) {
    stored.windowX_ = windowX_;
    stored.windowY_ = windowY_;
  }
  if (changes_.showCommand) stored.windowShowCommand_ = windowShowCommand_;
  if (changes_.columnWidths) stored.columnWidths_ = columnWidths_;
  if (changes_.hiddenColumns) stored.hiddenColumns_ = hiddenColumns_;
  if (changes_.splitter) stored.splitterPosition_ = splitterPosition_;
}

bool SeriographDisplayDataset::SaveChanges(const std::wstring& path, std::chrono::milliseconds lockTimeout) {
  const SettingsFileLock lock(path, lockTimeout, "settings:display:lock");
  SeriographDisplayDataset stored;
  bool written = false;
  if (stored.SerializeDataset::Load(path)) {
    ApplyChangesTo(stored);
    written = stored.Save(path);
  } else if (MayReplaceUnreadSettingsFile(path)) {
    written = Save(path);
  }
  if (written) ForgetChanges();
  return written;
}

}  // namespace core
