#pragma once
// FFTW plans of the real transforms, kept for reuse. Making a plan is the dearest part of a
// transform of a long series (FFTW computes its twiddle factors in extended precision, several
// milliseconds for 10^6 samples), and a calculation transforms the same length again and again
// (an FFT filter runs two forward transforms and one inverse; a tab reruns its steps). The
// cache holds the most recently used plans, at most two per kind of transform.
//
// Plans are made under one process-wide mutex (FFTW's planner is not thread-safe) and executed
// without it through FFTW's new-array functions, which are thread-safe. A plan made for arrays
// of one SIMD alignment serves only arrays of the same alignment.
#include <fftw3.h>

#include <memory>

namespace calc {

class FftwPlanHandle {
 public:
  explicit FftwPlanHandle(fftw_plan plan) : plan_(plan) {}
  ~FftwPlanHandle();  // destroys the plan under the planner mutex
  FftwPlanHandle(const FftwPlanHandle&) = delete;
  FftwPlanHandle& operator=(const FftwPlanHandle&) = delete;
  fftw_plan get() const { return plan_; }

 private:
  fftw_plan plan_;
};

using SharedFftwPlan = std::shared_ptr<const FftwPlanHandle>;

// A plan for the real-to-complex transform of n samples from arrays aligned as input and output;
// null when FFTW cannot make one. Planning reads and writes neither array, and the transform
// leaves its input unchanged. Execute with fftw_execute_dft_r2c.
SharedFftwPlan RealToComplexPlan(int n, const double* input, fftw_complex* output);

// The same for the complex-to-real transform (which overwrites its input). Execute with
// fftw_execute_dft_c2r.
SharedFftwPlan ComplexToRealPlan(int n, fftw_complex* input, double* output);

// An in-place complex transform of n values in data; sign FFTW_FORWARD or FFTW_BACKWARD. Execute
// with fftw_execute_dft (input and output the same array).
SharedFftwPlan ComplexInPlacePlan(int n, fftw_complex* data, int sign);

}  // namespace calc
