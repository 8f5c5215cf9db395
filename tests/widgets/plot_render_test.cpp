// The plot renderer counted on a recording paint device and checked on images: grid lines by
// option, one line per pixel column, marks by weight, drawing order, broken lines at invalid
// samples, limits of huge option values, shading and roughness marks placed through the index.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cfloat>
#include <cmath>
#include <random>

#include "core/utilities.h"
#include "tab/live_update_reader.h"
#include "tab/tab_model.h"
#include "tab/widgets/plot_renderer.h"
#include "tests/widgets/recording_paint_device.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using widget_test::DrawCall;
using widget_test::RecordingPaintDevice;

// The tests tell grid lines from other lines by pen colour alone, so these two must equal the
// greys the renderer uses; otherwise grid lines are skipped by the count.
const QColor kMajorGrey(145, 145, 145);
const QColor kMinorGrey(216, 216, 216);

// Each test fills the model, calls Render and then reads the calls recorded in the device. Tests
// that call DrawSeries directly bring their own image or device, or clear this one first.
class PlotRenderTest : public widget_test::WidgetTest {
 protected:
  // The model's plot size, the recording device and the rectangle given to DrawPlot must agree.
  // Some expectations are literals worked out for 400 by 200, so a change of size has to be
  // followed through the tests.
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 200;
  PlotRenderTest() { model.SetPlotSize(kWidth, kHeight); }

  // Clearing first makes the counts those of one paint, so a test may render repeatedly. The
  // painter is local and has therefore finished before the caller reads the device.
  void Render(const PlotOptions& options, bool print = false) {
    device.Clear();
    QPainter painter(&device);
    DrawPlot(painter, model, QRect(0, 0, kWidth, kHeight), print, options);
  }
  // The current line is hidden by default because its red line and its mark would enter the counts
  // of lines and ellipses. For the grid, 0 draws all lines, 1 only the main ones and 2 none.
  static PlotOptions Options(int grid, int nx, int ny, int lineWidth = 1, int weight = 1) {
    PlotOptions o;
    o.displayGrid = grid;
    o.gridSectionsX = nx;
    o.gridSectionsY = ny;
    o.lineWidth = lineWidth;
    o.pointWeight = weight;
    o.hideCurrentLine = true;
    return o;
  }
  // The exact comparison singles out the stroke within one pixel column; a slanted or horizontal
  // join between columns does not count. A line of no length would count as vertical.
  static bool IsVertical(const DrawCall& c) { return c.line.x1() == c.line.x2(); }

  tab::SGTabModel model;
  RecordingPaintDevice device{kWidth, kHeight};
};

// Every section is split into five, and the outer edges get no line: 10 sections give 10 * 5 - 1 =
// 49 lines, 9 of them major, and 5 sections give 24, 4 of them major. Three sections give 14 lines
// with 2 major ones.
TEST_F(PlotRenderTest, GridLinesFollowTheOptions) {
  struct Case {
    int grid, nx, ny;
    // The major count covers both directions together, while the other two include major and minor
    // lines.
    size_t vertical, horizontal, major;
  };
  const Case cases[] = {
      {0, 10, 5, 49, 24, 13},  // all lines: 9 + 4 of them major
      {1, 10, 5, 9, 4, 13},    // only main
      {2, 10, 5, 0, 0, 0},     // none
      {0, 0, 5, 0, 24, 4},     // a direction below 1 gets no lines
      {0, 3, -2, 14, 0, 2},
  };
  for (const Case& c : cases) {
    Render(Options(c.grid, c.nx, c.ny));
    size_t vertical = 0, horizontal = 0, major = 0;
    for (const DrawCall& call : device.Of(DrawCall::Line)) {
      const QColor colour = call.pen.color();
      if (colour != kMajorGrey && colour != kMinorGrey) continue;
      (IsVertical(call) ? vertical : horizontal)++;
      if (colour == kMajorGrey) ++major;
    }
    EXPECT_EQ(vertical, c.vertical) << "grid " << c.grid << " nx " << c.nx;
    EXPECT_EQ(horizontal, c.horizontal) << "grid " << c.grid << " ny " << c.ny;
    EXPECT_EQ(major, c.major) << "grid " << c.grid;
  }
}

// Split in five as above, a thousand million sections would need a number beyond the range of a
// 32-bit int. The count takes lines of any colour, and the last check keeps a plot without any
// vertical line from passing.
TEST_F(PlotRenderTest, HugeGridSectionsGiveAtMostOneLinePerPixel) {
  Render(Options(0, 1000000000, 1000000000));
  size_t vertical = 0, horizontal = 0;
  for (const DrawCall& call : device.Of(DrawCall::Line)) (IsVertical(call) ? vertical : horizontal)++;
  EXPECT_LE(vertical, static_cast<size_t>(kWidth));
  EXPECT_LE(horizontal, static_cast<size_t>(kHeight));
  EXPECT_GT(vertical, 0u);
}

