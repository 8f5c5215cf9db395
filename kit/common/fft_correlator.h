#pragma once
// Correlation of profile-long signals with a bank of short kernels, for the kit's filters. A kernel
// is given by its values at the offsets -M..M (2M+1 values, index u + M). The correlation at
// position i is
//   sum over u of kernel(u) * signal(i + u),
// with the signal taken as 0 outside 0..n-1 on an open profile and periodically on a closed one.
// Long kernels go through FFTW block by block (overlap-save with blocks of a few times the kernel's
// length, so the transforms stay small and cache-resident); short kernels are summed directly.
// Results are handed out in consecutive chunks of positions, so no profile-long array is needed for
// them. The blocks of a long profile are transformed on several threads, so chunks may arrive in
// any order and side by side.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace kit {

enum class ProfileKind { Open, Closed };

struct CorrelationPair {
  std::size_t signal;
  std::size_t kernel;
};

// consume(first, count, values): values[p][t] is the correlation of pair p at position first + t.
// It may be called from several threads at once, each time for other positions.
using CorrelationConsumer =
    std::function<void(std::size_t first, std::size_t count, const std::vector<const double*>& values)>;

class KernelCorrelator {
 public:
  // kernels: each of size 2 * halfWidth + 1. n >= 1.
  KernelCorrelator(std::size_t n, std::size_t halfWidth, ProfileKind kind,
                   std::vector<std::vector<double>> kernels);
  ~KernelCorrelator();
  KernelCorrelator(const KernelCorrelator&) = delete;
  KernelCorrelator& operator=(const KernelCorrelator&) = delete;

  // Every signal holds n values. Every position arrives in exactly one chunk.
  void Run(std::span<const std::span<const double>> signals, std::span<const CorrelationPair> pairs,
           const CorrelationConsumer& consume) const;

 private:
  struct Fft;
  void RunDirect(std::span<const std::span<const double>> signals,
                 std::span<const CorrelationPair> pairs, const CorrelationConsumer& consume) const;
  void RunFft(std::span<const std::span<const double>> signals,
              std::span<const CorrelationPair> pairs, const CorrelationConsumer& consume) const;

  std::size_t n_;
  std::size_t halfWidth_;
  ProfileKind kind_;
  std::vector<std::vector<double>> kernels_;
  std::unique_ptr<Fft> fft_;
};

// FFTW's planner is not thread-safe: every plan of the kit is made and destroyed under this lock.
std::mutex& FftwPlannerMutex();

}  // namespace kit
