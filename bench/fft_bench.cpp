// FFT amplitude spectrum of a power-of-two and of a prime length (compared with scipy.fft by
// fft_compare.py). "fft_bench --first N" instead times the first transform of N samples in this
// fresh process, plan included, as batch mode pays it (printed as "first_ms=").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "calc/fft.h"

namespace {

// The factor 0.37 comes first in the product, so 0.37 * i is already a double before the second
// multiplication and i * i is never formed as an integer that could wrap.
std::vector<double> Signal(std::size_t n) {
  std::vector<double> y(n);
  for (std::size_t i = 0; i < n; ++i) y[i] = std::sin(0.001 * static_cast<double>(i)) + 0.1 * std::cos(0.37 * i * i);
  return y;
}

void BM_FftAmplitude(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> signal = Signal(n);
  std::vector<double> amplitude(n);
  for (auto _ : state) {
    calc::ForwardFft(signal, amplitude, calc::FftMode::kAmplitude);
    benchmark::DoNotOptimize(amplitude.data());
  }
}

// Amplitude and phase come from separate forward calls, so one iteration times three calls. The
// inverse writes over its own amplitude input; the next iteration refills it from the untouched
// signal, so every pass does the same work.
void BM_FftRoundTrip(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> signal = Signal(n);
  std::vector<double> amplitude(n), phase(n);
  for (auto _ : state) {
    calc::ForwardFft(signal, amplitude, calc::FftMode::kAmplitude);
    calc::ForwardFft(signal, phase, calc::FftMode::kPhase);
    calc::InverseFft(amplitude, phase, amplitude);
    benchmark::DoNotOptimize(amplitude.data());
  }
}

}  // namespace

// 1 << 20 is 1048576; 1000000 is 2^6 * 5^6, a length with only small prime factors; 1000003 is the
// prime.
BENCHMARK(BM_FftAmplitude)->Arg(1 << 20)->Arg(1000000)->Arg(1000003)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftRoundTrip)->Arg(1 << 20)->Arg(1000003)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Handled before the library starts, so that no earlier transform has run in the process.
  if (argc == 3 && std::strcmp(argv[1], "--first") == 0) {
    const auto n = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    const std::vector<double> signal = Signal(n);
    std::vector<double> amplitude(n);
    // Signal and output buffer are ready by now, which keeps their cost out of the figure.
    const auto start = std::chrono::steady_clock::now();
    calc::ForwardFft(signal, amplitude, calc::FftMode::kAmplitude);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("first_ms=%.3f\n", ms);
    return 0;
  }
  // Removes the flags it knows from argv, so whatever is left counts as unrecognized and ends the
  // run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