// A million samples over 400 columns are 2500 per column. The upper limit of 802 leaves room for
// one vertical stroke and one join per column plus two, and the lower limit shows that the series
// was really drawn. The fixed seed keeps the data the same from run to run.
TEST_F(PlotRenderTest, DenseSeriesCostsAboutOneLinePerPixelColumn) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> samples(1000000);
  for (double& s : samples) s = noise(random);
  model.AddSeriesSet({samples}, {L"noise"});
  Render(Options(2, 10, 5));
  const size_t lines = device.Count(DrawCall::Line, Qt::black);
  EXPECT_GT(lines, static_cast<size_t>(kWidth) / 2);
  EXPECT_LE(lines, 2u * kWidth + 2);
}

// Each pixel column shows the full vertical extent of its samples.
TEST_F(PlotRenderTest, EveryColumnCoversTheExtentOfItsSamples) {
  // About 500 samples fall in each column. The values stay within 1.3 of zero, inside the range of
  // -2 to 2, so clipping plays no part in the expected extents.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  const size_t n = 200000;
  std::vector<double> x(n), y(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = static_cast<double>(i + 1);
    y[i] = std::sin(static_cast<double>(i) / 5000.0) + 0.3 * noise(random);
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&image);
    QPen pen(Qt::black, 0);
    painter.setPen(pen);
    // The upper y limit comes before the lower one. The last three arguments are print, connect
    // and point weight, so this is the screen form with joined samples.
    DrawSeries(y, x, {}, 1.0, static_cast<double>(n), 0, static_cast<int>(n - 1), 2.0, -2.0,
               QRect(0, 0, kWidth, kHeight), painter, Qt::black, false, true, 1);
  }
  // The expected columns and rows must repeat the renderer's own mapping, truncation included, or
  // they are off by a pixel. With 198 / 4 = 49.5 rows per unit, y = 2 gives row 0 and y = -2 gives
  // row 198.
  const double kx = kWidth / (static_cast<double>(n) - 1.0);
  const double ky = (kHeight - 2) / 4.0;
  // The reversed start values leave top above bottom in a column that gets no sample, which is how
  // the loop below recognises it.
  std::vector<int> top(kWidth, INT32_MAX), bottom(kWidth, INT32_MIN);
  for (size_t i = 0; i < n; ++i) {
    const int col = static_cast<int>((x[i] - 1.0) * kx);
    const int py = (kHeight - 2) - static_cast<int>((y[i] + 2.0) * ky);
    // The last sample lies on the right edge, at (n - 1) * kx, about 400, which is one past the
    // last column of the image and of the two vectors.
    if (col >= kWidth) continue;
    top[col] = std::min(top[col], py);
    bottom[col] = std::max(bottom[col], py);
  }
  int checkedColumns = 0;
  for (int col = 0; col < kWidth; ++col) {
    if (top[col] > bottom[col]) continue;
    ++checkedColumns;
    for (int py = top[col]; py <= bottom[col]; ++py) {
      ASSERT_EQ(image.pixelColor(col, py), QColor(Qt::black)) << "column " << col << " row " << py;
    }
  }
  EXPECT_GT(checkedColumns, kWidth - 2);
}

