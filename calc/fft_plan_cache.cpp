#include "calc/fft_plan_cache.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace calc {
namespace {

constexpr std::size_t kPlansPerDirection = 2;  // per kind of transform

std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Long transforms run on up to four threads: about three times faster from 2^16 samples on, while
// shorter ones lose more to the hand-over than they gain.
constexpr int kThreadedFromLength = 1 << 16;
constexpr int kMaxTransformThreads = 4;

// Sets how many threads the next plan uses. FFTW keeps this as planner state, so it is set
// under the planner mutex for each plan and put back to one afterwards.
class PlanThreads {
 public:
  explicit PlanThreads(int n) {
    static const bool threadsReady = fftw_init_threads() != 0;
    const int available = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    fftw_plan_with_nthreads(threadsReady && n >= kThreadedFromLength ? std::min(kMaxTransformThreads, available) : 1);
  }
  ~PlanThreads() { fftw_plan_with_nthreads(1); }
};

struct CachedPlan {
  int n;
  int inputAlignment;
  int outputAlignment;
  SharedFftwPlan plan;
};

enum class PlanKind { kRealToComplex, kComplexToReal, kComplexForward, kComplexBackward, kCount };

// Most recently used first, one list per kind. Guarded by the planner mutex.
std::vector<CachedPlan>& Cache(PlanKind kind) {
  static std::vector<CachedPlan> caches[static_cast<int>(PlanKind::kCount)];
  return caches[static_cast<int>(kind)];
}

template <typename MakePlan>
SharedFftwPlan FindOrMake(PlanKind kind, int n, const void* input, const void* output, MakePlan makePlan) {
  // Declared before the lock: a plan pushed out of the cache is destroyed after the mutex is
  // released, since its destructor takes the mutex itself.
  SharedFftwPlan evicted;
  std::lock_guard<std::mutex> lock(PlannerMutex());
  const int inputAlignment = fftw_alignment_of(static_cast<double*>(const_cast<void*>(input)));
  const int outputAlignment = fftw_alignment_of(static_cast<double*>(const_cast<void*>(output)));
  std::vector<CachedPlan>& cache = Cache(kind);
  for (std::size_t i = 0; i < cache.size(); ++i) {
    const CachedPlan& entry = cache[i];
    if (entry.n == n && entry.inputAlignment == inputAlignment && entry.outputAlignment == outputAlignment) {
      CachedPlan found = entry;
      cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
      cache.insert(cache.begin(), found);
      return found.plan;
    }
  }
  fftw_plan raw = nullptr;
  {
    const PlanThreads threads(n);
    raw = makePlan();
  }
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
  return FindOrMake(PlanKind::kRealToComplex, n, input, output, [&] {
    // FFTW_ESTIMATE plans without trial transforms, so planning touches neither array;
    // FFTW_PRESERVE_INPUT keeps the transform from writing into its input.
    return fftw_plan_dft_r2c_1d(n, const_cast<double*>(input), output, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
  });
}

SharedFftwPlan ComplexToRealPlan(int n, fftw_complex* input, double* output) {
  return FindOrMake(PlanKind::kComplexToReal, n, input, output,
                    [&] { return fftw_plan_dft_c2r_1d(n, input, output, FFTW_ESTIMATE); });
}

SharedFftwPlan ComplexInPlacePlan(int n, fftw_complex* data, int sign) {
  const PlanKind kind = sign == FFTW_FORWARD ? PlanKind::kComplexForward : PlanKind::kComplexBackward;
  return FindOrMake(kind, n, data, data, [&] { return fftw_plan_dft_1d(n, data, data, sign, FFTW_ESTIMATE); });
}

}  // namespace calc
