#include "calc/fft_plan_cache.h"

#include <mutex>
#include <vector>

namespace calc {
namespace {

constexpr std::size_t kPlansPerDirection = 2;

std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

struct CachedPlan {
  int n;
  int inputAlignment;
  int outputAlignment;
  SharedFftwPlan plan;
};

// Most recently used first. Guarded by the planner mutex.
std::vector<CachedPlan>& Cache(bool realToComplex) {
  static std::vector<CachedPlan> forward;
  static std::vector<CachedPlan> inverse;
  return realToComplex ? forward : inverse;
}

template <typename MakePlan>
SharedFftwPlan FindOrMake(bool realToComplex, int n, const void* input, const void* output, MakePlan makePlan) {
  // Declared before the lock: a plan pushed out of the cache is destroyed after the mutex is
  // released, since its destructor takes the mutex itself.
  SharedFftwPlan evicted;
  std::lock_guard<std::mutex> lock(PlannerMutex());
  const int inputAlignment = fftw_alignment_of(static_cast<double*>(const_cast<void*>(input)));
  const int outputAlignment = fftw_alignment_of(static_cast<double*>(const_cast<void*>(output)));
  std::vector<CachedPlan>& cache = Cache(realToComplex);
  for (std::size_t i = 0; i < cache.size(); ++i) {
    const CachedPlan& entry = cache[i];
    if (entry.n == n && entry.inputAlignment == inputAlignment && entry.outputAlignment == outputAlignment) {
      CachedPlan found = entry;
      cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
      cache.insert(cache.begin(), found);
      return found.plan;
    }
  }
  const fftw_plan raw = makePlan();
  if (!raw) return nullptr;
  auto plan = std::make_shared<const FftwPlanHandle>(raw);
  cache.insert(cache.begin(), CachedPlan{n, inputAlignment, outputAlignment, plan});
  if (cache.size() > kPlansPerDirection) {
    evicted = std::move(cache.back().plan);
    cache.pop_back();
  }
  return plan;
}

}  // namespace

FftwPlanHandle::~FftwPlanHandle() {
  std::lock_guard<std::mutex> lock(PlannerMutex());
  fftw_destroy_plan(plan_);
}

SharedFftwPlan RealToComplexPlan(int n, const double* input, fftw_complex* output) {
  return FindOrMake(true, n, input, output, [&] {
    // FFTW_ESTIMATE plans without trial transforms, so planning touches neither array;
    // FFTW_PRESERVE_INPUT keeps the transform from writing into its input.
    return fftw_plan_dft_r2c_1d(n, const_cast<double*>(input), output, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
  });
}

SharedFftwPlan ComplexToRealPlan(int n, fftw_complex* input, double* output) {
  return FindOrMake(false, n, input, output,
                    [&] { return fftw_plan_dft_c2r_1d(n, input, output, FFTW_ESTIMATE); });
}

}  // namespace calc
