// End to end through ExecuteOperation with the real kit modules: a synthetic 5.6 mm profile (a
// roughness sine plus waviness and tilt) evaluated as R-profile, W-profile and Abbott curve gives
// the parameter values that follow from its construction, within the precision of the reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "calc/operation_executor.h"
#include "calc/roughness_kit_binding.h"
#include "calc/roughness_kit_modules.h"
#include "calc/roughness_output_text.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "platform/message_sink.h"
#include "roughness_real_kit_fixture.h"

namespace {

using Series = std::vector<double>;
constexpr double kPi = std::numbers::pi;

// 5600 samples over 5.6 mm: start-up and run-off 0.8 mm each, five sampling lengths of 0.8 mm,
// cut-off 0.8 mm. Heights in micrometres.
constexpr std::size_t kN = 5600;
constexpr double kDxMm = 0.001;
constexpr double kCutoffMm = 0.8;
constexpr double kRoughnessAmplitude = 1.0;
constexpr double kRoughnessWavelengthMm = 0.047;  // not a whole number of samples
constexpr double kWavinessAmplitude = 3.0;
constexpr double kWavinessWavelengthMm = 22.4;
constexpr double kTiltUmPerMm = 2.0;
constexpr std::size_t kStartUp = 800;  // int(0.8 / 5.6 * 5600)
constexpr std::size_t kSection = 800;  // (5600 - 1600) / 5

double Roughness(double x) { return kRoughnessAmplitude * std::sin(2 * kPi * x / kRoughnessWavelengthMm); }
double Waviness(double x) { return kWavinessAmplitude * std::sin(2 * kPi * x / kWavinessWavelengthMm); }

// The share of a sine of this wavelength that the Gaussian mean line keeps.
double GaussianTransmission(double wavelengthMm) {
  const double alpha = std::sqrt(std::log(2.0) / kPi);
  const double ratio = alpha * kCutoffMm / wavelengthMm;
  return std::exp(-kPi * ratio * ratio);
}

Series Profile() {
  Series y(kN);
  for (std::size_t i = 0; i < kN; ++i) {
    const double x = static_cast<double>(i) * kDxMm;
    y[i] = Roughness(x) + Waviness(x) + kTiltUmPerMm * x;
  }
  return y;
}

// The mean line and the roughness profile the Gaussian filter should give in the interior.
double ExpectedMeanLine(double x) { return GaussianTransmission(kWavinessWavelengthMm) * Waviness(x) + kTiltUmPerMm * x; }
double ExpectedRoughness(double x) {
  return Roughness(x) + (1 - GaussianTransmission(kWavinessWavelengthMm)) * Waviness(x);
}

// ISO 4287 amplitude parameters of z over the five sampling lengths. The roughness profile's
// heights are taken from the filter's mean line as they stand; the waviness profile, whose mean
// line no filter made, is taken from its mean over the evaluation length.
enum class Datum { kAsTheyStand, kMeanOfEvaluation };
struct Amplitudes {
  double a = 0, q = 0, t = 0, z = 0, p = 0, v = 0, sk = 0;
};
Amplitudes AmplitudesOf(double (*z)(double), Datum datum) {
  std::vector<double> h;
  for (std::size_t i = kStartUp; i < kStartUp + 5 * kSection; ++i) h.push_back(z(static_cast<double>(i) * kDxMm));
  double mean = 0;
  if (datum == Datum::kMeanOfEvaluation) {
    for (double v : h) mean += v;
    mean /= static_cast<double>(h.size());
  }
  Amplitudes out;
  for (double& v : h) {
    v -= mean;
    out.a += std::fabs(v);
    out.q += v * v;
    out.sk += v * v * v;
  }
  out.a /= static_cast<double>(h.size());
  out.q = std::sqrt(out.q / static_cast<double>(h.size()));
  out.sk /= static_cast<double>(h.size()) * out.q * out.q * out.q;
  out.t = *std::max_element(h.begin(), h.end()) - *std::min_element(h.begin(), h.end());
  for (std::size_t k = 0; k < 5; ++k) {
    const auto first = h.begin() + static_cast<std::ptrdiff_t>(k * kSection);
    const auto last = first + static_cast<std::ptrdiff_t>(kSection);
    // A section wholly above the mean line has no valley (depth 0), one wholly below no peak: the
    // tilted waviness profile has both.
    const double peak = std::max(0.0, *std::max_element(first, last));
    const double valley = std::max(0.0, -*std::min_element(first, last));
    out.p += peak / 5;
    out.v += valley / 5;
    out.z += (peak + valley) / 5;
  }
  return out;
}

using RoughnessProfileTest = roughness_test::RealKitTest;

TEST_F(RoughnessProfileTest, RoughnessProfileOfTheSyntheticProfile) {
  const Series y = Profile();
  std::wstring report;
  const Series r = Run(48, L"1;0.8;0.8;0.8", y, report);
  ASSERT_EQ(r.size(), kN);
  ASSERT_NE(report, L"invalid");
  EXPECT_TRUE(calc::IsWellFormedOutputText(report));
  for (std::size_t i = kStartUp; i < kN - kStartUp; i += 97)
    EXPECT_NEAR(r[i], ExpectedRoughness(static_cast<double>(i) * kDxMm), 1e-3) << i;

  const Amplitudes expected = AmplitudesOf(ExpectedRoughness, Datum::kAsTheyStand);
  const double kShownPrecision = 0.002;  // the report's three decimals and the filter's residue
  EXPECT_NEAR(Shown(report, L"Ra"), expected.a, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Rq"), expected.q, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Rt"), expected.t, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Rz"), expected.z, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Rp"), expected.p, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Rv"), expected.v, kShownPrecision);
  // And what a sine of amplitude 1 should give.
  EXPECT_NEAR(Shown(report, L"Ra"), 2 / kPi, 0.003);
  EXPECT_NEAR(Shown(report, L"Rq"), 1 / std::sqrt(2.0), 0.002);
  // The residue of the waviness, 0.0027 µm at most, lifts the heights a little above the mean line
  // over the evaluation length: that skews the sine (0.008), since nothing takes it out again.
  EXPECT_NEAR(Shown(report, L"Rsk"), expected.sk, 0.002);
  EXPECT_GT(expected.sk, 0.005);
  EXPECT_NEAR(Shown(report, L"Rku"), 1.5, 0.002);
  EXPECT_NEAR(Shown(report, L"Rsm"), kRoughnessWavelengthMm, 0.0003);
  EXPECT_NEAR(Shown(report, L"Rc"), 2.0, 0.01);
  // Rdq is the rms slope, 2 pi A / lambda / sqrt(2) µm/mm, shown in % (9.5).
  EXPECT_NE(report.find(L"Rdq = 9.5 %#"), std::wstring::npos) << report;
  EXPECT_NEAR(Shown(report, L"Rmax"), 2.0, 0.01);
  EXPECT_NEAR(Shown(report, L"Rpmax"), 1.0, 0.01);

