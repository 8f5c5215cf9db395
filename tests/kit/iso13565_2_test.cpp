// ISO 13565-2 parameters of the kit: a material-ratio curve of known shape, the evaluated range,
// rejections and an independent numpy evaluation (tests/kit/make_parameter_fixtures.py).
#include "tests/kit/parameter_fixture_reader.h"
#include "kit/iso13565_2.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The largest double marks a missing height, and the export must reject it inside the evaluated
// range.
constexpr double kMissing = std::numeric_limits<double>::max();

// The record holds raw pointers into ratio and curve. Moving an Evaluation keeps them valid, since
// a moved vector keeps its storage; a copy would still point into the buffers of the original.
struct Evaluation {
  int32_t code = 0;
  Iso13565_2Record record{};
  std::vector<double> ratio, curve;
};

// Runs the export as the program does: both buffers sized to the evaluated points.
Evaluation Evaluate(const std::vector<double>& heights, int32_t count, int32_t start) {
  Evaluation e;
  // A negative count is raised to 0 here, as its conversion to size_t would ask for an enormous
  // buffer. The export still receives the count unchanged.
  e.ratio.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
  e.curve.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
  // The record size the export expects; the rejection table below shows 124 accepted and 123
  // refused.
  e.record.size = 124;
  e.record.materialRatioPercent = e.ratio.data();
  e.record.sortedHeights = e.curve.data();
  e.code = fnciso13565_2(heights.data(), count, start, &e.record, nullptr);
  return e;
}

// The expected value must not be 0, so results that should be 0 are compared directly instead.
double Relative(double actual, double expected) {
  return std::fabs(actual - expected) / std::fabs(expected);
}

// Heights whose sorted values follow straight segments through the (Mr %, z µm) corners, in a
// shuffled order.
std::vector<double> ProfileWithCurve(const std::vector<std::pair<double, double>>& corners,
                                     std::size_t count) {
  std::vector<double> z(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Places each point in the middle of its share of the length. For 20000 points the ratios run
    // from 0.0025 % to 99.9975 %, so they stay strictly between the outer corners.
    const double ratio = 100.0 * (static_cast<double>(i) + 0.5) / static_cast<double>(count);
    // Finds the segment whose right corner is at or beyond the ratio. The corners must ascend from
    // 0 to 100, or the search would run past the last one.
    std::size_t s = 1;
    while (corners[s].first < ratio) ++s;
    const auto [r0, z0] = corners[s - 1];
    const auto [r1, z1] = corners[s];
    // Linear interpolation: at 6.5 %, halfway between (3, 2.2) and (10, 1), the height is 1.6.
    z[i] = z0 + (ratio - r0) / (r1 - r0) * (z1 - z0);
  }
  // The seed is fixed to make runs repeatable. Shuffling means the export has to sort the heights
  // itself to find the curve.
  std::mt19937 random(13565);
  std::shuffle(z.begin(), z.end(), random);
  return z;
}

TEST(Iso13565_2, CurveOfStraightSegmentsGivesItsParameters) {
  const auto z =
      ProfileWithCurve({{0, 4}, {3, 2.2}, {10, 1}, {80, -1}, {92, -2.2}, {100, -4}}, 20000);
  const Evaluation e = Evaluate(z, 20000, 0);
  ASSERT_EQ(e.code, 0);
  const Iso13565_2Record& r = e.record;
  // Rk is the drop of the equivalent line over the full length: 9/7 + 11/7 = 20/7 = 2.857143.
  EXPECT_LT(Relative(r.rk, 2.857143), 0.005);
  // Mr1 is where the curve falls to 9/7. From the corner (3, 2.2) it drops 1.2 over 7 %, so the
  // missing 0.914286 takes 5.3333 % and gives 8.3333 %.
  EXPECT_LT(Relative(r.mr1, 8.3333), 0.005);
  // In the same way, the curve reaches -11/7 at 80 + 5.7143 %, falling 0.1 per percent from -1.
  EXPECT_LT(Relative(r.mr2, 85.7143), 0.005);
  // The area above 9/7 is 5.442857 up to 3 % plus 2.438095 up to Mr1, together 7.880952. A
  // triangle of that area on a base of 8.3333 has the height 1.891429.
  EXPECT_LT(Relative(r.rpk, 1.891429), 0.005);
  EXPECT_LT(Relative(r.rvk, 1.988571), 0.005);
  // The secant of least gradient lies in the flattest segment (10 % to 80 %), so the equivalent
  // line is that segment: z = 9/7 - Mr / 35, from 9/7 at 0 % to -11/7 at 100 %.
  EXPECT_LT(Relative(r.t, 9.0 / 7), 1e-4);
  EXPECT_LT(Relative(r.m, -1.0 / 35), 1e-4);
  // The secant spans 40 % of the points, 8000 of 20000.
  EXPECT_EQ(r.r2 - r.r1, 8000);
  // Each secant inside the flattest segment has the same gradient, so the test only asks that it
  // lies between 10 % (point 2000) and 80 % (point 16000).
  EXPECT_GE(r.r1, 2000);
  EXPECT_LE(r.r2, 16000);
  // The highest sample sits at 0.0025 %, so it is 3.9985 and not 4; the tolerance covers that
  // 0.0015.
  EXPECT_LT(Relative(r.rpkStar, 4 - 9.0 / 7), 1e-3);
  EXPECT_LT(Relative(r.rvkStar, 4 - 11.0 / 7), 1e-3);
  // A1 is the area of the triangle with base Mr1 and height Rpk.
  EXPECT_LT(Relative(r.a1, r.rpk * r.mr1 / 2), 1e-12);
  EXPECT_EQ(r.evaluatedPointCount, 20000);
  EXPECT_EQ(r.startPosition, 0);
}

