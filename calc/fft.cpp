#include "calc/fft.h"

#include <fftw3.h>

#include <climits>
#include <cmath>
#include <cstddef>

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

}  // namespace

bool ForwardFft(std::span<const double> input, std::span<double> output, FftMode mode) {
  const std::size_t n = input.size();
  if (!LengthFitsFftw(n) || output.size() != n) return false;
  const std::size_t bins = n / 2 + 1;
  FftwBuffer<fftw_complex> spectrum(bins);
  if (!spectrum) return false;
  // The transform reads the caller's samples in place and leaves them unchanged.
  const SharedFftwPlan plan = RealToComplexPlan(static_cast<int>(n), input.data(), spectrum.get());
  if (!plan) return false;
  fftw_execute_dft_r2c(plan->get(), const_cast<double*>(input.data()), spectrum.get());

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
  // Planning leaves the output alone, so a failing plan writes nothing.
  const SharedFftwPlan plan = ComplexToRealPlan(static_cast<int>(n), spectrum.get(), output.data());
  if (!plan) return false;
  // The spectrum is built in full before the transform writes the output, so output may be the
  // amplitude (or phase) series itself.
  fftw_complex* z = spectrum.get();
  for (std::size_t k = 0; k < bins; ++k) {
    z[k][0] = amplitude[k] * std::cos(phase[k]);
    z[k][1] = amplitude[k] * std::sin(phase[k]);
  }
  fftw_execute_dft_c2r(plan->get(), spectrum.get(), output.data());
  const double scale = static_cast<double>(n);
  for (double& v : output) v /= scale;
  return true;
}

}  // namespace calc
