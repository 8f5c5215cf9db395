#include "common/spline_filter.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "common/filter_arguments.h"
#include "common/work_buffer.h"

namespace kit {
namespace {

// A = W + beta Q, Q = D'D with D the second differences (rows 1 -2 1). The band of A is not stored:
// on an open profile the diagonal of Q is 1 5 6 ... 6 5 1 and its first off-diagonal -2 -4 ... -4 -2;
// on a closed profile the band is 6 and -4 throughout and the rows that wrap around add the corner
// entries Q(0, n-2) = Q(1, n-1) = 1, Q(0, n-1) = -4 (and their mirror images). The second
// off-diagonal is 1 in both.
class SplineMatrix {
 public:
  SplineMatrix(std::span<const double> weights, double beta, bool closed)
      : w_(weights), beta_(beta), closed_(closed), n_(weights.size()) {}

  double Diagonal(std::size_t i) const {
    double q = 6.0;
    if (!closed_) {
      if (i == 0 || i == n_ - 1) q = 1.0;
      else if (i == 1 || i == n_ - 2) q = 5.0;
    }
    return w_[i] + beta_ * q;
  }
  // A(i, i + 1)
  double FirstOff(std::size_t i) const {
    return beta_ * (!closed_ && (i == 0 || i == n_ - 2) ? -2.0 : -4.0);
  }
  // A(i, i + 2)
  double SecondOff() const { return beta_; }

  bool closed() const { return closed_; }
  std::size_t size() const { return n_; }
  double beta() const { return beta_; }

 private:
  std::span<const double> w_;
  double beta_;
  bool closed_;
  std::size_t n_;
};

// LDL' factorisation of the band of A (the corners of a closed profile excluded). The reciprocals
// of D are kept, so that the solves need no division.
class BandFactor {
 public:
  explicit BandFactor(const SplineMatrix& a) : inverseD_(a.size()), l1_(a.size()), beta_(a.beta()) {
    const std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i) {
      // l2 = A(i, i-2) / d(i-2), l1 = (A(i, i-1) - l2 l1(i-1) d(i-2)) / d(i-1),
      // d(i) = A(i, i) - l1^2 d(i-1) - l2^2 d(i-2).
      double pivot = a.Diagonal(i), l1 = 0.0;
      if (i >= 2) {
        const double l2 = beta_ * inverseD_[i - 2];
        pivot -= l2 * beta_;
        const double v = a.FirstOff(i - 1) - beta_ * l1_[i - 1];  // l2 d(i-2) = beta
        l1 = v * inverseD_[i - 1];
        pivot -= l1 * v;
      } else if (i == 1) {
        const double v = a.FirstOff(0);
        l1 = v * inverseD_[0];
        pivot -= l1 * v;
      }
      if (!(pivot > 0.0)) throw std::runtime_error("spline system not positive definite");
      inverseD_[i] = 1.0 / pivot;
      l1_[i] = l1;
    }
  }

  void Solve(std::span<double> x) const {
    const std::size_t n = inverseD_.size();
    for (std::size_t i = 1; i < n; ++i) {
      x[i] -= l1_[i] * x[i - 1];
      if (i >= 2) x[i] -= beta_ * inverseD_[i - 2] * x[i - 2];
    }
    for (std::size_t i = 0; i < n; ++i) x[i] *= inverseD_[i];
    for (std::size_t i = n - 1; i-- > 0;) {
      x[i] -= l1_[i + 1] * x[i + 1];
      if (i + 2 < n) x[i] -= beta_ * inverseD_[i] * x[i + 2];
    }
  }

 private:
  WorkVector<double> inverseD_, l1_;
  double beta_;
};

// Solves the 4 x 4 system a v = b by Gaussian elimination with partial pivoting.
std::array<double, 4> Solve4(std::array<std::array<double, 4>, 4> a, std::array<double, 4> b) {
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    if (a[col][col] == 0.0) throw std::runtime_error("singular corner system");
    for (int r = col + 1; r < 4; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int k = col; k < 4; ++k) a[r][k] -= f * a[col][k];
      b[r] -= f * b[col];
    }
  }
  std::array<double, 4> v{};
  for (int r = 3; r >= 0; --r) {
    double s = b[r];
    for (int k = r + 1; k < 4; ++k) s -= a[r][k] * v[k];
    v[r] = s / a[r][r];
  }
  return v;
}

