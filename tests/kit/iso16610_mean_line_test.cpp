// The mean-line filter exports (Gaussian, regression, spline) against numpy/scipy references,
// the ISO transmission at the cut-off and exactly reproduced polynomials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "kit/iso16610.h"
#include "tests/support/temp_folder.h"

namespace {

// Raw little-endian doubles written by make_filter_fixtures.py.
std::vector<double> Fixture(const std::string& name) {
  const std::string b = testing_support::ReadFileBytes(SG_TEST_DATA_DIR "/kit_filters/" + name + ".f64");
  return std::vector<double>(reinterpret_cast<const double*>(b.data()), reinterpret_cast<const double*>(b.data() + b.size()));
}

std::vector<double> Filter(Iso16610FilterFunction filter, const std::vector<double>& z, double dx,
                           double cutoff, const unsigned char* mask = nullptr) {
  std::vector<double> out(z.size(), -1.0);
  EXPECT_EQ(filter(z.data(), out.data(), mask, static_cast<int32_t>(z.size()), dx, cutoff, nullptr), 0);
  return out;
}

TEST(GaussianFilter, MatchesNumpyReferencesWithLongAndShortKernels) {
  // 0.080 mm is 80 samples each side (FFT path), 0.020 mm 20 samples (direct sums).
  const std::vector<double> z = Fixture("profile_a");
  ASSERT_EQ(z.size(), 600u);
  for (auto [cutoff, tag, reach] : {std::tuple{0.080, "lc080", 80}, std::tuple{0.020, "lc020", 20}}) {
    SCOPED_TRACE(tag);
    const std::vector<double> line = Filter(fnciso16610_21_open, z, 0.001, cutoff);
    // The interior is a plain convolution with the normalised ISO weights ...
    const std::vector<double> interior = Fixture(std::string("gauss_interior_") + tag);
    ASSERT_EQ(interior.size(), z.size() - 2 * reach);
    for (std::size_t i = 0; i < interior.size(); ++i) EXPECT_NEAR(line[i + reach], interior[i], 1e-12);
    // ... and the ends are the weights renormalised over the samples present.
    const std::vector<double> full = Fixture(std::string("gauss_open_") + tag);
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(line[i], full[i], 1e-12) << i;
  }
}

TEST(GaussianFilter, ClosedProfileIsCircularConvolution) {
  const std::vector<double> z = Fixture("profile_a");
  const std::vector<double> expected = Fixture("gauss_closed_lc080");
  const std::vector<double> line = Filter(fnciso16610_21_closed, z, 0.001, 0.080);
  for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(line[i], expected[i], 1e-12) << i;
}

TEST(GaussianFilter, ClosedKernelLongerThanTheProfileWrapsAround) {
  // 16 samples, weights reaching 40 samples each side: every sample enters several times.
  const int n = 16, reach = 40;
  const double dx = 1.0, lc = 40.0;
  std::vector<double> z(n);
  for (int i = 0; i < n; ++i) z[i] = std::cos(2 * std::numbers::pi * i / n) + 0.25 * (i % 3);
  const std::vector<double> line = Filter(fnciso16610_21_closed, z, dx, lc);
  const double alpha = std::sqrt(std::log(2.0) / std::numbers::pi);
  for (int i = 0; i < n; ++i) {
    double sum = 0.0, weight = 0.0;
    for (int u = -reach; u <= reach; ++u) {
      const double g = std::exp(-std::numbers::pi * std::pow(u * dx / (alpha * lc), 2));
      sum += g * z[((i + u) % n + n) % n];
      weight += g;
    }
    EXPECT_NEAR(line[i], sum / weight, 1e-12) << i;
  }
}

TEST(GaussianFilter, SineAtCutoffPassesWithHalfAmplitude) {
  // Open and closed profile, cut-off in mm and in samples (dx 1, as the filter package calls it).
  const double lc = 0.08;
  for (double dx : {0.001, 0.0005}) {
    const std::size_t n = static_cast<std::size_t>(std::lround(40 * lc / dx));  // 40 periods
    std::vector<double> z(n);
    for (std::size_t i = 0; i < n; ++i) z[i] = std::sin(2 * std::numbers::pi * i * dx / lc);
    for (Iso16610FilterFunction filter : {fnciso16610_21_open, fnciso16610_21_closed}) {
      const std::vector<double> line = Filter(filter, z, dx, lc);
      const std::size_t margin = static_cast<std::size_t>(lc / dx) + 1;
      for (std::size_t i = margin; i + margin < n; ++i) EXPECT_NEAR(line[i], 0.5 * z[i], 1e-3);
    }
    const std::vector<double> inSamples = Filter(fnciso16610_21_open, z, 1.0, lc / dx);
    const std::vector<double> inMillimetres = Filter(fnciso16610_21_open, z, dx, lc);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(inSamples[i], inMillimetres[i], 1e-12);
  }
}

TEST(GaussianFilter, MissingSamplesTakeNoPartAndStayMissing) {
  // A marker, a NaN and a masked sample are all missing: weight 0 and the marker in the output.
  std::vector<double> z = Fixture("profile_a");
  const std::vector<double> clean = Filter(fnciso16610_21_open, z, 0.001, 0.080);
  std::vector<double> damaged = z;
  damaged[200] = DBL_MAX;
  damaged[300] = std::nan("");
  std::vector<unsigned char> mask(z.size(), 1);
  mask[400] = 0;
  const std::vector<double> line = Filter(fnciso16610_21_open, damaged, 0.001, 0.080, mask.data());
  for (std::size_t i : {200u, 300u, 400u}) EXPECT_EQ(line[i], DBL_MAX);
  // Far from the gaps nothing changed; next to them the line stays finite and close.
  EXPECT_NEAR(line[50], clean[50], 1e-12);
  for (std::size_t i = 0; i < z.size(); ++i) {
    if (i == 200 || i == 300 || i == 400) continue;
    EXPECT_NEAR(line[i], clean[i], 0.2) << i;
  }
  // The same profile with the three samples all given as markers gives the same line.
  std::vector<double> markers = z;
  markers[200] = markers[300] = markers[400] = DBL_MAX;
  EXPECT_EQ(Filter(fnciso16610_21_open, markers, 0.001, 0.080), line);
}

TEST(GaussianFilter, InputAndOutputMayBeOneArray) {
  std::vector<double> z = Fixture("profile_a");
  const std::vector<double> expected = Filter(fnciso16610_21_open, z, 0.001, 0.080);
  ASSERT_EQ(fnciso16610_21_open(z.data(), z.data(), nullptr, 600, 0.001, 0.080, nullptr), 0);
  EXPECT_EQ(z, expected);
}


struct Case {
  Iso16610FilterFunction filter;
  const char* fixture;
  double cutoff;
  const char* input = "profile_a";
};

TEST(RegressionFilter, MatchesPointwiseLeastSquaresReference) {
  const Case cases[] = {
      {fnciso16610_31_0_linear_open, "regression_open_d0_lc050", 0.050},
      {fnciso16610_31_1_linear_open, "regression_open_d1_lc050", 0.050},
      {fnciso16610_31_2_linear_open, "regression_open_d2_lc050", 0.050},
      {fnciso16610_31_2_linear_open, "regression_open_d2_lc010", 0.010},  // short kernel: direct sums
      {fnciso16610_31_0_linear_closed, "regression_closed_d0_lc050", 0.050},
      {fnciso16610_31_1_linear_closed, "regression_closed_d1_lc050", 0.050},
      {fnciso16610_31_2_linear_closed, "regression_closed_d2_lc050", 0.050},
      // Missing samples at the first point, a run of three and the last point.
      {fnciso16610_31_2_linear_open, "regression_open_d2_lc050_gaps", 0.050, "profile_a_gaps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::vector<double> expected = Fixture(c.fixture);
    const std::vector<double> line = Filter(c.filter, Fixture(c.input), 0.001, c.cutoff);
    ASSERT_EQ(line.size(), expected.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (expected[i] == DBL_MAX) EXPECT_EQ(line[i], DBL_MAX) << i;
      else EXPECT_NEAR(line[i], expected[i], 1e-10) << i;
    }
  }
}

TEST(RegressionFilter, LongProfilesJoinTheirTransformBlocksSeamlessly) {
  // 20000 samples are worked in a few dozen transform blocks, which threads share; the result must
  // equal the fit made point by point from the definition (weighted normal equations in long double).
  const std::size_t n = 20000;
  const double dx = 0.001, lc = 0.05;
  std::vector<double> z(n);
  for (std::size_t i = 0; i < n; ++i) z[i] = std::sin(i * 0.0123) * 3.0 + std::cos(i * 0.77) + 1e-3 * (i % 17);
  const struct {
    Iso16610FilterFunction filter;
    int degree;
    double alpha;
    bool closed;
  } cases[] = {{fnciso16610_21_open, 0, 0.46971863934982566, false},
               {fnciso16610_21_closed, 0, 0.46971863934982566, true},
               {fnciso16610_31_2_linear_open, 2, 0.7309134280946764, false},
               {fnciso16610_31_1_linear_closed, 1, 0.46971863934982566, true}};
  for (const auto& c : cases) {
    const std::vector<double> line = Filter(c.filter, z, dx, lc);
    const long reach = static_cast<long>(std::floor(lc * c.alpha / 0.46971863934982566 / dx * (1 + 1e-12)));
    for (std::size_t i = 0; i < n; i += 11) {
      long double s[5] = {}, t[3] = {};
      for (long u = -reach; u <= reach; ++u) {
        long j = static_cast<long>(i) + u;
        if (c.closed) j = (j % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n);
        else if (j < 0 || j >= static_cast<long>(n)) continue;
        const long double g = std::exp(-std::numbers::pi * std::pow(u * dx / (c.alpha * lc), 2));
        const long double x = static_cast<long double>(u) / reach;
        long double power = g;
        for (int k = 0; k < 5; ++k, power *= x) {
          s[k] += power;
          if (k < 3) t[k] += power * z[j];
        }
      }
      long double expected = t[0] / s[0];
      if (c.degree == 1) expected = (s[2] * t[0] - s[1] * t[1]) / (s[0] * s[2] - s[1] * s[1]);
      if (c.degree == 2) {
        auto det = [](long double a, long double b, long double cc, long double d, long double e, long double f,
                      long double g, long double h, long double k) {
          return a * (e * k - f * h) - b * (d * k - f * g) + cc * (d * h - e * g);
        };
        expected = det(t[0], s[1], s[2], t[1], s[2], s[3], t[2], s[3], s[4]) /
                   det(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]);
      }
      ASSERT_NEAR(line[i], static_cast<double>(expected), 1e-10) << c.degree << " " << i;
    }
  }
}

TEST(RegressionFilter, ReproducesPolynomialsOfItsDegreeUpToTheEnds) {
  // Long kernel (FFT) and short kernel (direct), linear and robust, open profile.
  struct Poly {
    Iso16610FilterFunction filter;
    int degree;
  };
  const Poly filters[] = {{fnciso16610_31_1_linear_open, 1}, {fnciso16610_31_2_linear_open, 2},
                          {fnciso16610_31_1_robust_open, 1}, {fnciso16610_31_2_robust_open, 2},
                          {fnciso16610_31_0_linear_open, 0}};
  const std::size_t n = 500;
  const double dx = 0.001;
  for (const Poly& p : filters) {
    std::vector<double> z(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double x = i * dx;
      z[i] = p.degree == 0 ? 3.25 : p.degree == 1 ? 4.0 - 12.0 * x : 2.0 + 5.0 * x - 30.0 * x * x;
    }
    for (double cutoff : {0.25, 0.012}) {
      const std::vector<double> line = Filter(p.filter, z, dx, cutoff);
      for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(line[i], z[i], 1e-9) << p.degree << " " << cutoff << " " << i;
    }
  }
}

TEST(RegressionFilter, SineAtCutoffPassesWithHalfAmplitude) {
  const double lc = 0.05, dx = 0.001;
  const std::size_t n = 2000;
  std::vector<double> z(n);
  for (std::size_t i = 0; i < n; ++i) z[i] = std::sin(2 * std::numbers::pi * i * dx / lc + 0.3);
  for (Iso16610FilterFunction filter :
       {fnciso16610_31_0_linear_open, fnciso16610_31_1_linear_open, fnciso16610_31_2_linear_open,
        fnciso16610_31_0_linear_closed, fnciso16610_31_1_linear_closed, fnciso16610_31_2_linear_closed}) {
    const std::vector<double> line = Filter(filter, z, dx, lc);
    for (std::size_t i = 100; i + 100 < n; ++i) ASSERT_NEAR(line[i], 0.5 * z[i], 1e-3) << i;
  }
}

TEST(RegressionFilter, RobustFiltersMatchTheReweightingReference) {
  // Spikes of 12 to 20 um on the noisy profile; numpy runs the same biweight iteration (the same
  // scale and stopping rule) around its own least-squares and banded-solver filters; both stop
  // after the same pass, so the lines agree to rounding.
  const std::vector<double> z = Fixture("profile_a_spikes");
  const struct {
    Iso16610FilterFunction filter;
    const char* expected;
  } cases[] = {{fnciso16610_31_1_robust_open, "robust_open_d1_lc050"},
               {fnciso16610_31_2_robust_closed, "robust_closed_d2_lc050"},
               {fnciso16610_32_open, "robust_spline_open_lc050"}};
  for (const auto& c : cases) {
    const std::vector<double> expected = Fixture(c.expected);
    const std::vector<double> line = Filter(c.filter, z, 0.001, 0.050);
    double largest = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) largest = std::max(largest, std::fabs(line[i] - expected[i]));
    EXPECT_LT(largest, 1e-8) << c.expected;
  }
}

