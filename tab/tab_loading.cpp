// Loading a data file into the tab: the import, the index series, the list rows and the first view;
// reload and the walk to the previous or next file of the folder.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "core/data_file.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/option_table.h"
#include "core/regular_file.h"
#include "core/utilities.h"
#include "tab/folder_listing.h"
#include "tab/load_failure_warning.h"
#include "tab/tab_model.h"
#include "tab/tab_strings.h"
#include "tab/value_text.h"

namespace tab {
namespace {

// Clears the flag when the load ends, however it ends.
class LoadingGuard {
 public:
  explicit LoadingGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~LoadingGuard() { flag_ = false; }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

 private:
  bool& flag_;
};

bool AllFinite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

bool SGTabModel::LoadFile(const std::wstring& pathArgument, bool startUpdating) {
  // A load that is already running (a message handled while one of its warnings is shown) is not
  // interrupted.
  if (m_loading) return false;
  // A copy: the caller may pass m_fileName itself (reload), which Reset changes.
  const std::wstring path = pathArgument;
  LoadingGuard guard(m_loading);
  Reset();
  m_fileLabel = path;
  m_fileName = path;
  // Before the import, so that a file that fails to load is in the list too.
  core::GetDisplayDataset().AddRecentFile(path);
  if (m_host) m_host->UpdateRecentMenus();

  // A load that goes on to follow the file (asked for, or into a following tab) takes whole lines.
  const bool follow = (startUpdating || m_updating) && CanFollowFile();
  ImportedFile file = m_host ? m_host->ImportFile(path, follow) : ImportDataFile(path, follow);
  bool result = file.ok;
  const core::DataFileFailure failure = file.failure;
  const core::DataFileNotices notices = std::move(file.notices);
  m_names = std::move(file.names);
  m_columnKinds = std::move(file.kinds);
  m_fileEndPosition = file.endPosition;
  // The columns' storage becomes the buffers as it is; displayed and loaded series share it.
  m_rawSeries.assign(std::make_move_iterator(file.columns.begin()), std::make_move_iterator(file.columns.end()));
  file.columns.clear();
  m_names.resize(m_rawSeries.size());
  m_displayedSeries = m_rawSeries;
  m_seriesCountAtLoad = static_cast<int>(m_rawSeries.size());
  const bool loaded = RebuildAfterLoad(result, follow);
  // Told once the series are shown, so that the user sees what the file has become.
  WarnLoadNotices(path, notices);
  // A measurement that has just begun (a header, too few whole lines) is watched, not reported.
  bool watching = false;
  if (!loaded && follow && failure == core::DataFileFailure::kNoData) watching = AwaitLoadableFile(path);
  if (!loaded && !watching) WarnLoadFailed(path, failure);
  // Nothing to follow any more (a failed load, or a MAT file loaded into a following tab).
  if (m_updating && !watching && (!loaded || !follow) && m_host) m_host->StopUpdating();
  return loaded;
}

void SGTabModel::ChooseIndexSeries() {
  RememberIndexOptions();
  const int option = *m_loadedIndexSeriesOption;
  int c = 0;
  if (option >= 1) {
    c = option;
  } else {
    const auto timeColumn = std::find(m_columnKinds.begin(), m_columnKinds.end(), core::kColumnTimeOfDay);
    if (timeColumn != m_columnKinds.end()) c = static_cast<int>(timeColumn - m_columnKinds.begin()) + 1;
  }
  m_indexColumn = c;
  m_indexName.clear();
  const int seriesCount = static_cast<int>(m_rawSeries.size());
  const bool present = c >= 1 && c <= seriesCount;

  // An index must be a number at every sample, or x would have no order.
  bool finite = true;
  if (present && !AllFinite(m_rawSeries[static_cast<size_t>(c - 1)])) {
    finite = false;
    core::Log("seriograph:index:notfinite", core::LOG_WARNING)
        << ReplacePlaceholder(core::LoadLocalizedString(kStringIndexNotFinite), L"%d", std::to_wstring(c)) << std::endl;
  }

  if (!present || !finite) {
    m_indexColumn = 0;
    m_indexLabel = kDefaultIndexLabel;
    SetDefaultIndex(m_sampleCount);
  } else {
    const auto at = static_cast<size_t>(c - 1);
    // The displayed copy of the column goes first, so that the index takes its storage uncopied.
    m_displayedSeries.clear();
    m_indexX = m_rawSeries[at].Release();
    m_rawSeries.erase(m_rawSeries.begin() + static_cast<std::ptrdiff_t>(at));
    m_displayedSeries = m_rawSeries;
    m_seriesCountAtLoad = static_cast<int>(m_rawSeries.size());
    m_indexName = at < m_names.size() ? m_names[at] : std::wstring();
    if (at < m_names.size()) m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(at));
    m_indexLabel = m_indexName;
  }
  m_steps.assign(m_rawSeries.size(), {});

