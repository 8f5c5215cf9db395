// The tab's exports: text table, tab copies and MAT file.
#include "tab/export_table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/utilities.h"
#include "core/mat_file.h"
#include "platform/text_codec.h"

namespace tab {

namespace {

// Rows per parallel block: large enough that a thread's start-up is lost in the work, small enough
// that the blocks in flight stay a few megabytes.
constexpr size_t kRowsPerBlock = 16384;

// Longest text of one value: 309 integer digits of the largest double, the point, six decimals and
// a sign, or the padding to a width of at most 308.
constexpr size_t kMaxValueLength = 400;

constexpr uint64_t kPowersOfTen[] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL};

// "%.*f" of v for 0 <= precision <= 15 and |v| < 2^53, exactly as printf rounds (the exact binary
// value to the nearest, ties to even), with integer arithmetic: v = m / 2^s, so the integer part is
// m >> s and the decimals are round((m mod 2^s) * 10^precision / 2^s). Returns the length written.
int FixedSmall(char* out, bool negative, uint64_t m, int s, int precision) {
  using u128 = unsigned __int128;
  uint64_t integer = 0;
  u128 fractionBits = m;
  if (s < 64) {
    integer = m >> s;
    fractionBits = m & ((uint64_t{1} << s) - 1);
  }
  const uint64_t scale = kPowersOfTen[precision];
  uint64_t decimals = 0;
  if (s > 0 && s < 128) {
    const u128 scaled = fractionBits * scale;  // < 2^53 * 10^15 < 2^103
    u128 q = scaled >> s;
    const u128 rest = scaled - (q << s);
    const u128 half = u128{1} << (s - 1);
    // A tie goes to the even last printed digit: of the decimals, or of the integer without them.
    const bool lastOdd = precision > 0 ? (q & 1) != 0 : (integer & 1) != 0;
    if (rest > half || (rest == half && lastOdd)) ++q;
    decimals = static_cast<uint64_t>(q);
  }
  // s >= 128: the value is below 2^-75 and its decimals round to zero.
  if (decimals == scale) {
    ++integer;
    decimals = 0;
  }
  char* p = out;
  if (negative) *p++ = '-';
  p = std::to_chars(p, p + 24, integer).ptr;
  if (precision > 0) {
    *p++ = '.';
    char digits[24];
    const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, decimals).ptr - digits);
    for (int i = n; i < precision; ++i) *p++ = '0';
    std::memcpy(p, digits, static_cast<size_t>(n));
    p += n;
  }
  return static_cast<int>(p - out);
}

// One value as the table writes it (see AppendExportValue); returns the end of the text.
char* WriteExportValue(char* out, double v) {
  const double decades = std::log(v) / std::log(10.0);
  int width = 0;
  if (std::isfinite(decades) && decades >= 0) width = static_cast<int>(decades);
  const int precision = 15 - width;
  char buffer[kMaxValueLength];
  int length = 0;
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t m = biased == 0 ? fraction : (fraction | (uint64_t{1} << 52));
  const int e = biased == 0 ? -1074 : biased - 1075;  // v = +-m * 2^e
  if (biased != 0x7FF && e <= 0 && precision >= 0) {
    length = FixedSmall(buffer, (bits >> 63) != 0, m, -e, precision);
  } else if (std::isfinite(v)) {
    // Large values: to_chars rounds exactly as printf does; printf takes a negative precision as 6.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, precision < 0 ? 6 : precision);
    length = static_cast<int>(result.ptr - buffer);
  } else {
    length = std::snprintf(buffer, sizeof buffer, "%.*f", precision, v);
  }
  if (length < width) {
    std::memset(out, ' ', static_cast<size_t>(width - length));
    out += width - length;
  }
  std::memcpy(out, buffer, static_cast<size_t>(length));
  return out + length;
}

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

