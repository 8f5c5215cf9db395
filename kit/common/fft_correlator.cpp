#include "common/fft_correlator.h"

#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace kit {
namespace {

// Kernels up to this many points are summed directly: below it the transforms cost more.
constexpr std::size_t kDirectKernelPoints = 64;
// Positions per chunk handed out by the direct path.
constexpr std::size_t kDirectChunk = 4096;

struct FftwDeleter {
  void operator()(void* p) const { fftw_free(p); }
};
template <class T>
using FftwBuffer = std::unique_ptr<T[], FftwDeleter>;

template <class T>
FftwBuffer<T> AllocateFftw(std::size_t count) {
  T* p = static_cast<T*>(fftw_malloc(sizeof(T) * std::max<std::size_t>(count, 1)));
  if (!p) throw std::bad_alloc();
  return FftwBuffer<T>(p);
}

std::size_t Wrap(long long index, long long n) { return static_cast<std::size_t>(((index % n) + n) % n); }

}  // namespace

std::mutex& FftwPlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

struct KernelCorrelator::Fft {
  std::size_t block = 0;   // transform length B
  std::size_t bins = 0;    // B / 2 + 1
  std::size_t step = 0;    // positions per block, B - 2M
  std::vector<FftwBuffer<fftw_complex>> kernelSpectra;
  fftw_plan forward = nullptr;
  fftw_plan backward = nullptr;

  ~Fft() {
    std::lock_guard lock(FftwPlannerMutex());
    if (forward) fftw_destroy_plan(forward);
    if (backward) fftw_destroy_plan(backward);
  }
};

KernelCorrelator::KernelCorrelator(std::size_t n, std::size_t halfWidth, ProfileKind kind,
                                   std::vector<std::vector<double>> kernels)
    : n_(n), halfWidth_(halfWidth), kind_(kind), kernels_(std::move(kernels)) {
  const std::size_t kernelPoints = 2 * halfWidth_ + 1;
  if (kernelPoints <= kDirectKernelPoints) return;

  fft_ = std::make_unique<Fft>();
  Fft& f = *fft_;
  // Blocks of about four kernel lengths (a power of two), but no longer than the profile needs.
  std::size_t block = 1024;
  while (block < 4 * kernelPoints) block *= 2;
  while (block / 2 >= n_ + 2 * halfWidth_ && block / 2 > 2 * halfWidth_) block /= 2;
  f.block = block;
  f.bins = block / 2 + 1;
  f.step = block - 2 * halfWidth_;

  // Each kernel is transformed straight into its own spectrum; the plan is made on the first of
  // them (planning touches neither array, and every FFTW buffer has the same alignment).
  auto real = AllocateFftw<double>(f.block);
  for (std::size_t k = 0; k < kernels_.size(); ++k) f.kernelSpectra.push_back(AllocateFftw<fftw_complex>(f.bins));
  {
    std::lock_guard lock(FftwPlannerMutex());
    f.forward = fftw_plan_dft_r2c_1d(static_cast<int>(f.block), real.get(), f.kernelSpectra[0].get(), FFTW_ESTIMATE);
    f.backward = fftw_plan_dft_c2r_1d(static_cast<int>(f.block), f.kernelSpectra[0].get(), real.get(), FFTW_ESTIMATE);
  }
  if (!f.forward || !f.backward) throw std::bad_alloc();

  // Correlation with k is circular convolution with r, r[(-u) mod B] = k(u); the 1/B of the
  // unnormalised inverse transform is folded into the kernel spectra.
  const double scale = 1.0 / static_cast<double>(f.block);
  const long long size = static_cast<long long>(f.block);
  for (std::size_t k = 0; k < kernels_.size(); ++k) {
    std::fill(real.get(), real.get() + f.block, 0.0);
    for (std::size_t i = 0; i < kernelPoints; ++i) {
      const long long u = static_cast<long long>(i) - static_cast<long long>(halfWidth_);
      real[Wrap(-u, size)] += kernels_[k][i] * scale;
    }
    fftw_execute_dft_r2c(f.forward, real.get(), f.kernelSpectra[k].get());
  }
  // From here on only the spectra are used; a kernel as long as the profile is worth freeing.
  std::vector<std::vector<double>>().swap(kernels_);
}

KernelCorrelator::~KernelCorrelator() = default;

void KernelCorrelator::Run(std::span<const std::span<const double>> signals,
                           std::span<const CorrelationPair> pairs,
                           const CorrelationConsumer& consume) const {
  if (fft_) RunFft(signals, pairs, consume);
  else RunDirect(signals, pairs, consume);
}