// Samples spaced unevenly, from thousands per pixel column to several columns per sample: each
// column still gets exactly one vertical line over the extent of its own samples, none where its
// samples share one row.
TEST_F(PlotRenderTest, UnevenlySpacedSamplesKeepToTheirColumns) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const size_t n = 120000;
  std::vector<double> x(n), y(n);
  double at = 0.0;
  for (size_t i = 0; i < n; ++i) {
    // Blocks of 6000 samples: dense, less dense, and dense after a dozen jumps of several columns.
    const size_t block = (i / 6000) % 3;
    // The mean step is 0.7 times the spacing, so x spans roughly 1650 and a column about 4. A jump
    // of 4 to 24 thus crosses one to six columns, leaving some without samples and some with a
    // lone sample, while block 1 puts some 300 samples in a column.
    double spacing = block == 1 ? 0.02 : 0.001;
    if (block == 2 && i % 6000 < 12) spacing = 20.0;
    // The factor lies between 0.2 and 1.2, never zero, so x rises strictly.
    at += spacing * (0.2 + unit(random));
    x[i] = at;
    y[i] = std::sin(static_cast<double>(i) / 700.0) + 0.4 * (unit(random) - 0.5);
  }
  const double xMin = x.front(), xMax = x.back();
  device.Clear();
  {
    QPainter painter(&device);
    painter.setPen(QPen(Qt::black, 0));
    DrawSeries(y, x, {}, xMin, xMax, 0, static_cast<int>(n - 1), 2.0, -2.0, QRect(0, 0, kWidth, kHeight), painter,
               Qt::black, false, true, 1);
  }
  const double kx = kWidth / (xMax - xMin);
  const double ky = (kHeight - 2) / 4.0;
  // The view ends exactly at the last x, so that sample maps to column 400; hence one slot more
  // than the plot has columns.
  std::vector<int> top(kWidth + 1, INT32_MAX), bottom(kWidth + 1, INT32_MIN);
  for (size_t i = 0; i < n; ++i) {
    const auto col = static_cast<size_t>((x[i] - xMin) * kx);
    const int py = (kHeight - 2) - static_cast<int>((y[i] + 2.0) * ky);
    top[col] = std::min(top[col], py);
    bottom[col] = std::max(bottom[col], py);
  }
  std::vector<std::vector<QLineF>> vertical(kWidth + 1);
  for (const DrawCall& c : device.Calls()) {
    if (c.kind != DrawCall::Line || !IsVertical(c)) continue;
    const auto col = static_cast<size_t>(c.line.x1());
    // Checked before the column is used as an index into the vector.
    ASSERT_LE(col, static_cast<size_t>(kWidth));
    vertical[col].push_back(c.line);
  }
  int emptyColumns = 0, singleRowColumns = 0, tallColumns = 0;
  for (size_t col = 0; col <= static_cast<size_t>(kWidth); ++col) {
    if (top[col] > bottom[col]) {
      ++emptyColumns;
      EXPECT_TRUE(vertical[col].empty()) << "column " << col;
    } else if (top[col] == bottom[col]) {
      ++singleRowColumns;
      EXPECT_TRUE(vertical[col].empty()) << "column " << col;
    } else {
      ++tallColumns;
      // An assertion rather than an expectation, because front() must not be called on an empty
      // vector.
      ASSERT_EQ(vertical[col].size(), 1u) << "column " << col;
      const QLineF& line = vertical[col].front();
      // The stroke may run up or down, so its ends are ordered before they are compared.
      EXPECT_EQ(std::min(line.y1(), line.y2()), top[col]) << "column " << col;
      EXPECT_EQ(std::max(line.y1(), line.y2()), bottom[col]) << "column " << col;
    }
  }
  // The spacing covers every case: columns without samples, with one row, and with many.
  EXPECT_GT(emptyColumns, 10);
  // These minimums keep each branch above from passing merely because no column reached it.
  EXPECT_GT(singleRowColumns, 10);
  EXPECT_GT(tallColumns, 100);
}

// The plot keeps what it learnt of a series' samples from repaint to repaint; after samples were
// appended, and in a zoomed view whose ends fall anywhere, each column whose samples are all valid
// still shows exactly their extent: one vertical line, none where they share one row.
TEST_F(PlotRenderTest, ColumnsShowTheirExtentAfterAppendsAndInAZoomedView) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Each call draws from the generator, so the values depend on the order of calls as well as on
  // the index.
  auto sample = [&](size_t i) { return std::sin(static_cast<double>(i) / 4000.0) + 0.2 * unit(random); };
  std::vector<double> samples(100003);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = sample(i);
  model.AddSeriesSet({samples}, {L"grows"});
  // Set by hand to the number of series that each update chunk below carries.
  model.m_seriesCountAtLoad = 1;
  const PlotOptions options = Options(2, 10, 5);

  // The expected extents come from the model's current view, index and visible range, so one check
  // serves the loaded, grown and zoomed plot. A failed ASSERT inside leaves only this lambda; the
  // test itself goes on.
  auto check = [&](const char* when) {
    const auto& y = model.m_displayedSeries[0];
    const auto& x = model.m_indexX;
    const double kx = static_cast<double>(kWidth) / (model.m_viewXMax - model.m_viewXMin);
    const double ky = static_cast<double>(kHeight - 2) / (model.m_viewYMax - model.m_viewYMin);
    std::vector<int> top(kWidth + 1, INT32_MAX), bottom(kWidth + 1, INT32_MIN);
    std::vector<bool> valid(kWidth + 1, true);
    // The last visible index is limited to the last sample, since it is used to read y.
    const size_t last = std::min(static_cast<size_t>(model.m_visibleLast), y.size() - 1);
    for (size_t i = static_cast<size_t>(model.m_visibleFirst); i <= last; ++i) {
      const auto col = static_cast<size_t>((x[i] - model.m_viewXMin) * kx);
      ASSERT_LE(col, static_cast<size_t>(kWidth)) << when;
      if (!std::isfinite(y[i])) {
        // The sample must not reach the row calculation, as converting NaN to int is undefined.
        // Its column is then left out of the comparison as a whole.
        valid[col] = false;
        continue;
      }
      const int py = (kHeight - 2) - static_cast<int>((y[i] - model.m_viewYMin) * ky);
      top[col] = std::min(top[col], py);
      bottom[col] = std::max(bottom[col], py);
    }
    Render(options);
    std::vector<std::vector<QLineF>> vertical(kWidth + 1);
    for (const DrawCall& c : device.Calls()) {
      // The device holds the lines of the whole plot, so the position is tested before it becomes
      // an index.
      if (c.kind == DrawCall::Line && IsVertical(c) && c.line.x1() >= 0 && c.line.x1() <= kWidth) {
        vertical[static_cast<size_t>(c.line.x1())].push_back(c.line);
      }
    }
    int tall = 0;
    for (size_t col = 0; col <= static_cast<size_t>(kWidth); ++col) {
      if (!valid[col] || top[col] > bottom[col]) continue;
      if (top[col] == bottom[col]) {
        EXPECT_TRUE(vertical[col].empty()) << when << ", column " << col;
        continue;
      }
      ++tall;
      ASSERT_EQ(vertical[col].size(), 1u) << when << ", column " << col;
      EXPECT_EQ(std::min(vertical[col][0].y1(), vertical[col][0].y2()), top[col]) << when << ", column " << col;
      EXPECT_EQ(std::max(vertical[col][0].y1(), vertical[col][0].y2()), bottom[col]) << when << ", column " << col;
    }
    // Without this the check could pass with hardly any column compared.
    EXPECT_GT(tall, kWidth / 2) << when;
  };

  check("loaded");
  size_t next = samples.size();
  for (int step = 0; step < 4; ++step) {
    tab::UpdateChunk chunk;
    chunk.kind = tab::UpdateChunk::Kind::Data;
    // The chunks hold 777, 1078, 1379 and 1680 samples, so the series grows by uneven amounts from
    // an odd length.
    chunk.series.assign(1, std::vector<double>(777 + 301 * static_cast<size_t>(step)));
    // The index runs on from the loaded samples, so the sine continues without a jump in phase.
    // The offset lifts the end of the last chunk to between about 1.39 and 1.59, above the 1.2
    // that loaded samples can reach, so the data also grows in height.
    for (double& v : chunk.series[0]) v = sample(next++) + 0.5;
    if (step == 2) chunk.series[0][100] = std::nan("");
    ASSERT_TRUE(model.ApplyUpdateChunk(chunk));
    check("appended");
  }
  // Zoomed in: the visible samples start and end inside the plot's summaries, not at their edges.
  model.m_viewXMin = 1001.3;
  // The view and the visible samples are set separately here and have to match. With an index of
  // 1..n, samples 1000 and 60017 have x 1001 and 60018, each just outside the view; they truncate
  // to columns 0 and 400, which the check accepts.
  model.m_viewXMax = 60017.7;
  model.m_visibleFirst = 1000;
  model.m_visibleLast = 60017;
  check("zoomed");
}