TEST(Iso13565_2, BuffersHoldTheCurveHighestFirstAndTheRatioOfEachPoint) {
  // The markers lie just outside the 24 evaluated points, at indices 0, 1 and 26, so a wrong start
  // or count would read one. The repeated 2 and 1 check that equal heights are kept.
  const std::vector<double> z = {kMissing, kMissing, 3, -1, 2, 2, 7, 0, -4, 5, 1, 1, 6, -2, 4, -3,
                                 8, 0.5, -0.5, 2.5, 3.5, -1.5, 4.5, 1.5, 9, -5, kMissing};
  const int32_t start = 2, count = 24;
  const Evaluation e = Evaluate(z, count, start);
  ASSERT_EQ(e.code, 0);
  std::vector<double> sorted(z.begin() + start, z.begin() + start + count);
  std::sort(sorted.begin(), sorted.end(), std::greater<double>());
  EXPECT_EQ(e.curve, sorted);
  // The ratio counts the point itself: the first entry is 100 / 24 = 4.1667 % and the last is 100
  // %.
  for (int i = 0; i < count; ++i) EXPECT_DOUBLE_EQ(e.ratio[i], 100.0 * (i + 1) / count) << i;
  EXPECT_EQ(e.record.startPosition, start);
  EXPECT_EQ(e.record.evaluatedPointCount, count);
  EXPECT_EQ(e.record.r2 - e.record.r1, 10);  // 40 % of 24 points, rounded
}

TEST(Iso13565_2, LevelProfileHasNoCoreHeight) {
  const std::vector<double> z(50, 1.25);
  const Evaluation e = Evaluate(z, 50, 0);
  ASSERT_EQ(e.code, 0);
  // "+" compares copies: the doubles of the packed record are not 8-byte aligned.
  EXPECT_EQ(+e.record.rk, 0);
  EXPECT_EQ(+e.record.m, 0);
  EXPECT_EQ(+e.record.t, 1.25);
  EXPECT_EQ(+e.record.rpk, 0);
  EXPECT_EQ(+e.record.rvk, 0);
  EXPECT_EQ(+e.record.rpkStar, 0);
  EXPECT_EQ(+e.record.rvkStar, 0);
  // On a level profile all secants are equally flat, and the first one is kept.
  EXPECT_EQ(e.record.r1, 0);
}