TEST(RegressionFilter, RobustMeanLineIgnoresAnIsolatedSpike) {
  const double lc = 0.08, dx = 0.001, spike = 100.0;
  const std::size_t n = 800, at = 400;
  std::vector<double> clean(n);
  for (std::size_t i = 0; i < n; ++i)
    clean[i] = 2.0 * std::sin(2 * std::numbers::pi * i * dx / 0.4) + 0.3 * std::sin(i * 1.7) * std::cos(i * 0.61);
  std::vector<double> spiked = clean;
  spiked[at] += spike;
  struct Pair {
    Iso16610FilterFunction linear, robust;
  };
  const Pair pairs[] = {{fnciso16610_31_0_linear_open, fnciso16610_31_0_robust_open},
                        {fnciso16610_31_1_linear_open, fnciso16610_31_1_robust_open},
                        {fnciso16610_31_2_linear_open, fnciso16610_31_2_robust_open},
                        {fnciso16610_31_0_linear_closed, fnciso16610_31_0_robust_closed},
                        {fnciso16610_31_1_linear_closed, fnciso16610_31_1_robust_closed},
                        {fnciso16610_31_2_linear_closed, fnciso16610_31_2_robust_closed},
                        {fnciso16610_22_open, fnciso16610_32_open}};
  auto largestShift = [&](Iso16610FilterFunction f) {
    const std::vector<double> a = Filter(f, clean, dx, lc), b = Filter(f, spiked, dx, lc);
    double shift = 0.0;
    for (std::size_t i = 0; i < n; ++i) shift = std::max(shift, std::fabs(a[i] - b[i]));
    return shift;
  };
  for (std::size_t k = 0; k < std::size(pairs); ++k) {
    SCOPED_TRACE(k);
    const double linear = largestShift(pairs[k].linear), robust = largestShift(pairs[k].robust);
    EXPECT_GT(linear, 0.02 * spike);
    EXPECT_LT(robust, 0.01 * spike);
    EXPECT_LT(robust, 0.1 * linear);
  }
}

