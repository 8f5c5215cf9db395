// The tab-state record: capture and restore over the tab model, record bytes both ways.
#include "tab/tab_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/data_file_memory.h"
#include "core/localized_string.h"
#include "core/operation_id_mapping.h"
#include "platform/text_codec.h"
#include "tab/tab_model.h"
#include "tab/tab_strings.h"

namespace tab {

namespace {

// Series this long take the importer's huge-page hint when a record is read.
constexpr size_t kLargeSeriesSamples = size_t{1} << 18;

bool SameSamples(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) return false;
  if (a.data() == b.data() || a.empty()) return true;
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool SameStep(const TabStateStep& a, const TabStateStep& b) {
  return a.operationId == b.operationId && a.parameters == b.parameters && a.output == b.output;
}

bool SameSeries(const TabStateSeries& a, const TabStateSeries& b) {
  return a.name == b.name && a.checked == b.checked && SameSamples(a.loaded, b.loaded) &&
         SameSamples(a.displayed, b.displayed) &&
         std::equal(a.steps.begin(), a.steps.end(), b.steps.begin(), b.steps.end(), SameStep);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::wstring Decode(const std::string& bytes) { return platform::DecodeNarrowText(bytes); }
std::string Encode(const std::wstring& text) { return platform::EncodeNarrowText(text); }

// A series that can serve as index: finite and strictly increasing.
bool CanBeIndex(const TabStateSeries& entry) {
  if (!entry.steps.empty() || !SameSamples(entry.loaded, entry.displayed)) return false;
  const std::span<const double> x = entry.loaded;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i])) return false;
    if (i > 0 && !(x[i] > x[i - 1])) return false;
  }
  return true;
}

uint64_t TextSize(const std::string& text) { return 4 + text.size(); }

// The roughness marks of a restored tab, before the statistics pass.
void UpdateRoughnessMarksAfterRestore(SGTabModel& model) { model.UpdateRoughnessMarks(); }

// Samples are read in pieces of this many through a small buffer that stays in the cache: fresh
// memory is then written once (a read straight into a cleared vector would write it twice), and a
// displayed series is compared with its loaded one piece by piece.
constexpr size_t kReadPieceSamples = size_t{1} << 16;