// Solves A x = b: the band by its factor, the corners of a closed profile by the Woodbury identity
// A = B + U C U' (U the unit vectors of rows 0, 1, n-2, n-1):
// A^-1 b = y - Z (I + C U'Z)^-1 C U'y, y = B^-1 b, Z = B^-1 U.
class SplineSolver {
 public:
  explicit SplineSolver(const SplineMatrix& a) : a_(a), band_(a) {
    if (!a.closed()) return;
    const std::size_t n = a.size();
    index_ = {0, 1, n - 2, n - 1};
    const double beta = a.beta();
    corner_ = {{{0, 0, beta, -4 * beta}, {0, 0, 0, beta}, {beta, 0, 0, 0}, {-4 * beta, beta, 0, 0}}};
    for (int col = 0; col < 4; ++col) {
      z_[col].assign(n, 0.0);
      z_[col][index_[col]] = 1.0;
      band_.Solve(z_[col]);
    }
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        double v = r == col ? 1.0 : 0.0;
        for (int j = 0; j < 4; ++j) v += corner_[r][j] * z_[col][index_[j]];
        k_[r][col] = v;
      }
  }

  void Solve(std::span<double> x) const {
    band_.Solve(x);
    if (!a_.closed()) return;
    std::array<double, 4> rhs{};
    for (int r = 0; r < 4; ++r)
      for (int j = 0; j < 4; ++j) rhs[r] += corner_[r][j] * x[index_[j]];
    const std::array<double, 4> v = Solve4(k_, rhs);
    for (std::size_t i = 0; i < x.size(); ++i)
      for (int col = 0; col < 4; ++col) x[i] -= z_[col][i] * v[col];
  }

  // residual = b - A x with b = W z, accumulated in long double.
  void Residual(std::span<const double> z, std::span<const double> weights, std::span<const double> x,
                std::span<double> residual) const {
    const std::size_t n = x.size();
    using Wide = long double;
    for (std::size_t i = 0; i < n; ++i) {
      Wide v = weights[i] > 0.0 ? Wide(weights[i]) * z[i] : Wide(0);
      v -= Wide(a_.Diagonal(i)) * x[i];
      if (i + 1 < n) v -= Wide(a_.FirstOff(i)) * x[i + 1];
      if (i + 2 < n) v -= Wide(a_.SecondOff()) * x[i + 2];
      if (i >= 1) v -= Wide(a_.FirstOff(i - 1)) * x[i - 1];
      if (i >= 2) v -= Wide(a_.SecondOff()) * x[i - 2];
      residual[i] = static_cast<double>(v);
    }
    if (a_.closed())
      for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j)
          if (corner_[r][j] != 0.0)
            residual[index_[r]] -= static_cast<double>(Wide(corner_[r][j]) * x[index_[j]]);
  }

 private:
  const SplineMatrix& a_;
  BandFactor band_;
  std::array<std::size_t, 4> index_{};
  std::array<std::array<double, 4>, 4> corner_{};
  std::array<WorkVector<double>, 4> z_;
  std::array<std::array<double, 4>, 4> k_{};
};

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
  if (kind == ProfileKind::Closed && unitWeights) return ClosedSplineBySpectrum(heights_um, beta, meanLine_um);

  const SplineMatrix a(weights, beta, kind == ProfileKind::Closed);
  const SplineSolver solver(a);
  std::span<double> x = meanLine_um;
  for (std::size_t i = 0; i < n; ++i) x[i] = weights[i] > 0.0 ? weights[i] * heights_um[i] : 0.0;
  solver.Solve(x);
  // Entries of size alpha^4 cost about alpha^4 * eps of accuracy in one solve; a step of
  // refinement with the residual taken in extended precision wins most of it back (a second step
  // gains nothing measurable).
  WorkVector<double> correction(n);
  solver.Residual(heights_um, weights, x, correction);
  solver.Solve(correction);
  for (std::size_t i = 0; i < n; ++i) x[i] += correction[i];
}

}  // namespace kit