TEST(RegressionFilter, RobustFiltersKeepMissingSamplesOut) {
  // Markers take weight 0 in every pass and come back as markers; the rest stays close to the
  // mean line of the complete profile.
  const std::vector<double> z = Fixture("profile_a"), gaps = Fixture("profile_a_gaps");
  for (Iso16610FilterFunction filter : {fnciso16610_31_1_robust_open, fnciso16610_31_2_robust_closed,
                                        fnciso16610_32_open}) {
    const std::vector<double> full = Filter(filter, z, 0.001, 0.05);
    const std::vector<double> line = Filter(filter, gaps, 0.001, 0.05);
    for (std::size_t i = 0; i < z.size(); ++i) {
      if (gaps[i] == DBL_MAX) {
        EXPECT_EQ(line[i], DBL_MAX) << i;
      } else {
        EXPECT_NEAR(line[i], full[i], 0.3) << i;
      }
    }
  }
}


TEST(SplineFilter, MatchesScipySolutionsOfTheSplineSystem) {
  const struct {
    Iso16610FilterFunction filter;
    const char* input;
    const char* expected;
  } cases[] = {{fnciso16610_22_open, "profile_a", "spline_open_lc050"},
               {fnciso16610_22_open, "profile_a_gaps", "spline_open_lc050_gaps"},
               {fnciso16610_22_closed, "profile_a", "spline_closed_lc050"},
               {fnciso16610_22_closed, "profile_a_gaps", "spline_closed_lc050_gaps"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::vector<double> expected = Fixture(c.expected);
    const std::vector<double> line = Filter(c.filter, Fixture(c.input), 0.001, 0.050);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (expected[i] == DBL_MAX) EXPECT_EQ(line[i], DBL_MAX) << i;
      else EXPECT_NEAR(line[i], expected[i], 1e-9) << i;
    }
  }
}

