// Spline filter exports: scipy solver references and the exact transfer function.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "kit/iso16610.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<double> Fixture(const std::string& name) {
  const std::string bytes = testing_support::ReadFileBytes(SG_TEST_DATA_DIR "/kit_filters/" + name + ".f64");
  std::vector<double> values(bytes.size() / sizeof(double));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
  return values;
}

std::vector<double> Filter(Iso16610FilterFunction filter, const std::vector<double>& z, double dx,
                           double cutoff) {
  std::vector<double> out(z.size(), -1.0);
  EXPECT_EQ(filter(z.data(), out.data(), nullptr, static_cast<int32_t>(z.size()), dx, cutoff, nullptr), 0);
  return out;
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
  // Cut-offs of 10^4 and 10^5 samples (alpha^4 up to 10^17): far from the ends the open profile
  // agrees with the exact closed-profile result, and a missing sample on the closed profile (the
  // rotated solve, not the spectrum) changes the line by a trace only. Heights sit at 100 um so that
  // the offset has to pass unharmed too.
  for (double lc : {1e4, 1e5}) {
    const int n = static_cast<int>(20 * lc);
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
