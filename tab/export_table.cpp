// The tab's exports: text table, tab copies and MAT file.
#include "tab/export_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <omp.h>

#include "core/atomic_file.h"
#include "core/mat_file.h"
#include "platform/text_codec.h"

namespace tab {

namespace {

// Rows per parallel block: large enough that a thread's start-up is lost in the work, small enough
// that the blocks in flight stay a few megabytes.
constexpr size_t kRowsPerBlock = 16384;

std::span<const double> SamplesOf(const SGTabModel& model, size_t series) {
  return std::span<const double>(model.m_displayedSeries[series]);
}

bool AnyNamed(const SGTabModel& model, const std::vector<size_t>& checked) {
  return std::any_of(checked.begin(), checked.end(), [&](size_t i) { return !model.m_names[i].empty(); });
}

std::string HeaderLine(const SGTabModel& model, const std::vector<size_t>& checked, std::string_view lineEnd) {
  if (!AnyNamed(model, checked)) return std::string();
  std::string line;
  for (size_t k = 0; k < checked.size(); ++k) {
    if (k > 0) line += "\xC2\xA7";  // "§"
    line += platform::EncodeNarrowText(model.m_names[checked[k]]);
  }
  line += lineEnd;
  return line;
}

// Rows [first, last) of the table into out.
void FormatRows(const std::vector<std::span<const double>>& columns, size_t first, size_t last,
                std::string_view lineEnd, std::string& out) {
  for (size_t j = first; j < last; ++j) {
    for (size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) out += '\t';
      AppendExportValue(out, columns[k][j]);
    }
    out += lineEnd;
  }
}

// The whole table, handed to sink block by block in order. Blocks are formatted in parallel, one
// round of as many blocks as there are threads at a time.
template <typename Sink>
void ProduceTable(const SGTabModel& model, std::string_view lineEnd, Sink&& sink) {
  const std::vector<size_t> checked = CheckedSeries(model);
  const ExportRows rows = ExportRowRange(model, checked);
  sink(HeaderLine(model, checked, lineEnd));
  if (rows.empty()) return;
  std::vector<std::span<const double>> columns;
  for (size_t i : checked) columns.push_back(SamplesOf(model, i));
  const size_t first = static_cast<size_t>(rows.first);
  const size_t end = first + rows.count();
  const size_t blockCount = (rows.count() + kRowsPerBlock - 1) / kRowsPerBlock;
  const size_t threads = static_cast<size_t>(std::max(1, omp_get_max_threads()));
  std::vector<std::string> blocks(std::min(blockCount, threads));
  for (size_t round = 0; round < blockCount; round += blocks.size()) {
    const size_t inRound = std::min(blocks.size(), blockCount - round);
#pragma omp parallel for schedule(static, 1) if (inRound > 1)
    for (size_t b = 0; b < inRound; ++b) {
      const size_t from = first + (round + b) * kRowsPerBlock;
      const size_t to = std::min(end, from + kRowsPerBlock);
      blocks[b].clear();
      FormatRows(columns, from, to, lineEnd, blocks[b]);
    }
    for (size_t b = 0; b < inRound; ++b) sink(blocks[b]);
  }
}

}  // namespace

std::vector<size_t> CheckedSeries(const SGTabModel& model) {
  std::vector<size_t> checked;
  for (size_t i = 0; i < model.m_displayedSeries.size(); ++i)
    if (model.IsSeriesChecked(i)) checked.push_back(i);
  return checked;
}

ExportRows ExportRowRange(const SGTabModel& model, const std::vector<size_t>& checked) {
  ExportRows rows{std::max(0, model.m_visibleFirst), model.m_visibleLast};
  for (size_t i : checked) {
    const size_t n = model.m_displayedSeries[i].size();
    if (static_cast<int64_t>(n) - 1 < rows.last) rows.last = static_cast<int>(static_cast<int64_t>(n) - 1);
  }
  return rows;
}

void AppendExportValue(std::string& out, double v) {
  double decades = std::log(v) / std::log(10.0);
  int width = 0;
  if (std::isfinite(decades) && decades >= 0) width = static_cast<int>(decades);
  const int precision = 15 - width;
  char buffer[400];
  int length = 0;
  if (std::isfinite(v)) {
    // to_chars rounds exactly as printf does, and fast; printf takes a negative precision as 6.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                                      precision < 0 ? 6 : precision);
    length = static_cast<int>(result.ptr - buffer);
  } else {
    length = std::snprintf(buffer, sizeof buffer, "%.*f", precision, v);
  }
  if (length < width) out.append(static_cast<size_t>(width - length), ' ');
  out.append(buffer, static_cast<size_t>(length));
}

std::string FormatExportValue(double v) {
  std::string text;
  AppendExportValue(text, v);
  return text;
}

std::string TextTableBytes(const SGTabModel& model, std::string_view lineEnd) {
  std::string text;
  ProduceTable(model, lineEnd, [&](const std::string& block) { text += block; });
  return text;
}

void WriteTextTable(const SGTabModel& model, std::string_view lineEnd, core::AtomicFileWriter& out) {
  ProduceTable(model, lineEnd, [&](const std::string& block) { out.Write(block); });
}

std::wstring VisibleDataText(const SGTabModel& model) {
  return platform::DecodeNarrowText(TextTableBytes(model, "\n"));
}

SeriesCopies CopyCheckedRows(const SGTabModel& model) {
  const std::vector<size_t> checked = CheckedSeries(model);
  const ExportRows rows = ExportRowRange(model, checked);
  SeriesCopies copies;
  for (size_t i : checked) {
    const std::span<const double> samples = SamplesOf(model, i);
    if (rows.empty())
      copies.samples.emplace_back();
    else
      copies.samples.emplace_back(samples.begin() + rows.first, samples.begin() + rows.last + 1);
    copies.names.push_back(model.m_names[i]);
  }
  return copies;
}

core::MatFileData MatExportData(const SGTabModel& model) {
  core::MatFileData data;
  for (size_t i = 0; i < model.m_displayedSeries.size(); ++i) {
    const std::string name = core::MakeValidMatName(platform::EncodeNarrowText(model.m_names[i]));
    data.AddSeries(name, std::string(), std::string(), SamplesOf(model, i));
  }
  return data;
}

bool WriteMatExport(const SGTabModel& model, const std::string& path) {
  return core::WriteMatV4File(path, MatExportData(model));
}

bool WriteTextTableFile(const SGTabModel& model, const std::string& path) {
  core::AtomicFileWriter out(path);
  WriteTextTable(model, "\r\n", out);
  return out.Commit();
}

}  // namespace tab