// A plot of several long series summarises all of them side by side before it draws; each series
// must still get exactly the lines it gets when drawn alone, after a load and after appends (the
// plot's kept block extents grow then).
TEST_F(PlotRenderTest, EachSeriesOfAPlotIsDrawnAsItIsAlone) {
  constexpr size_t kSeries = 6, kSamples = 300000;
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  // Each series has its own frequency and its own amount of noise. Series 0 has none, so a smooth
  // curve is compared along with the noisy ones.
  auto sample = [&](size_t s, size_t i) {
    return std::sin(static_cast<double>(i) * 1e-5 * static_cast<double>(s + 1)) + 0.1 * static_cast<double>(s) * unit(random);
  };
  std::vector<std::vector<double>> series(kSeries, std::vector<double>(kSamples));
  for (size_t s = 0; s < kSeries; ++s)
    for (size_t i = 0; i < kSamples; ++i) series[s][i] = sample(s, i);
  model.AddSeriesSet(std::move(series), std::vector<std::wstring>(kSeries));
  model.m_seriesCountAtLoad = static_cast<int>(kSeries);
  const PlotOptions options = Options(2, 10, 5);

  // Picks one series out of the plot by pen colour, in drawing order. This works only while the
  // six colours differ from one another and from those of the other lines.
  auto linesOf = [](const std::vector<DrawCall>& calls, QColor colour) {
    std::vector<QLineF> lines;
    for (const DrawCall& c : calls)
      if (c.kind == DrawCall::Line && c.pen.color() == colour) lines.push_back(c.line);
    return lines;
  };
  auto check = [&](const char* when) {
    Render(options);
    const std::vector<DrawCall> plot = device.Calls();
    for (size_t s = 0; s < kSeries; ++s) {
      const QColor colour = ToQColor(tab::SeriesColor(s));
      // A fresh device for each series, so that only its own lines are recorded. View, visible
      // range and pen width are the same as in the full plot, leaving the company of the other
      // series as the only difference.
      RecordingPaintDevice alone(kWidth, kHeight);
      {
        QPainter painter(&alone);
        painter.setPen(QPen(colour, 1));
        DrawSeries(model.m_displayedSeries[s], model.m_indexX, {}, model.m_viewXMin, model.m_viewXMax,
                   model.m_visibleFirst, model.m_visibleLast, model.m_viewYMax, model.m_viewYMin,
                   QRect(0, 0, kWidth, kHeight), painter, colour, false, true, 1);
      }
      const std::vector<QLineF> expected = linesOf(alone.Calls(), colour);
      // Guards against two empty lists comparing equal.
      EXPECT_GT(expected.size(), static_cast<size_t>(kWidth) / 2) << when << ", series " << s;
      EXPECT_TRUE(linesOf(plot, colour) == expected) << when << ", series " << s;
    }
  };
  check("loaded");
  size_t next = kSamples;
  for (int step = 0; step < 3; ++step) {
    tab::UpdateChunk chunk;
    chunk.kind = tab::UpdateChunk::Kind::Data;
    chunk.series.assign(kSeries, std::vector<double>(5000));
    // The index advances once per sample, not once per series, so all six series continue from the
    // same position.
    for (size_t i = 0; i < 5000; ++i, ++next)
      for (size_t s = 0; s < kSeries; ++s) chunk.series[s][i] = sample(s, next);
    ASSERT_TRUE(model.ApplyUpdateChunk(chunk));
    check("appended");
  }
}