  // Wt: the span of the mean line over the evaluation range.
  double lowest = 1e300, highest = -1e300;
  for (std::size_t i = kStartUp; i < kN - kStartUp; ++i) {
    lowest = std::min(lowest, ExpectedMeanLine(static_cast<double>(i) * kDxMm));
    highest = std::max(highest, ExpectedMeanLine(static_cast<double>(i) * kDxMm));
  }
  EXPECT_NEAR(Shown(report, L"Wt"), highest - lowest, kShownPrecision);

  const auto items = calc::ParseOutputText(report);
  ASSERT_EQ(items.size(), 3u);
  ASSERT_EQ(items[1].children.size(), 3u);
  // Each of the five sampling lengths holds 17 whole periods: Rz about 2 in every one.
  ASSERT_EQ(items[1].children[0].children.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    const std::wstring name = L"Rz[" + std::to_wstring(k) + L"]";
    EXPECT_NEAR(Shown(report, name.c_str()), 2.0, 0.01) << k;
  }
}

TEST_F(RoughnessProfileTest, WavinessProfileOfTheSyntheticProfile) {
  const Series y = Profile();
  std::wstring report;
  const Series w = Run(47, L"1;0.8;0.8;0.8", y, report);
  ASSERT_EQ(w.size(), kN);
  ASSERT_NE(report, L"invalid");
  for (std::size_t i = kStartUp; i < kN - kStartUp; i += 97)
    EXPECT_NEAR(w[i], ExpectedMeanLine(static_cast<double>(i) * kDxMm), 1e-3) << i;

  const Amplitudes expected = AmplitudesOf(ExpectedMeanLine, Datum::kMeanOfEvaluation);
  const double kShownPrecision = 0.003;
  EXPECT_NEAR(Shown(report, L"Wt"), expected.t, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Wa"), expected.a, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Wq"), expected.q, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Wz"), expected.z, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Wp"), expected.p, kShownPrecision);
  EXPECT_NEAR(Shown(report, L"Wv"), expected.v, kShownPrecision);

  // The same twelve values went to standard output, tab-separated.
  ASSERT_FALSE(stdout_.empty());
  EXPECT_EQ(stdout_.back(), '\n');
  EXPECT_EQ(std::count(stdout_.begin(), stdout_.end(), '\t'), 11);
  const std::string wt = stdout_.substr(0, stdout_.find('\t'));
  EXPECT_NE(report.find(L"Wt = " + std::wstring(wt.begin(), wt.end()) + L" µm;"), std::wstring::npos);
}