TEST(Iso13565_2, RejectsBadArguments) {
  std::vector<double> z(100);
  for (std::size_t k = 0; k < z.size(); ++k) z[k] = std::sin(0.7 * k);
  std::vector<double> a(100), b(100);
  struct Case {
    const char* name;
    const double* heights;
    int32_t count, start, size;
    bool record, ratio, curve;
    int32_t expected;
  };
  // The two limit rows rest on rounding 40 % of the count: 22 points give 8.8, so 9 steps and 10
  // points; 21 give 8.4, so 8 steps and 9 points.
  const Case cases[] = {
      {"accepted", z.data(), 60, 20, 124, true, true, true, 0},
      {"secant of 10 points (22 evaluated)", z.data(), 22, 0, 124, true, true, true, 0},
      {"secant of 9 points (21 evaluated)", z.data(), 21, 0, 124, true, true, true,
       kIso13565_2TooFewPoints},
      {"record size", z.data(), 60, 20, 123, true, true, true, kIso13565_2BadRecordSize},
      {"no heights", nullptr, 60, 20, 124, true, true, true, kIso13565_2BadArgument},
      {"no record", z.data(), 60, 20, 124, false, true, true, kIso13565_2BadArgument},
      {"no ratio buffer", z.data(), 60, 20, 124, true, false, true, kIso13565_2BadArgument},
      {"no curve buffer", z.data(), 60, 20, 124, true, true, false, kIso13565_2BadArgument},
      {"no points", z.data(), 0, 20, 124, true, true, true, kIso13565_2BadArgument},
      {"negative count", z.data(), -5, 20, 124, true, true, true, kIso13565_2BadArgument},
      {"negative start", z.data(), 60, -1, 124, true, true, true, kIso13565_2BadArgument},
  };
  for (const Case& c : cases) {
    Iso13565_2Record record{};
    record.size = c.size;
    record.materialRatioPercent = c.ratio ? a.data() : nullptr;
    record.sortedHeights = c.curve ? b.data() : nullptr;
    EXPECT_EQ(fnciso13565_2(c.heights, c.count, c.start, c.record ? &record : nullptr, nullptr),
              c.expected)
        << c.name;
  }
  // A missing or non-finite height among the evaluated points; outside them it is never read.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {kMissing, nan, -std::numeric_limits<double>::infinity()}) {
    // Start 20 with 60 points covers indices 20 to 79, so these are the first and last evaluated
    // heights; 19 and 80 below are their neighbours outside.
    for (std::size_t position : {20u, 79u}) {
      std::vector<double> marked = z;
      marked[position] = bad;
      EXPECT_EQ(Evaluate(marked, 60, 20).code, kIso13565_2MissingValue) << bad << " " << position;
    }
    std::vector<double> outside = z;
    outside[19] = outside[80] = bad;
    EXPECT_EQ(Evaluate(outside, 60, 20).code, 0) << bad;
  }
}

// ---- Comparison with the numpy evaluation of tests/kit/make_parameter_fixtures.py


double Field(const Evaluation& e, const std::string& key) {
  const Iso13565_2Record& r = e.record;
  // The whole table is built for each lookup, including the curve entries, so the curve must not
  // be empty.
  const std::map<std::string, double> fields = {
      {"rk", r.rk},     {"mr1", r.mr1},   {"mr2", r.mr2},   {"rpk", r.rpk},
      {"rvk", r.rvk},   {"rpk_star", r.rpkStar}, {"rvk_star", r.rvkStar},
      {"a1", r.a1},     {"a2", r.a2},     {"t", r.t},       {"m", r.m},
      {"r1", r.r1},     {"r2", r.r2},     {"curve_first", e.curve.front()},
      {"curve_middle", e.curve[e.curve.size() / 2]},  {"curve_last", e.curve.back()}};
  if (const auto it = fields.find(key); it != fields.end()) return it->second;
  // A key missing from the table is reported as a failure, so a new fixture entry cannot slip by
  // as a comparison with 0.
  ADD_FAILURE() << "unknown parameter " << key;
  return 0;
}

TEST(Iso13565_2, MatchesTheNumpyEvaluationOfRandomProfiles) {
  for (const std::string name : {"ground", "plateau"}) {
    SCOPED_TRACE(name);
    const std::string folder = std::string(SG_TEST_DATA_DIR) + "/kit_parameters/";
    std::ifstream profileFile(folder + "profile_" + name + ".txt");
    std::ifstream expectedFile(folder + "expected_" + name + ".txt");
    ASSERT_TRUE(profileFile && expectedFile);
    std::vector<double> heights;
    const auto setup = ReadKeyValues(profileFile, &heights);
    const auto expected = ReadKeyValues(expectedFile, nullptr);
    // The program evaluates all points but the start-up and run-off sections.
    const auto start = static_cast<int32_t>(setup.at("start"));
    // The same number of points is dropped at each end: 1000 heights with a start of 100 leave
    // 800.
    const Evaluation e =
        Evaluate(heights, static_cast<int32_t>(heights.size()) - 2 * start, start);
    ASSERT_EQ(e.code, 0);
    int compared = 0;
    for (const auto& [key, value] : expected) {
      if (!key.starts_with("iso13565_2.")) continue;
      // The prefix "iso13565_2." is 11 characters long.
      const std::string parameter = key.substr(11);
      // The tolerance is absolute up to a magnitude of 1 and relative above it: a value of 20
      // allows 2e-8.
      EXPECT_NEAR(Field(e, parameter), value, 1e-9 * std::max(1.0, std::fabs(value))) << parameter;
      ++compared;
    }
    // Equals the number of entries in Field, so a fixture with missing keys fails instead of
    // comparing less.
    EXPECT_EQ(compared, 16);
  }
}

TEST(Iso13565_2, ModuleExportsTheFunctionByName) {
  void* module = dlopen(SG_BIN_DIR "/libiso13565.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // Equal addresses show that the direct calls in these tests run the code of this shared library
  // and not another copy.
  EXPECT_EQ(dlsym(module, "fnciso13565_2"), reinterpret_cast<void*>(&fnciso13565_2));
  dlclose(module);
}

}  // namespace