// The per-column summary (screen) and the sample-by-sample pass (print, where every sample here
// lies inside the plot) must paint the same pixels, also around invalid samples of every kind.
TEST_F(PlotRenderTest, ColumnSummaryPaintsWhatTheSamplePassPaints) {
  // The longer series is summarised in pieces on several threads; the pieces meet between columns.
  // The shorter one stays for the sub-range form below.
  size_t n = 0;
  std::vector<double> x, y;
  for (const size_t count : {size_t{400000}, size_t{50000}}) {
    n = count;
    // Seeding inside the loop gives both lengths the same noise sequence from its start.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    x.assign(n, 0.0);
    y.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
      x[i] = static_cast<double>(i + 1);
      y[i] = std::cos(static_cast<double>(i) / 3000.0) + 0.5 * noise(random);
    }
    // The list mixes NaN, infinities and huge values with DBL_MIN and the subnormal DBL_MIN / 4,
    // which are finite and next to zero.
    const double invalid[] = {core::InvalidValue, -DBL_MAX, std::nan(""), HUGE_VAL, -HUGE_VAL, DBL_MIN, DBL_MIN / 4};
    size_t at = 7;
    for (double bad : invalid) {
      // Each value is placed three times, 41 samples apart. With 50000 samples a column holds 125,
      // so positions 7, 48 and 89 share column 0 and break it repeatedly. The last position, 41989
      // + 82 = 42071, still fits the shorter series.
      for (int run = 0; run < 3; ++run) y[at + static_cast<size_t>(run) * 41] = bad;
      at += 6997;
    }
    // The series also ends on an invalid sample, so there is no valid one to close the last
    // column.
    y[n - 1] = std::nan("");
    // The print flag selects the pass: false takes the column summary, true goes sample by sample.
    // Everything else is equal, so the images may be compared pixel for pixel.
    auto paint = [&](bool print, bool connect, int weight) {
      QImage image(kWidth, kHeight, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setPen(QPen(Qt::black, 0));
      painter.setBrush(Qt::black);
      DrawSeries(y, x, {}, 1.0, static_cast<double>(n), 0, static_cast<int>(n - 1), 2.0, -2.0,
                 QRect(0, 0, kWidth, kHeight), painter, Qt::black, print, connect, weight);
      // The painter has to let go of the image before it is returned; its own destructor would run
      // only after the return value is made.
      painter.end();
      return image;
    };
    const struct {
      bool connect;
      // The forms cover the line alone, the line with marks of weight 3, and marks without a line,
      // since each of these draws different shapes.
      int weight;
    } forms[] = {{true, 1}, {true, 0}, {true, 3}, {false, 1}, {false, 2}};
    for (const auto& form : forms) {
      EXPECT_TRUE(paint(false, form.connect, form.weight) == paint(true, form.connect, form.weight))
          << n << " samples, connect " << form.connect << " weight " << form.weight;
    }
  }
  // The sub-range form: only samples 1000..2000 are visited.
  QImage part(kWidth, kHeight, QImage::Format_RGB32);
  part.fill(Qt::white);
  {
    QPainter painter(&part);
    painter.setPen(QPen(Qt::black, 0));
    DrawSeries(y, x, {}, 1.0, static_cast<double>(n), 1000, 2000, 2.0, -2.0, QRect(0, 0, kWidth, kHeight), painter,
               Qt::black, false, true, 1);
  }
  for (int col = 0; col < kWidth; ++col) {
    // With 50000 samples, samples 1000 to 2000 fall in columns 8 to 16. The test allows 7 to 17,
    // one spare on each side, and demands white everywhere else.
    const bool inPart = col >= static_cast<int>(999 * kWidth / (n - 1.0)) && col <= static_cast<int>(2000 * kWidth / (n - 1.0)) + 1;
    bool any = false;
    for (int row = 0; row < kHeight && !any; ++row) any = part.pixelColor(col, row) != QColor(Qt::white);
    if (!inPart) {
      EXPECT_FALSE(any) << "column " << col;
    }
  }
}

