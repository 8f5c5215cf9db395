// The plot of a tab drawn with a QPainter: see plot_renderer.h.
#include "tab/widgets/plot_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <omp.h>

#include "calc/calc_step_fractions.h"
#include "calc/double_to_int.h"
#include "calc/parameter_string.h"
#include "calc/roughness_marks.h"
#include "calc/roughness_output_text.h"
#include "core/data_file_memory.h"
#include "core/display_dataset.h"
#include "core/option_table.h"
#include "core/sample_buffer.h"
#include "core/utilities.h"

namespace {

// Catalogue indices of the roughness steps whose sections the plot marks.
constexpr int kLambdaSFilterIndex = 46;
constexpr int kWavinessProfileIndex = 47;
constexpr int kRoughnessProfileIndex = 48;
constexpr int kAbbottCurveIndex = 49;

const QColor kOutlineGrey(145, 145, 145);
const QColor kMinorGridGrey(216, 216, 216);
const QColor kShadeColour(233, 233, 244);
const QColor kTextColour(50, 50, 89);

// Pixel coordinates far outside any plot are cut here, so that a value of 1e300 never overflows an
// integer; such a coordinate only ever lies outside the visible rectangle.
constexpr double kPixelBound = 1e12;

int64_t TruncPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kPixelBound, kPixelBound));
}

// An int pixel for the painter; lines reaching further are clipped first (ClipToBox).
int ToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); }

int TruncInt(double v) { return ToInt(TruncPixel(v)); }

// Liang-Barsky clipping of a segment to a box; false when nothing of it lies inside.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double left, double top, double right, double bottom) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

