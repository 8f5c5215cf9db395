// Painting a dataset tab's plot: 4 series of 10^7 visible samples each, drawn into an offscreen
// image of a typical plot size, with the grid, read-out, current line and cursor marks. The series
// pass visits every visible sample once and draws about one line per pixel column, so the cost
// follows the sample count with a small factor and the plot width, not the sample count, decides
// how much is drawn.
//
// The painter comes from the tab's widget library (Qt); a build whose benchmarks are not linked
// with it compiles this program as a notice only.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_application.h"
#include "tab/tab_model.h"
#include "tab/widgets/plot_renderer.h"

namespace {

constexpr size_t kSeriesCount = 4;
constexpr size_t kSamples = 10'000'000;
constexpr int kPlotWidth = 1200;
constexpr int kPlotHeight = 500;

QApplication& Application() { return bench_support::BenchApplication(); }

// Surface-like profiles: a slow wave with measurement noise, different per series.
tab::SGTabModel& TabOfLongSeries() {
  static std::unique_ptr<tab::SGTabModel> model = [] {
    auto m = std::make_unique<tab::SGTabModel>();
    m->SetPlotSize(kPlotWidth, kPlotHeight);
    std::vector<std::vector<double>> series(kSeriesCount, std::vector<double>(kSamples));
    std::vector<std::wstring> names;
    for (size_t s = 0; s < kSeriesCount; ++s) {
      std::mt19937_64 random(s + 1);
      std::normal_distribution<double> noise(0.0, 0.2);
      for (size_t i = 0; i < kSamples; ++i) {
        series[s][i] = std::sin(static_cast<double>(i) * 1e-5 * static_cast<double>(s + 1)) + noise(random) +
                       static_cast<double>(s);
      }
      names.push_back(L"series " + std::to_wstring(s + 1));
    }
    m->AddSeriesSet(std::move(series), std::move(names));
    m->m_currentIndex = static_cast<int>(kSamples / 2);
    m->UpdateCursor(true, true);
    return m;
  }();
  return *model;
}

void BM_PaintTab4x1e7(benchmark::State& state) {
  Application();
  const tab::SGTabModel& model = TabOfLongSeries();
  QImage image(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
  PlotOptions options;  // the defaults: full grid 10 x 5, one-pixel lines, no marks
  options.hideCurrentLine = false;
  for (auto _ : state) {
    QPainter painter(&image);
    DrawPlot(painter, model, QRect(0, 0, kPlotWidth, kPlotHeight), false, options);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSeriesCount * kSamples));
}
BENCHMARK(BM_PaintTab4x1e7)->Unit(benchmark::kMillisecond);

// The same with point marks of radius 2 on every sample: marks repeat on the same pixels, and
// each pixel column draws each of its marks once.
void BM_PaintTab4x1e7WithMarks(benchmark::State& state) {
  Application();
  const tab::SGTabModel& model = TabOfLongSeries();
  QImage image(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
  PlotOptions options;
  options.pointWeight = 2;
  for (auto _ : state) {
    QPainter painter(&image);
    DrawPlot(painter, model, QRect(0, 0, kPlotWidth, kPlotHeight), false, options);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSeriesCount * kSamples));
}
BENCHMARK(BM_PaintTab4x1e7WithMarks)->Unit(benchmark::kMillisecond);

}  // namespace


BENCHMARK_MAIN();
