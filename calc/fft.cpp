#include "calc/fft.h"

#include <fftw3.h>

#include <sys/mman.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "calc/fft_plan_cache.h"

namespace calc {
namespace {

// Owns a buffer from fftw_malloc (aligned for FFTW's SIMD code paths).
template <typename T>
class FftwBuffer {
 public:
  explicit FftwBuffer(std::size_t count) : data_(static_cast<T*>(fftw_malloc(sizeof(T) * count))) {}
  ~FftwBuffer() { fftw_free(data_); }
  FftwBuffer(const FftwBuffer&) = delete;
  FftwBuffer& operator=(const FftwBuffer&) = delete;
  T* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  T* data_;
};

// FFTW takes the length as an int.
bool LengthFitsFftw(std::size_t n) { return n > 0 && n <= static_cast<std::size_t>(INT_MAX); }

// Lengths with a large prime factor. FFTW transforms them through Rader's algorithm, whose plan
// alone (a nested plan and a transform of its own) costs as much as several transforms; batch mode
// makes one transform per process and pays it every time. Such a length is transformed instead as
// a convolution of power-of-two length (Bluestein's algorithm), which plans in milliseconds and
// runs faster as well. Its two work arrays hold 4n complex values or more, so the longest series
// keep FFTW's own way.
constexpr std::size_t kLargestDirectPrime = std::size_t{1} << 12;
constexpr std::size_t kLongestChirpLength = std::size_t{1} << 22;

bool PreferChirpTransform(std::size_t n) {
  if (n > kLongestChirpLength) return false;
  std::size_t rest = n;
  for (std::size_t p = 2; p * p <= rest; ++p)
    while (rest % p == 0) {
      if (p > kLargestDirectPrime) return true;
      rest /= p;
    }
  return rest > kLargestDirectPrime;
}

// A work array of the convolution: large ones on huge pages, whose first touch costs a fraction
// of that of ordinary pages. Aligned for FFTW's SIMD code paths either way.
class ChirpBuffer {
 public:
  explicit ChirpBuffer(std::size_t count) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t bytes = sizeof(fftw_complex) * count;
    if (bytes >= 4 * kHugePage) {
      const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
      data_ = static_cast<fftw_complex*>(std::aligned_alloc(kHugePage, rounded));
      if (data_) ::madvise(data_, rounded, MADV_HUGEPAGE);  // advice only
    } else {
      data_ = static_cast<fftw_complex*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
    }
  }
  ~ChirpBuffer() { std::free(data_); }
  ChirpBuffer(const ChirpBuffer&) = delete;
  ChirpBuffer& operator=(const ChirpBuffer&) = delete;
  fftw_complex* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  fftw_complex* data_ = nullptr;
};

// exp(sign * i * pi * j^2 / n), with j^2 reduced modulo 2n exactly before it becomes an angle.
std::complex<double> Chirp(std::size_t j, std::size_t n, int sign) {
  const uint64_t q = static_cast<uint64_t>(j) * j % (2 * static_cast<uint64_t>(n));
  const double angle = std::numbers::pi * static_cast<double>(q) / static_cast<double>(n);
  return {std::cos(angle), sign * std::sin(angle)};
}

// Bluestein's algorithm: with c_j = Chirp(j, n, sign), sum_j x_j exp(sign 2 pi i j k / n) equals
// c_k times the convolution of x_j c_j with conj(c), taken here through power-of-two transforms.
// input(j) gives x_j (j < n); emit(k, X_k) takes the first count results. False when a buffer or
// a plan cannot be made (nothing emitted).
template <typename Input, typename Emit>
bool ChirpTransform(std::size_t n, int sign, Input input, std::size_t count, Emit emit) {
  std::size_t m = 1;
  while (m < 2 * n - 1) m *= 2;
  ChirpBuffer a(m), b(m);
  if (!a || !b) return false;
  const int length = static_cast<int>(m);
  const SharedFftwPlan forwardA = ComplexInPlacePlan(length, a.get(), FFTW_FORWARD);
  const SharedFftwPlan forwardB = ComplexInPlacePlan(length, b.get(), FFTW_FORWARD);
  const SharedFftwPlan backward = ComplexInPlacePlan(length, a.get(), FFTW_BACKWARD);
  if (!forwardA || !forwardB || !backward) return false;

  fftw_complex* x = a.get();
  fftw_complex* h = b.get();
  for (std::size_t j = 0; j < n; ++j) {
    const std::complex<double> c = Chirp(j, n, sign);
    const std::complex<double> v = input(j) * c;
    x[j][0] = v.real();
    x[j][1] = v.imag();
    h[j][0] = c.real();
    h[j][1] = -c.imag();
  }
  for (std::size_t j = n; j < m; ++j) x[j][0] = x[j][1] = h[j][0] = h[j][1] = 0.0;
  for (std::size_t j = 1; j < n; ++j) {  // conj(c) at the negative offsets, wrapped
    h[m - j][0] = h[j][0];
    h[m - j][1] = h[j][1];
  }
  fftw_execute_dft(forwardA->get(), x, x);
  fftw_execute_dft(forwardB->get(), h, h);
  const double scale = 1.0 / static_cast<double>(m);
  for (std::size_t k = 0; k < m; ++k) {
    const double re = x[k][0] * h[k][0] - x[k][1] * h[k][1];
    const double im = x[k][0] * h[k][1] + x[k][1] * h[k][0];
    x[k][0] = re * scale;
    x[k][1] = im * scale;
  }
  fftw_execute_dft(backward->get(), x, x);
  for (std::size_t k = 0; k < count; ++k) emit(k, Chirp(k, n, sign) * std::complex<double>(x[k][0], x[k][1]));
  return true;
}

}  // namespace

