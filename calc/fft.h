#pragma once
// Forward and inverse discrete Fourier transform of one real series (FFTW3, real-to-complex and
// complex-to-real). The spectrum travels as two real series as long as the signal: amplitude and
// phase per bin. Bin k (0 <= k <= n/2) is X_k = sum_j x_j exp(-2*pi*i*j*k/n), unscaled; positions
// (n+1)/2 .. n-1 hold copies of positions n-i (the copied phase is not negated).
//
// Both routines write all n output samples or, when a plan or a buffer cannot be made, nothing at
// all (the caller's prefilled samples remain); they return whether they wrote. Planning is
// serialised by one process-wide mutex and recent plans are reused (fft_plan_cache.h), so the
// routines may run on several threads at once.
#include <span>

namespace calc {

enum class FftMode {
  kAmplitude = 0,  // |X_k|
  kPhase = 1,      // atan2(Im X_k, Re X_k), radians
};

// output must hold input.size() samples; an empty input or a size mismatch writes nothing.
bool ForwardFft(std::span<const double> input, std::span<double> output, FftMode mode);

// amplitude, phase and output hold n samples each; only bins 0..n/2 of the inputs are used.
// output may be the same memory as amplitude (or phase): the inputs are read in full first.
// The result is divided by n, so the inverse of a forward transform returns the signal.
bool InverseFft(std::span<const double> amplitude, std::span<const double> phase, std::span<double> output);

}  // namespace calc
