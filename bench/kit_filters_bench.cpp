// The roughness kit's filters on a long profile: 10^6 samples at 0.5 um, cut-off 0.8 mm (for the
// closing, a disc of radius 0.8 mm). kit_filters_compare.py times the scipy counterparts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "kit/iso16610.h"

namespace {

constexpr int32_t kPoints = 1'000'000;
constexpr double kDx_mm = 0.0005;
constexpr double kCutoff_mm = 0.8;

// Waviness, roughness and a reproducible noise (the compare script builds the same profile).
const std::vector<double>& Profile() {
  static const std::vector<double> z = [] {
    std::vector<double> v(kPoints);
    uint32_t state = 1;
    for (int32_t i = 0; i < kPoints; ++i) {
      state = state * 1664525u + 1013904223u;
      const double x = i * kDx_mm;
      v[i] = 2.0 * std::sin(2 * std::numbers::pi * x / 2.5) + 0.5 * std::sin(2 * std::numbers::pi * x / 0.08) +
             0.4 * (static_cast<double>(state >> 8) / 16777216.0 - 0.5);
    }
    return v;
  }();
  return z;
}

void RunFilter(benchmark::State& state, Iso16610FilterFunction filter, const void* options) {
  const std::vector<double>& z = Profile();
  std::vector<double> out(z.size());
  for (auto _ : state) {
    if (filter(z.data(), out.data(), nullptr, kPoints, kDx_mm, kCutoff_mm, options) != 0)
      state.SkipWithError("filter rejected the profile");
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_Gaussian(benchmark::State& state) { RunFilter(state, fnciso16610_21_open, nullptr); }
void BM_Spline(benchmark::State& state) { RunFilter(state, fnciso16610_22_open, nullptr); }
void BM_RobustRegressionDegree2(benchmark::State& state) {
  RunFilter(state, fnciso16610_31_2_robust_open, nullptr);
}
void BM_DiscClosing(benchmark::State& state) {
  Iso16610MorphologicalOptions options{};
  options.size = sizeof options;
  fnciso16610_41_getdefaultoptions(&options);
  RunFilter(state, fnciso16610_41_closing_open, &options);
}

BENCHMARK(BM_Gaussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobustRegressionDegree2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscClosing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