TEST(SplineFilter, ClosedProfileHasTheExactTransferFunction) {
  // Sines with a whole number of periods on the closed profile, the cut-off among them; H is
  // 1 / (1 + 16 alpha^4 sin^4(pi dx / lambda)), alpha = 1 / (2 sin(pi dx / lc)). Moderate and long
  // cut-offs (alpha^4 up to 4e9, as for 0.8 mm at 0.5 um).
  for (auto [n, lc] : {std::pair{500, 50.0}, std::pair{8000, 1600.0}}) {
    const double dx = 1.0;
    const double alpha = 1.0 / (2.0 * std::sin(std::numbers::pi * dx / lc));
    const int periods[] = {1, 2, 3, n / static_cast<int>(lc), 2 * n / static_cast<int>(lc), n / 8};
    std::vector<double> z(n, 0.0), expected(n, 0.0);
    for (int k : periods) {
      const double lambda = n * dx / k;
      const double s = std::sin(std::numbers::pi * dx / lambda);
      const double h = 1.0 / (1.0 + 16.0 * std::pow(alpha, 4) * std::pow(s, 4));
      if (k == n / static_cast<int>(lc)) {
        EXPECT_NEAR(h, 0.5, 1e-12);
      }
      for (int i = 0; i < n; ++i) {
        const double v = std::cos(2 * std::numbers::pi * k * i / n + 0.1 * k);
        z[i] += v;
        expected[i] += h * v;
      }
    }
    const std::vector<double> line = Filter(fnciso16610_22_closed, z, dx, lc);
    for (int i = 0; i < n; ++i) ASSERT_NEAR(line[i], expected[i], 1e-7) << n << " " << i;
  }
}