// One period of a plateau-like roughness whose material-ratio curve is known by construction: the
// period falls monotonically, so the share of it at or above a height is its position u in the
// period. Peaks from 2 to 1 µm over the first 10 %, a linear core from 1 to -1 µm up to 80 %,
// valleys from -1 to -4 µm over the last 20 %. (A sine is no good here: its material-ratio curve is
// flattest at both ends, so its 40 % secants of least gradient tie at 0 % and 60 %.)
double PlateauPeriod(double u) {
  if (u < 0.1) return 2.0 - 10.0 * u;
  if (u < 0.8) return 1.0 - (u - 0.1) * 2.0 / 0.7;
  return -1.0 - (u - 0.8) * 15.0;
}

TEST_F(RoughnessProfileTest, AbbottCurveOfTheSyntheticProfile) {
  constexpr double kPeriodMm = 0.0503;  // not a whole number of samples
  Series y(kN);
  for (std::size_t i = 0; i < kN; ++i) {
    const double x = static_cast<double>(i) * kDxMm;
    y[i] = PlateauPeriod(x / kPeriodMm - std::floor(x / kPeriodMm)) + Waviness(x) + kTiltUmPerMm * x;
  }
  std::wstring report;
  const Series curve = Run(49, L"0;0.8;0.8;0.8", y, report);
  ASSERT_EQ(curve.size(), kN);
  ASSERT_NE(report, L"invalid");
  EXPECT_TRUE(calc::IsWellFormedOutputText(report));

  // The equivalent straight line is the core: 2 µm over 70 %, so m = -2/70 µm/% and Rk = 2.857 µm;
  // at 0 % it lies 10 % x 2/70 above the core's top (1.2857), at 100 % at -1.5714. The peak zone
  // ends where 2 - 0.1 p falls below 1.2857 (p = 7.143 %), the valley zone begins where
  // -1 - 0.15 (p - 80) falls below -1.5714 (p = 83.81 %); A1 and A2 are the triangles beyond.
  // Tolerances: the report's two decimals, and the sampling of the period, which fills the height
  // distribution only nearly evenly (the same profile without waviness, tilt and filter gives
  // Rk 2.85, Mr1 7.22 %, Mr2 83.88 %).
  EXPECT_NEAR(Shown(report, L"Rk"), 2.857, 0.03);
  EXPECT_NEAR(Shown(report, L"m"), -0.03, 1e-9);
  EXPECT_NEAR(Shown(report, L"Mr1"), 7.143, 0.1);
  EXPECT_NEAR(Shown(report, L"Mr2"), 83.81, 0.1);
  EXPECT_NEAR(Shown(report, L"A1"), 0.5 * 7.143 * 0.7143, 0.08);
  EXPECT_NEAR(Shown(report, L"A2"), 0.5 * (100 - 83.81) * 2.4286, 0.2);
  EXPECT_NEAR(Shown(report, L"Rpk"), 0.714, 0.02);
  EXPECT_NEAR(Shown(report, L"Rvk"), 2.429, 0.02);
  EXPECT_NEAR(Shown(report, L"Rpkx"), 0.714, 0.02);
  EXPECT_NEAR(Shown(report, L"Rvkx"), 2.429, 0.02);
  // Heights are taken from the ISO 13565-1 line, which valley suppression lifts above the mean
  // (-0.35) to the mean of max(z, -0.35), 0.1539 µm.
  EXPECT_NEAR(Shown(report, L"t"), 1.2857 - 0.1539, 0.02);
  // Every 40 % secant inside the core is equally flat; the first lies at 10 %, any other can win
  // by a hair, but none reaches outside the core (10 % to 80 % of 4000 points).
  const double r1 = Shown(report, L"R1");
  const double r2 = Shown(report, L"R2");
  EXPECT_GE(r1, 395);
  EXPECT_LE(r2, 3205);
  EXPECT_EQ(r2 - r1, 1600);  // 40 % of the points

  // The curve runs from position 800 over the 4000 evaluated points, highest first; before it the
  // curve's own start, after it its last value.
  for (std::size_t i = kStartUp + 1; i < kN; ++i) ASSERT_LE(curve[i], curve[i - 1]) << i;
  for (std::size_t i = 0; i < kStartUp; ++i) ASSERT_EQ(curve[i], curve[kStartUp + i]) << i;
  for (std::size_t i = kStartUp + 4000; i < kN; ++i) ASSERT_EQ(curve[i], curve[kStartUp + 3999]) << i;
  EXPECT_NEAR(curve[kStartUp], 2 - 0.1539, 0.03);
  EXPECT_NEAR(curve[kN - 1], -4 - 0.1539, 0.03);
}

