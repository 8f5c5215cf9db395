// The tab's side of live updating: what a worker is told when it starts, and how a chunk that it
// read joins the series on the user-interface thread.
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>

#include "core/localized_string.h"
#include "core/log.h"
#include "core/utilities.h"
#include "platform/text_codec.h"
#include "tab/tab_model.h"
#include "tab/tab_strings.h"
#include "tab/value_text.h"

namespace tab {
namespace {

// As the import chooses its reader: by the extension, in any case.
std::wstring LowerCaseExtension(const std::wstring& path) {
  std::string folder, stem, extension;
  core::SplitPath(core::NativePath(path), folder, stem, extension);
  std::wstring wide = platform::DecodeNarrowText(extension);
  for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return wide;
}

bool IsRegularFile(const std::wstring& path) {
  struct stat info {};
  return ::stat(core::NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool SGTabModel::CanFollowFile() const { return HasFile() && LowerCaseExtension(m_fileName) != L".mat"; }

FollowedFile SGTabModel::FollowedFileNow() const {
  FollowedFile file;
  file.path = m_fileName;
  const std::wstring extension = LowerCaseExtension(m_fileName);
  file.format = extension == L".bin" ? FollowFormat::Binary : extension == L".csv" ? FollowFormat::Csv : FollowFormat::Text;
  file.position = m_fileEndPosition;
  file.seriesCount = m_rawSeries.size();
  file.indexColumn = m_indexColumn;
  file.awaitingLoad = m_live.awaitingLoad;
  return file;
}

bool SGTabModel::AwaitLoadableFile(const std::wstring& path) {
  if (!IsRegularFile(path)) return false;
  // The tab shows the file's name over an empty plot meanwhile.
  m_fileName = m_fileLabel = path;
  m_fileEndPosition = 0;
  m_live.awaitingLoad = true;
  if (m_host) {
    m_host->StartUpdating();
    m_host->Redraw();
  }
  return true;
}

bool SGTabModel::ApplyUpdateChunk(const UpdateChunk& chunk) {
  // A step drops every calculation step, even when the file did not grow.
  bool changed = false;
  for (size_t i = 0; i < m_steps.size(); ++i) {
    if (m_steps[i].empty()) continue;
    m_steps[i].clear();
    if (i < m_seriesList.size()) m_seriesList[i].texts[eColumnCalculation].clear();
    changed = true;
  }
  const bool hadSteps = changed;
  if (hadSteps) {
    m_displayedSeries = m_rawSeries;
    // No roughness step is left to shade its start-up and run-off sections.
    UpdateRoughnessMarks();
  }
  const size_t previousCount = m_rawSeries.empty() ? 0 : m_rawSeries.front().size();

  // Values only fit the series of the load they were read for.
  const bool fits = chunk.kind == UpdateChunk::Kind::Data && !m_rawSeries.empty() &&
                    m_rawSeries.size() == static_cast<size_t>(m_seriesCountAtLoad) &&
                    chunk.series.size() == m_rawSeries.size() && m_displayedSeries.size() == m_rawSeries.size();
  if (chunk.kind == UpdateChunk::Kind::Data) m_fileEndPosition = chunk.endPosition;
  if (fits) {
    if (m_indexColumn >= 1) {
      const size_t before = m_indexX.size();
      m_indexX.insert(m_indexX.end(), chunk.x.begin(), chunk.x.end());
      // The load's repair goes on with its running offset, so a fall such as midnight gives the
      // same x as loading the file anew.
      const size_t from = before > 0 ? before - 1 : 0;
      const int falls = MakeIndexStrictlyIncreasing(std::span<double>(m_indexX).subspan(from), m_live.indexOffset);
      if (falls != 0 && !m_live.fallWarned) {
        m_live.fallWarned = true;
        core::Log("seriograph:index:nonincreasing", core::LOG_WARNING)
            << ReplacePlaceholder(core::LoadLocalizedString(kStringIndexNotIncreasing), L"%d", std::to_wstring(falls))
            << std::endl;
      }
    }
    // With the steps gone the displayed series are the loaded ones again: one shared buffer each,
    // extended in place where nobody else sees its end (SampleBuffer::Append).
    for (size_t i = 0; i < m_rawSeries.size(); ++i) {
      m_rawSeries[i].Append(chunk.series[i]);
      m_displayedSeries[i] = m_rawSeries[i];
    }
    if (m_indexColumn < 1) {
      // x is the 1-based sample position.
      size_t longest = 0;
      for (const auto& series : m_rawSeries) longest = std::max(longest, series.size());
      for (size_t i = m_indexX.size(); i < longest; ++i) m_indexX.push_back(static_cast<double>(i + 1));
    }
    TruncateToCommonLength();
    for (size_t i = m_indexMap.size(); i < m_indexX.size(); ++i) m_indexMap.Append(m_indexX[i]);
    changed = true;
  }
  if (!changed) return false;

  // The view shows the whole x range again, over which the statistics are extended.
  m_viewYMax = m_fullYMax;
  m_viewYMin = m_fullYMin;
  ExtendStatistics(previousCount);
  UpdateCursor(true, true);
  UpdateAxisLabels();
  if (m_host) m_host->Redraw();
  return true;
}

}  // namespace tab