// Collects the lines of one series and draws them in batches.
class LineBatch {
 public:
  LineBatch(QPainter& painter, const QRect& rect) : painter_(painter) {
    // Lines that reach far beyond the plot are cut to a box around it first.
    const double margin = 64.0 + rect.width() + rect.height();
    left_ = rect.left() - margin;
    top_ = rect.top() - margin;
    right_ = rect.left() + rect.width() + margin;
    bottom_ = rect.top() + rect.height() + margin;
  }
  ~LineBatch() { Flush(); }
  void Add(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (Inside(x0, y0) && Inside(x1, y1)) {
      lines_.emplace_back(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
    } else {
      double fx0 = static_cast<double>(x0), fy0 = static_cast<double>(y0);
      double fx1 = static_cast<double>(x1), fy1 = static_cast<double>(y1);
      if (!ClipToBox(fx0, fy0, fx1, fy1, left_, top_, right_, bottom_)) return;
      lines_.emplace_back(static_cast<int>(std::lround(fx0)), static_cast<int>(std::lround(fy0)),
                          static_cast<int>(std::lround(fx1)), static_cast<int>(std::lround(fy1)));
    }
    if (lines_.size() >= 4096) Flush();
  }
  void Flush() {
    if (!lines_.empty()) painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    lines_.clear();
  }

 private:
  bool Inside(int64_t x, int64_t y) const {
    return static_cast<double>(x) >= left_ && static_cast<double>(x) <= right_ && static_cast<double>(y) >= top_ &&
           static_cast<double>(y) <= bottom_;
  }
  QPainter& painter_;
  std::vector<QLine> lines_;
  double left_, top_, right_, bottom_;
};

// A double is valid when finite, not +-DBL_MAX, and zero or larger in magnitude than DBL_MIN.
inline bool IsValidSample(double y) {
  const double a = std::fabs(y);
  return a < DBL_MAX && (a > DBL_MIN || a == 0.0);
}

// The x value of sample position k through the index series; positions outside it take the
// nearest end. An empty index counts samples from 1.
double XOfSample(std::span<const double> x, double k) {
  if (x.empty()) return k + 1.0;
  if (!(k > 0.0)) return x.front();
  const double last = static_cast<double>(x.size() - 1);
  if (k >= last) return x.back();
  return x[static_cast<size_t>(k)];
}

// Extremes of y[first..last] and whether every sample is valid. This is the one loop that visits
// every visible sample, so it runs two doubles per instruction where SSE2 is there. The extremes
// only count when every sample is valid, so how min and max treat NaN does not matter.
struct Extent {
  double lowest = 0.0, highest = 0.0;
  bool allValid = false;
};
Extent ColumnExtent(const double* y, int64_t first, int64_t last) {
  double lowest = y[first], highest = y[first];
  bool allValid = true;
  int64_t j = first;
#if defined(__SSE2__)
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
  const __m128d maxMagnitude = _mm_set1_pd(DBL_MAX);
  const __m128d minMagnitude = _mm_set1_pd(DBL_MIN);
  const __m128d zero = _mm_setzero_pd();
  __m128d lo0 = _mm_set1_pd(lowest), lo1 = lo0, hi0 = lo0, hi1 = lo0;
  __m128d ok0 = _mm_castsi128_pd(_mm_set1_epi64x(-1)), ok1 = ok0;
  auto valid = [&](__m128d v) {
    const __m128d a = _mm_and_pd(v, absMask);
    return _mm_and_pd(_mm_cmplt_pd(a, maxMagnitude), _mm_or_pd(_mm_cmpgt_pd(a, minMagnitude), _mm_cmpeq_pd(a, zero)));
  };
  for (; j + 3 <= last; j += 4) {
    const __m128d v0 = _mm_loadu_pd(y + j);
    const __m128d v1 = _mm_loadu_pd(y + j + 2);
    ok0 = _mm_and_pd(ok0, valid(v0));
    ok1 = _mm_and_pd(ok1, valid(v1));
    lo0 = _mm_min_pd(lo0, v0);
    lo1 = _mm_min_pd(lo1, v1);
    hi0 = _mm_max_pd(hi0, v0);
    hi1 = _mm_max_pd(hi1, v1);
  }
  const __m128d lo = _mm_min_pd(lo0, lo1), hi = _mm_max_pd(hi0, hi1);
  allValid = _mm_movemask_pd(_mm_and_pd(ok0, ok1)) == 3;
  lowest = std::min(_mm_cvtsd_f64(lo), _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
  highest = std::max(_mm_cvtsd_f64(hi), _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
#endif
  for (; j <= last; ++j) {
    const double v = y[j];
    allValid = allValid && IsValidSample(v);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  return {lowest, highest, allValid};
}

// Extents of a series' samples in blocks of kBlock, kept from repaint to repaint: a column's
// extent is then that of its whole blocks and of the few samples at either end, so a repaint
// reads a small part of a long series instead of every sample, and a series that grew only
// needs its new blocks. A sample never changes while its storage lives, so the blocks stay true
// as long as it does.
constexpr int64_t kBlock = 64;

void Widen(Extent& e, const Extent& part) {
  e.lowest = std::min(e.lowest, part.lowest);
  e.highest = std::max(e.highest, part.highest);
  e.allValid = e.allValid && part.allValid;
}

// Extent of y[first..last] from blocks (those of the samples from 0 on) and the samples outside
// whole blocks. Where any sample is invalid only allValid counts, as with ColumnExtent.
Extent ExtentFromBlocks(const double* y, const std::vector<Extent>& blocks, int64_t first, int64_t last) {
  const int64_t firstBlock = (first + kBlock - 1) / kBlock;
  const int64_t endBlock = std::min((last + 1) / kBlock, static_cast<int64_t>(blocks.size()));
  if (firstBlock >= endBlock) return ColumnExtent(y, first, last);
  Extent e = blocks[static_cast<size_t>(firstBlock)];
  for (int64_t b = firstBlock + 1; b < endBlock; ++b) Widen(e, blocks[static_cast<size_t>(b)]);
  if (first < firstBlock * kBlock) Widen(e, ColumnExtent(y, first, firstBlock * kBlock - 1));
  if (endBlock * kBlock <= last) Widen(e, ColumnExtent(y, endBlock * kBlock, last));
  return e;
}

struct SeriesBlocks {
  std::weak_ptr<const std::vector<double>> storage;
  const double* data = nullptr;
  // Shared with a repaint that still uses them when the entry leaves the cache.
  std::shared_ptr<std::vector<Extent>> blocks;
  uint64_t lastUse = 0;
};

// The blocks of the series drawn lately; a few dozen at most, the longest unused going first.
// Plots may be drawn on more than one thread (printing), so the cache is locked while in use.
class BlockCache {
 public:
  std::mutex mutex;

  // The blocks of series, extended over its samples; nullptr for a series without storage.
  // The caller holds the mutex while it uses them (a later call may extend them).
  std::shared_ptr<const std::vector<Extent>> BlocksOf(const core::SampleBuffer& series) {
    const std::weak_ptr<const std::vector<double>> storage = series.Storage();
    if (storage.expired()) return nullptr;
    std::erase_if(entries_, [](const SeriesBlocks& e) { return e.storage.expired(); });
    auto same = [&](const SeriesBlocks& e) {
      return !e.storage.owner_before(storage) && !storage.owner_before(e.storage) && e.data == series.data();
    };
    auto it = std::find_if(entries_.begin(), entries_.end(), same);
    if (it == entries_.end()) {
      if (entries_.size() >= kEntries) {
        entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const SeriesBlocks& a, const SeriesBlocks& b) {
          return a.lastUse < b.lastUse;
        }));
      }
      entries_.push_back({storage, series.data(), std::make_shared<std::vector<Extent>>(), 0});
      it = entries_.end() - 1;
    }
    it->lastUse = ++clock_;
    std::vector<Extent>& blocks = *it->blocks;
    const int64_t have = static_cast<int64_t>(blocks.size());
    const int64_t want = static_cast<int64_t>(series.size()) / kBlock;
    if (want > have) {
      blocks.reserve(static_cast<size_t>(want));
      core::PrepareLargeRoom(blocks.data() + have, static_cast<size_t>(want - have) * sizeof(Extent));
      blocks.resize(static_cast<size_t>(want));
      const double* y = series.data();
#pragma omp parallel for schedule(static) if (want - have > 4096)
      for (int64_t b = have; b < want; ++b) blocks[static_cast<size_t>(b)] = ColumnExtent(y, b * kBlock, b * kBlock + kBlock - 1);
    }
    return it->blocks;
  }

 private:
  static constexpr size_t kEntries = 48;
  std::vector<SeriesBlocks> entries_;
  uint64_t clock_ = 0;
};

BlockCache& Blocks() {
  static BlockCache cache;
  return cache;
}

QColor Lightened(QColor c, int divisor) {
  return QColor(255 - (255 - c.red()) / divisor, 255 - (255 - c.green()) / divisor, 255 - (255 - c.blue()) / divisor);
}

QPen CosmeticPen(QColor c, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(c, 0, style);
  pen.setCosmetic(true);
  return pen;
}

}  // namespace