TEST(SplineFilter, OpenProfilePassesLinesAndHalvesTheCutoffSine) {
  const double lc = 0.08, dx = 0.0005;
  const std::size_t n = 6400;
  std::vector<double> line(n), sine(n);
  for (std::size_t i = 0; i < n; ++i) {
    line[i] = 1.5 - 20.0 * i * dx;
    sine[i] = std::sin(2 * std::numbers::pi * i * dx / lc);
  }
  for (Iso16610FilterFunction filter : {fnciso16610_22_open, fnciso16610_32_open}) {
    const std::vector<double> straight = Filter(filter, line, dx, lc);
    for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(straight[i], line[i], 1e-7) << i;
  }
  const std::vector<double> halved = Filter(fnciso16610_22_open, sine, dx, lc);
  const std::size_t margin = static_cast<std::size_t>(2 * lc / dx);
  for (std::size_t i = margin; i + margin < n; ++i) ASSERT_NEAR(halved[i], 0.5 * sine[i], 1e-3) << i;
}

TEST(SplineFilter, LongCutoffsStayAccurate) {
  // Cut-offs of 10^4 and 5 10^4 samples (alpha^4 up to 4 10^16): far from the ends the open profile
  // agrees with the exact closed-profile result, and a missing sample on the closed profile (the
  // rotated solve, not the spectrum) changes the line by a trace only. Heights sit at 100 um so that
  // the offset has to pass unharmed too.
  for (double lc : {1e4, 5e4}) {
    const int n = static_cast<int>(8 * lc);
    std::vector<double> z(n);
    for (int i = 0; i < n; ++i)
      z[i] = 100.0 + 3.0 * std::sin(2 * std::numbers::pi * 4.0 * i / n) + std::sin(2 * std::numbers::pi * 20.0 * i / n) +
             0.1 * std::sin(1.3 * i);
    const std::vector<double> open = Filter(fnciso16610_22_open, z, 1.0, lc);
    const std::vector<double> closed = Filter(fnciso16610_22_closed, z, 1.0, lc);
    for (int i = n / 3; i < 2 * n / 3; ++i) ASSERT_NEAR(open[i], closed[i], 1e-4) << lc << " " << i;
    std::vector<double> gap = z;
    gap[n / 2] = DBL_MAX;
    const std::vector<double> bridged = Filter(fnciso16610_22_closed, gap, 1.0, lc);
    for (int i = 0; i < n; ++i) {
      if (i == n / 2) continue;
      ASSERT_NEAR(bridged[i], closed[i], 1e-4) << lc << " " << i;
    }
  }
}

}  // namespace
