#include "common/gaussian_regression.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
  const long long m = static_cast<long long>(halfWidth_);
  // Kernels g(u) * (u / h)^power, power = 0..2 * degree, in scaled offsets to keep the moments
  // near 1.
  const double h = static_cast<double>(std::max<std::size_t>(halfWidth_, 1));
  const int powers = 2 * degree + 1;
  std::vector<std::vector<double>> kernels;
  std::size_t kernelHalfWidth = halfWidth_;
  if (kind == ProfileKind::Closed && 2 * halfWidth_ + 1 > n) {
    // Longer than the period: fold the kernel around the profile (offsets 0..n-1 suffice).
    kernelHalfWidth = n - 1;
    kernels.assign(powers, std::vector<double>(2 * n - 1, 0.0));
    const double width = RegressionAlpha(degree) * cutoff;
    const long long period = static_cast<long long>(n);
    for (long long u = -m; u <= m; ++u) {
      const double x = static_cast<double>(u) * dx / width;
      const double g = std::exp(-std::numbers::pi * x * x);
      const std::size_t at = static_cast<std::size_t>(((u % period) + period) % period) + (n - 1);
      double term = g;
      for (int power = 0; power < powers; ++power, term *= static_cast<double>(u) / h) kernels[power][at] += term;
      gaussSum_ += g;
    }
  } else {
    std::vector<double> gauss = GaussianWeights(dx, cutoff, degree, halfWidth_);
    for (double g : gauss) gaussSum_ += g;
    gaussPrefix_.assign(gauss.size() + 1, 0.0);
    for (std::size_t k = 0; k < gauss.size(); ++k) gaussPrefix_[k + 1] = gaussPrefix_[k] + gauss[k];
    // The weighting function itself becomes the first kernel: for a cut-off near the profile's
    // length it is as long as the profile, so it is kept once.
    kernels.resize(powers);
    for (int power = 1; power < powers; ++power) {
      kernels[power].resize(gauss.size());
      for (long long u = -m; u <= m; ++u)
        kernels[power][u + m] = gauss[u + m] * std::pow(static_cast<double>(u) / h, power);
    }
    kernels[0] = std::move(gauss);
  }
  correlator_ = std::make_unique<KernelCorrelator>(n, kernelHalfWidth, kind, std::move(kernels));
}

void GaussianRegressionFilter::Apply(std::span<const double> heights_um,
                                     std::span<const double> weights,
                                     std::span<double> meanLine_um) {
  const std::size_t n = n_;
  const int moments = 2 * degree_ + 1;
  const double floor = 1e-11 * gaussSum_;
  const bool unitWeights =
      std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1.0; });
  WorkVector<double> ones;
  if (weights.empty() && !(unitWeights && degree_ == 0)) {
    ones.assign(n, 1.0);
    weights = ones;
  }

  if (unitWeights && degree_ == 0) {
    // The Gaussian filter: one correlation; the sum of the weights present needs no transform:
    // the whole kernel inside, a part of it at the ends of an open profile.
    const std::vector<double>& running = gaussPrefix_;
    const long long m = static_cast<long long>(halfWidth_), count = static_cast<long long>(n);
    const std::span<const double> signals[] = {heights_um};
    const CorrelationPair pairs[] = {{0, 0}};
    correlator_->Run(signals, pairs, [&](std::size_t first, std::size_t size, const std::vector<const double*>& v) {
      for (std::size_t t = 0; t < size; ++t) {
        const long long i = static_cast<long long>(first + t);
        double sum = gaussSum_;
        if (kind_ == ProfileKind::Open) {
          const long long lo = std::max(-m, -i), hi = std::min(m, count - 1 - i);
          sum = running[hi + m + 1] - running[lo + m];
        }
        meanLine_um[first + t] = v[0][t] / sum;
      }
    });
    return;
  }

  weighted_.resize(n);
  for (std::size_t i = 0; i < n; ++i) weighted_[i] = weights[i] == 0.0 ? 0.0 : weights[i] * heights_um[i];
  const std::span<const double> signals[] = {weights, weighted_};
  std::vector<CorrelationPair> pairs;
  for (int k = 0; k < moments; ++k) pairs.push_back({0, static_cast<std::size_t>(k)});
  for (int k = 0; k <= degree_; ++k) pairs.push_back({1, static_cast<std::size_t>(k)});
  correlator_->Run(signals, pairs, [&](std::size_t first, std::size_t size, const std::vector<const double*>& v) {
    for (std::size_t t = 0; t < size; ++t) {
      double sm[5], tm[3];
      for (int k = 0; k < moments; ++k) sm[k] = v[k][t];
      for (int k = 0; k <= degree_; ++k) tm[k] = v[moments + k][t];
      double value;
      meanLine_um[first + t] = SolveLocalFit(sm, tm, degree_, floor, value) ? value : kMissingValue;
    }
  });
}

}  // namespace kit
