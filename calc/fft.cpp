#include "calc/fft.h"

#include <fftw3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <mutex>

namespace calc {
namespace {

// FFTW's planner is not thread-safe; executing a finished plan is.
std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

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

class FftwPlan {
 public:
  explicit FftwPlan(fftw_plan plan) : plan_(plan) {}
  ~FftwPlan() {
    if (plan_) {
      std::lock_guard<std::mutex> lock(PlannerMutex());
      fftw_destroy_plan(plan_);
    }
  }
  FftwPlan(const FftwPlan&) = delete;
  FftwPlan& operator=(const FftwPlan&) = delete;
  fftw_plan get() const { return plan_; }
  explicit operator bool() const { return plan_ != nullptr; }

 private:
  fftw_plan plan_;
};

// FFTW takes the length as an int.
bool LengthFitsFftw(std::size_t n) { return n > 0 && n <= static_cast<std::size_t>(INT_MAX); }

}  // namespace

bool ForwardFft(std::span<const double> input, std::span<double> output, FftMode mode) {
  const std::size_t n = input.size();
  if (!LengthFitsFftw(n) || output.size() != n) return false;
  const std::size_t bins = n / 2 + 1;
  FftwBuffer<double> work(n);
  FftwBuffer<fftw_complex> spectrum(bins);
  if (!work || !spectrum) return false;
  fftw_plan raw;
  {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    // FFTW_ESTIMATE plans without running trial transforms and leaves the buffers alone.
    raw = fftw_plan_dft_r2c_1d(static_cast<int>(n), work.get(), spectrum.get(), FFTW_ESTIMATE);
  }
  FftwPlan plan(raw);
  if (!plan) return false;
  std::copy(input.begin(), input.end(), work.get());
  fftw_execute(plan.get());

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
  FftwBuffer<double> signal(n);
  if (!spectrum || !signal) return false;
  fftw_plan raw;
  {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    raw = fftw_plan_dft_c2r_1d(static_cast<int>(n), spectrum.get(), signal.get(), FFTW_ESTIMATE);
  }
  FftwPlan plan(raw);
  if (!plan) return false;
  // The spectrum is built in full before the output is touched, so output may alias an input.
  fftw_complex* z = spectrum.get();
  for (std::size_t k = 0; k < bins; ++k) {
    z[k][0] = amplitude[k] * std::cos(phase[k]);
    z[k][1] = amplitude[k] * std::sin(phase[k]);
  }
  fftw_execute(plan.get());
  const double scale = static_cast<double>(n);
  const double* s = signal.get();
  for (std::size_t i = 0; i < n; ++i) output[i] = s[i] / scale;
  return true;
}

}  // namespace calc
