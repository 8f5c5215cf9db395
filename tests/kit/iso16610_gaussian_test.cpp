// Gaussian filter exports against numpy references and the ISO transmission at the cut-off.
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

}  // namespace
