#include "common/spline_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "common/filter_arguments.h"

namespace kit {
namespace {

// LDL' factorisation of a symmetric positive definite pentadiagonal matrix given by its diagonal
// and its first and second super-diagonals.
class PentadiagonalLdlt {
 public:
  PentadiagonalLdlt(std::vector<double> diag, const std::vector<double>& off1,
                    const std::vector<double>& off2)
      : d_(std::move(diag)), l1_(d_.size(), 0.0), l2_(d_.size(), 0.0) {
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

  PentadiagonalLdlt band(std::move(diag), off1, off2);
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = weights[i] > 0.0 ? weights[i] * heights_um[i] : 0.0;
  band.Solve(x);

  if (kind == ProfileKind::Closed) {
    // A = B + U C U' with B the band and U the four corner unit vectors (Woodbury):
    // A^-1 b = y - Z (I + C U'Z)^-1 C U'y, y = B^-1 b, Z = B^-1 U.
    std::array<std::vector<double>, 4> z;
    for (int col = 0; col < 4; ++col) {
      z[col].assign(n, 0.0);
      z[col][cornerIndex[col]] = 1.0;
      band.Solve(z[col]);
    }
    std::array<std::array<double, 4>, 4> k{};
    std::array<double, 4> rhs{};
    for (int r = 0; r < 4; ++r) {
      for (int col = 0; col < 4; ++col) {
        double v = r == col ? 1.0 : 0.0;
        for (int j = 0; j < 4; ++j) v += corner[r][j] * z[col][cornerIndex[j]];
        k[r][col] = v;
      }
      for (int j = 0; j < 4; ++j) rhs[r] += corner[r][j] * x[cornerIndex[j]];
    }
    const std::array<double, 4> v = Solve4(k, rhs);
    for (std::size_t i = 0; i < n; ++i)
      for (int col = 0; col < 4; ++col) x[i] -= z[col][i] * v[col];
  }
  std::copy(x.begin(), x.end(), meanLine_um.begin());
}

}  // namespace kit
