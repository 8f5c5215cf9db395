// Forward and inverse Fourier transforms against hand-computed spectra, numpy.fft and the direct sum.
#include "calc/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

#include "core/utilities.h"
#include "tests/calc/engine2_fixture.h"

namespace calc {
namespace {

using engine2_fixture::ExpectClose;
using engine2_fixture::Get;

std::vector<double> Forward(const std::vector<double>& x, FftMode mode) {
  std::vector<double> out(x.size(), core::InvalidValue);
  EXPECT_TRUE(ForwardFft(x, out, mode));
  return out;
}

TEST(FftTest, HandComputedSpectra) {
  ExpectClose(Forward({1, 1, 1, 1}, FftMode::kAmplitude), std::vector<double>{4, 0, 0, 0}, 1e-15, "constant");
  EXPECT_EQ(Forward({1, 1, 1, 1}, FftMode::kPhase)[0], 0);
  // Bin 3 copies bin 1.
  ExpectClose(Forward({0, 1, 0, -1}, FftMode::kAmplitude), std::vector<double>{0, 2, 0, 2}, 1e-15, "sine");

  // Odd n: positions 3 and 4 copy 2 and 1; the copied phase keeps its sign.
  const std::vector<double> odd = {1, 2, 0, -1, 3};
  for (FftMode mode : {FftMode::kAmplitude, FftMode::kPhase}) {
    const auto out = Forward(odd, mode);
    EXPECT_EQ(out[3], out[2]);
    EXPECT_EQ(out[4], out[1]);
  }
  EXPECT_NE(Forward(odd, FftMode::kPhase)[1], 0);

  // One sample: its absolute value; the inverse of amplitude a and phase p is a*cos(p).
  EXPECT_EQ(Forward({-2.5}, FftMode::kAmplitude)[0], 2.5);
  std::vector<double> single(1);
  ASSERT_TRUE(InverseFft(std::vector<double>{2}, std::vector<double>{0.5}, single));
  EXPECT_NEAR(single[0], 2 * std::cos(0.5), 1e-15);
}

TEST(FftTest, MatchesNumpyForEvenOddPrimeAndSingleLengths) {
  const auto fields = engine2_fixture::Load("fft.txt");
  for (std::size_t n : {1u, 2u, 8u, 15u, 17u, 64u, 97u}) {
    const std::string name = "n" + std::to_string(n);
    const auto& signal = Get(fields, name + ".signal");
    ASSERT_EQ(signal.size(), n);
    const std::size_t bins = n / 2 + 1;
    const auto amplitude = Forward(signal, FftMode::kAmplitude);
    const auto phase = Forward(signal, FftMode::kPhase);
    ExpectClose(std::span(amplitude).first(bins), Get(fields, name + ".amplitude"), 1e-12, name + " amplitude");
    ExpectClose(std::span(phase).first(bins), Get(fields, name + ".phase"), 1e-12, name + " phase");

    // The inverse reads bins 0..n/2 only: whatever stands above them must not matter.
    std::vector<double> invAmplitude = Get(fields, name + ".inv_amplitude");
    std::vector<double> invPhase = Get(fields, name + ".inv_phase");
    invAmplitude.resize(n, 1e6);
    invPhase.resize(n, -3.0);
    std::vector<double> out(n, core::InvalidValue);
    ASSERT_TRUE(InverseFft(invAmplitude, invPhase, out));
    ExpectClose(out, Get(fields, name + ".inv_signal"), 1e-12, name + " inverse");
  }
}

TEST(FftTest, InverseOfForwardReturnsTheSignalAlsoInPlace) {
  for (std::size_t n : {6u, 7u, 1000u}) {
    std::vector<double> signal(n);
    for (std::size_t i = 0; i < n; ++i) signal[i] = std::sin(0.3 * i) + 0.01 * i - 2;
    auto amplitude = Forward(signal, FftMode::kAmplitude);
    const auto phase = Forward(signal, FftMode::kPhase);
    // The FFT filters pass the amplitude series as the output too.
    ASSERT_TRUE(InverseFft(amplitude, phase, amplitude));
    ExpectClose(amplitude, signal, 1e-12, "round trip n=" + std::to_string(n));
  }
}

// The DFT summed directly in long double, bins 0..n/2.
std::vector<std::complex<long double>> DirectDft(const std::vector<double>& x) {
  const std::size_t n = x.size();
  std::vector<std::complex<long double>> root(n);
  for (std::size_t m = 0; m < n; ++m) {
    const long double angle = -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(m) / n;
    root[m] = {std::cos(angle), std::sin(angle)};
  }
  std::vector<std::complex<long double>> bins(n / 2 + 1);
  for (std::size_t k = 0; k < bins.size(); ++k)
    for (std::size_t j = 0; j < n; ++j) bins[k] += static_cast<long double>(x[j]) * root[j * k % n];
  return bins;
}

TEST(FftTest, LengthsWithALargePrimeFactorMatchTheDirectSum) {
  // Lengths whose largest prime factor is large take another way through the transform than the
  // others; they must give the same spectrum, phase 0 at bin 0 included, and invert back.
  for (std::size_t n : {4099u, 8198u}) {
    std::vector<double> signal(n);
    for (std::size_t i = 0; i < n; ++i) signal[i] = std::sin(0.001 * i) + 0.1 * std::cos(0.37 * i * i) + 0.5;
    const auto expected = DirectDft(signal);
    const auto amplitude = Forward(signal, FftMode::kAmplitude);
    const auto phase = Forward(signal, FftMode::kPhase);
    double largest = 0, amplitudeError = 0, phaseError = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      largest = std::max(largest, static_cast<double>(std::abs(expected[k])));
      amplitudeError = std::max(amplitudeError, std::abs(amplitude[k] - static_cast<double>(std::abs(expected[k]))));
      const double turn = 2 * std::numbers::pi;  // pi and -pi are one phase
      phaseError = std::max(phaseError, std::abs(std::remainder(phase[k] - static_cast<double>(std::arg(expected[k])), turn)));
    }
    EXPECT_LT(amplitudeError, 1e-12 * largest) << n;
    EXPECT_LT(phaseError, 1e-9) << n;
    EXPECT_EQ(phase[0], 0.0) << n;
    for (std::size_t i = (n + 1) / 2; i < n; ++i) ASSERT_EQ(amplitude[i], amplitude[n - i]) << n;

    auto back = amplitude;
    ASSERT_TRUE(InverseFft(amplitude, phase, back));
    ExpectClose(back, signal, 1e-12, "round trip n=" + std::to_string(n));
  }
}

TEST(FftTest, WritesNothingWhenItCannotTransform) {
  std::vector<double> empty;
  EXPECT_FALSE(ForwardFft(empty, empty, FftMode::kAmplitude));
  EXPECT_FALSE(InverseFft(empty, empty, empty));

  // Mismatched lengths are refused before anything is written.
  const std::vector<double> signal = {1, 2, 3, 4};
  std::vector<double> shortOut(3, core::InvalidValue);
  EXPECT_FALSE(ForwardFft(signal, shortOut, FftMode::kAmplitude));
  EXPECT_FALSE(InverseFft(signal, std::vector<double>{0, 0}, shortOut));
  for (double v : shortOut) EXPECT_EQ(v, core::InvalidValue);
}

TEST(FftTest, ReusedPlansServeArraysOfAnyAlignment) {
  // The same length from a buffer shifted by one sample: a plan made for the first alignment
  // must not be run on the second.
  std::vector<double> storage(1025);
  for (std::size_t i = 0; i < storage.size(); ++i) storage[i] = std::sin(0.05 * i * i);
  const std::span<const double> aligned(storage.data(), 1024);
  const std::span<const double> shifted(storage.data() + 1, 1024);
  std::vector<double> a(1024), b(1024), c(1024);
  ASSERT_TRUE(ForwardFft(aligned, a, FftMode::kAmplitude));
  ASSERT_TRUE(ForwardFft(shifted, b, FftMode::kAmplitude));
  const std::vector<double> copy(shifted.begin(), shifted.end());
  ASSERT_TRUE(ForwardFft(copy, c, FftMode::kAmplitude));
  EXPECT_EQ(b, c);
  std::vector<double> back(storage.begin() + 1, storage.end());
  std::vector<double> phase(1024);
  ForwardFft(shifted, phase, FftMode::kPhase);
  ASSERT_TRUE(InverseFft(b, phase, std::span<double>(storage.data() + 1, 1024)));
  ExpectClose(std::span<const double>(storage.data() + 1, 1024), back, 1e-12, "inverse into a shifted buffer");
}

TEST(FftTest, TransformsOnSeveralThreadsAtOnce) {
  // Three lengths per thread push plans out of the cache while other threads run them.
  const std::size_t lengths[] = {997, 1024, 1500};
  std::vector<std::vector<double>> signals, expected;
  for (std::size_t n : lengths) {
    std::vector<double> signal(n);
    for (std::size_t i = 0; i < n; ++i) signal[i] = std::cos(0.01 * i * i);
    expected.push_back(Forward(signal, FftMode::kAmplitude));
    signals.push_back(std::move(signal));
  }
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 30; ++round) {
        const std::size_t which = (t + static_cast<std::size_t>(round)) % 3;
        std::vector<double> result(signals[which].size(), 0.0);
        ForwardFft(signals[which], result, FftMode::kAmplitude);
        if (result != expected[which]) ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace calc
