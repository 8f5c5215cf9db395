// ISO 13565-1 reference line: numpy reference, valley suppression and rejections.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/iso13565_1.h"
#include "tests/support/temp_folder.h"

namespace {

// Raw little-endian doubles written by make_filter_fixtures.py.
std::vector<double> Fixture(const std::string& name) {
  // The bytes are taken as doubles unchanged, so the host has to be little-endian too. The vector
  // copies them before b is destroyed.
  const std::string b = testing_support::ReadFileBytes(SG_TEST_DATA_DIR "/kit_filters/" + name + ".f64");
  return std::vector<double>(reinterpret_cast<const double*>(b.data()), reinterpret_cast<const double*>(b.data() + b.size()));
}

// Uses a spacing of 0.001 and a cut-off of 0.080, so 80 sample steps make one cut-off length. The
// status is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<double> ReferenceLine(Iso16610FilterFunction filter, const std::vector<double>& z) {
  // Filled with -1 so that entries a filter fails to write do not pass for a computed 0.
  std::vector<double> out(z.size(), -1.0);
  EXPECT_EQ(filter(z.data(), out.data(), nullptr, static_cast<int32_t>(z.size()), 0.001, 0.080, nullptr), 0);
  return out;
}

TEST(Iso13565ReferenceLine, MatchesTwoPassNumpyReference) {
  const std::vector<double> expected = Fixture("iso13565_1_plateau_lc080");
  const std::vector<double> line = ReferenceLine(fnciso13565_1, Fixture("plateau_profile"));
  for (std::size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(line[i], expected[i], 1e-12) << i;
}

TEST(Iso13565ReferenceLine, StaysNearThePlateauOverDeepNarrowValleys) {
  // Plateau at 0 with noise of 0.2 um and valleys 2 to 10 um deep on 13 % of the length: the plain
  // Gaussian mean line sinks into the valleys, the reference line stays near the plateau.
  const std::vector<double> z = Fixture("plateau_profile");
  // Both filters get the same profile, spacing and cut-off, so a difference between the means
  // comes from the filter alone.
  const std::vector<double> reference = ReferenceLine(fnciso13565_1, z);
  const std::vector<double> gaussian = ReferenceLine(fnciso16610_21_open, z);
  double referenceMean = 0.0, gaussianMean = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    EXPECT_LT(std::fabs(reference[i]), 0.3) << i;
    // Each term is divided by the point count, so the sum ends up as the mean.
    referenceMean += reference[i] / z.size();
    gaussianMean += gaussian[i] / z.size();
  }
  // Shows that the valleys really pull an ordinary mean line down; without this the limit on the
  // reference line would prove little.
  EXPECT_LT(gaussianMean, -0.5);
  EXPECT_GT(referenceMean, -0.2);
}

TEST(Iso13565ReferenceLine, BoundByNameAndRejectsBadArguments) {
  void* module = dlopen(SG_BIN_DIR "/libiso13565.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto filter = reinterpret_cast<Iso16610FilterFunction>(dlsym(module, "fnciso13565_1"));
  ASSERT_NE(filter, nullptr);
  // The 7.0 in the output is a marker: a rejected call has to leave all 16 entries at that value.
  std::vector<double> z(16, 1.0), out(16, 7.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    int32_t n;
    double dx, cutoff;
    bool nullHeights;
    int32_t expected;
  } cases[] = {{5, 0.01, 0.08, false, ISO16610_ERROR_TOO_FEW_POINTS},
               {7, 0.01, 0.08, false, ISO16610_ERROR_TOO_FEW_POINTS},
               {16, 0.0, 0.08, false, ISO16610_ERROR_BAD_SPACING},
               {16, nan, 0.08, false, ISO16610_ERROR_BAD_SPACING},
               {16, 0.01, -0.08, false, ISO16610_ERROR_BAD_CUTOFF},
               {16, 0.01, 0.0, false, ISO16610_ERROR_BAD_CUTOFF},
               {16, 0.01, 0.08, true, ISO16610_ERROR_NULL_ARGUMENT}};
  // The output is shared by all cases and not refilled, so a write by one rejected call also fails
  // the cases after it.
  for (const auto& c : cases) {
    EXPECT_EQ(filter(c.nullHeights ? nullptr : z.data(), out.data(), nullptr, c.n, c.dx, c.cutoff, nullptr), c.expected);
    EXPECT_EQ(out, std::vector<double>(16, 7.0));
  }
  // Eight points are the smallest accepted count, next to the rejected 7. This call comes last
  // because it overwrites the markers.
  EXPECT_EQ(filter(z.data(), out.data(), nullptr, 8, 0.01, 0.08, nullptr), 0);
  dlclose(module);
}

}  // namespace