TEST_F(PlotRenderTest, MarksFollowThePointWeight) {
  // Ten samples spread over the plot, no lines (option 4 = 0).
  model.AddSeriesSet({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {L""});
  struct Case {
    int weight;
    size_t ellipses, points;
    double diameter;
  };
  // Weight 0 draws nothing, weight 1 a point per sample, and weight 3 an ellipse of twice the
  // weight, 6 pixels across. A huge weight stops at twice kMaxPointWeightPx.
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 10, 0}, {3, 10, 0, 6}, {1000000, 10, 0, 2 * kMaxPointWeightPx}};
  for (const Case& c : cases) {
    Render(Options(2, 10, 5, 0, c.weight));
    const auto ellipses = device.Of(DrawCall::Ellipse);
    EXPECT_EQ(ellipses.size(), c.ellipses) << "weight " << c.weight;
    EXPECT_EQ(device.Of(DrawCall::Point).size(), c.points) << "weight " << c.weight;
    for (const DrawCall& e : ellipses) EXPECT_EQ(e.rect.width(), c.diameter);
  }
  // With lines on and weight 1 the line alone shows the samples.
  Render(Options(2, 10, 5, 1, 1));
  EXPECT_EQ(device.Of(DrawCall::Point).size(), 0u);
  EXPECT_EQ(device.Of(DrawCall::Ellipse).size(), 0u);
}

TEST_F(PlotRenderTest, InvalidSamplesBreakTheLineAndGetNoMark) {
  for (double bad : {core::InvalidValue, std::nan(""), -DBL_MAX}) {
    // The model is shared by the rounds, so the series of the previous bad value must go first.
    model.Reset();
    model.AddSeriesSet({{1, 2, bad, 4, 5}}, {L""});
    // A fixed range of 0 to 6 keeps the drawing independent of any range derived from data that
    // holds the bad value.
    model.m_fullYMax = model.m_viewYMax = 6;
    model.m_fullYMin = model.m_viewYMin = 0;
    Render(Options(2, 10, 5, 1, 3));
    const auto lines = device.Of(DrawCall::Line);
    size_t seriesLines = 0;
    for (const DrawCall& l : lines) {
      if (l.pen.color() != QColor(Qt::black)) continue;
      ++seriesLines;
      // A line drawn to the bad value would be likely to leave the plot, so both ends are held
      // within its height.
      EXPECT_GE(l.line.y1(), 0);
      EXPECT_GE(l.line.y2(), 0);
      EXPECT_LE(l.line.y1(), kHeight);
      EXPECT_LE(l.line.y2(), kHeight);
    }
    // Five samples have four gaps between them, and the two next to the bad sample are lost.
    EXPECT_EQ(seriesLines, 2u);  // 1-2 and 4-5
    EXPECT_EQ(device.Of(DrawCall::Ellipse).size(), 4u);
  }
}

TEST_F(PlotRenderTest, SelectedSeriesIsDrawnLast) {
  model.AddSeriesSet({widget_test::Ramp(50), widget_test::Ramp(50, 1), widget_test::Ramp(50, 2)}, {L"a", L"b", L"c"});
  // Later calls overwrite earlier ones, so the colour of the last series line remains. If no
  // series was drawn the colour stays invalid and matches none of the expected ones.
  auto lastSeriesColour = [&] {
    QColor last;
    for (const DrawCall& c : device.Of(DrawCall::Line)) {
      const QColor colour = c.pen.color();
      for (size_t i = 0; i < 3; ++i) {
        if (colour == ToQColor(tab::SeriesColor(i))) last = colour;
      }
    }
    return last;
  };
  Render(Options(2, 10, 5));
  EXPECT_EQ(lastSeriesColour(), ToQColor(tab::SeriesColor(2)));
  model.m_selectedSeries = 0;
  Render(Options(2, 10, 5));
  EXPECT_EQ(lastSeriesColour(), ToQColor(tab::SeriesColor(0)));
  model.m_selectedSeries = 7;  // names no series: list order
  Render(Options(2, 10, 5));
  EXPECT_EQ(lastSeriesColour(), ToQColor(tab::SeriesColor(2)));
  // The selected series moves to the end while the others keep their order.
  EXPECT_EQ(DrawingOrder(3, 1), (std::vector<size_t>{0, 2, 1}));
}

TEST_F(PlotRenderTest, UncheckedSeriesAreNotDrawn) {
  model.AddSeriesSet({widget_test::Ramp(50), widget_test::Ramp(50, 1)}, {L"a", L"b"});
  model.SetSeriesChecked(0, false);
  Render(Options(2, 10, 5));
  EXPECT_EQ(device.Count(DrawCall::Line, ToQColor(tab::SeriesColor(0))), 0u);
  // The second series shows that the plot was drawn at all, and that it keeps the colour of its
  // place in the list when the first is hidden.
  EXPECT_GT(device.Count(DrawCall::Line, ToQColor(tab::SeriesColor(1))), 0u);
}