// Reads n samples onto the end of samples (which has room for them) through piece.
bool ReadInto(core::FrameReader& reader, size_t n, std::vector<double>& piece, std::vector<double>& samples) {
  for (size_t left = n; left > 0;) {
    const size_t count = std::min(left, piece.size());
    if (!reader.Read(piece.data(), count * sizeof(double))) return false;
    samples.insert(samples.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
    left -= count;
  }
  return true;
}

// Room for n samples; a long series gets memory that is mapped ahead on several threads.
std::vector<double> FreshSamples(size_t n) {
  std::vector<double> samples;
  if (n >= kLargeSeriesSamples)
    core::data_file_detail::PopulateLargeColumn(samples, n);
  else
    samples.reserve(n);
  return samples;
}

bool ReadSamples(core::FrameReader& reader, size_t n, std::vector<double>& piece, core::SampleBuffer& out) {
  std::vector<double> samples = FreshSamples(n);
  if (!ReadInto(reader, n, piece, samples)) return false;
  out = core::SampleBuffer(std::move(samples));
  return true;
}

// Reads the displayed samples of an entry whose loaded ones are read. As long as they equal the
// loaded samples (a series without steps) they are only compared and the entry shares the loaded
// buffer, so such a series never needs its memory twice, not even while it is read.
bool ReadDisplayedSamples(core::FrameReader& reader, const core::SampleBuffer& loaded, size_t n,
                          std::vector<double>& piece, core::SampleBuffer& out) {
  for (size_t done = 0; done < n;) {
    const size_t count = std::min(piece.size(), n - done);
    if (!reader.Read(piece.data(), count * sizeof(double))) return false;
    if (!SameSamples(std::span<const double>(piece.data(), count), loaded.span().subspan(done, count))) {
      std::vector<double> samples = FreshSamples(n);
      samples.assign(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(done));
      samples.insert(samples.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
      if (!ReadInto(reader, n - done - count, piece, samples)) return false;
      out = core::SampleBuffer(std::move(samples));
      return true;
    }
    done += count;
  }
  out = loaded;
  return true;
}

}  // namespace

bool SameTabState(const TabState& a, const TabState& b) {
  if (a.xAxisLabel != b.xAxisLabel || a.yAxisLabel != b.yAxisLabel || a.title != b.title ||
      a.fileName != b.fileName || a.hasView != b.hasView || a.sampleCount != b.sampleCount ||
      a.selectedSeries != b.selectedSeries || a.indexColumn != b.indexColumn)
    return false;
  if (a.hasView && !(SameBits(a.viewXMin, b.viewXMin) && SameBits(a.viewXMax, b.viewXMax) &&
                     SameBits(a.viewYMax, b.viewYMax) && SameBits(a.viewYMin, b.viewYMin)))
    return false;
  return std::equal(a.series.begin(), a.series.end(), b.series.begin(), b.series.end(), SameSeries);
}

// --- sharing -------------------------------------------------------------------------------

void SampleBufferPool::Add(const core::SampleBuffer& buffer) {
  if (!buffer.empty()) buffers_.push_back(buffer);
}

void SampleBufferPool::AddState(const TabState& state) {
  for (const TabStateSeries& entry : state.series) {
    Add(entry.loaded);
    if (!entry.displayed.SharesStorageWith(entry.loaded)) Add(entry.displayed);
  }
}

const core::SampleBuffer* SampleBufferPool::Find(std::span<const double> samples) const {
  // The same memory first: then no sample needs to be compared.
  for (const core::SampleBuffer& buffer : buffers_)
    if (buffer.data() == samples.data() && buffer.size() == samples.size()) return &buffer;
  for (const core::SampleBuffer& buffer : buffers_)
    if (SameSamples(buffer, samples)) return &buffer;
  return nullptr;
}

core::SampleBuffer SampleBufferPool::Share(const core::SampleBuffer& samples) const {
  const core::SampleBuffer* found = Find(samples);
  return found ? *found : samples;
}

core::SampleBuffer SampleBufferPool::ShareOrCopy(std::span<const double> samples) const {
  const core::SampleBuffer* found = Find(samples);
  return found ? *found : core::SampleBuffer::Copy(samples);
}

// --- capture and restore ---------------------------------------------------------------------

TabState SerializeState(const SGTabModel& model, const SampleBufferPool& pool) {
  TabState state;
  state.xAxisLabel = Encode(model.m_xAxisLabel);
  state.yAxisLabel = Encode(model.m_yAxisLabel);
  state.title = Encode(model.m_title);
  state.fileName = platform::EncodePath(model.m_fileName);  // a file name keeps its bytes
  state.hasView = true;
  state.viewXMin = model.m_viewXMin;
  state.viewXMax = model.m_viewXMax;
  state.viewYMax = model.m_viewYMax;
  state.viewYMin = model.m_viewYMin;
  state.sampleCount = model.m_sampleCount;

  const size_t count = model.m_rawSeries.size();
  state.series.reserve(count + 1);
  for (size_t i = 0; i < count; ++i) {
    TabStateSeries entry;
    entry.name = i < model.m_names.size() ? Encode(model.m_names[i]) : std::string();
    entry.checked = model.IsSeriesChecked(i);
    // The tab's buffers are immutable: the state holds them as they are, or an equal one of an
    // earlier state, so that equal arrays are kept once.
    entry.loaded = pool.Share(model.m_rawSeries[i]);
    const core::SampleBuffer displayed = i < model.m_displayedSeries.size() ? model.m_displayedSeries[i] : core::SampleBuffer();
    entry.displayed = SameSamples(entry.loaded, displayed) ? entry.loaded : pool.Share(displayed);
    if (i < model.m_steps.size()) {
      for (const core::CalcStep& step : model.m_steps[i])
        entry.steps.push_back({core::OperationIdFromIndex(step.operation), Encode(step.parameters), Encode(step.output)});
    }
    state.series.push_back(std::move(entry));
  }
  state.selectedSeries = model.m_selectedSeries;

  // A file column taken as index goes back to its file position, so that an older reader still
  // finds every column.
  if (model.m_indexColumn >= 1) {
    const size_t at = std::min(static_cast<size_t>(model.m_indexColumn - 1), count);
    TabStateSeries index;
    index.name = Encode(model.m_indexName);
    index.checked = true;
    index.loaded = pool.ShareOrCopy(model.m_indexX);
    index.displayed = index.loaded;
    state.series.insert(state.series.begin() + static_cast<std::ptrdiff_t>(at), std::move(index));
    state.indexColumn = static_cast<int32_t>(at + 1);
    if (state.selectedSeries >= 0 && static_cast<size_t>(state.selectedSeries) >= at) ++state.selectedSeries;
  }
  return state;
}

void RestoreState(SGTabModel& model, const TabState& state) {
  model.m_xAxisLabel = Decode(state.xAxisLabel);
  model.m_yAxisLabel = Decode(state.yAxisLabel);
  model.m_title = Decode(state.title);
  model.m_fileName = model.m_fileLabel = platform::DecodePath(state.fileName);
  if (!model.HasFile()) model.m_fileLabel = core::LoadLocalizedString(kStringNoFileOpened);

  // A record of N = 0 has no samples to show: the tab stays without series. A record without
  // series is the empty tab a new tab is, whatever its N says: nothing in the record backs an
  // index of N samples.
  const bool withSeries = state.sampleCount > 0 && !state.series.empty();
  const auto n = static_cast<size_t>(withSeries ? state.sampleCount : 0);
  const int c = state.indexColumn;
  long indexAt = -1;
  if (withSeries && c >= 1 && static_cast<size_t>(c) <= state.series.size() &&
      CanBeIndex(state.series[static_cast<size_t>(c - 1)]))
    indexAt = c - 1;

  model.m_rawSeries.clear();
  model.m_displayedSeries.clear();
  model.m_names.clear();
  model.m_steps.clear();
  model.m_seriesList.clear();
  model.m_columnKinds.clear();
  for (size_t i = 0; withSeries && i < state.series.size(); ++i) {
    const TabStateSeries& entry = state.series[i];
    if (static_cast<long>(i) == indexAt || entry.loaded.size() != n || entry.displayed.size() != n) continue;
    model.m_rawSeries.push_back(entry.loaded);
    model.m_displayedSeries.push_back(entry.displayed);
    model.m_names.push_back(Decode(entry.name));
    std::vector<core::CalcStep> steps;
    for (const TabStateStep& stored : entry.steps) {
      const int operation = core::OperationIndexFromId(stored.operationId);
      if (operation >= 0) steps.push_back({operation, Decode(stored.parameters), Decode(stored.output)});
    }
    SeriesListRow row;
    row.checked = entry.checked;
    row.texts[eColumnNumber] = std::to_wstring(model.m_rawSeries.size());
    row.texts[eColumnName] = model.m_names.back();
    if (!steps.empty()) row.texts[eColumnCalculation] = L"*";
    model.m_seriesList.push_back(std::move(row));
    model.m_steps.push_back(std::move(steps));
  }
  model.m_sampleCount = withSeries ? state.sampleCount : kDefaultSampleCount;
  model.m_seriesCountAtLoad = 0;
  const auto& rows = model.m_seriesList;
  if (std::all_of(rows.begin(), rows.end(), [](const SeriesListRow& r) { return r.checked; })) model.m_headerAllChecked = true;
  if (std::none_of(rows.begin(), rows.end(), [](const SeriesListRow& r) { return r.checked; })) model.m_headerAllChecked = false;

  if (indexAt >= 0) {
    const TabStateSeries& index = state.series[static_cast<size_t>(indexAt)];
    model.m_indexColumn = c;
    model.m_indexName = model.m_indexLabel = Decode(index.name);
    model.m_indexX.assign(index.loaded.begin(), index.loaded.end());
    model.m_indexMap.Assign(model.m_indexX);
  } else {
    model.m_indexColumn = 0;
    model.m_indexName.clear();
    model.m_indexLabel = kDefaultIndexLabel;
    model.SetDefaultIndex(model.m_sampleCount);
  }

  int selected = state.selectedSeries;
  if (indexAt >= 0 && selected >= 0) {
    if (selected == indexAt)
      selected = -1;
    else if (selected > indexAt)
      --selected;
  }
  model.m_selectedSeries = selected >= 0 && static_cast<size_t>(selected) < model.m_rawSeries.size() ? selected : -1;

  // The restored samples stand for the options as they are now: a Reset that changes nothing
  // must not reload the tab and drop its steps.
  model.RememberIndexOptions();
  UpdateRoughnessMarksAfterRestore(model);
  // The full ranges are measured over the visible samples: the view covers every sample first,
  // or the fresh tab's 0..100 would decide which samples build the full y range.
  if (!model.m_indexX.empty()) {
    model.m_viewXMin = model.m_indexX.front();
    model.m_viewXMax = model.m_indexX.back();
  }
  model.UpdateStatistics(true);
  if (model.m_rawSeries.empty()) {
    // A tab without series has the ranges of an empty tab, whatever its index.
    model.m_fullXMin = model.m_fullYMin = 0.0;
    model.m_fullXMax = model.m_fullYMax = 100.0;
  }
  model.m_viewXMin = model.m_fullXMin;
  model.m_viewXMax = model.m_fullXMax;
  model.m_viewYMax = model.m_fullYMax;
  model.m_viewYMin = model.m_fullYMin;
  if (state.hasView) {
    model.m_viewXMin = state.viewXMin;
    model.m_viewXMax = state.viewXMax;
    model.m_viewYMax = state.viewYMax;
    model.m_viewYMin = state.viewYMin;
    // Any view a user can set comes back; bounds no user could set are repaired.
    model.ClampView(true);
    model.UpdateCursor(false, true);
    model.UpdateStatistics(false);
  } else {
    model.UpdateCursor(false, true);
  }
  model.UpdateAxisLabels();
}

// --- bytes ---------------------------------------------------------------------------------

uint64_t TabStateRecordSize(const TabState& state) {
  uint64_t size = TextSize(state.xAxisLabel) + TextSize(state.yAxisLabel) + TextSize(state.title) +
                  TextSize(state.fileName) + (state.hasView ? 4 + 32 : 0) + 4 + 4 + 4;
  for (const TabStateSeries& entry : state.series) {
    size += TextSize(entry.name) + 4 + 2 * sizeof(double) * static_cast<uint64_t>(state.sampleCount) + 4;
    for (const TabStateStep& step : entry.steps) size += 4 + TextSize(step.parameters) + TextSize(step.output);
  }
  if (state.indexColumn >= 1) size += 4;
  return size;
}

void WriteTabStateRecord(const TabState& state, core::ByteSink& sink) {
  sink.WriteText(state.xAxisLabel);
  sink.WriteText(state.yAxisLabel);
  sink.WriteText(state.title);
  sink.WriteText(state.fileName);
  if (state.hasView) {
    sink.WriteInt32(-1);
    sink.WriteDouble(state.viewXMin);
    sink.WriteDouble(state.viewXMax);
    sink.WriteDouble(state.viewYMax);
    sink.WriteDouble(state.viewYMin);
  }
  sink.WriteInt32(static_cast<int32_t>(state.series.size()));
  sink.WriteInt32(state.sampleCount);
  const auto n = static_cast<size_t>(std::max(state.sampleCount, 0));
  for (const TabStateSeries& entry : state.series) {
    sink.WriteText(entry.name);
    sink.WriteInt32(entry.checked ? 1 : 0);
    // Every entry holds N samples; a shorter buffer cannot occur in a captured state.
    sink.Write(entry.loaded.data(), std::min(n, entry.loaded.size()) * sizeof(double));
    sink.Write(entry.displayed.data(), std::min(n, entry.displayed.size()) * sizeof(double));
    sink.WriteInt32(static_cast<int32_t>(entry.steps.size()));
    for (const TabStateStep& step : entry.steps) {
      sink.WriteInt32(step.operationId);
      sink.WriteText(step.parameters);
      sink.WriteText(step.output);
    }
  }
  sink.WriteInt32(state.selectedSeries);
  if (state.indexColumn >= 1) sink.WriteInt32(state.indexColumn);
}

std::optional<TabState> ReadTabStateRecord(core::FrameReader& reader) {
  TabState state;
  if (!reader.ReadText(state.xAxisLabel) || !reader.ReadText(state.yAxisLabel) || !reader.ReadText(state.title) ||
      !reader.ReadText(state.fileName))
    return std::nullopt;
  int32_t marker = 0;
  if (!reader.ReadInt32(marker)) return std::nullopt;
  int32_t s = marker;
  state.hasView = marker == -1;
  if (state.hasView) {
    if (!reader.ReadDouble(state.viewXMin) || !reader.ReadDouble(state.viewXMax) ||
        !reader.ReadDouble(state.viewYMax) || !reader.ReadDouble(state.viewYMin) || !reader.ReadInt32(s))
      return std::nullopt;
  }
  int32_t n = 0;
  if (!reader.ReadInt32(n) || s < 0 || n < 0) return std::nullopt;
  state.sampleCount = n;
  // Each entry needs its name count, checked value, samples and step count: the frame must hold
  // all of them before any entry is made.
  const uint64_t entryBytes = 12 + 16 * static_cast<uint64_t>(n);
  if (static_cast<uint64_t>(s) > reader.Left() / entryBytes) return std::nullopt;
  state.series.resize(static_cast<size_t>(s));
  // The read piece exists only when samples follow, so a record without series costs nothing for n.
  std::vector<double> piece(s > 0 ? std::min(static_cast<size_t>(n), kReadPieceSamples) : 0);
  for (TabStateSeries& entry : state.series) {
    int32_t checked = 0;
    if (!reader.ReadText(entry.name) || !reader.ReadInt32(checked)) return std::nullopt;
    entry.checked = checked != 0;
    // Equal arrays share one buffer, as they do in a capture.
    if (!ReadSamples(reader, static_cast<size_t>(n), piece, entry.loaded) ||
        !ReadDisplayedSamples(reader, entry.loaded, static_cast<size_t>(n), piece, entry.displayed))
      return std::nullopt;
    int32_t k = 0;
    if (!reader.ReadInt32(k) || k < 0 || static_cast<uint64_t>(k) > reader.Left() / 12) return std::nullopt;
    entry.steps.resize(static_cast<size_t>(k));
    for (TabStateStep& step : entry.steps) {
      if (!reader.ReadInt32(step.operationId) || !reader.ReadText(step.parameters) || !reader.ReadText(step.output))
        return std::nullopt;
    }
  }
  if (!reader.ReadInt32(state.selectedSeries)) return std::nullopt;
  int32_t indexColumn = 0;
  if (reader.Left() >= 4 && reader.ReadInt32(indexColumn) && indexColumn >= 1) state.indexColumn = indexColumn;
  if (!reader.SkipRest()) return std::nullopt;
  return state;
}

}  // namespace tab
