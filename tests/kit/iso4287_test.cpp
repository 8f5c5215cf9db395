// ISO 4287 profile parameters of the kit: analytic profiles, the evaluation range, rejections and
// an independent numpy evaluation of the same definitions (tests/kit/make_parameter_fixtures.py).
#include "tests/kit/parameter_fixture_reader.h"
#include "kit/iso4287.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kMissing = std::numeric_limits<double>::max();
constexpr double kPi = 3.141592653589793;

struct Evaluation {
  int32_t code = 0;
  alignas(8) Iso4287Record record{};  // its doubles and pointers then sit at 8-byte boundaries
  std::vector<double> work;
};

// Runs the export as the program does: length query, zeroed work buffer, then the evaluation.
Evaluation Evaluate(const std::vector<double>& heights, int32_t pointsPerSamplingLength,
                    int32_t samplingLengths, int32_t start, double dxMm) {
  Evaluation e;
  const int32_t length =
      fnciso4287(nullptr, pointsPerSamplingLength, samplingLengths, start, dxMm, nullptr, nullptr);
  e.work.assign(length > 0 ? static_cast<std::size_t>(length) : 0, 0.0);
  e.record.size = 192;
  e.record.workBuffer = e.work.data();
  e.code = fnciso4287(heights.data(), pointsPerSamplingLength, samplingLengths, start, dxMm,
                      &e.record, nullptr);
  return e;
}

double Relative(double actual, double expected) {
  return std::fabs(actual - expected) / std::max(std::fabs(expected), 1e-300);
}

TEST(Iso4287, LengthQueryAsksForThreeDoublesPerSamplingLength) {
  EXPECT_EQ(fnciso4287(nullptr, 143, 5, 142, 0.007, nullptr, nullptr), 15);
  EXPECT_EQ(fnciso4287(nullptr, 100, 1, 0, 0.001, nullptr, nullptr), 3);
  EXPECT_EQ(fnciso4287(nullptr, 100, 50, 0, 0.001, nullptr, nullptr), 150);
  EXPECT_LT(fnciso4287(nullptr, 100, 0, 0, 0.001, nullptr, nullptr), 0);
  EXPECT_LT(fnciso4287(nullptr, 100, -5, 0, 0.001, nullptr, nullptr), 0);
}