PlotOptions PlotOptions::FromSettings() {
  auto& settings = core::GetDisplayDataset();
  PlotOptions o;
  o.displayGrid = settings.GetOption(core::SGOptions::eDisplayGrid);
  o.gridSectionsX = settings.GetOption(core::SGOptions::eGridSectionsX);
  o.gridSectionsY = settings.GetOption(core::SGOptions::eGridSectionsY);
  o.lineWidth = settings.GetOption(core::SGOptions::eLineWidth);
  o.hideCurrentLine = settings.GetOption(core::SGOptions::eHideCurrentLine) != 0;
  o.pointWeight = settings.GetOption(core::SGOptions::ePointWeight);
  return o;
}

int LimitedGridSections(int sections, int pixels) {
  if (sections < 1 || pixels < 5) return 0;
  return std::min(sections, pixels / 5);
}

int ScreenLineWidth(int option) { return std::clamp(option, 0, kMaxLineWidthPx); }

QColor ToQColor(tab::RgbColor c) { return QColor(c.red, c.green, c.blue); }

std::vector<size_t> DrawingOrder(size_t seriesCount, int selectedSeries) {
  std::vector<size_t> order;
  order.reserve(seriesCount);
  const bool selected = selectedSeries >= 0 && static_cast<size_t>(selectedSeries) < seriesCount;
  for (size_t i = 0; i < seriesCount; ++i) {
    if (!selected || i != static_cast<size_t>(selectedSeries)) order.push_back(i);
  }
  if (selected) order.push_back(static_cast<size_t>(selectedSeries));
  return order;
}

namespace {

// Where a series lands on the plot: its scale and its visible samples.
struct SeriesFrame {
  const double* Y = nullptr;
  const double* X = nullptr;
  int64_t l = 0, t = 0, r = 0, hb = 0;
  double xMin = 0.0, yMin = 0.0, kx = 0.0, ky = 0.0;
  int64_t n = 0, first = 0, end = -1;  // the visible samples first..end
  bool drawable = false;               // a view with pixels and at least one visible sample