TEST_F(PlotRenderTest, LineWidthIsLimited) {
  model.AddSeriesSet({widget_test::Ramp(50)}, {L"a"});
  // Every width is checked against the smaller of option and limit, so the same loop covers widths
  // that pass through and widths that are cut.
  for (int option : {1, 5, 20, 21, 100000}) {
    Render(Options(2, 10, 5, option, 1));
    const auto lines = device.Of(DrawCall::Line);
    ASSERT_FALSE(lines.empty());
    for (const DrawCall& l : lines) {
      if (l.pen.color() == QColor(Qt::black)) {
        EXPECT_EQ(l.pen.width(), std::min(option, kMaxLineWidthPx));
      }
    }
  }
  // A negative width becomes 0, the value that draws no lines.
  EXPECT_EQ(ScreenLineWidth(-4), 0);
}

TEST_F(PlotRenderTest, CurrentLineAndCursorMarks) {
  model.AddSeriesSet({widget_test::Ramp(100, 10)}, {L"a"});
  model.m_currentIndex = 49;
  model.UpdateCursor(true, true);
  PlotOptions options = Options(2, 10, 5);
  options.hideCurrentLine = false;
  Render(options);
  EXPECT_EQ(device.Count(DrawCall::Line, Qt::red), 1u);
  // With lines on and weight 1 the samples get no marks, so the single ellipse belongs to the
  // cursor on the one series.
  EXPECT_EQ(device.Of(DrawCall::Ellipse).size(), 1u);
  options.hideCurrentLine = true;
  Render(options);
  EXPECT_EQ(device.Count(DrawCall::Line, Qt::red), 0u);
  EXPECT_EQ(device.Of(DrawCall::Ellipse).size(), 0u);
  // Printing leaves out the read-out, the current line and its marks.
  options.hideCurrentLine = false;
  Render(options, true);
  EXPECT_EQ(device.Count(DrawCall::Line, Qt::red), 0u);
  EXPECT_TRUE(device.Of(DrawCall::Text).empty());
}

TEST_F(PlotRenderTest, ZoomRectangleIsFramed) {
  model.AddSeriesSet({widget_test::Ramp(100)}, {L"a"});
  // The rectangle is dragged up and to the left, with its end before its start, so the corners
  // have to be put in order before it is framed.
  model.m_zoomStart = {200, 150};
  model.m_zoomEnd = {100, 50};
  Render(Options(2, 10, 5));
  bool found = false;
  for (const DrawCall& r : device.Of(DrawCall::Rect)) {
    // From 100 to 200 the width is 99, because the stroke covers one pixel more and so fills 100.
    if (r.pen.color() == QColor(Qt::black) && r.rect.toRect() == QRect(100, 50, 99, 99)) found = true;
  }
  EXPECT_TRUE(found);
}

// The start-up section ends at the x of its last sample, also with an index that is not 1..n.
TEST_F(PlotRenderTest, ShadingIsPlacedThroughTheIndex) {
  model.AddSeriesSet({widget_test::Ramp(11)}, {L"a"});
  for (size_t i = 0; i < model.m_indexX.size(); ++i) model.m_indexX[i] = 100.0 + 10.0 * static_cast<double>(i);
  // The view must follow the replaced index; sample 2 at x 120 then falls at 20 * 400 / 100 = 80
  // and sample 8 at x 180 at 320.
  model.m_viewXMin = 100;
  model.m_viewXMax = 200;
  model.m_shade = true;
  model.m_startUpMark = 2;  // x 120: a fifth of the plot
  model.m_runOffMark = 3;   // sample 8, x 180
  Render(Options(2, 10, 5));
  std::vector<QRect> shades;
  for (const DrawCall& r : device.Of(DrawCall::Rect)) {
    // (the read-out's opaque background is filled in the same colour, without a pen)
    if (r.brush.color() == QColor(233, 233, 244) && r.pen.style() != Qt::NoPen) shades.push_back(r.rect.toRect());
  }
  ASSERT_EQ(shades.size(), 2u);
  // Painted up to, not including, x trunc(xp(120) + 1) = 81; a stroked rectangle covers one pixel
  // more than its width.
  EXPECT_EQ(shades[0].left(), 0);
  EXPECT_EQ(shades[0].right() + 1, kWidth / 5);
  EXPECT_EQ(shades[1].left(), kWidth * 4 / 5);
}

