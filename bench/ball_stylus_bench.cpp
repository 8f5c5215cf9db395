// Ball-stylus filter on 10^6 samples: the default ball (dx 0.5, diameter 4: 9 samples wide) and a
// wide one (101 samples); compared with scipy's grey dilation by ball_stylus_compare.py.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "calc/ball_stylus_filter.h"

namespace {

void BM_BallStylus(benchmark::State& state) {
  const std::size_t n = 1000000;
  const double dx = 0.5;
  const double diameter = static_cast<double>(state.range(0));
  std::vector<double> profile(n);
  for (std::size_t i = 0; i < n; ++i) profile[i] = std::sin(0.01 * static_cast<double>(i)) + 0.3 * std::cos(0.37 * i * i);
  std::vector<double> out(n);
  for (auto _ : state) {
    calc::BallStylusFilter(profile, dx, diameter * 0.5, out);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_BallStylus)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