  int64_t Col(int64_t j) const { return TruncPixel((X[j] - xMin) * kx); }
  int64_t Row(double y) const { return hb - TruncPixel((y - yMin) * ky); }
};

SeriesFrame FrameOf(std::span<const double> samples, std::span<const double> x, double xMin, double xMax, int first,
                    int last, double yMax, double yMin, QRect rect) {
  SeriesFrame f;
  f.Y = samples.data();
  f.X = x.data();
  f.l = rect.left();
  f.t = rect.top();
  f.r = rect.left() + rect.width();
  f.hb = rect.top() + rect.height() - 2;
  f.xMin = xMin;
  f.yMin = yMin;
  f.kx = static_cast<double>(f.r - f.l) / (xMax - xMin);
  f.ky = static_cast<double>(f.hb - f.t) / (yMax - yMin);
  f.n = static_cast<int64_t>(std::min(samples.size(), x.size()));
  f.end = std::min<int64_t>(last, f.n - 1);
  f.first = std::max(first, 0);
  // A view without extent (or an invalid one) has no pixels to draw into.
  f.drawable = std::isfinite(f.kx) && f.kx > 0.0 && std::isfinite(f.ky) && f.ky > 0.0 && f.first <= f.end;
  return f;
}

bool DrawsMarks(int weight, bool connect) {
  weight = std::min(weight, kMaxPointWeightPx);
  return (weight == 1 && !connect) || weight > 1;
}

// The samples of one pixel column: the index rises, so they are one run.
struct Column {
  int64_t col, first, last;
};

// The pixel columns of the samples from..to. A run usually ends about as far from its start as
// the previous one did, so the search for its end starts there and gallops outwards (forwards or
// back) before it bisects: a few reads near one place per column. Reads spread over the whole run
// would each miss the cache, and a long series has too many columns for that.
void FindColumns(const SeriesFrame& f, int64_t from, int64_t to, std::vector<Column>& found) {
  int64_t runGuess = 1;
  int64_t j = from;
  while (j <= to) {
    const int64_t col = f.Col(j);
    // Col(lo) == col and hi is beyond the run (hi == to + 1 or Col(hi) != col).
    int64_t lo = j, hi = to + 1;
    const int64_t probe = std::min(j + runGuess - 1, to);
    if (probe > j && f.Col(probe) != col) {
      hi = probe;
      for (int64_t step = 1; hi - step > j; step *= 2) {
        const int64_t q = hi - step;
        if (f.Col(q) == col) {
          lo = q;
          break;
        }
        hi = q;
      }
    } else {
      lo = probe;
      int64_t step = 1;
      hi = lo + 1;
      while (hi <= to && f.Col(hi) == col) {
        lo = hi;
        step *= 2;
        hi = lo + step;
      }
      hi = std::min(hi, to + 1);
    }
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (f.Col(mid) == col) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    found.push_back({col, j, lo});
    runGuess = lo - j + 1;
    j = lo + 1;
  }
}

// What the screen draws of a series' columns: each column's extent and whether all its samples
// are valid, and with marks the column's distinct rows.
struct ColumnSummary {
  std::vector<Column> columns;
  std::vector<Extent> extents;
  std::vector<std::vector<int32_t>> markRows;
};

// The summary of the columns of the samples from..to (whole columns), found with a bitmap of the
// plot's rows.
void SummariseColumns(const SeriesFrame& f, const std::vector<Extent>* blocks, bool marks, int64_t from, int64_t to,
                      ColumnSummary& out) {
  FindColumns(f, from, to, out.columns);
  out.extents.resize(out.columns.size());
  out.markRows.resize(marks ? out.columns.size() : 0);
  std::vector<uint64_t> rowBits(marks ? static_cast<size_t>((f.hb - f.t) / 64 + 1) : 0, 0);
  for (size_t c = 0; c < out.columns.size(); ++c) {
    const Column& column = out.columns[c];
    out.extents[c] = blocks != nullptr ? ExtentFromBlocks(f.Y, *blocks, column.first, column.last)
                                       : ColumnExtent(f.Y, column.first, column.last);
    if (!marks) continue;
    std::vector<int32_t>& rows = out.markRows[c];
    for (int64_t j = column.first; j <= column.last; ++j) {
      const double y = f.Y[j];
      if (!IsValidSample(y)) continue;
      const int64_t py = f.Row(y);
      if (py < f.t || py > f.hb) continue;
      const auto row = static_cast<uint64_t>(py - f.t);
      const uint64_t bit = uint64_t{1} << (row & 63);
      if (rowBits[row >> 6] & bit) continue;
      rowBits[row >> 6] |= bit;
      rows.push_back(static_cast<int32_t>(row));
    }
    for (int32_t row : rows) rowBits[static_cast<size_t>(row) >> 6] = 0;
  }
}

// A long visible range is cut into pieces of whole pixel columns that threads summarise side by
// side: the reads at the columns' ends go to memory far apart, and waiting for them is most of
// what a repaint of a long series costs. Piece p starts at the first sample of the column
// firstCol + span * p / pieces; the last start is end + 1.
constexpr int64_t kPieceSamples = int64_t{1} << 18;
std::vector<int64_t> PieceStarts(const SeriesFrame& f) {
  const int pieces = f.end - f.first > kPieceSamples ? std::max(1, omp_get_max_threads()) : 1;
  std::vector<int64_t> starts(static_cast<size_t>(pieces) + 1, f.end + 1);
  starts[0] = f.first;
  const int64_t firstCol = f.Col(f.first), span = f.Col(f.end) - firstCol + 1;
  for (int p = 1; p < pieces; ++p) {
    const int64_t boundary = firstCol + span * p / pieces;
    int64_t lo = starts[static_cast<size_t>(p) - 1], hi = f.end + 1;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (f.Col(mid) < boundary) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    starts[static_cast<size_t>(p)] = lo;
  }
  return starts;
}

// One job of the summaries made side by side: the columns of samples from..to of one series.
struct SummaryJob {
  const SeriesFrame* frame;
  const std::vector<Extent>* blocks;
  bool marks;
  int64_t from, to;
  ColumnSummary part;
};

// Runs the jobs, on several threads when they cover many samples; each job's part is its own.
void RunSummaryJobs(std::vector<SummaryJob>& jobs) {
  int64_t samples = 0;
  for (const SummaryJob& job : jobs) samples += job.to - job.from + 1;
  const auto count = static_cast<int64_t>(jobs.size());
#pragma omp parallel for schedule(dynamic, 1) if (count > 1 && samples > kPieceSamples)
  for (int64_t i = 0; i < count; ++i) {
    SummaryJob& job = jobs[static_cast<size_t>(i)];
    SummariseColumns(*job.frame, job.blocks, job.marks, job.from, job.to, job.part);
  }
}

// Appends the jobs that summarise the visible samples of a series, piece by piece.
void AddSummaryJobs(const SeriesFrame& f, const std::vector<Extent>* blocks, bool marks, std::vector<SummaryJob>& jobs) {
  const std::vector<int64_t> starts = PieceStarts(f);
  for (size_t p = 0; p + 1 < starts.size(); ++p)
    if (starts[p] < starts[p + 1]) jobs.push_back({&f, blocks, marks, starts[p], starts[p + 1] - 1, {}});
}

// Joins the parts of the jobs of one series, in the order of its samples.
void JoinSummaryParts(std::span<SummaryJob> jobs, ColumnSummary& out) {
  for (SummaryJob& job : jobs) {
    ColumnSummary& part = job.part;
    out.columns.insert(out.columns.end(), part.columns.begin(), part.columns.end());
    out.extents.insert(out.extents.end(), part.extents.begin(), part.extents.end());
    std::move(part.markRows.begin(), part.markRows.end(), std::back_inserter(out.markRows));
  }
}

ColumnSummary SummariseSeries(const SeriesFrame& f, const std::vector<Extent>* blocks, bool marks) {
  std::vector<SummaryJob> jobs;
  AddSummaryJobs(f, blocks, marks, jobs);
  RunSummaryJobs(jobs);
  ColumnSummary summary;
  JoinSummaryParts(jobs, summary);
  return summary;
}

// DrawSeries, with the block extents of the samples when there are any (blocks may be null) and,
// for the screen, the column summary when it was made beforehand (summary may be null).
void DrawSeriesOver(std::span<const double> samples, std::span<const double> x, const std::vector<core::CalcStep>& steps,
                    double xMin, double xMax, int first, int last, double yMax, double yMin, QRect rect,
                    QPainter& painter, QColor colour, bool print, bool connect, int weight,
                    const std::vector<Extent>* blocks, const ColumnSummary* summary) {
  const SeriesFrame frame = FrameOf(samples, x, xMin, xMax, first, last, yMax, yMin, rect);
  if (!frame.drawable) return;
  const int64_t l = frame.l, t = frame.t, r = frame.r, hb = frame.hb;
  const int64_t n = frame.n;
  weight = std::min(weight, kMaxPointWeightPx);

  // Abbott curve: only its evaluation part is joined.
  bool window = false;
  int64_t windowFirst = 0, windowLast = n;
  if (!steps.empty() && steps.back().operation == kAbbottCurveIndex) {
    window = true;
    const double dn = static_cast<double>(samples.size());
    windowFirst = TruncPixel(calc::WholeSampleCount(calc::GetStartUpFraction(steps.back()) * dn));
    windowLast = n - (TruncPixel(calc::WholeSampleCount(calc::GetRunOffFraction(steps.back()) * dn)) + 1);
  }

  const double* Y = frame.Y;
  auto pyOf = [&](double y) { return frame.Row(y); };

  const bool pixelMarks = weight == 1 && !connect;
  const bool ellipseMarks = weight > 1;
  const bool marks = pixelMarks || ellipseMarks;
  // Marks already drawn in the current column, by row: an equal mark adds no pixel.
  std::vector<uint8_t> marked(marks && print ? static_cast<size_t>(hb - t + 1) : 0, 0);
  std::vector<int64_t> markedRows;
  std::vector<QPoint> points;
  const QPen linePen = painter.pen();

  LineBatch lines(painter, rect);
  int64_t prevCol = -1;
  int64_t lastJoinY = -1;
  int64_t penX = 0, penY = 0;
  bool runOpen = false;
  int64_t rangeTop = 0, rangeBottom = -1;  // the column's drawn y range; empty when top > bottom
  // The x of the last column that the fast path gave a vertical line, and the rows that line covers.
  int64_t shownX = INT64_MIN, shownTop = 0, shownBottom = -1;
  // A thin pen's line between neighbouring columns stays within the rows between its ends, in
  // those two columns; where both columns' vertical lines already cover those rows it adds no
  // pixel. In dense noisy data that is most of them, and each line costs the painter.
  const bool thinPen = painter.pen().widthF() <= 1.0 && !painter.testRenderHint(QPainter::Antialiasing);

  auto extendRange = [&](int64_t y) {
    if (rangeTop > rangeBottom) {
      rangeTop = rangeBottom = y;
    } else {
      rangeTop = std::min(rangeTop, y);
      rangeBottom = std::max(rangeBottom, y);
    }
  };

  // Only the screen summarises columns; print goes sample by sample.
  const bool summarise = !print;
  const bool screenMarks = summarise && marks;
  ColumnSummary own;
  if (print) {
    FindColumns(frame, frame.first, frame.end, own.columns);
  } else if (summary == nullptr) {
    own = SummariseSeries(frame, blocks, screenMarks);
  }
  const ColumnSummary& used = summary != nullptr && !print ? *summary : own;
  const std::vector<Column>& columns = used.columns;
  const std::vector<Extent>& extents = used.extents;
  const std::vector<std::vector<int32_t>>& markRows = used.markRows;

  for (size_t c = 0; c < columns.size(); ++c) {
    const int64_t col = columns[c].col;
    const int64_t k0 = columns[c].first;
    const int64_t k1 = columns[c].last;
    const int64_t px = l + col;

    // A new column: the pen returns to the last joinable sample's y in the previous column.
    penX = l + prevCol;
    penY = lastJoinY;
    rangeTop = 0;
    rangeBottom = -1;
    prevCol = col;
    for (int64_t row : markedRows) marked[static_cast<size_t>(row)] = 0;
    markedRows.clear();

    if (screenMarks) {
      for (int32_t row : markRows[c]) {
        const int64_t py = t + row;
        if (pixelMarks) {
          points.emplace_back(ToInt(px), ToInt(py));
        } else {
          painter.drawEllipse(QRect(ToInt(px - weight), ToInt(py - weight), 2 * weight, 2 * weight));
        }
      }
    }

    // Fast path: every sample of the column valid and joinable. The drawn line is the line into
    // the column and one vertical line over the column's extent.
    const bool fast = summarise && extents[c].allValid && (!window || (k0 >= windowFirst && k1 <= windowLast));
    if (fast) {
      const int64_t pyFirst = pyOf(Y[k0]);
      const int64_t pyLast = pyOf(Y[k1]);
      const int64_t pyTop = pyOf(extents[c].highest);
      const int64_t pyBottom = pyOf(extents[c].lowest);
      if (connect) {
        const int64_t low = std::min(penY, pyFirst), high = std::max(penY, pyFirst);
        const bool covered = thinPen && pyTop < pyBottom && penX == px - 1 && penX == shownX &&
                             low >= std::max(shownTop, pyTop) && high <= std::min(shownBottom, pyBottom);
        if (runOpen && !covered) lines.Add(penX, penY, px, pyFirst);
        runOpen = true;
        if (pyTop < pyBottom) {
          lines.Add(px, pyTop, px, pyBottom);
          shownX = px;
          shownTop = pyTop;
          shownBottom = pyBottom;
        }
        penX = px;
        penY = pyLast;
        rangeTop = pyTop;
        rangeBottom = pyBottom;
      }
      lastJoinY = pyLast;
      continue;
    }

    // Exact path, sample by sample.
    for (int64_t j = k0; j <= k1; ++j) {
      const double y = Y[j];
      const bool valid = IsValidSample(y);
      const int64_t py = valid ? pyOf(y) : 0;
      bool joinable = valid;
      if (joinable && print) joinable = px >= l && px <= r && py >= t && py <= hb;
      if (joinable && window) joinable = j >= windowFirst && j <= windowLast;
      if (joinable) lastJoinY = py;

      if (marks && !screenMarks && valid && py >= t && py <= hb) {
        const auto row = static_cast<size_t>(py - t);
        if (!marked[row]) {
          marked[row] = 1;
          markedRows.push_back(py - t);
          if (pixelMarks) {
            points.emplace_back(ToInt(px), ToInt(py));
          } else {
            painter.drawEllipse(QRect(ToInt(px - weight), ToInt(py - weight), 2 * weight, 2 * weight));
          }
        }
      }

      if (!connect) continue;
      if (!joinable || !runOpen) {
        penX = px;
        penY = py;
        runOpen = joinable;
      } else if (px == penX && rangeTop <= rangeBottom && py >= rangeTop && py <= rangeBottom) {
        // Inside what the column already shows.
      } else {
        lines.Add(penX, penY, px, py);
        if (penX == px) extendRange(penY);
        extendRange(py);
        penX = px;
        penY = py;
      }
    }
  }
  lines.Flush();
  if (!points.empty()) {
    painter.setPen(CosmeticPen(colour));
    painter.drawPoints(points.data(), static_cast<int>(points.size()));
    painter.setPen(linePen);
  }
}

}  // namespace