TEST_F(RoughnessProfileTest, FiltersOfTheFiltersPackage) {
  // A straight line stays straight under every mean-line filter, away from the ends.
  Series line(200);
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = 0.5 * static_cast<double>(i) - 7;
  for (const auto& [index, parameters] :
       {std::pair{35, L"0.1;0"}, {35, L"0.1;1"}, {36, L"0.1;0"}, {36, L"0.1;1"}}) {
    std::wstring output = L"kept";
    const Series filtered = Run(index, parameters, line, output);
    ASSERT_EQ(filtered.size(), line.size());
    EXPECT_EQ(output, L"kept") << index << " " << parameters;
    for (std::size_t i = 40; i < 160; ++i)
      EXPECT_NEAR(filtered[i], line[i], 1e-6) << index << " " << parameters << " at " << i;
  }

  // The Lambda-S filter (cut-off 2.5 µm, here 25 samples of 0.1 µm) keeps a wavelength far above
  // its cut-off and removes one far below it.
  Series y(1000);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double x = static_cast<double>(i) * 0.0001;
    y[i] = std::sin(2 * kPi * x / 0.05) + 0.2 * std::sin(2 * kPi * x / 0.0004);
  }
  std::wstring output;
  const Series smooth = Run(46, L"0.1;0.0025", y, output);
  for (std::size_t i = 100; i < 900; i += 37)
    EXPECT_NEAR(smooth[i], std::sin(2 * kPi * static_cast<double>(i) * 0.0001 / 0.05), 0.01) << i;

  // Morphological filters of a level profile leave it level.
  const Series level(500, 2.0);
  for (const wchar_t* parameters : {L"1;4.8;2;0", L"2;4.8;2;1", L"3;4.8;2;0", L"4;4.8;2;1"}) {
    const Series envelope = Run(52, parameters, level, output);
    ASSERT_EQ(envelope.size(), level.size());
    for (std::size_t i = 0; i < level.size(); i += 25) EXPECT_NEAR(envelope[i], 2.0, 1e-9) << parameters;
  }
}

TEST_F(RoughnessProfileTest, LinearFiltersNeedEightPoints) {
  for (int id = 4; id <= 9; ++id) {
    bool ok = true;
    EXPECT_TRUE(calc::ApplyIso16610Filter(Series{1, 2, 3, 4, 5}, 0.1, 0.8, id, ok).empty());
    EXPECT_FALSE(ok) << id;
    calc::ApplyIso16610Filter(Series{1, 2, 3, 4, 5, 6, 7, 8}, 0.1, 0.8, id, ok);
    EXPECT_TRUE(ok) << id;
  }
}

TEST_F(RoughnessProfileTest, AbbottStartUpPastTheCurveOnTheRealKit) {
  // a = 3, s = 0.1 on 1000 samples: st = 461 start-up points and 78 evaluated points; positions
  // 78 to 460 take the curve's last value.
  Series y(1000);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = std::sin(static_cast<double>(i) * 0.37) + 0.001 * static_cast<double>(i);
  std::wstring report;
  const Series curve = Run(49, L"1;3;0.8;0.1", y, report);
  ASSERT_NE(report, L"invalid");
  const double last = curve[461 + 77];
  for (std::size_t i = 78; i < 461; ++i) ASSERT_EQ(curve[i], last) << i;
  for (std::size_t i = 0; i < 78; ++i) ASSERT_EQ(curve[i], curve[461 + i]) << i;
  for (std::size_t i = 539; i < 1000; ++i) ASSERT_EQ(curve[i], last) << i;
}

}  // namespace
