// A chain of calculation steps applied from the calculation dialog's OK to the repainted plot:
// a tab of 8 series of 10^6 samples, the chain moving average (11), polynomial correction (2) and
// Gaussian filter (0.01; 0). The dialog is scripted (it answers OK with the chain at once), so the
// time is the tab's: undo snapshot, recalculation with the progress bar, ranges, statistics, marks
// and the plot's repaint.
//
// Floors: one series under 150 ms, all eight in turn under 1 s, and the progress display (bar and
// event passes) under 10 % above the same recalculation in a model without any window
// (BM_RecalculateWithoutDisplay).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_application.h"
#include "calc/roughness_kit_modules.h"
#include "core/utilities.h"
#include "tab/tab_model.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tab/widgets/tab_window_host.h"

namespace {

constexpr size_t kSeriesCount = 8;
constexpr size_t kSamples = 1'000'000;

const std::vector<core::CalcStep> kChain = {
    {7, L"11", L""},       // Moving Average (Uniform)
    {17, L"2", L""},       // Polynomial Correction
    {35, L"0.01;0", L""},  // Gaussian Filter
};

QApplication& Application() {
  static QApplication& app = [] () -> QApplication& {
    QApplication& a = bench_support::BenchApplication();
    // The Gaussian filter's kit is built beside the program, in the build's bin folder.
    calc::SetRoughnessModuleFolder(core::NativePath(core::GetExeFolder()) + "/../bin");
    return a;
  }();
  return app;
}

std::vector<std::vector<double>> Profiles() {
  std::vector<std::vector<double>> series(kSeriesCount, std::vector<double>(kSamples));
  for (size_t s = 0; s < kSeriesCount; ++s) {
    std::mt19937_64 random(s + 1);
    std::normal_distribution<double> noise(0.0, 0.2);
    for (size_t i = 0; i < kSamples; ++i) {
      series[s][i] = std::sin(static_cast<double>(i) * 1e-5 * static_cast<double>(s + 1)) + noise(random) +
                     1e-6 * static_cast<double>(i);
    }
  }
  return series;
}

std::vector<std::wstring> Names() {
  std::vector<std::wstring> names;
  for (size_t s = 0; s < kSeriesCount; ++s) names.push_back(L"series " + std::to_wstring(s + 1));
  return names;
}

// The calculation dialog as a user who presses OK with the chain.
class ScriptedDialogHost : public SGTabWindowHost {
 public:
  bool AskYesNo(const std::wstring&) override { return true; }
  int EditSeriesSteps(CSGTabDialog&, SeriesStepsEdit& edit) override {
    edit.steps = kChain;
    return SeriesStepsEdit::kOk;
  }
};

struct Window {
  ScriptedDialogHost host;
  std::unique_ptr<CSGTabDialog> tab;
};

Window& TabWindow() {
  static Window window = [] {
    Application();
    Window w;
    w.tab = std::make_unique<CSGTabDialog>(&w.host);
    w.tab->resize(1200, 800);
    w.tab->show();
    w.tab->Model().AddSeriesSet(Profiles(), Names());
    QApplication::processEvents();
    return w;
  }();
  return window;
}

void EditAndRepaint(CSGTabDialog& tab, size_t row) {
  tab.OnEditSteps(row);
  tab.Plot()->repaint();
}

void BM_ChainOneSeriesFromOkToPlot(benchmark::State& state) {
  Window& w = TabWindow();
  for (auto _ : state) EditAndRepaint(*w.tab, 0);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSamples));
}
BENCHMARK(BM_ChainOneSeriesFromOkToPlot)->Unit(benchmark::kMillisecond);

void BM_ChainEightSeriesInTurn(benchmark::State& state) {
  Window& w = TabWindow();
  for (auto _ : state) {
    for (size_t row = 0; row < kSeriesCount; ++row) EditAndRepaint(*w.tab, row);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSamples * kSeriesCount));
}
BENCHMARK(BM_ChainEightSeriesInTurn)->Unit(benchmark::kMillisecond);

// The recalculation alone, with the tab's progress display ...
void BM_RecalculateWithProgressDisplay(benchmark::State& state) {
  Window& w = TabWindow();
  tab::SGTabModel& model = w.tab->Model();
  model.m_steps[0] = kChain;
  for (auto _ : state) model.RecalculateSeries(0);
}
BENCHMARK(BM_RecalculateWithProgressDisplay)->Unit(benchmark::kMillisecond);

// ... and in a model without any window: the floor of the one above.
void BM_RecalculateWithoutDisplay(benchmark::State& state) {
  Application();
  static tab::SGTabModel model;
  if (model.m_rawSeries.empty()) model.AddSeriesSet(Profiles(), Names());
  model.m_steps[0] = kChain;
  for (auto _ : state) model.RecalculateSeries(0);
}
BENCHMARK(BM_RecalculateWithoutDisplay)->Unit(benchmark::kMillisecond);

// The plot's repaint alone, which the chain's time includes once.
void BM_PlotRepaintAlone(benchmark::State& state) {
  Window& w = TabWindow();
  for (auto _ : state) w.tab->Plot()->repaint();
}
BENCHMARK(BM_PlotRepaintAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