  if (c > seriesCount) {
    std::wstring text = core::LoadLocalizedString(kStringIndexNotFound);
    text = ReplacePlaceholder(text, L"%d", std::to_wstring(option));
    text = ReplacePlaceholder(text, L"%s", core::LoadLocalizedString(kStringIndexSeriesOption));
    core::Log("seriograph:index:notfound", core::LOG_WARNING) << text << std::endl;
  }

  // The running offset stays for the values that live updating appends.
  const int falls = MakeIndexStrictlyIncreasing(m_indexX, m_live.indexOffset);
  if (falls != 0) {
    core::Log("seriograph:index:nonincreasing", core::LOG_WARNING)
        << ReplacePlaceholder(core::LoadLocalizedString(kStringIndexNotIncreasing), L"%d", std::to_wstring(falls))
        << std::endl;
  }
  m_indexMap.Assign(m_indexX);
}

bool SGTabModel::RebuildAfterLoad(bool loadResult, bool startUpdating) {
  // Chunks read before this load or paste no longer fit the tab.
  const uint64_t generation = m_live.loadGeneration + 1;
  m_live = LiveUpdateState();
  m_live.loadGeneration = generation;
  TruncateToCommonLength();
  // An import without samples leaves nothing to show: it fails like an import without columns,
  // so that the tab ends as a new one (100 samples, index 1..100) and not with zero samples.
  if (m_rawSeries.empty() || m_sampleCount == 0) {
    loadResult = false;
    m_rawSeries.clear();
    m_displayedSeries.clear();
    m_names.clear();
    TruncateToCommonLength();
  }
  ChooseIndexSeries();

  m_seriesList.clear();
  for (size_t i = 0; i < m_rawSeries.size(); ++i) AppendListRow(i);
  if (!m_seriesList.empty()) m_headerAllChecked = true;
  if (m_host) m_host->SeriesRowsChanged();

  if (loadResult) {
    m_viewXMin = m_indexX.empty() ? 0.0 : m_indexX.front();
    m_viewXMax = m_indexX.empty() ? 0.0 : m_indexX.back();
    m_viewYMax = m_fullYMax;
    m_viewYMin = m_fullYMin;
    UpdateStatistics(true);
    ViewToFullRanges();
    m_currentLinePx = m_plotWidth / 2;
    if (startUpdating && m_host) m_host->StartUpdating();
  } else {
    Reset();
  }
  UpdateCursor(false, true);
  UpdateAxisLabels();
  if (m_host) {
    m_host->Redraw();
    m_host->FocusPlot();
  }
  return loadResult;
}

bool SGTabModel::OpenFile(const std::wstring& path) {
  bool result = false;
  if (ConfirmDiscardChanges()) {
    if (m_host) {
      m_host->PushUndoState();
      m_host->SetWaitCursor(true);
    }
    result = LoadFile(path, false);
    if (m_host) m_host->SetWaitCursor(false);
  }
  if (m_host) m_host->FocusPlot();
  return result;
}

bool SGTabModel::Reload() {
  if (!HasFile()) return false;
  const int fd = core::OpenRegularFile(core::NativePath(m_fileName));  // never blocks on a FIFO
  if (fd < 0) return false;
  ::close(fd);
  return LoadFile(m_fileName, false);
}

// Asks, snapshots and loads one neighbour; refused is set when the user declines.
bool SGTabModel::TryNeighbourFile(const std::wstring& path, bool& refused) {
  if (!ConfirmDiscardChanges()) {
    refused = true;
    return false;
  }
  if (m_host) m_host->PushUndoState();
  return LoadFile(path, false);
}

void SGTabModel::ReloadAfterFailures(const std::wstring& previous) { LoadFile(previous, false); }

void SGTabModel::OnNextFile() {
  if (!HasFile()) return;
  const std::wstring previous = m_fileName;
  const FolderListing listing = ListFolderFiles(previous);
  if (listing.error != 0) {
    WarnFolderUnreadable(listing.folder, listing.error);
    return;
  }
  if (listing.current < 0) return;
  bool failed = false;
  for (size_t i = static_cast<size_t>(listing.current) + 1; i < listing.paths.size(); ++i) {
    bool refused = false;
    if (TryNeighbourFile(listing.paths[i], refused)) return;
    if (refused) break;
    failed = true;
  }
  if (failed) ReloadAfterFailures(previous);
}

void SGTabModel::OnPreviousFile() {
  if (!HasFile()) return;
  const std::wstring previous = m_fileName;
  const FolderListing listing = ListFolderFiles(previous);
  if (listing.error != 0) {
    WarnFolderUnreadable(listing.folder, listing.error);
    return;
  }
  bool failed = false;
  for (long i = listing.current - 1; i >= 0; --i) {
    bool refused = false;
    if (TryNeighbourFile(listing.paths[static_cast<size_t>(i)], refused)) return;
    if (refused) break;
    failed = true;
  }
  if (failed) ReloadAfterFailures(previous);
}

}  // namespace tab
