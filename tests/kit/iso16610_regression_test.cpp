// Gaussian regression filter exports: numpy references, exact polynomials, robustness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "kit/iso16610.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the Gaussian regression filter exports, and two spline exports beside them, against
// stored references and against properties that can be worked out by hand. Fixture loads raw
// doubles, Filter runs one export and returns its mean line, and the tests compare that line
// sample by sample. DBL_MAX marks a missing height on the way in and must come back unchanged at
// the same index. Tolerances run from 1e-10 against references to 0.3 where missing samples may
// really move the line.
std::vector<double> Fixture(const std::string& name) {
  const std::string bytes = testing_support::ReadFileBytes(SG_TEST_DATA_DIR "/kit_filters/" + name + ".f64");
  std::vector<double> values(bytes.size() / sizeof(double));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
  return values;
}

std::vector<double> Filter(Iso16610FilterFunction filter, const std::vector<double>& z, double dx,
                           double cutoff) {
  // A sample the export fails to write stays at -1.0 and so shows up in the comparisons.
  std::vector<double> out(z.size(), -1.0);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns a vector; after a failing code the comparisons still run.
  EXPECT_EQ(filter(z.data(), out.data(), nullptr, static_cast<int32_t>(z.size()), dx, cutoff, nullptr), 0);
  return out;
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
    // Stops here on a length mismatch, since the loop indexes both vectors by the line's length.
    ASSERT_EQ(line.size(), expected.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Markers are compared exactly. A marker where the reference is finite fails the other
      // branch, so gaps must match in both directions.
      if (expected[i] == DBL_MAX) EXPECT_EQ(line[i], DBL_MAX) << i;
      else EXPECT_NEAR(line[i], expected[i], 1e-10) << i;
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
    // At dx 0.001 these are 250 samples, half the profile, and 12 samples.
    for (double cutoff : {0.25, 0.012}) {
      const std::vector<double> line = Filter(p.filter, z, dx, cutoff);
      // No margin is left out: a local fit of degree p returns a polynomial of degree p exactly,
      // even where the window is cut off at the ends.
      for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(line[i], z[i], 1e-9) << p.degree << " " << cutoff << " " << i;
    }
  }
}

TEST(RegressionFilter, SineAtCutoffPassesWithHalfAmplitude) {
  const double lc = 0.05, dx = 0.001;
  const std::size_t n = 2000;
  std::vector<double> z(n);
  // One period is 0.05 / 0.001 = 50 samples, so 2000 samples hold 40 whole periods and the closed
  // filters meet no jump where the ends join.
  for (std::size_t i = 0; i < n; ++i) z[i] = std::sin(2 * std::numbers::pi * i * dx / lc + 0.3);
  for (Iso16610FilterFunction filter :
       {fnciso16610_31_0_linear_open, fnciso16610_31_1_linear_open, fnciso16610_31_2_linear_open,
        fnciso16610_31_0_linear_closed, fnciso16610_31_1_linear_closed, fnciso16610_31_2_linear_closed}) {
    const std::vector<double> line = Filter(filter, z, dx, lc);
    // Skips 100 samples, two cut-offs, at each end, where the open filters lack part of their
    // window and the factor 0.5 does not hold.
    for (std::size_t i = 100; i + 100 < n; ++i) ASSERT_NEAR(line[i], 0.5 * z[i], 1e-3) << i;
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
  // The two inputs differ only at sample 400, so any difference between the lines is the spike's
  // doing.
  auto largestShift = [&](Iso16610FilterFunction f) {
    const std::vector<double> a = Filter(f, clean, dx, lc), b = Filter(f, spiked, dx, lc);
    double shift = 0.0;
    for (std::size_t i = 0; i < n; ++i) shift = std::max(shift, std::fabs(a[i] - b[i]));
    return shift;
  };
  for (std::size_t k = 0; k < std::size(pairs); ++k) {
    SCOPED_TRACE(k);
    const double linear = largestShift(pairs[k].linear), robust = largestShift(pairs[k].robust);
    // With degree 0 the Gaussian's central weight is about 0.001 / (0.47 * 0.08) = 0.027, so the
    // spike of 100 lifts the linear line by about 2.7, above the bound of 2. The robust line must
    // then stay below both 1 and a tenth of the linear shift, here 0.27.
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
        // Leaving samples out changes the line a little, so this bound is loose; a marker averaged
        // in as a height would overshoot it enormously.
        EXPECT_NEAR(line[i], full[i], 0.3) << i;
      }
    }
  }
}

}  // namespace