TEST_F(PlotRenderTest, AbbottOverlayReadsOnlyUsableValues) {
  const size_t n = 1000;
  model.AddSeriesSet({widget_test::Ramp(n)}, {L"a"});
  core::CalcStep abbott;
  abbott.operation = 49;
  abbott.parameters = L"1;0.8;0;0.8;0";
  struct Case {
    const wchar_t* output;
    size_t polygons;
  };
  // The overlay is all or nothing: text, a percentage above 100 or a missing entry for Mr1 removes
  // both polygons, not just one.
  const Case cases[] = {
      {L"Mr1 = 10;Mr2 = 90;Rpk = 1;Rvk = 2", 2},
      {L"Mr1 = abc;Mr2 = 90;Rpk = 1;Rvk = 2", 0},
      {L"Mr1 = 150;Mr2 = 90;Rpk = 1;Rvk = 2", 0},
      {L"Mr2 = 90;Rpk = 1;Rvk = 2", 0},
  };
  for (const Case& c : cases) {
    abbott.output = c.output;
    // Replaces the steps of the first entry, so each round sees only its own output text.
    model.m_steps[0] = {abbott};
    Render(Options(2, 10, 5));
    EXPECT_EQ(device.Of(DrawCall::Polygon).size(), c.polygons) << QString::fromWCharArray(c.output).toStdString();
    // The six section marks with their 0 % to 100 % labels are drawn in any case.
    size_t marks = 0;
    for (const DrawCall& l : device.Of(DrawCall::Line)) {
      // The section marks are recognised by their dash-dot pen.
      if (l.pen.style() == Qt::DashDotLine) ++marks;
    }
    EXPECT_EQ(marks, 6u);
    size_t labels = 0;
    for (const DrawCall& t : device.Of(DrawCall::Text)) {
      if (t.text.endsWith(QStringLiteral(" %"))) ++labels;
    }
    EXPECT_EQ(labels, 6u);
  }
}

// Section marks of a roughness step stand at the x of their samples, not at the sample numbers.
TEST_F(PlotRenderTest, SectionMarksArePlacedThroughTheIndex) {
  const size_t n = 71;
  model.AddSeriesSet({widget_test::Ramp(n)}, {L"a"});
  // The 71 samples run from x 100 to 800, so a mark placed by sample number would land elsewhere.
  for (size_t i = 0; i < n; ++i) model.m_indexX[i] = 100.0 + 10.0 * static_cast<double>(i);
  model.m_viewXMin = 100;
  model.m_viewXMax = 800;
  core::CalcStep roughness;
  roughness.operation = 48;
  roughness.parameters = L"0;1;0;1;0";  // sections of 1 and sampling length 1: start-up n / 7
  model.m_steps[0] = {roughness};
  Render(Options(2, 10, 5));
  std::vector<int> xs;
  for (const DrawCall& l : device.Of(DrawCall::Line)) {
    if (l.pen.style() == Qt::DashDotLine) xs.push_back(static_cast<int>(l.line.x1()));
  }
  // Start-up 10 samples, run-off 11, evaluation 50: marks at samples 10, 20, ..., 60.
  ASSERT_EQ(xs.size(), 6u);
  for (size_t j = 0; j < 6; ++j) {
    const double x = 100.0 + 10.0 * static_cast<double>(10 + 10 * j);
    // Sample 10 has x 200 and falls at 100 * 400 / 700 = 57.1, so column 57; sample 60 has x 700
    // and falls in column 342. The result is truncated, not rounded.
    EXPECT_EQ(xs[j], static_cast<int>((x - 100.0) * kWidth / 700.0)) << j;
  }
  std::vector<QString> labels;
  for (const DrawCall& t : device.Of(DrawCall::Text)) {
    if (t.text.endsWith(QStringLiteral(" mm"))) labels.push_back(t.text);
  }
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[0], QStringLiteral("0.00 mm"));
  // Six marks enclose five sections of length 1, so the labels run from 0 to 5.
  EXPECT_EQ(labels[5], QStringLiteral("5.00 mm"));
}

TEST_F(PlotRenderTest, FitTextToWidthShortensAndStopsWhenEmpty) {
  const QFontMetrics metrics(QFont{});
  QString text = QStringLiteral("A rather long title of a printed page");
  // FitTextToWidth keeps room for eight spaces beside the text, so they are part of the width here
  // and of the check on the result.
  const int width = metrics.horizontalAdvance(QStringLiteral("A rather long") + QString(8, QLatin1Char(' ')));
  FitTextToWidth(text, width, metrics);
  EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
  EXPECT_LE(metrics.horizontalAdvance(text + QString(8, QLatin1Char(' '))), width);
  QString fits = QStringLiteral("short");
  FitTextToWidth(fits, 10000, metrics);
  EXPECT_EQ(fits, QStringLiteral("short"));
  // Not even the dots fit into these widths, so shortening must end with an empty text instead of
  // going on for ever.
  for (int tiny : {0, 1, -5}) {
    QString none = QStringLiteral("abc");
    FitTextToWidth(none, tiny, metrics);
    EXPECT_TRUE(none.isEmpty());
  }
}

}  // namespace