bool ForwardFft(std::span<const double> input, std::span<double> output, FftMode mode) {
  const std::size_t n = input.size();
  if (!LengthFitsFftw(n) || output.size() != n) return false;
  const std::size_t bins = n / 2 + 1;
  FftwBuffer<fftw_complex> spectrum(bins);
  if (!spectrum) return false;
  if (PreferChirpTransform(n)) {
    fftw_complex* bin = spectrum.get();
    const auto sample = [&](std::size_t j) { return std::complex<double>(input[j], 0.0); };
    const auto take = [&](std::size_t k, std::complex<double> v) {
      bin[k][0] = v.real();
      bin[k][1] = v.imag();
    };
    if (!ChirpTransform(n, FFTW_FORWARD, sample, bins, take)) return false;
    // The spectrum of real samples is real at bin 0 (and at n/2): no rounding residue there, so
    // that their phase is exactly 0 or pi, as the real-to-complex transform gives it.
    bin[0][1] = 0.0;
    if (n % 2 == 0) bin[n / 2][1] = 0.0;
  } else {
    // The transform reads the caller's samples in place and leaves them unchanged.
    const SharedFftwPlan plan = RealToComplexPlan(static_cast<int>(n), input.data(), spectrum.get());
    if (!plan) return false;
    fftw_execute_dft_r2c(plan->get(), const_cast<double*>(input.data()), spectrum.get());
  }

  // The spectrum is complete before the output is written, so output may alias the input.
  const fftw_complex* x = spectrum.get();
  if (mode == FftMode::kAmplitude) {
    for (std::size_t k = 0; k < bins; ++k) output[k] = std::sqrt(x[k][0] * x[k][0] + x[k][1] * x[k][1]);
  } else {
    for (std::size_t k = 0; k < bins; ++k) output[k] = std::atan2(x[k][1], x[k][0]);
  }
  for (std::size_t i = (n + 1) / 2; i < n; ++i) output[i] = output[n - i];
  return true;
}

bool InverseFft(std::span<const double> amplitude, std::span<const double> phase, std::span<double> output) {
  const std::size_t n = amplitude.size();
  if (!LengthFitsFftw(n) || phase.size() != n || output.size() != n) return false;
  const std::size_t bins = n / 2 + 1;
  FftwBuffer<fftw_complex> spectrum(bins);
  if (!spectrum) return false;
  const bool chirp = PreferChirpTransform(n);
  // Planning leaves the output alone, so a failing plan writes nothing.
  SharedFftwPlan plan;
  if (!chirp) {
    plan = ComplexToRealPlan(static_cast<int>(n), spectrum.get(), output.data());
    if (!plan) return false;
  }
  // The spectrum is built in full before the transform writes the output, so output may be the
  // amplitude (or phase) series itself.
  fftw_complex* z = spectrum.get();
  for (std::size_t k = 0; k < bins; ++k) {
    z[k][0] = amplitude[k] * std::cos(phase[k]);
    z[k][1] = amplitude[k] * std::sin(phase[k]);
  }
  const double scale = static_cast<double>(n);
  if (chirp) {
    // The upper bins are the conjugates of the lower ones; the real part of the full inverse
    // ignores the imaginary parts of bin 0 (and of bin n/2), as the complex-to-real transform does.
    const auto bin = [&](std::size_t j) {
      return j < bins ? std::complex<double>(z[j][0], z[j][1]) : std::complex<double>(z[n - j][0], -z[n - j][1]);
    };
    const auto take = [&](std::size_t i, std::complex<double> v) { output[i] = v.real() / scale; };
    return ChirpTransform(n, FFTW_BACKWARD, bin, n, take);
  }
  fftw_execute_dft_c2r(plan->get(), spectrum.get(), output.data());
  for (double& v : output) v /= scale;
  return true;
}

}  // namespace calc
