#include "common/spline_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include <fftw3.h>

#include "common/filter_arguments.h"

namespace kit {
namespace {

// LDL' factorisation of a symmetric positive definite pentadiagonal matrix given by its diagonal
// and its first and second super-diagonals.
class PentadiagonalLdlt {
 public:
  PentadiagonalLdlt(const std::vector<double>& diag, const std::vector<double>& off1,
                    const std::vector<double>& off2)
      : d_(diag), l1_(d_.size(), 0.0), l2_(d_.size(), 0.0) {
    const std::size_t n = d_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i >= 2) l2_[i] = off2[i - 2] / d_[i - 2];
      if (i >= 1) {
        double v = off1[i - 1];
        if (i >= 2) v -= l2_[i] * l1_[i - 1] * d_[i - 2];
        l1_[i] = v / d_[i - 1];
      }
      double pivot = d_[i];
      if (i >= 1) pivot -= l1_[i] * l1_[i] * d_[i - 1];
      if (i >= 2) pivot -= l2_[i] * l2_[i] * d_[i - 2];
      if (!(pivot > 0.0)) throw std::runtime_error("spline system not positive definite");
      d_[i] = pivot;
    }
  }

  void Solve(std::vector<double>& x) const {
    const std::size_t n = d_.size();
    for (std::size_t i = 1; i < n; ++i) {
      x[i] -= l1_[i] * x[i - 1];
      if (i >= 2) x[i] -= l2_[i] * x[i - 2];
    }
    for (std::size_t i = 0; i < n; ++i) x[i] /= d_[i];
    for (std::size_t i = n - 1; i-- > 0;) {
      x[i] -= l1_[i + 1] * x[i + 1];
      if (i + 2 < n) x[i] -= l2_[i + 2] * x[i + 2];
    }
  }

 private:
  std::vector<double> d_, l1_, l2_;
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

// The spline system A = band + corners (closed profile), solved by the banded factorisation and,
// for the corners, the Woodbury identity: A = B + U C U' with U the four corner unit vectors,
// A^-1 b = y - Z (I + C U'Z)^-1 C U'y, y = B^-1 b, Z = B^-1 U.
class SplineSystem {
 public:
  using Corner = std::array<std::array<double, 4>, 4>;
  SplineSystem(std::vector<double> diag, std::vector<double> off1, std::vector<double> off2,
               const Corner& corner, const std::array<std::size_t, 4>& cornerIndex, bool closed)
      : diag_(std::move(diag)), off1_(std::move(off1)), off2_(std::move(off2)), corner_(corner),
        cornerIndex_(cornerIndex), closed_(closed), band_(diag_, off1_, off2_) {
    if (!closed_) return;
    const std::size_t n = diag_.size();
    for (int col = 0; col < 4; ++col) {
      z_[col].assign(n, 0.0);
      z_[col][cornerIndex_[col]] = 1.0;
      band_.Solve(z_[col]);
    }
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        double v = r == col ? 1.0 : 0.0;
        for (int j = 0; j < 4; ++j) v += corner_[r][j] * z_[col][cornerIndex_[j]];
        k_[r][col] = v;
      }
  }

  void Solve(std::vector<double>& x) const {
    band_.Solve(x);
    if (!closed_) return;
    std::array<double, 4> rhs{};
    for (int r = 0; r < 4; ++r)
      for (int j = 0; j < 4; ++j) rhs[r] += corner_[r][j] * x[cornerIndex_[j]];
    const std::array<double, 4> v = Solve4(k_, rhs);
    for (std::size_t i = 0; i < x.size(); ++i)
      for (int col = 0; col < 4; ++col) x[i] -= z_[col][i] * v[col];
  }

  // b - A x, accumulated in long double.
  std::vector<double> Residual(const std::vector<double>& b, const std::vector<double>& x) const {
    const std::size_t n = x.size();
    std::vector<double> r(n);
    for (std::size_t i = 0; i < n; ++i) {
      long double v = static_cast<long double>(b[i]) - static_cast<long double>(diag_[i]) * x[i];
      if (i + 1 < n) v -= static_cast<long double>(off1_[i]) * x[i + 1];
      if (i + 2 < n) v -= static_cast<long double>(off2_[i]) * x[i + 2];
      if (i >= 1) v -= static_cast<long double>(off1_[i - 1]) * x[i - 1];
      if (i >= 2) v -= static_cast<long double>(off2_[i - 2]) * x[i - 2];
      r[i] = static_cast<double>(v);
    }
    if (closed_)
      for (int a = 0; a < 4; ++a)
        for (int j = 0; j < 4; ++j)
          if (corner_[a][j] != 0.0)
            r[cornerIndex_[a]] -= static_cast<double>(static_cast<long double>(corner_[a][j]) * x[cornerIndex_[j]]);
    return r;
  }

