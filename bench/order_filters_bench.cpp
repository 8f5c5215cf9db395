// The median, maximum and minimum filters on 10^6 samples of a random walk at windows 101, 1001
// and 20001. order_filters_compare.py times pandas' rolling median and scipy.ndimage's
// maximum/minimum filters on the same kind of data, and batch mode, in the same run.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "calc/moving_window.h"

namespace {

constexpr std::size_t kSamples = 1'000'000;

const std::vector<double>& RandomWalk() {
  static const std::vector<double> samples = [] {
    std::mt19937_64 generator(48);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<double> s(kSamples);
    double height = 0.0;
    for (auto& x : s) x = height += step(generator);
    return s;
  }();
  return samples;
}

// The argument is the window width.
void BM_MedianFilter(benchmark::State& state) {
  const auto& s = RandomWalk();
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    calc::MedianFilter(s, out, static_cast<std::size_t>(state.range(0) - 1) / 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}

template <int (*Filter)(std::span<const double>, std::span<double>, std::ptrdiff_t)>
void BM_ExtremeFilter(benchmark::State& state) {
  const auto& s = RandomWalk();
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    Filter(s, out, static_cast<std::ptrdiff_t>(state.range(0) - 1) / 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}

void BM_MaximumFilter(benchmark::State& state) { BM_ExtremeFilter<calc::MaximumFilter>(state); }
void BM_MinimumFilter(benchmark::State& state) { BM_ExtremeFilter<calc::MinimumFilter>(state); }

}  // namespace

BENCHMARK(BM_MedianFilter)->Arg(101)->Arg(1001)->Arg(20001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximumFilter)->Arg(101)->Arg(1001)->Arg(20001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimumFilter)->Arg(101)->Arg(1001)->Arg(20001)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
