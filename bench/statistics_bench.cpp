// Series statistics and the two most used window filters on 10^7 samples (the size of a long
// recorded profile). statistics_compare.py times numpy/scipy on the same data and prints ratios.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "calc/moving_window.h"
#include "calc/series_statistics.h"

namespace {

constexpr std::size_t kSamples = 10'000'000;

const std::vector<double>& Samples() {
  static const std::vector<double> samples = [] {
    std::mt19937_64 generator(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> s(kSamples);
    for (auto& x : s) x = noise(generator);
    return s;
  }();
  return samples;
}

void BM_ComputeSeriesStatistics(benchmark::State& state) {
  const auto& s = Samples();
  for (auto _ : state) benchmark::DoNotOptimize(calc::ComputeSeriesStatistics(s, 0, -1));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}

// Window 11, the catalogue's default for the uniform moving average.
void BM_MovingAverage(benchmark::State& state) {
  const auto& s = Samples();
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    calc::MovingAverage(s, out, 5);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}

// Window 5, the catalogue's default for the median filter.
void BM_MedianFilter(benchmark::State& state) {
  const auto& s = Samples();
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    calc::MedianFilter(s, out, 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}

}  // namespace

BENCHMARK(BM_ComputeSeriesStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