 private:
  std::vector<double> diag_, off1_, off2_;
  Corner corner_;
  std::array<std::size_t, 4> cornerIndex_;
  bool closed_;
  PentadiagonalLdlt band_;
  std::array<std::vector<double>, 4> z_;
  Corner k_{};
};

// Closed profile with unit weights: the system is circulant, so the exact transfer function is
// applied bin by bin. This avoids the rounding that the banded solve picks up from entries of size
// alpha^4 (up to 1e10 for long cut-offs).
void ClosedSplineBySpectrum(std::span<const double> z, double beta, std::span<double> out) {
  const std::size_t n = z.size(), bins = n / 2 + 1;
  double* real = fftw_alloc_real(n);
  fftw_complex* spectrum = fftw_alloc_complex(bins);
  if (!real || !spectrum) {
    fftw_free(real);
    fftw_free(spectrum);
    throw std::bad_alloc();
  }
  fftw_plan forward, backward;
  {
    std::lock_guard lock(FftwPlannerMutex());
    forward = fftw_plan_dft_r2c_1d(static_cast<int>(n), real, spectrum, FFTW_ESTIMATE);
    backward = fftw_plan_dft_c2r_1d(static_cast<int>(n), spectrum, real, FFTW_ESTIMATE);
  }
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
  {
    std::lock_guard lock(FftwPlannerMutex());
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
  }
  fftw_free(real);
  fftw_free(spectrum);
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
  double weightSum = 0.0, heightSum = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    if (weights[i] > 0.0) {
      ++weighted;
      weightSum += weights[i];
      heightSum += weights[i] * heights_um[i];
    }
  if (weighted < 2) {
    std::fill(meanLine_um.begin(), meanLine_um.end(), weighted ? heightSum / weightSum : kMissingValue);
    return;
  }

  const double alpha = SplineAlpha(dx, cutoff);
  const double beta = alpha * alpha * alpha * alpha;
  if (kind == ProfileKind::Closed && weighted == n &&
      std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1.0; }))
    return ClosedSplineBySpectrum(heights_um, beta, meanLine_um);
  std::vector<double> diag(weights.begin(), weights.end()), off1(n, 0.0), off2(n, 0.0);
  // Q = D'D accumulated row by row of D (coefficients 1, -2, 1); on a closed profile the rows
  // that wrap around put their products into the four corner rows and columns.
  const std::array<double, 3> c = {1.0, -2.0, 1.0};
  const std::size_t rows = kind == ProfileKind::Closed ? n : n - 2;
  const std::array<std::size_t, 4> cornerIndex = {0, 1, n - 2, n - 1};
  std::array<std::array<double, 4>, 4> corner{};
  auto cornerSlot = [&](std::size_t i) {
    return static_cast<int>(std::find(cornerIndex.begin(), cornerIndex.end(), i) - cornerIndex.begin());
  };
  for (std::size_t k = 0; k < rows; ++k) {
    const std::array<std::size_t, 3> at = {k, (k + 1) % n, (k + 2) % n};
    for (int a = 0; a < 3; ++a) {
      diag[at[a]] += beta * c[a] * c[a];
      for (int b = a + 1; b < 3; ++b) {
        const std::size_t i = std::min(at[a], at[b]), j = std::max(at[a], at[b]);
        const double v = beta * c[a] * c[b];
        if (j - i == 1) off1[i] += v;
        else if (j - i == 2) off2[i] += v;
        else {
          corner[cornerSlot(i)][cornerSlot(j)] += v;
          corner[cornerSlot(j)][cornerSlot(i)] += v;
        }
      }
    }
  }

  std::vector<double> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = weights[i] > 0.0 ? weights[i] * heights_um[i] : 0.0;
  const SplineSystem system(std::move(diag), std::move(off1), std::move(off2), corner, cornerIndex,
                            kind == ProfileKind::Closed);
  std::vector<double> x = b;
  system.Solve(x);
  // The entries of size alpha^4 cost about alpha^4 * eps of accuracy in one solve; two steps of
  // refinement with the residual taken in extended precision win most of it back.
  for (int step = 0; step < 2; ++step) {
    std::vector<double> correction = system.Residual(b, x);
    system.Solve(correction);
    for (std::size_t i = 0; i < n; ++i) x[i] += correction[i];
  }
  std::copy(x.begin(), x.end(), meanLine_um.begin());
}

}  // namespace kit