void DrawSeries(std::span<const double> samples, std::span<const double> x, const std::vector<core::CalcStep>& steps,
                double xMin, double xMax, int first, int last, double yMax, double yMin, QRect rect, QPainter& painter,
                QColor colour, bool print, bool connect, int weight) {
  DrawSeriesOver(samples, x, steps, xMin, xMax, first, last, yMax, yMin, rect, painter, colour, print, connect, weight,
                 nullptr, nullptr);
}

void DrawRoughnessOverlay(std::span<const double> samples, std::span<const double> x,
                          const std::vector<core::CalcStep>& steps, double xMin, double xMax, double yMax, double yMin,
                          QRect rect, QPainter& painter, QColor colour, bool print, int printPenWidth) {
  if (steps.empty()) return;
  const core::CalcStep& last = steps.back();
  if (last.operation < kLambdaSFilterIndex || last.operation > kAbbottCurveIndex) return;
  const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width();
  const int hb = rect.top() + rect.height() - 2;
  const double kx = (r - l) / (xMax - xMin);
  const double ky = (hb - t) / (yMax - yMin);
  if (!(std::isfinite(kx) && std::isfinite(ky))) return;
  const size_t n = std::min(samples.size(), x.size());
  if (n == 0) return;
  const calc::RoughnessSections sections =
      calc::ComputeRoughnessSections(n, calc::GetStartUpFraction(last), calc::GetRunOffFraction(last));
  const double su = static_cast<double>(sections.startUp);
  const double e = static_cast<double>(sections.evaluation);
  const double runOffStart = static_cast<double>(n - sections.runOff);
  auto xPixel = [&](double position) { return TruncInt((XOfSample(x, position) - xMin) * kx + l); };

  painter.save();
  if (last.operation == kAbbottCurveIndex) {
    // The values count only when each one is a number and the ratios are percentages.
    const auto mr1 = calc::FindOutputTextValue(last.output, L"Mr1");
    const auto mr2 = calc::FindOutputTextValue(last.output, L"Mr2");
    const auto rpk = calc::FindOutputTextValue(last.output, L"Rpk");
    const auto rvk = calc::FindOutputTextValue(last.output, L"Rvk");
    auto percent = [](const std::optional<double>& v) { return v && *v >= 0.0 && *v <= 100.0; };
    auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
    if (percent(mr1) && percent(mr2) && finite(rpk) && finite(rvk)) {
      const double a1 = calc::MaterialRatioPosition(sections, *mr1);
      const double a2 = calc::MaterialRatioPosition(sections, *mr2);
      const size_t k1 = std::min(static_cast<size_t>(a1), n - 1);
      const size_t k2 = std::min(static_cast<size_t>(a2), n - 1);
      if (IsValidSample(samples[k1]) && IsValidSample(samples[k2])) {
        const int x1 = xPixel(a1), x2 = xPixel(a2);
        const int y1 = TruncInt(hb - (samples[k1] - yMin) * ky);
        const int y2 = TruncInt(hb - (samples[k2] - yMin) * ky);
        const int xs = xPixel(su);
        const int xe = xPixel(runOffStart);
        QPen pen(colour, print ? printPenWidth : 0);
        pen.setCosmetic(!print);
        painter.setPen(pen);
        painter.setBrush(QBrush(Lightened(colour, 2), Qt::BDiagPattern));
        const QPolygon triangle1({QPoint(x1, y1), QPoint(xs, y1), QPoint(xs, TruncInt(y1 - *rpk * ky))});
        const QPolygon triangle2({QPoint(x2, y2), QPoint(xe, y2), QPoint(xe, TruncInt(y2 + *rvk * ky))});
        painter.drawPolygon(triangle1, Qt::OddEvenFill);
        painter.drawPolygon(triangle2, Qt::OddEvenFill);
        painter.drawLine(xs, y1, xe, y2);
      }
    }
  }

  // Section marks: six lines over the evaluation part with their labels.
  painter.setPen(CosmeticPen(Qt::black, Qt::DashDotLine));
  painter.setBrush(Qt::NoBrush);
  QFont font = painter.font();
  if (print) font.setPixelSize(std::max(1, (hb - t) / 32));
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int ch = metrics.boundingRect(QStringLiteral("TEST")).height();
  const auto parameters = calc::ParseParameterString(last.parameters).values;
  double labelStep = 0.0;
  if (last.operation == kLambdaSFilterIndex) labelStep = parameters[0] / 5.0;
  if (last.operation == kWavinessProfileIndex || last.operation == kRoughnessProfileIndex) labelStep = parameters[3];
  for (int j = 0; j <= 5; ++j) {
    const int lx = xPixel(su + j * e / 5.0);
    painter.drawLine(lx, t, lx, hb - ch - ch / 5);
    if (print) {
      for (int d : {1, 2, -1, -2}) painter.drawLine(lx + d, t, lx + d, hb - ch - ch / 5);
    }
    QString label;
    int left = 0;
    if (last.operation == kAbbottCurveIndex) {
      label = QStringLiteral(" %1 %").arg(20 * j);
      const int w = metrics.horizontalAdvance(label);
      left = std::max(0, lx - w / 2);
      if (left + w > r) left = r - w;
    } else {
      label = QString::number(j * labelStep, 'f', 2) + QStringLiteral(" mm");
      const int w = metrics.horizontalAdvance(label);
      left = lx - w / 2;
      if (last.operation == kLambdaSFilterIndex && j == 0) left = lx + 2;
      if (last.operation == kLambdaSFilterIndex && j == 5) left = lx - 2 * (w / 2) - 2;
      left = std::max(left, l);
      left = std::min(left, r - w);
    }
    painter.setPen(kTextColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(QPoint(left, hb - metrics.height() + metrics.ascent()), label);
    painter.setPen(CosmeticPen(Qt::black, Qt::DashDotLine));
  }
  painter.restore();
}

void DrawPlot(QPainter& painter, const tab::SGTabModel& model, const QRect& rect, bool print, const PlotOptions& options) {
  const int l = rect.left(), t = rect.top(), W = rect.width(), H = rect.height();
  const int r = l + W, b = t + H;
  if (W <= 0 || H <= 0) return;
  const double vxMin = model.m_viewXMin, vxMax = model.m_viewXMax;
  const double vyMin = model.m_viewYMin, vyMax = model.m_viewYMax;
  auto xp = [&](double xv) { return (xv - vxMin) * W / (vxMax - vxMin); };

  painter.save();
  painter.setClipRect(rect);
  painter.setRenderHint(QPainter::Antialiasing, false);

  // 1. Background with its outline.
  painter.setPen(CosmeticPen(print ? QColor(Qt::black) : kOutlineGrey));
  painter.setBrush(Qt::white);
  painter.drawRect(QRect(l, t, W - 1, H - 1));

  // 2. Start-up and run-off sections of the selected roughness step, placed through the index.
  if (model.m_shade) {
    painter.setPen(CosmeticPen(kShadeColour));
    painter.setBrush(kShadeColour);
    const int startRight = TruncInt(xp(XOfSample(model.m_indexX, model.m_startUpMark)) + 1.0) + l;
    const int runOffLeft = TruncInt(xp(XOfSample(model.m_indexX, model.m_sampleCount - model.m_runOffMark))) + l;
    // Outlined and filled up to, not including, the right and bottom edges.
    const int startEnd = std::min(startRight, r), runOffStart = std::max(runOffLeft, l);
    if (startEnd > l + 1) painter.drawRect(QRect(l, t, startEnd - l - 1, H - 1));
    if (runOffStart < r - 1) painter.drawRect(QRect(runOffStart, t, r - runOffStart - 1, H - 1));
  }

  // 3. Grid: five lines per major section, every fifth a major line.
  if (options.displayGrid != 2) {
    const QPen major = CosmeticPen(print ? QColor(Qt::black) : kOutlineGrey);
    QPen minor = print ? QPen(kOutlineGrey, options.printPenWidth) : CosmeticPen(kMinorGridGrey);
    std::vector<QLine> majorLines, minorLines;
    const int64_t ny = LimitedGridSections(options.gridSectionsY, H);
    for (int64_t i = 1; i < 5 * ny; ++i) {
      const int y = t + static_cast<int>(i * H / (5 * ny));
      (i % 5 == 0 ? majorLines : minorLines).emplace_back(l, y, r, y);
    }
    const int64_t nx = LimitedGridSections(options.gridSectionsX, W);
    for (int64_t i = 1; i < 5 * nx; ++i) {
      const int xg = l + static_cast<int>(i * W / (5 * nx));
      (i % 5 == 0 ? majorLines : minorLines).emplace_back(xg, t, xg, b);
    }
    if (options.displayGrid != 1 && !minorLines.empty()) {
      painter.setPen(minor);
      painter.drawLines(minorLines.data(), static_cast<int>(minorLines.size()));
    }
    if (!majorLines.empty()) {
      painter.setPen(major);
      painter.drawLines(majorLines.data(), static_cast<int>(majorLines.size()));
    }
  }

  const std::vector<size_t> order = DrawingOrder(model.m_displayedSeries.size(), model.m_selectedSeries);
  const int screenWidth = ScreenLineWidth(options.lineWidth);
  auto seriesPen = [&](QColor c) {
    QPen pen(c, print ? options.printPenWidth : screenWidth);
    pen.setCosmetic(!print || screenWidth == 0);
    if (pen.width() > 1) pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  };
  auto steps = [&](size_t i) -> const std::vector<core::CalcStep>& {
    static const std::vector<core::CalcStep> none;
    return i < model.m_steps.size() ? model.m_steps[i] : none;
  };

  // 4. Roughness overlays of the checked series.
  for (size_t i : order) {
    if (!model.IsSeriesChecked(i)) continue;
    const QColor c = ToQColor(tab::SeriesColor(i));
    painter.setPen(seriesPen(c));
    painter.setBrush(c);
    DrawRoughnessOverlay(model.m_displayedSeries[i], model.m_indexX, steps(i), vxMin, vxMax, vyMax, vyMin, rect,
                         painter, c, print, options.printPenWidth);
  }

  // 5. The coordinate read-out.
  if (!print) {
    painter.setPen(kTextColour);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(model.m_shade ? kShadeColour : QColor(Qt::white));
    const QFontMetrics metrics(painter.font());
    painter.drawText(QPoint(l + 4, t + 4 + metrics.ascent()), QString::fromStdWString(model.m_readout));
    painter.setBackgroundMode(Qt::TransparentMode);
  }

  // 6. The checked series, the selected one last.
  const int weight = std::min(options.pointWeight, kMaxPointWeightPx);
  const bool connect = options.lineWidth != 0;
  // The screen summarises the columns of every drawn series before drawing any, all side by side:
  // one start of the threads for the whole plot. The blocks are kept for what the screen shows.
  const size_t count = model.m_displayedSeries.size();
  std::vector<SeriesFrame> frames(count);
  std::vector<ColumnSummary> summaries(count);
  std::vector<bool> summarised(count, false);
  if (!print) {
    BlockCache& cache = Blocks();
    std::unique_lock lock(cache.mutex);
    std::vector<SummaryJob> jobs;
    std::vector<std::pair<size_t, size_t>> jobsOf(count, {0, 0});  // a series' jobs: [first, end)
    std::vector<std::shared_ptr<const std::vector<Extent>>> blocksOf(count);
    for (size_t i : order) {
      if (!model.IsSeriesChecked(i)) continue;
      frames[i] = FrameOf(model.m_displayedSeries[i], model.m_indexX, vxMin, vxMax, model.m_visibleFirst,
                          model.m_visibleLast, vyMax, vyMin, rect);
      if (!frames[i].drawable) continue;
      blocksOf[i] = cache.BlocksOf(model.m_displayedSeries[i]);
      jobsOf[i].first = jobs.size();
      AddSummaryJobs(frames[i], blocksOf[i].get(), DrawsMarks(weight, connect), jobs);
      jobsOf[i].second = jobs.size();
      summarised[i] = true;
    }
    RunSummaryJobs(jobs);
    for (size_t i = 0; i < count; ++i) {
      if (summarised[i])
        JoinSummaryParts(std::span<SummaryJob>(jobs).subspan(jobsOf[i].first, jobsOf[i].second - jobsOf[i].first),
                         summaries[i]);
    }
    lock.unlock();
  }
  for (size_t i : order) {
    if (!model.IsSeriesChecked(i)) continue;
    const QColor c = ToQColor(tab::SeriesColor(i));
    painter.setPen(seriesPen(c));
    painter.setBrush(c);
    DrawSeriesOver(model.m_displayedSeries[i], model.m_indexX, steps(i), vxMin, vxMax, model.m_visibleFirst,
                   model.m_visibleLast, vyMax, vyMin, rect, painter, c, print, connect, weight, nullptr,
                   summarised[i] ? &summaries[i] : nullptr);
  }

  if (!print) {
    // 7. Zoom rectangle and current line.
    painter.setBrush(Qt::NoBrush);
    if (model.m_zoomStart.IsSet()) {
      painter.setPen(CosmeticPen(Qt::black));
      // Framed from the smaller corner up to, not including, the larger one.
      const int left = std::min(model.m_zoomStart.x, model.m_zoomEnd.x) + l;
      const int right = std::max(model.m_zoomStart.x, model.m_zoomEnd.x) + l;
      const int top = std::min(model.m_zoomStart.y, model.m_zoomEnd.y) + t;
      const int bottom = std::max(model.m_zoomStart.y, model.m_zoomEnd.y) + t;
      if (right > left && bottom > top) painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
    if (!options.hideCurrentLine) {
      const int cx = model.m_draggingCurrentLine ? model.m_currentLinePx : TruncInt(xp(model.m_currentX));
      painter.setPen(CosmeticPen(Qt::red, Qt::DashLine));
      painter.drawLine(l + cx, t, l + cx, t + H);

      // 8. Cursor marks on the checked series at the current sample.
      const double O = xp(model.m_currentX);
      for (size_t i : order) {
        if (!model.IsSeriesChecked(i)) continue;
        const auto& series = model.m_displayedSeries[i];
        if (model.m_currentIndex < 0 || static_cast<size_t>(model.m_currentIndex) >= series.size()) continue;
        const double sample = series[static_cast<size_t>(model.m_currentIndex)];
        if (!IsValidSample(sample)) continue;
        const double P = H - TruncPixel((sample - vyMin) * H / (vyMax - vyMin));
        const QColor c = ToQColor(tab::SeriesColor(i));
        painter.setPen(seriesPen(c));
        painter.setBrush(c);
        const QPoint topLeft(TruncInt(O - 2) + l, TruncInt(P - 3) + t);
        const QPoint bottomRight(TruncInt(O + 3) + l, TruncInt(P + 2) + t);
        painter.drawEllipse(QRect(topLeft, bottomRight - QPoint(1, 1)));
      }
    }
  }

  // 9. Frame.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(CosmeticPen(print ? QColor(Qt::black) : kOutlineGrey));
  painter.drawRect(QRect(l, t, W - 1, H - 1));
  painter.restore();
}

void FitTextToWidth(QString& text, int width, const QFontMetrics& metrics) {
  const QString margin(8, QLatin1Char(' '));
  if (metrics.horizontalAdvance(text + margin) <= width) return;
  text += QStringLiteral("...");
  while (!text.isEmpty() && metrics.horizontalAdvance(text + margin) > width) {
    text.remove(text.size() > 3 ? text.size() - 4 : 0, 1);
  }
}
