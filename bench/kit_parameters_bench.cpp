// Speed of the kit's parameter exports on a profile of 10^6 points: ISO 4287 (five sampling
// lengths of 200000 points) and ISO 13565-2 (material-ratio curve of all points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "kit/iso13565_2.h"
#include "kit/iso4287.h"

namespace {

constexpr int32_t kPoints = 1000000;

// Smoothed noise with a few waves: many profile elements and few ties, like a ground surface.
const std::vector<double>& Profile() {
  static const std::vector<double> profile = [] {
    std::mt19937_64 random(4287);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> z(kPoints);
    double smooth = 0;
    for (int32_t k = 0; k < kPoints; ++k) {
      smooth = 0.8 * smooth + 0.2 * noise(random);
      z[k] = smooth + 2.0 * std::sin(k * 0.0005) + 0.1 * std::sin(k * 0.05);
    }
    return z;
  }();
  return profile;
}

void BM_Iso4287(benchmark::State& state) {
  const std::vector<double>& z = Profile();
  const int32_t perSamplingLength = kPoints / 5;
  std::vector<double> work(static_cast<std::size_t>(
      fnciso4287(nullptr, perSamplingLength, 5, 0, 0.0005, nullptr, nullptr)));
  Iso4287Record record{};
  record.size = 192;
  record.workBuffer = work.data();
  for (auto _ : state) {
    const int32_t code = fnciso4287(z.data(), perSamplingLength, 5, 0, 0.0005, &record, nullptr);
    benchmark::DoNotOptimize(code);
    benchmark::DoNotOptimize(record.rsm);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Iso4287)->Unit(benchmark::kMillisecond);

void BM_Iso13565_2(benchmark::State& state) {
  const std::vector<double>& z = Profile();
  std::vector<double> ratio(kPoints), curve(kPoints);
  Iso13565_2Record record{};
  record.size = 124;
  record.materialRatioPercent = ratio.data();
  record.sortedHeights = curve.data();
  for (auto _ : state) {
    const int32_t code = fnciso13565_2(z.data(), kPoints, 0, &record, nullptr);
    benchmark::DoNotOptimize(code);
    benchmark::DoNotOptimize(record.rk);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Iso13565_2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