void KernelCorrelator::RunDirect(std::span<const std::span<const double>> signals,
                                 std::span<const CorrelationPair> pairs,
                                 const CorrelationConsumer& consume) const {
  const long long n = static_cast<long long>(n_);
  const long long m = static_cast<long long>(halfWidth_);
  std::vector<std::vector<double>> out(pairs.size(), std::vector<double>(std::min(kDirectChunk, n_)));
  std::vector<const double*> values(pairs.size());
  for (std::size_t p = 0; p < pairs.size(); ++p) values[p] = out[p].data();
  for (long long first = 0; first < n; first += static_cast<long long>(kDirectChunk)) {
    const long long count = std::min<long long>(static_cast<long long>(kDirectChunk), n - first);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      const std::span<const double> s = signals[pairs[p].signal];
      const std::vector<double>& k = kernels_[pairs[p].kernel];
      for (long long t = 0; t < count; ++t) {
        const long long i = first + t;
        double sum = 0.0;
        if (kind_ == ProfileKind::Open) {
          const long long lo = std::max(-m, -i), hi = std::min(m, n - 1 - i);
          for (long long u = lo; u <= hi; ++u) sum += k[u + m] * s[i + u];
        } else {
          for (long long u = -m; u <= m; ++u) sum += k[u + m] * s[Wrap(i + u, n)];
        }
        out[p][t] = sum;
      }
    }
    consume(static_cast<std::size_t>(first), static_cast<std::size_t>(count), values);
  }
}

void KernelCorrelator::RunFft(std::span<const std::span<const double>> signals,
                              std::span<const CorrelationPair> pairs,
                              const CorrelationConsumer& consume) const {
  const Fft& f = *fft_;
  const long long n = static_cast<long long>(n_);
  const long long m = static_cast<long long>(halfWidth_);
  const long long block = static_cast<long long>(f.block);
  const long long step = static_cast<long long>(f.step);
  const long long blocks = (n + step - 1) / step;

  // Blocks are independent: threads take whole blocks, each with buffers of its own (FFTW's
  // execute calls on separate arrays may run side by side). Nothing may be thrown out of the
  // parallel region, so a failed allocation is carried out of it.
  std::atomic<bool> outOfMemory{false};
  // A pair that is the last to use its signal multiplies into that signal's spectrum, and the first
  // pair's inverse transform writes into the input block, which is free by then: for a single
  // pair a block costs three transform-sized arrays instead of five (the arithmetic is the same).
  std::vector<bool> lastUse(pairs.size(), true);
  for (std::size_t p = 0; p < pairs.size(); ++p)
    for (std::size_t q = p + 1; q < pairs.size(); ++q)
      if (pairs[q].signal == pairs[p].signal) lastUse[p] = false;
  const bool needsProduct = std::find(lastUse.begin(), lastUse.end(), false) != lastUse.end();
#pragma omp parallel if (blocks >= 16)
  {
    FftwBuffer<double> input;
    FftwBuffer<fftw_complex> product;
    std::vector<FftwBuffer<fftw_complex>> spectra;
    std::vector<FftwBuffer<double>> out;
    std::vector<double*> outputs(pairs.size());
    std::vector<const double*> values(pairs.size());
    bool ready = false;
    try {
      input = AllocateFftw<double>(f.block);
      if (needsProduct) product = AllocateFftw<fftw_complex>(f.bins);
      for (std::size_t s = 0; s < signals.size(); ++s) spectra.push_back(AllocateFftw<fftw_complex>(f.bins));
      for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (p == 0) {
          outputs[p] = input.get();
        } else {
          out.push_back(AllocateFftw<double>(f.block));
          outputs[p] = out.back().get();
        }
        values[p] = outputs[p] + m;  // position first + t sits at t + M of the block
      }
      ready = true;
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }

#pragma omp for schedule(static)
    for (long long b = 0; b < blocks; ++b) {
      if (!ready || outOfMemory) continue;
      const long long first = b * step;
      const long long count = std::min<long long>(step, n - first);
      // The block holds the signal from first - M on.
      for (std::size_t s = 0; s < signals.size(); ++s) {
        const double* x = signals[s].data();
        const long long begin = first - m;
        if (kind_ == ProfileKind::Open) {
          const long long lo = std::max<long long>(0, -begin);
          const long long hi = std::min<long long>(block, n - begin);
          std::fill(input.get(), input.get() + lo, 0.0);
          if (hi > lo) std::memcpy(input.get() + lo, x + begin + lo, sizeof(double) * (hi - lo));
          std::fill(input.get() + std::max(lo, hi), input.get() + block, 0.0);
        } else {
          for (long long j = 0; j < block; ++j) input[j] = x[Wrap(begin + j, n)];
        }
        fftw_execute_dft_r2c(f.forward, input.get(), spectra[s].get());
      }
      for (std::size_t p = 0; p < pairs.size(); ++p) {
        fftw_complex* a = spectra[pairs[p].signal].get();
        const fftw_complex* k = f.kernelSpectra[pairs[p].kernel].get();
        fftw_complex* c = lastUse[p] ? a : product.get();
        for (std::size_t i = 0; i < f.bins; ++i) {
          const double re = a[i][0], im = a[i][1];
          c[i][0] = re * k[i][0] - im * k[i][1];
          c[i][1] = re * k[i][1] + im * k[i][0];
        }
        fftw_execute_dft_c2r(f.backward, c, outputs[p]);
      }
      consume(static_cast<std::size_t>(first), static_cast<std::size_t>(count), values);
    }
  }
  if (outOfMemory) throw std::bad_alloc();
}

}  // namespace kit
