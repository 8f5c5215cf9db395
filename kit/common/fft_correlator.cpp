#include "common/fft_correlator.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace kit {
namespace {

// Kernels up to this many points are summed directly: below it the three transforms cost more.
constexpr std::size_t kDirectKernelPoints = 64;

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

}  // namespace

std::mutex& FftwPlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::size_t FastFftSize(std::size_t minimum) {
  for (std::size_t size = std::max<std::size_t>(minimum, 1);; ++size) {
    std::size_t rest = size;
    for (std::size_t p : {2u, 3u, 5u, 7u})
      while (rest % p == 0) rest /= p;
    if (rest == 1) return size;
  }
}

struct KernelCorrelator::Fft {
  std::size_t size = 0;  // transform length N
  std::size_t bins = 0;  // N / 2 + 1
  FftwBuffer<double> real;
  FftwBuffer<fftw_complex> spectrum;
  std::vector<FftwBuffer<fftw_complex>> kernelSpectra;
  std::vector<FftwBuffer<fftw_complex>> signalSpectra;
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
  const bool direct = kernelPoints <= kDirectKernelPoints &&
                      (kind_ == ProfileKind::Open || kernelPoints <= n_);
  if (direct) return;

  fft_ = std::make_unique<Fft>();
  Fft& f = *fft_;
  // Open: zero padding of at least M on one side keeps the wrapped-around terms in zeros.
  f.size = kind_ == ProfileKind::Closed ? n_ : FastFftSize(n_ + halfWidth_ + 1);
  f.bins = f.size / 2 + 1;
  f.real = AllocateFftw<double>(f.size);
  f.spectrum = AllocateFftw<fftw_complex>(f.bins);
  {
    std::lock_guard lock(FftwPlannerMutex());
    f.forward = fftw_plan_dft_r2c_1d(static_cast<int>(f.size), f.real.get(), f.spectrum.get(),
                                     FFTW_ESTIMATE);
    f.backward = fftw_plan_dft_c2r_1d(static_cast<int>(f.size), f.spectrum.get(), f.real.get(),
                                      FFTW_ESTIMATE);
  }
  if (!f.forward || !f.backward) throw std::bad_alloc();

  // Correlation with k is circular convolution with r, r[(-u) mod N] += k(u); the 1/N of the
  // unnormalised inverse transform is folded into the kernel spectra.
  const double scale = 1.0 / static_cast<double>(f.size);
  const long long size = static_cast<long long>(f.size);
  for (const auto& kernel : kernels_) {
    std::fill(f.real.get(), f.real.get() + f.size, 0.0);
    for (std::size_t i = 0; i < kernelPoints; ++i) {
      long long u = static_cast<long long>(i) - static_cast<long long>(halfWidth_);
      long long index = ((-u) % size + size) % size;
      f.real[index] += kernel[i] * scale;
    }
    fftw_execute_dft_r2c(f.forward, f.real.get(), f.spectrum.get());
    auto spectrum = AllocateFftw<fftw_complex>(f.bins);
    std::memcpy(spectrum.get(), f.spectrum.get(), sizeof(fftw_complex) * f.bins);
    f.kernelSpectra.push_back(std::move(spectrum));
  }
}

KernelCorrelator::~KernelCorrelator() = default;

void KernelCorrelator::SetSignal(std::size_t slot, std::span<const double> signal) {
  if (!fft_) {
    if (signals_.size() <= slot) signals_.resize(slot + 1);
    signals_[slot].assign(signal.begin(), signal.end());
    return;
  }
  Fft& f = *fft_;
  while (f.signalSpectra.size() <= slot) f.signalSpectra.push_back(AllocateFftw<fftw_complex>(f.bins));
  std::copy(signal.begin(), signal.end(), f.real.get());
  std::fill(f.real.get() + n_, f.real.get() + f.size, 0.0);
  fftw_execute_dft_r2c(f.forward, f.real.get(), f.signalSpectra[slot].get());
}

void KernelCorrelator::Correlate(std::size_t slot, std::size_t kernel, std::span<double> result) {
  if (!fft_) {
    const std::vector<double>& s = signals_[slot];
    const std::vector<double>& k = kernels_[kernel];
    const long long n = static_cast<long long>(n_);
    const long long m = static_cast<long long>(halfWidth_);
    for (long long i = 0; i < n; ++i) {
      double sum = 0.0;
      if (kind_ == ProfileKind::Open) {
        const long long lo = std::max(-m, -i), hi = std::min(m, n - 1 - i);
        for (long long u = lo; u <= hi; ++u) sum += k[u + m] * s[i + u];
      } else {
        for (long long u = -m; u <= m; ++u) sum += k[u + m] * s[((i + u) % n + n) % n];
      }
      result[i] = sum;
    }
    return;
  }
  Fft& f = *fft_;
  const fftw_complex* a = f.signalSpectra[slot].get();
  const fftw_complex* b = f.kernelSpectra[kernel].get();
  fftw_complex* c = f.spectrum.get();
  for (std::size_t i = 0; i < f.bins; ++i) {
    c[i][0] = a[i][0] * b[i][0] - a[i][1] * b[i][1];
    c[i][1] = a[i][0] * b[i][1] + a[i][1] * b[i][0];
  }
  fftw_execute_dft_c2r(f.backward, c, f.real.get());
  std::copy(f.real.get(), f.real.get() + n_, result.begin());
}

}  // namespace kit
