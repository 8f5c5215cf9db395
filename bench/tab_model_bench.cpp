// A dataset tab with 8 series of 10^7 samples: loading the file, the statistics pass and the range
// refresh that follows every change of values or check boxes. The data are generated at run time
// into a temporary folder (a MAT level-4 file of 640 MB) and removed afterwards. How fast each file
// format is read is the import's own matter; BM_ImportMatFileOnly shows its share of a load.
//
// Benchmarks link sg_calc only, so the tab model's sources are compiled into this program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/mat_file.h"
#include "core/data_file.h"
#include "core/utilities.h"
#include "tab/tab_model.h"

namespace {

constexpr size_t kSeriesCount = 8;
constexpr size_t kSamples = 10'000'000;

// Eight profiles of different shape, deterministic and cheap to make.
std::vector<std::vector<double>> MakeSeries(size_t samples) {
  std::vector<std::vector<double>> series(kSeriesCount, std::vector<double>(samples));
  for (size_t k = 0; k < kSeriesCount; ++k) {
    uint64_t state = 0x9E3779B97F4A7C15ull * (k + 1);
    for (size_t i = 0; i < samples; ++i) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const double noise = static_cast<double>(state >> 11) * 0x1.0p-53 - 0.5;
      series[k][i] = std::sin(static_cast<double>(i) * 1e-4 * static_cast<double>(k + 1)) * 10.0 + noise;
    }
  }
  return series;
}

class BenchData {
 public:
  BenchData() {
    folder_ = std::filesystem::temp_directory_path() / ("sg_tab_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const auto series = MakeSeries(kSamples);
    core::MatFileData data;
    for (size_t k = 0; k < kSeriesCount; ++k) data.AddSeries("s" + std::to_string(k), "", "", series[k]);
    matPath_ = (folder_ / "eight.mat").string();
    ok_ = core::WriteMatV4File(matPath_, data);
  }
  ~BenchData() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  bool ok() const { return ok_; }
  std::wstring MatPath() const { return std::wstring(matPath_.begin(), matPath_.end()); }

 private:
  std::filesystem::path folder_;
  std::string matPath_;
  bool ok_ = false;
};

BenchData* g_data = nullptr;

std::unique_ptr<tab::SGTabModel> LoadedTab() {
  auto model = std::make_unique<tab::SGTabModel>();
  model->SetPlotSize(1200, 500);
  model->LoadFile(g_data->MatPath(), false);
  return model;
}

void BM_LoadMatFile(benchmark::State& state) {
  tab::SGTabModel model;
  model.SetPlotSize(1200, 500);
  for (auto _ : state) {
    if (!model.LoadFile(g_data->MatPath(), false)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(model.m_statMax.data());
  }
  state.counters["samples"] = static_cast<double>(model.m_sampleCount) * static_cast<double>(model.m_rawSeries.size());
}
BENCHMARK(BM_LoadMatFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import alone, to tell the reader's share of a load from the tab's.
void BM_ImportMatFileOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::vector<double>> series;
    std::vector<std::wstring> labels;
    std::vector<int> kinds;
    int64_t end = 0;
    std::map<std::string, double> parameters;
    if (!core::LoadDataFile(g_data->MatPath(), series, labels, kinds, end, parameters)) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(series.data());
  }
}
BENCHMARK(BM_ImportMatFileOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatisticsPass(benchmark::State& state) {
  auto model = LoadedTab();
  for (auto _ : state) {
    model->UpdateStatistics(false);
    benchmark::DoNotOptimize(model->m_statMax.data());
  }
}
BENCHMARK(BM_StatisticsPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_StatisticsPassWithRangeReset(benchmark::State& state) {
  auto model = LoadedTab();
  for (auto _ : state) {
    model->UpdateStatistics(true);
    benchmark::DoNotOptimize(model->m_fullYMax);
  }
}
BENCHMARK(BM_StatisticsPassWithRangeReset)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RangeRefresh(benchmark::State& state) {
  auto model = LoadedTab();
  for (auto _ : state) {
    model->RefreshRanges();
    benchmark::DoNotOptimize(model->m_fullYMax);
  }
}
BENCHMARK(BM_RangeRefresh)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A removed sample in every series: the y range then needs the second scan over valid samples.
void BM_RangeRefreshWithInvalidSamples(benchmark::State& state) {
  auto model = LoadedTab();
  for (auto& series : model->m_displayedSeries) {
    std::vector<double> samples = series.ToVector();
    samples[kSamples / 2] = core::InvalidValue;
    series = std::move(samples);
  }
  for (auto _ : state) {
    model->RefreshRanges();
    benchmark::DoNotOptimize(model->m_fullYMax);
  }
}
BENCHMARK(BM_RangeRefreshWithInvalidSamples)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchData data;
  if (!data.ok()) return 1;
  g_data = &data;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_data = nullptr;
  return 0;
}
