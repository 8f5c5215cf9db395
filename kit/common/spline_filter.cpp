#include "common/spline_filter.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>

#include "common/filter_arguments.h"
#include "common/work_buffer.h"

namespace kit {
namespace {

// Closed profile with unit weights: the system is circulant, so the exact transfer function is
// applied bin by bin, without the rounding that entries of size alpha^4 bring into a solve.
void ClosedSplineBySpectrum(std::span<const double> z, double beta, std::span<double> out) {
  const std::size_t n = z.size(), bins = n / 2 + 1;
  double* real = fftw_alloc_real(n);
  fftw_complex* spectrum = fftw_alloc_complex(bins);
  fftw_plan forward = nullptr, backward = nullptr;
  if (real && spectrum) {
    std::lock_guard lock(FftwPlannerMutex());
    forward = fftw_plan_dft_r2c_1d(static_cast<int>(n), real, spectrum, FFTW_ESTIMATE);
    backward = fftw_plan_dft_c2r_1d(static_cast<int>(n), spectrum, real, FFTW_ESTIMATE);
  }
  const bool ready = forward && backward;
  if (ready) {
    std::copy(z.begin(), z.end(), real);
    fftw_execute(forward);
    for (std::size_t k = 0; k < bins; ++k) {
      const double s = std::sin(std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
      const double gain = 1.0 / ((1.0 + 16.0 * beta * s * s * s * s) * static_cast<double>(n));
      spectrum[k][0] *= gain;
      spectrum[k][1] *= gain;
    }
    fftw_execute(backward);
    std::copy(real, real + n, out.begin());
  }
  {
    std::lock_guard lock(FftwPlannerMutex());
    if (forward) fftw_destroy_plan(forward);
    if (backward) fftw_destroy_plan(backward);
  }
  fftw_free(real);
  fftw_free(spectrum);
  if (!ready) throw std::bad_alloc();
}

// The mean line as a least-squares solution: the rows sqrt(w_i) x_i = sqrt(w_i) z_i and
// sqrt(beta) (x_k - 2 x_k+1 + x_k+2) = 0 (indices modulo n on a closed profile) are reduced by Givens
// rotations to an upper triangular R, solved by back substitution. R is the Cholesky factor of
// A = W + beta Q found without forming A, so rounding grows with alpha^2 rather than alpha^4: long
// cut-offs (10^5 samples, alpha^4 = 10^17) stay accurate. R has three entries a row; on a closed
// profile the two rows that wrap around add a spike in the last two columns, and the last four
// columns are kept as a dense 4 x 4 block.
template <bool kClosed>
class RotatedSpline {
 public:
  // rhs: n values of storage for the rotated right-hand side; Solve leaves the solution there.
  explicit RotatedSpline(std::span<double> rhs)
      : n_(rhs.size()), tailStart_(n_ - 4), r0_(n_, 0.0), r1_(n_, 0.0), r2_(n_, 0.0), rhs_(rhs) {
    std::fill(rhs_.begin(), rhs_.end(), 0.0);
    if (kClosed) {
      s1_.assign(n_, 0.0);
      s2_.assign(n_, 0.0);
    }
  }

  // Rotates into R the row a0 x_col + a1 x_col+1 + a2 x_col+2 + b1 x_n-2 + b2 x_n-1 = b.
  void AddRow(std::size_t col, double a0, double a1, double a2, double b1, double b2, double b) {
    while (col < tailStart_) {
      if (a0 == 0.0) {
        if (a1 == 0.0 && a2 == 0.0) {
          if (b1 == 0.0 && b2 == 0.0) return;
          col = tailStart_;
          break;
        }
        ++col;
        a0 = a1;
        a1 = a2;
        a2 = 0.0;
        continue;
      }
      if (r0_[col] == 0.0) {
        r0_[col] = a0;
        r1_[col] = a1;
        r2_[col] = a2;
        rhs_[col] = b;
        if (kClosed) {
          s1_[col] = b1;
          s2_[col] = b2;
        }
        return;
      }
      const double h = std::sqrt(r0_[col] * r0_[col] + a0 * a0);
      const double inverse = 1.0 / h;
      const double c = r0_[col] * inverse, s = a0 * inverse;
      r0_[col] = h;
      const double r1 = r1_[col], r2 = r2_[col], q = rhs_[col];
      r1_[col] = c * r1 + s * a1;
      r2_[col] = c * r2 + s * a2;
      rhs_[col] = c * q + s * b;
      a0 = c * a1 - s * r1;
      a1 = c * a2 - s * r2;
      a2 = 0.0;
      b = c * b - s * q;
      if (kClosed) {
        const double t1 = s1_[col], t2 = s2_[col];
        s1_[col] = c * t1 + s * b1;
        s2_[col] = c * t2 + s * b2;
        b1 = c * b1 - s * t1;
        b2 = c * b2 - s * t2;
      }
      ++col;
    }
    // The last four columns: dense.
    double t[4] = {0.0, 0.0, b1, b2};
    const double band[3] = {a0, a1, a2};
    for (int k = 0; k < 3; ++k)
      if (col + k < n_) t[col + k - tailStart_] += band[k];
    for (int k = 0; k < 4; ++k) {
      if (t[k] == 0.0) continue;
      if (tail_[k][k] == 0.0) {
        for (int j = k; j < 4; ++j) tail_[k][j] = t[j];
        tailRhs_[k] = b;
        return;
      }
      const double h = std::sqrt(tail_[k][k] * tail_[k][k] + t[k] * t[k]);
      const double c = tail_[k][k] / h, s = t[k] / h;
      for (int j = k; j < 4; ++j) {
        const double u = tail_[k][j];
        tail_[k][j] = c * u + s * t[j];
        t[j] = c * t[j] - s * u;
      }
      const double q = tailRhs_[k];
      tailRhs_[k] = c * q + s * b;
      b = c * b - s * q;
    }
  }

  // Back substitution into the right-hand side's storage.
  void Solve() {
    const std::span<double> x = rhs_;
    for (int k = 3; k >= 0; --k) {
      if (tail_[k][k] == 0.0) throw std::runtime_error("spline system singular");
      double v = tailRhs_[k];
      for (int j = k + 1; j < 4; ++j) v -= tail_[k][j] * x[tailStart_ + j];
      x[tailStart_ + k] = v / tail_[k][k];
    }
    const double last1 = x[n_ - 2], last2 = x[n_ - 1];
    for (std::size_t j = tailStart_; j-- > 0;) {
      if (r0_[j] == 0.0) throw std::runtime_error("spline system singular");
      double v = rhs_[j] - r1_[j] * x[j + 1] - r2_[j] * x[j + 2];
      if (kClosed) v -= s1_[j] * last1 + s2_[j] * last2;
      x[j] = v / r0_[j];
    }
  }

 private:
  std::size_t n_, tailStart_;
  WorkVector<double> r0_, r1_, r2_, s1_, s2_;
  std::span<double> rhs_;
  double tail_[4][4] = {};
  double tailRhs_[4] = {};
};

template <bool kClosed>
void SplineByRotations(std::span<const double> z, std::span<const double> weights, double beta,
                       std::span<double> out) {
  const std::size_t n = z.size();
  const double root = std::sqrt(beta);
  RotatedSpline<kClosed> system(out);
  if (kClosed) {
    // The second differences that wrap around: rows n-2 (x_n-2 - 2 x_n-1 + x_0) and
    // n-1 (x_n-1 - 2 x_0 + x_1).
    system.AddRow(0, root, 0.0, 0.0, root, -2.0 * root, 0.0);
    system.AddRow(0, -2.0 * root, root, 0.0, 0.0, root, 0.0);
  }
  // Column by column, the sample's row before the difference row: four rotations a column
  // instead of five.
  for (std::size_t col = 0; col < n; ++col) {
    if (weights[col] > 0.0) {
      const double w = std::sqrt(weights[col]);
      system.AddRow(col, w, 0.0, 0.0, 0.0, 0.0, w * z[col]);
    }
    if (col + 2 < n) system.AddRow(col, root, -2.0 * root, root, 0.0, 0.0, 0.0);
  }
  system.Solve();
}

}  // namespace

double SplineAlpha(double dx, double cutoff) {
  const double ratio = std::min(dx / cutoff, 0.5);
  return 1.0 / (2.0 * std::sin(std::numbers::pi * ratio));
}

void SplineFilter(std::span<const double> heights_um, std::span<const double> weights, double dx,
                  double cutoff, ProfileKind kind, std::span<double> meanLine_um) {
  const std::size_t n = heights_um.size();
  std::size_t weighted = 0;
  bool unitWeights = true;
  double weightSum = 0.0, heightSum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    unitWeights = unitWeights && weights[i] == 1.0;
    if (weights[i] > 0.0) {
      ++weighted;
      weightSum += weights[i];
      heightSum += weights[i] * heights_um[i];
    }
  }
  if (weighted < 2) {
    std::fill(meanLine_um.begin(), meanLine_um.end(), weighted ? heightSum / weightSum : kMissingValue);
    return;
  }

  const double alpha = SplineAlpha(dx, cutoff);
  const double beta = alpha * alpha * alpha * alpha;
  if (kind == ProfileKind::Open) return SplineByRotations<false>(heights_um, weights, beta, meanLine_um);
  if (unitWeights) return ClosedSplineBySpectrum(heights_um, beta, meanLine_um);
  SplineByRotations<true>(heights_um, weights, beta, meanLine_um);
}

}  // namespace kit