// A sine A sin(2 pi k / P) with whole periods per sampling length; P divisible by 4 so that the
// crests are samples.
TEST(Iso4287, SampledSineGivesTheAnalyticValues) {
  const double amplitude = 2.5, dxMm = 0.001;
  const int period = 100, perSamplingLength = 2 * period, start = 30, sections = 5;
  std::vector<double> z(2 * start + sections * perSamplingLength, kMissing);
  for (int k = 0; k < sections * perSamplingLength; ++k)
    z[start + k] = amplitude * std::sin(2 * kPi * k / period);
  const Evaluation e = Evaluate(z, perSamplingLength, sections, start, dxMm);
  ASSERT_EQ(e.code, 0);
  const Iso4287Record& r = e.record;
  const double wavelengthMm = period * dxMm;
  EXPECT_NEAR(r.ra, 2 * amplitude / period / std::tan(kPi / period), 1e-12);
  EXPECT_NEAR(r.rq, amplitude / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(r.rsk, 0, 1e-12);
  EXPECT_NEAR(r.rku, 1.5, 1e-12);
  EXPECT_NEAR(r.rt, 2 * amplitude, 1e-12);
  EXPECT_NEAR(r.rz, 2 * amplitude, 1e-12);
  EXPECT_NEAR(r.rp, amplitude, 1e-12);
  EXPECT_NEAR(r.rv, amplitude, 1e-12);
  EXPECT_NEAR(r.rz1max, 2 * amplitude, 1e-12);
  EXPECT_NEAR(r.rpmax, amplitude, 1e-12);
  EXPECT_NEAR(r.rvmax, amplitude, 1e-12);
  for (int i = 0; i < sections; ++i) {
    EXPECT_NEAR(r.rzPerSamplingLength[i], 2 * amplitude, 1e-12) << i;
    EXPECT_NEAR(r.rpPerSamplingLength[i], amplitude, 1e-12) << i;
    EXPECT_NEAR(r.rvPerSamplingLength[i], amplitude, 1e-12) << i;
  }
  EXPECT_NEAR(r.rsm, wavelengthMm, 1e-12);
  EXPECT_NEAR(r.rc, 2 * amplitude, 1e-12);
  EXPECT_NEAR(r.rpc, 10 / wavelengthMm, 1e-9);
}

// Heights are measured from the mean line the caller's filter made, as they stand: a sine lifted
// 0.5 above that line keeps the lift in Rp, Rv, Ra and Rsk (no mean of its own is taken out).
TEST(Iso4287, HeightsAreTakenAsTheyStand) {
  const double amplitude = 2.0, lift = 0.5;
  const int period = 100, perSamplingLength = 2 * period, sections = 5;
  std::vector<double> z(sections * perSamplingLength);
  for (int k = 0; k < sections * perSamplingLength; ++k) z[k] = lift + amplitude * std::sin(2 * kPi * k / period);
  const Evaluation e = Evaluate(z, perSamplingLength, sections, 0, 0.001);
  ASSERT_EQ(e.code, 0);
  const double meanSquare = lift * lift + amplitude * amplitude / 2;
  EXPECT_NEAR(e.record.rp, amplitude + lift, 1e-12);
  EXPECT_NEAR(e.record.rv, amplitude - lift, 1e-12);
  EXPECT_NEAR(e.record.rt, 2 * amplitude, 1e-12);
  EXPECT_NEAR(e.record.rq, std::sqrt(meanSquare), 1e-12);
  // mean (l + s)^3 = l^3 + 3 l A^2 / 2
  EXPECT_NEAR(e.record.rsk, (lift * lift * lift + 1.5 * lift * amplitude * amplitude) / std::pow(meanSquare, 1.5), 1e-12);
}

// The slope of a sampled sine: the seven-point formula is exact to about theta^6 / 140 (theta the
// phase step), far below what a three-point difference (theta^2 / 6) would give. The phase is
// chosen so that the six points without a slope (three at each end) hold, like the others, half
// the squared slope amplitude on average.
TEST(Iso4287, SlopeOfASampledSineFollowsTheSevenPointFormula) {
  const double amplitude = 0.8, dxMm = 0.002;
  const int period = 50, perSamplingLength = 3 * period, sections = 5;
  const double theta = 2 * kPi / period, phase = kPi / 4 + theta / 2;
  std::vector<double> z(perSamplingLength * sections);
  for (std::size_t k = 0; k < z.size(); ++k) z[k] = amplitude * std::sin(theta * k + phase);
  const Evaluation e = Evaluate(z, perSamplingLength, sections, 0, dxMm);
  ASSERT_EQ(e.code, 0);
  const double wavelengthMm = period * dxMm;
  const double rdq = amplitude * 2 * kPi / wavelengthMm / std::sqrt(2.0) / 1000;
  EXPECT_LT(Relative(e.record.rdq, rdq), 1e-7);
  EXPECT_LT(Relative(e.record.rlq, wavelengthMm), 1e-7);
}

// A triangle wave between -A and A, sampled at the middle of each step so that its corners fall
// between samples.
TEST(Iso4287, TriangleWaveGivesTheAnalyticValues) {
  const double amplitude = 1.5, dxMm = 0.0005;
  const int period = 4000, sections = 5;
  std::vector<double> z(sections * period);
  for (std::size_t k = 0; k < z.size(); ++k) {
    const double u = std::fmod((k + 0.5) / period, 1.0);
    z[k] = amplitude * (1 - 4 * std::fabs(u - 0.5));
  }
  const Evaluation e = Evaluate(z, period, sections, 0, dxMm);
  ASSERT_EQ(e.code, 0);
  const double wavelengthMm = period * dxMm;
  EXPECT_NEAR(e.record.ra, amplitude / 2, 1e-12);
  EXPECT_LT(Relative(e.record.rq, amplitude / std::sqrt(3.0)), 1e-6);
  EXPECT_LT(Relative(e.record.rsm, wavelengthMm), 1e-9);
  // The seven-point slope is exact on the straight flanks; only the six points next to each
  // corner see the corner (0.3 % of all points here), which lowers Rdq and Rda a little.
  EXPECT_LT(Relative(e.record.rdq, 4 * amplitude / wavelengthMm / 1000), 2e-3);
  EXPECT_LT(Relative(e.record.rda, 4 * amplitude / wavelengthMm / 1000), 2e-3);
  EXPECT_LT(Relative(e.record.rla, kPi / 4 * wavelengthMm), 2e-3);
}

// Crossings that are too low or too narrow must not split profile elements: each period of
// 200 points is one element whatever the small runs in it.
TEST(Iso4287, DiscriminationKeepsSmallCrossingsOutOfTheElements) {
  const double amplitude = 2.0, dxMm = 0.001;
  const int period = 200, perSamplingLength = 800, sections = 5;
  struct Case {
    const char* name;
    double (*height)(int phase, double a);  // height at point `phase` of a period
  };
  const Case cases[] = {
      // A low step pair before the valley: 10 points wide each (more than 1 % of the sampling
      // length) but only 0.05 A and 0.15 A from the mean line (less than 10 % of Rz).
      {"low shelf",
       [](int k, double a) { return k < 85 ? a : k < 95 ? -0.1 * a : k < 105 ? 0.1 * a : -a; }},
      // Two-sample spikes up from the valley bottom: as high as the crests, but narrow.
      {"narrow spike",
       [](int k, double a) {
         return k == 150 || k == 151 ? a : a * std::sin(2 * kPi * k / 200);
       }},
  };
  for (const Case& c : cases) {
    std::vector<double> z(perSamplingLength * sections);
    for (std::size_t k = 0; k < z.size(); ++k) z[k] = c.height(static_cast<int>(k % period), amplitude);
    const Evaluation e = Evaluate(z, perSamplingLength, sections, 0, dxMm);
    ASSERT_EQ(e.code, 0) << c.name;
    EXPECT_NEAR(e.record.rsm, period * dxMm, 1e-9) << c.name;
    EXPECT_NEAR(e.record.rpc, 10 / (period * dxMm), 1e-6) << c.name;
  }
}

// The program's example: n = 1000 over 7 mm with 1 mm start-up gives c = 142 and d = 143; the
// kit reads exactly the points 142 to 856.
TEST(Iso4287, EvaluatesExactlyTheRangeFromTheStartPosition) {
  const int32_t start = 142, perSamplingLength = 143, sections = 5;
  const double dxMm = 7.0 / 1000;
  std::vector<double> z(1000, kMissing);
  for (int k = start; k < start + perSamplingLength * sections; ++k)
    z[k] = std::sin(k * 0.37) + 0.3 * std::cos(k * 1.7);
  const Evaluation e = Evaluate(z, perSamplingLength, sections, start, dxMm);
  ASSERT_EQ(e.code, 0);
  EXPECT_EQ(e.record.pointsPerSamplingLength, 143);
  EXPECT_EQ(e.record.samplingLengthCount, 5);
  EXPECT_EQ(e.record.startPosition, 142);
  EXPECT_EQ(e.record.rzPerSamplingLength, e.work.data());
  EXPECT_EQ(e.record.rpPerSamplingLength, e.work.data() + 5);
  EXPECT_EQ(e.record.rvPerSamplingLength, e.work.data() + 10);

  const std::vector<double> alone(z.begin() + start, z.begin() + start + 715);
  const Evaluation same = Evaluate(alone, perSamplingLength, sections, 0, dxMm);
  ASSERT_EQ(same.code, 0);
  EXPECT_EQ(same.record.ra, e.record.ra);
  EXPECT_EQ(same.record.rsm, e.record.rsm);
  EXPECT_EQ(same.work, e.work);

  for (int position : {142, 500, 856}) {
    std::vector<double> marked = z;
    marked[position] = kMissing;
    EXPECT_EQ(Evaluate(marked, perSamplingLength, sections, start, dxMm).code,
              kIso4287MissingValue)
        << position;
  }
}

// Section 1 lies wholly above the mean line (no valley), section 3 wholly below it (no peak); the
// others alternate +1 and -1. The mean is exactly 0.
TEST(Iso4287, SectionWithoutValleyOrPeakCountsItAsZero) {
  const int perSamplingLength = 100, sections = 5;
  std::vector<double> z;
  for (int section = 0; section < sections; ++section) {
    for (int k = 0; k < perSamplingLength; ++k) {
      if (section == 1) z.push_back(k == 40 ? 3.0 : 2.0);
      else if (section == 3) z.push_back(k == 60 ? -3.0 : -2.0);
      else z.push_back(k % 2 ? -1.0 : 1.0);
    }
  }
  const Evaluation e = Evaluate(z, perSamplingLength, sections, 0, 0.001);
  ASSERT_EQ(e.code, 0);
  const std::vector<double> rz(e.work.begin(), e.work.begin() + 5), rp(e.work.begin() + 5, e.work.begin() + 10),
      rv(e.work.begin() + 10, e.work.begin() + 15);
  EXPECT_EQ(rp, (std::vector<double>{1, 3, 1, 0, 1}));
  EXPECT_EQ(rv, (std::vector<double>{1, 0, 1, 3, 1}));
  EXPECT_EQ(rz, (std::vector<double>{2, 3, 2, 3, 2}));
  EXPECT_DOUBLE_EQ(e.record.rp, 1.2);
  EXPECT_DOUBLE_EQ(e.record.rv, 1.2);
  EXPECT_DOUBLE_EQ(e.record.rz, 2.4);
  EXPECT_DOUBLE_EQ(e.record.rz, e.record.rp + e.record.rv);
  EXPECT_EQ(e.record.rpmax, 3);
  EXPECT_EQ(e.record.rvmax, 3);
  EXPECT_EQ(e.record.rz1max, 3);
}

TEST(Iso4287, FlatProfileLeavesTheRatiosMissing) {
  // Level on the mean line: the roughness profile of a plane after its filter.
  const std::vector<double> z(100, 0.0);
  const Evaluation e = Evaluate(z, 20, 5, 0, 0.01);
  ASSERT_EQ(e.code, 0);
  EXPECT_EQ(e.record.ra, 0);
  EXPECT_EQ(e.record.rq, 0);
  EXPECT_EQ(e.record.rt, 0);
  EXPECT_EQ(e.record.rz, 0);
  EXPECT_EQ(e.record.rdq, 0);
  for (double v : {e.record.rsk, e.record.rku, e.record.rsm, e.record.rc, e.record.rpc,
                   e.record.rlq, e.record.rla})
    EXPECT_EQ(v, kMissing);
}

TEST(Iso4287, RejectsBadArguments) {
  std::vector<double> z(200, 0.0);
  for (std::size_t k = 0; k < z.size(); ++k) z[k] = std::sin(0.3 * k);
  std::vector<double> work(15, 0.0);
  struct Case {
    const char* name;
    const double* heights;
    int32_t perSamplingLength, sections, start;
    double dxMm;
    int32_t size;
    bool record, work;
    int32_t expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"accepted", z.data(), 20, 5, 10, 0.01, 192, true, true, 0},
      {"seven points", z.data(), 7, 1, 0, 0.01, 192, true, true, 0},
      {"six points", z.data(), 3, 2, 0, 0.01, 192, true, true, kIso4287TooFewPoints},
      {"record size", z.data(), 20, 5, 10, 0.01, 191, true, true, kIso4287BadRecordSize},
      {"no heights", nullptr, 20, 5, 10, 0.01, 192, true, true, kIso4287BadArgument},
      {"no record", z.data(), 20, 5, 10, 0.01, 192, false, true, kIso4287BadArgument},
      {"no work buffer", z.data(), 20, 5, 10, 0.01, 192, true, false, kIso4287BadArgument},
      {"no points", z.data(), 0, 5, 10, 0.01, 192, true, true, kIso4287BadArgument},
      {"no sections", z.data(), 20, 0, 10, 0.01, 192, true, true, kIso4287BadArgument},
      {"negative start", z.data(), 20, 5, -1, 0.01, 192, true, true, kIso4287BadArgument},
      {"zero dx", z.data(), 20, 5, 10, 0.0, 192, true, true, kIso4287BadArgument},
      {"negative dx", z.data(), 20, 5, 10, -0.01, 192, true, true, kIso4287BadArgument},
      {"dx not a number", z.data(), 20, 5, 10, nan, 192, true, true, kIso4287BadArgument},
  };
  for (const Case& c : cases) {
    Iso4287Record record{};
    record.size = c.size;
    record.workBuffer = c.work ? work.data() : nullptr;
    EXPECT_EQ(fnciso4287(c.heights, c.perSamplingLength, c.sections, c.start, c.dxMm,
                         c.record ? &record : nullptr, nullptr),
              c.expected)
        << c.name;
  }
  for (double bad : {kMissing, nan, std::numeric_limits<double>::infinity()}) {
    std::vector<double> marked = z;
    marked[50] = bad;
    EXPECT_EQ(Evaluate(marked, 20, 5, 10, 0.01).code, kIso4287MissingValue) << bad;
  }
}