// A reusable buffer of formatted rows; it keeps its memory from one block to the next, so that a
// large table does not pay for fresh pages block after block.
class TextBlock {
 public:
  void Clear() { used_ = 0; }
  char* Room(size_t n) {
    if (used_ + n > bytes_.size()) bytes_.resize(std::max(bytes_.size() * 2, used_ + n));
    return bytes_.data() + used_;
  }
  void Advance(char* end) { used_ = static_cast<size_t>(end - bytes_.data()); }
  std::string_view View() const { return std::string_view(bytes_.data(), used_); }

 private:
  std::vector<char> bytes_;
  size_t used_ = 0;
};

// Rows [first, last) of the table into out.
void FormatRows(const std::vector<std::span<const double>>& columns, size_t first, size_t last,
                std::string_view lineEnd, TextBlock& out) {
  const size_t rowRoom = columns.size() * (kMaxValueLength + 1) + lineEnd.size();
  for (size_t j = first; j < last; ++j) {
    char* p = out.Room(rowRoom);
    for (size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) *p++ = '\t';
      p = WriteExportValue(p, columns[k][j]);
    }
    std::memcpy(p, lineEnd.data(), lineEnd.size());
    out.Advance(p + lineEnd.size());
  }
}

// The whole table, handed to sink block by block in order. Blocks are formatted on worker threads
// while the caller hands earlier ones on: at most one block per thread is in flight, each in a
// buffer of its own that the next block but `window` reuses.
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
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  const size_t window = std::min(blockCount, threads);
  std::vector<TextBlock> blocks(window);
  std::vector<std::future<void>> pending(window);
  auto launch = [&](size_t b) {
    TextBlock& block = blocks[b % window];
    const size_t from = first + b * kRowsPerBlock;
    const size_t to = std::min(end, from + kRowsPerBlock);
    const auto format = [&columns, &block, from, to, lineEnd] {
      block.Clear();
      FormatRows(columns, from, to, lineEnd, block);
    };
    // A single block needs no thread.
    pending[b % window] = std::async(blockCount == 1 ? std::launch::deferred : std::launch::async, format);
  };
  for (size_t b = 0; b < window; ++b) launch(b);
  for (size_t b = 0; b < blockCount; ++b) {
    pending[b % window].get();
    sink(blocks[b % window].View());
    if (b + window < blockCount) launch(b + window);
  }
}

}  // namespace

void AppendExportValue(std::string& out, double v) {
  char buffer[kMaxValueLength];
  out.append(buffer, static_cast<size_t>(WriteExportValue(buffer, v) - buffer));
}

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

std::string FormatExportValue(double v) {
  std::string text;
  AppendExportValue(text, v);
  return text;
}

std::string TextTableBytes(const SGTabModel& model, std::string_view lineEnd) {
  std::string text;
  ProduceTable(model, lineEnd, [&](std::string_view block) { text += block; });
  return text;
}

void WriteTextTable(const SGTabModel& model, std::string_view lineEnd, core::AtomicFileWriter& out) {
  ProduceTable(model, lineEnd, [&](std::string_view block) { out.Write(block); });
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
  std::vector<std::string> labels;
  for (size_t i = 0; i < model.m_displayedSeries.size(); ++i)
    labels.push_back(platform::EncodeNarrowText(model.m_names[i]));
  // The naming batch mode uses too: repaired, never empty, never twice the same.
  const std::vector<std::string> names = core::MakeMatNamesForWriting(labels);
  core::MatFileData data;
  for (size_t i = 0; i < model.m_displayedSeries.size(); ++i)
    data.AddSeries(names[i], std::string(), std::string(), SamplesOf(model, i));
  return data;
}

bool WriteMatExport(const SGTabModel& model, const std::string& path, int* error) {
  return core::WriteMatV4File(path, MatExportData(model), error);
}

bool WriteTextTableFile(const SGTabModel& model, const std::string& path, int* error) {
  core::AtomicFileWriter out(path);
  WriteTextTable(model, "\r\n", out);
  if (out.Commit()) return true;
  if (error) *error = out.error();
  core::Log("export:text:write:failed", core::LOG_NORMAL)
      << "Cannot write the text file \"" << path << "\": " << core::ErrorText(out.error()) << std::endl;
  return false;
}

}  // namespace tab
