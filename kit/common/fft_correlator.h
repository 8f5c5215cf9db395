#pragma once
// Correlation of profile-long signals with a bank of short kernels, for the kit's filters. A kernel
// is given by its values at the offsets -M..M (2M+1 values, index u + M). The result at position i is
//   sum over u of kernel(u) * signal(i + u),
// with the signal taken as 0 outside 0..n-1 on an open profile and periodically on a closed one.
// Long kernels go through FFTW (the kernel spectra are computed once and reused for every signal);
// short kernels are summed directly.
#include <complex>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace kit {

enum class ProfileKind { Open, Closed };

class KernelCorrelator {
 public:
  // kernels: each of size 2 * halfWidth + 1. n >= 1.
  KernelCorrelator(std::size_t n, std::size_t halfWidth, ProfileKind kind,
                   std::vector<std::vector<double>> kernels);
  ~KernelCorrelator();
  KernelCorrelator(const KernelCorrelator&) = delete;
  KernelCorrelator& operator=(const KernelCorrelator&) = delete;

  std::size_t size() const { return n_; }
  std::size_t kernelCount() const { return kernels_.size(); }
  bool usesFft() const { return fft_ != nullptr; }

  // Prepares a signal of n values for the Correlate calls that follow (one signal slot per index).
  void SetSignal(std::size_t slot, std::span<const double> signal);
  // result (n values) = correlation of the signal in the slot with the kernel.
  void Correlate(std::size_t slot, std::size_t kernel, std::span<double> result);

 private:
  struct Fft;
  std::size_t n_;
  std::size_t halfWidth_;
  ProfileKind kind_;
  std::vector<std::vector<double>> kernels_;
  std::vector<std::vector<double>> signals_;  // direct path
  std::unique_ptr<Fft> fft_;
};

// FFTW's planner is not thread-safe: every plan of the kit is made and destroyed under this lock.
std::mutex& FftwPlannerMutex();

// Smallest size >= minimum whose only prime factors are 2, 3, 5 and 7 (fast FFT sizes).
std::size_t FastFftSize(std::size_t minimum);

}  // namespace kit