// ---- Comparison with the numpy evaluation of tests/kit/make_parameter_fixtures.py


double Field(const Evaluation& e, const std::string& key) {
  const Iso4287Record& r = e.record;
  const std::map<std::string, double> fields = {
      {"ra", r.ra},       {"rq", r.rq},         {"rsk", r.rsk},     {"rku", r.rku},
      {"rt", r.rt},       {"rz", r.rz},         {"rp", r.rp},       {"rv", r.rv},
      {"rz1max", r.rz1max}, {"rpmax", r.rpmax}, {"rvmax", r.rvmax}, {"rdq", r.rdq},
      {"rda", r.rda},     {"rlq", r.rlq},       {"rla", r.rla},     {"rsm", r.rsm},
      {"rc", r.rc},       {"rpc", r.rpc}};
  if (const auto it = fields.find(key); it != fields.end()) return it->second;
  const int section = key.back() - '0';
  if (key.starts_with("rz_")) return r.rzPerSamplingLength[section];
  if (key.starts_with("rp_")) return r.rpPerSamplingLength[section];
  if (key.starts_with("rv_")) return r.rvPerSamplingLength[section];
  ADD_FAILURE() << "unknown parameter " << key;
  return 0;
}

TEST(Iso4287, MatchesTheNumpyEvaluationOfRandomProfiles) {
  for (const std::string name : {"ground", "plateau"}) {
    SCOPED_TRACE(name);
    std::ifstream profileFile(std::string(SG_TEST_DATA_DIR) + "/kit_parameters/profile_" + name +
                              ".txt");
    std::ifstream expectedFile(std::string(SG_TEST_DATA_DIR) + "/kit_parameters/expected_" +
                               name + ".txt");
    ASSERT_TRUE(profileFile && expectedFile);
    std::vector<double> heights;
    const auto setup = ReadKeyValues(profileFile, &heights);
    const auto expected = ReadKeyValues(expectedFile, nullptr);
    const Evaluation e = Evaluate(heights, static_cast<int32_t>(setup.at("points_per_sampling_length")),
                                  static_cast<int32_t>(setup.at("sampling_lengths")),
                                  static_cast<int32_t>(setup.at("start")), setup.at("dx_mm"));
    ASSERT_EQ(e.code, 0);
    int compared = 0;
    for (const auto& [key, value] : expected) {
      if (!key.starts_with("iso4287.")) continue;
      const std::string parameter = key.substr(8);
      EXPECT_NEAR(Field(e, parameter), value, 1e-9 * std::max(1.0, std::fabs(value))) << parameter;
      ++compared;
    }
    EXPECT_EQ(compared, 33);
  }
}

TEST(Iso4287, ModuleExportsTheFunctionByName) {
  void* module = dlopen(SG_BIN_DIR "/libiso4287.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  EXPECT_EQ(dlsym(module, "fnciso4287"), reinterpret_cast<void*>(&fnciso4287));
  dlclose(module);
}

}  // namespace
