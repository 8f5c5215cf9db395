#include "common/gaussian_regression.h"

#include <algorithm>
#include <cmath>

#include "common/filter_arguments.h"
#include "common/gaussian_weights.h"

namespace kit {
namespace {

// Solves the (degree + 1)-square normal equations of the local fit by Cholesky and returns the
// constant term. A pivot that has (nearly) vanished means the weights cannot carry that degree;
// the fit then falls back to the degrees factored so far. Returns false when not even a constant
// can be fitted.
bool SolveLocalFit(const double* s, const double* t, int degree, double floor, double& value) {
  // a(j,k) = s[j + k]; Cholesky factor l, lower triangular.
  double l[3][3] = {};
  int usable = 0;
  for (int k = 0; k <= degree; ++k) {
    double pivot = s[2 * k];
    for (int j = 0; j < k; ++j) pivot -= l[k][j] * l[k][j];
    if (!(pivot > 1e-9 * s[2 * k] && pivot > floor)) break;
    l[k][k] = std::sqrt(pivot);
    for (int r = k + 1; r <= degree; ++r) {
      double v = s[r + k];
      for (int j = 0; j < k; ++j) v -= l[r][j] * l[k][j];
      l[r][k] = v / l[k][k];
    }
    usable = k + 1;
  }
  if (usable == 0) return false;
  double y[3], x[3];
  for (int r = 0; r < usable; ++r) {
    double v = t[r];
    for (int j = 0; j < r; ++j) v -= l[r][j] * y[j];
    y[r] = v / l[r][r];
  }
  for (int r = usable - 1; r >= 0; --r) {
    double v = y[r];
    for (int j = r + 1; j < usable; ++j) v -= l[j][r] * x[j];
    x[r] = v / l[r][r];
  }
  value = x[0];
  return true;
}

}  // namespace

bool ClosedKernelFits(double dx, double cutoff, int degree) {
  return GaussianHalfWidth(dx, cutoff, degree, kMaxClosedHalfWidth + 1) <= kMaxClosedHalfWidth;
}

GaussianRegressionFilter::GaussianRegressionFilter(std::size_t n, double dx, double cutoff,
                                                   int degree, ProfileKind kind)
    : n_(n), degree_(degree), kind_(kind) {
  // On an open profile no sample lies further than n - 1 away, so a wider kernel changes nothing.
  const std::size_t cap = kind == ProfileKind::Open ? (n > 0 ? n - 1 : 0) : kMaxClosedHalfWidth;
  halfWidth_ = GaussianHalfWidth(dx, cutoff, degree, cap);
  gauss_ = GaussianWeights(dx, cutoff, degree, halfWidth_);
  for (double g : gauss_) gaussSum_ += g;

  // Kernels g(u) * (u / h)^m, m = 0..2 * degree, in scaled offsets to keep the moments near 1.
  const double h = static_cast<double>(std::max<std::size_t>(halfWidth_, 1));
  std::vector<std::vector<double>> kernels(2 * degree + 1, gauss_);
  const long long m = static_cast<long long>(halfWidth_);
  for (int power = 1; power <= 2 * degree; ++power)
    for (long long u = -m; u <= m; ++u)
      kernels[power][u + m] = gauss_[u + m] * std::pow(static_cast<double>(u) / h, power);
  correlator_ = std::make_unique<KernelCorrelator>(n, halfWidth_, kind, std::move(kernels));
}

void GaussianRegressionFilter::Apply(std::span<const double> heights_um,
                                     std::span<const double> weights,
                                     std::span<double> meanLine_um) {
  const std::size_t n = n_;
  const int moments = 2 * degree_ + 1;
  const bool unitWeights = std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1.0; });

  std::vector<double> weighted(n);
  for (std::size_t i = 0; i < n; ++i) weighted[i] = weights[i] == 0.0 ? 0.0 : weights[i] * heights_um[i];

  std::vector<std::vector<double>> s(moments), t(degree_ + 1);
  for (auto& v : t) v.resize(n);
  correlator_->SetSignal(1, weighted);
  for (int k = 0; k <= degree_; ++k) correlator_->Correlate(1, k, t[k]);

  for (auto& v : s) v.resize(n);
  if (unitWeights && degree_ == 0) {
    // The sum of the weights present needs no transform: the whole kernel inside, a part of it at
    // the ends of an open profile (a running sum of the kernel).
    if (kind_ == ProfileKind::Closed) {
      std::fill(s[0].begin(), s[0].end(), gaussSum_);
    } else {
      std::vector<double> running(gauss_.size() + 1, 0.0);
      for (std::size_t k = 0; k < gauss_.size(); ++k) running[k + 1] = running[k] + gauss_[k];
      const long long m = static_cast<long long>(halfWidth_), count = static_cast<long long>(n);
      for (long long i = 0; i < count; ++i) {
        const long long lo = std::max(-m, -i), hi = std::min(m, count - 1 - i);
        s[0][i] = running[hi + m + 1] - running[lo + m];
      }
    }
  } else {
    correlator_->SetSignal(0, weights);
    for (int k = 0; k < moments; ++k) correlator_->Correlate(0, k, s[k]);
  }

  const double floor = 1e-11 * gaussSum_;
  for (std::size_t i = 0; i < n; ++i) {
    double sm[5], tm[3];
    for (int k = 0; k < moments; ++k) sm[k] = s[k][i];
    for (int k = 0; k <= degree_; ++k) tm[k] = t[k][i];
    double value;
    meanLine_um[i] = SolveLocalFit(sm, tm, degree_, floor, value) ? value : kMissingValue;
  }
}

}  // namespace kit
