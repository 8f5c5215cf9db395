// The fitting, FFT, phase-unwrapping, ball-stylus and outlier operations through ExecuteOperation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "calc/operation_executor.h"
#include "core/localized_string.h"
#include "core/utilities.h"

namespace calc {
namespace {

using Series = std::vector<double>;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Every run starts with this text in the output, so a test can tell an operation that wrote
// nothing from one that wrote an empty text.
const std::wstring kUntouched = L"previous output";

struct StepRun {
  Series result;
  std::wstring output;
};

// Runs one operation by its number on the series at position row; the other series are there for
// operations that refer to a second one. No progress receiver is passed.
StepRun Execute(int index, const std::wstring& parameters, const std::vector<Series>& series, int row = 0) {
  StepRun run{{}, kUntouched};
  run.result = ExecuteOperation(index, parameters, run.output, row, series, nullptr);
  return run;
}

// The tolerance is absolute here. A size mismatch ends this helper before the loop could index
// past the shorter series, but the calling test goes on.
void ExpectNear(const Series& actual, const Series& expected, double tolerance, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " at " << i;
}

// The failure path: the series keeps its samples and the output text says "invalid".
void ExpectFailed(const StepRun& run, const Series& input, const std::string& what) {
  // Compared exactly: a failed operation has to hand back the very samples, not recomputed ones.
  EXPECT_EQ(run.result, input) << what;
  EXPECT_EQ(run.output, core::LoadLocalizedString(1002)) << what;
}

TEST(FitOperationsTest, RegressionsCorrectionsAndFormulas) {
  const Series line = {1, 3, 5};
  StepRun run = Execute(12, L"", {line});
  ExpectNear(run.result, line, 1e-12, "linear regression");
  EXPECT_EQ(run.output, L"f(x) =;2.0000000x;+ 1.0000000");
  // A correction is the sample minus the fitted curve plus the mean of the samples. A perfect line
  // therefore turns into its mean, (1 + 3 + 5) / 3 = 3, at every position.
  ExpectNear(Execute(13, L"", {line}).result, {3, 3, 3}, 1e-12, "linear correction adds the mean back");

  const Series parabola = {0, 1, 4, 9, 16};
  ExpectNear(Execute(14, L"", {parabola}).result, parabola, 1e-9, "2nd degree regression");
  ExpectNear(Execute(15, L"", {parabola}).result, Series(5, 6), 1e-9, "2nd degree correction");

  // Degree 1: the constant term is listed first.
  run = Execute(16, L"1", {line});
  ExpectNear(run.result, line, 1e-12, "polynomial regression");
  EXPECT_EQ(run.output, L"f(x) =;+ 1.0000000 * x^0;+ 2.0000000 * x^1");
  ExpectNear(Execute(17, L"2", {{2, 3, 6, 11}}).result, Series(4, 5.5), 1e-9, "polynomial correction");

  // Exponential and power laws; the power law's first sample (x = 0) is not fitted.
  const Series growth = {1, std::numbers::e, std::exp(2.0)};
  run = Execute(20, L"", {growth});
  ExpectNear(run.result, growth, 1e-12, "exponential regression");
  EXPECT_EQ(run.output, L"f(x) =;1.0000000 *;exp(1.0000000 * x)");
  ExpectNear(Execute(21, L"", {growth}).result, Series(3, (1 + growth[1] + growth[2]) / 3), 1e-12,
             "exponential correction");
  run = Execute(22, L"", {{5, 2, 8, 18}});
  // The fitted curve 2 * x^2 is evaluated at x = 0 too, so the first sample becomes 0 although it
  // took no part in the fit.
  ExpectNear(run.result, {0, 2, 8, 18}, 1e-12, "power regression");
  EXPECT_EQ(run.output, L"f(x) =;2.0000000 *;x^2.0000000");
  // The first sample keeps its distance from the curve: 5 - 0 + 8.25 = 13.25. The others lie on
  // the curve and become the mean, 8.25.
  ExpectNear(Execute(23, L"", {{5, 2, 8, 18}}).result, {13.25, 8.25, 8.25, 8.25}, 1e-12, "power correction");

  // This operation subtracts the mean, 12 / 4 = 3, and has no formula to report, so the output
  // text is left as it was.
  run = Execute(24, L"", {{1, 2, 3, 6}});
  EXPECT_EQ(run.result, (Series{-2, -1, 0, 3}));
  EXPECT_EQ(run.output, kUntouched);

  // An empty series still writes a formula.
  run = Execute(12, L"", {{}});
  // Slope and intercept are not finite here, yet this is no failure: the word "invalid" stands
  // inside the formula instead of replacing the whole text.
  EXPECT_TRUE(run.result.empty());
  EXPECT_EQ(run.output, L"f(x) =;invalidx;+ invalid");
}

TEST(FitOperationsTest, SineRegressionAndCorrection) {
  Series wave(10);
  // Four periods over ten samples lie just below the limit of n/2 = 5, which the next test shows
  // to be refused.
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = 3 + 2 * std::sin(kTwoPi * 4 * i / 10.0 - 0.5);
  StepRun run = Execute(18, L"4", {wave});
  ExpectNear(run.result, wave, 1e-12, "sine regression");
  EXPECT_EQ(run.output, L"f(x) = ;2.0000000 *;sin(2PI * 4.0000000 / n * x - 0.5000000)");
  // The correction removes the wave only; the offset stays.
  ExpectNear(Execute(19, L"4", {wave}).result, Series(10, 3), 1e-12, "sine correction");
}

TEST(FitOperationsTest, RejectedParametersAndSamples) {
  const Series ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    const char* what;
    int index;
    std::wstring parameters;
    Series input;
  };
  // The regression and the correction of a kind are both represented, since each has to refuse bad
  // input. Degree 4 needs five coefficients but gets three samples, and 5 periods in 10 samples
  // equal n/2, which is already too many.
  const Case cases[] = {
      {"negative degree", 16, L"-1", {1, 3, 5}},
      // The normal equations of degree 65 would need 66 x 67 entries and x^130 sums.
      {"degree above 64", 17, L"65", ten},
      {"more coefficients than samples", 16, L"4", {1, 3, 5}},
      {"zero periods", 18, L"0", ten},
      {"periods not below n/2", 19, L"5", ten},
      {"non-positive sample for the exponential fit", 20, L"", {1, 0, 2}},
      {"negative sample for the exponential correction", 21, L"", {1, -3, 2}},
  };
  for (const Case& c : cases) ExpectFailed(Execute(c.index, c.parameters, {c.input}), c.input, c.what);
}

// 3 + alternating +-1 + a slow cosine over 8 samples: bins 0, 4 and 1 (with its mirror 7).
Series EightSamples() {
  Series y(8);
  // Even positions get +1 and odd ones -1, so the series starts at 3 + 1 + 1 = 5.
  for (std::size_t i = 0; i < 8; ++i) y[i] = 3 + (i % 2 ? -1.0 : 1.0) + std::cos(kTwoPi * i / 8.0);
  return y;
}

TEST(FftFilterOperationsTest, BinsKeptAndRemoved) {
  const Series seven = {1, 4, 2, 8, 5, 7, 3};
  const double mean7 = 30.0 / 7;
  ExpectNear(Execute(37, L"0;0", {seven}).result, Series(7, mean7), 1e-12, "band-pass keeps bin 0 only");
  // The upper border has to stay below (n + 1) / 2 in whole numbers: for 7 samples 3 is the last
  // one accepted.
  ExpectFailed(Execute(37, L"0;4", {seven}), seven, "band-pass upper border (7+1)/2");

  const Series y = EightSamples();
  Series alternating(8);
  for (std::size_t i = 0; i < 8; ++i) alternating[i] = 3 + (i % 2 ? -1.0 : 1.0);
  // For even n the bin n/2 has no mirror and survives this band-pass although the band is 0 to 0.
  // The alternating part therefore stays and only the cosine goes.
  ExpectNear(Execute(37, L"0;0", {y}).result, alternating, 1e-12, "band-pass keeps bin n/2 of even n");
  const double s = std::sqrt(0.5);
  // Bins 0 and 1 remain, which is 3 + cos(2 pi i / 8). Unlike the band-pass above, the low-pass
  // drops the alternating part.
  ExpectNear(Execute(39, L"1", {y}).result, {4, 3 + s, 3, 3 - s, 2, 3 - s, 3, 3 + s}, 1e-12,
             "low-pass removes bin n/2");
  // (8 + 1) / 2 is 4 in whole numbers, so 4 is refused here.
  ExpectFailed(Execute(39, L"4", {y}), y, "low-pass border (8+1)/2");

  Series withoutMean(8);
  for (std::size_t i = 0; i < 8; ++i) withoutMean[i] = y[i] - 3;
  ExpectNear(Execute(38, L"0;0", {y}).result, withoutMean, 1e-12, "block-pass removes bin 0");
  // The border itself is kept: a high-pass at 1 removes bin 0 alone and so equals the block-pass
  // from 0 to 0.
  ExpectNear(Execute(40, L"1", {y}).result, withoutMean, 1e-12, "high-pass below bin 1");
  ExpectNear(Execute(40, L"0", {y}).result, y, 1e-12, "high-pass at 0 keeps everything");
  // Bins 1..4 with their mirrors: only the mean is left.
  ExpectNear(Execute(38, L"1;4", {y}).result, Series(8, 3), 1e-12, "block-pass up to n/2");

  // Two samples: bin 1 is its own mirror. Fewer than two samples are refused.
  ExpectNear(Execute(38, L"0;1", {{2, 6}}).result, {0, 0}, 1e-12, "block-pass of two samples");
  ExpectFailed(Execute(38, L"0;1", {{5}}), {5}, "block-pass of one sample");
  ExpectFailed(Execute(38, L"0;0", {{}}), {}, "block-pass of an empty series");
  ExpectFailed(Execute(38, L"2;1", {y}), y, "block-pass with lower above upper");
}

TEST(FftOperationsTest, AmplitudePhaseAndInverse) {
  StepRun run = Execute(43, L"0", {{1, 1, 1, 1}});
  EXPECT_EQ(run.result, (Series{4, 0, 0, 0}));
  EXPECT_EQ(run.output, kUntouched);
  // Without normalizing, bins 1 and 3 of this sine would both have amplitude 2.
  ExpectNear(Execute(43, L"1", {{0, 1, 0, -1}}).result, {0, 1, 0, 1}, 1e-15, "normalized");
  ExpectFailed(Execute(43, L"2", {{0, 1}}), {0, 1}, "normalize 2");

  // Bin 3 repeats the phase of its mirror, bin 1, where the transform itself has the opposite
  // sign. Bins 0 and 2, which have no amplitude, get phase 0.
  ExpectNear(Execute(44, L"", {{0, 1, 0, -1}}).result, {0, -kTwoPi / 4, 0, -kTwoPi / 4}, 1e-15, "phase");
  ExpectFailed(Execute(44, L"2", {{0, 1}}), {0, 1}, "phase with a parameter");

  // Number 0: zero phases; otherwise the 1-based series number.
  ExpectNear(Execute(45, L"0", {{4, 0, 0, 0}}).result, {1, 1, 1, 1}, 1e-15, "inverse with zero phases");
  const Series amplitude = {0, 2, 0, 2};
  const Series phase = {0, -kTwoPi / 4, 0, -kTwoPi / 4};
  // The inverse expects the same convention for mirrored bins. Taken literally, the equal phases
  // would cancel at sample 1, (2 - 2) / 4 = 0, instead of giving 1. The amplitudes are the
  // unnormalized ones, as the inverse divides by n.
  ExpectNear(Execute(45, L"2", {amplitude, phase}).result, {0, 1, 0, -1}, 1e-15, "inverse with phases");
  ExpectFailed(Execute(45, L"3", {amplitude, phase}), amplitude, "phase series number past the list");
  ExpectFailed(Execute(45, L"-1", {amplitude, phase}), amplitude, "negative phase series number");
  ExpectFailed(Execute(45, L"2", {amplitude, {0, 0, 0}}), amplitude, "phase series shorter than the input");
}

TEST(PhaseOperationsTest, UnwrappingWithToleranceAndReference) {
  const Series phase = {0, 0.1, 6.3, 6.4};
  // Zeros select the defaults. The rise from 0.1 to 6.3 is 6.2, close enough to 2 pi to count as a
  // jump, and the correction carries on to 6.4. Both samples are counted, hence 2 modified.
  StepRun run = Execute(41, L"0;0", {phase});
  ExpectNear(run.result, {0, 0.1, 6.3 - kTwoPi, 6.4 - kTwoPi}, 1e-12, "defaults 2*pi and 90 degrees");
  EXPECT_EQ(run.output, L"Phase jumps removed: 2 modified, 2 jumps in total");
  // A step of 4 and 45 degrees: a jump of 3.8 is one step within 0.05.
  run = Execute(41, L"4;45", {{0, 3.8}});
  ExpectNear(run.result, {0, -0.2}, 1e-12, "own step");

  // The reference position counts from 0: 0 is the first series (here the worked one itself).
  run = Execute(42, L"0;0;0;0", {phase});
  ExpectNear(run.result, {0, 0.1, 6.3 - kTwoPi, 6.4 - kTwoPi}, 1e-12, "reference 0");
  EXPECT_EQ(run.output, L"Phase jumps removed: 2 modified, 2 jumps in total");
  const Series reference = {0, 0, 0, 0};
  // The position counts from 0, so with two series 1 is the last valid value. The inverse
  // transform's series number, by contrast, counts from 1.
  ExpectFailed(Execute(42, L"0;0;0;2", {phase, reference}), phase, "reference position = number of series");
  ExpectFailed(Execute(42, L"0;0;0;-1", {phase, reference}), phase, "negative reference position");
  ExpectFailed(Execute(42, L"0;0;0;1", {phase, {0, 0}}), phase, "reference shorter than the input");
  run = Execute(42, L"0;0;0;1", {phase, reference});
  EXPECT_EQ(run.output, L"Phase jumps removed: 2 modified, 2 jumps in total");
}

TEST(ProfileFilterOperationsTest, BallStylusAndOutliers) {
  const Series peak = {0, 0, 10, 0, 0};
  // The parameters are the sample distance and the ball's diameter. A diameter of 2 means radius
  // 1, so the neighbours of the peak become 10 + sqrt(1 - 1) - 1 = 9.
  StepRun run = Execute(50, L"1;2", {peak});
  EXPECT_EQ(run.result, (Series{0, 9, 10, 9, 0}));
  EXPECT_EQ(run.output, kUntouched);
  // A step of 0 is refused by the routine: no failure, the result stays invalid.
  run = Execute(50, L"0;2", {peak});
  // The result is filled with the invalid value beforehand, and the refused routine leaves it that
  // way. A caller sees this in the samples only, not in the text.
  EXPECT_EQ(run.result, Series(5, core::InvalidValue));
  EXPECT_EQ(run.output, kUntouched);

  struct Case {
    const char* what;
    std::wstring parameters;
    Series input;
    Series expected;
  };
  // The parameters are threshold, width, both directions and start from the right. The threshold's
  // sign picks spikes or pits unless both are asked for. An outlier is replaced from its
  // neighbours: in 0, 5, 10, 0 from the left the 10 becomes (5 + 0) / 2 = 2.5.
  const Case cases[] = {
      {"spike", L"2;1;0;0", {0, 0, 5, 0, 0}, {0, 0, 0, 0, 0}},
      {"a positive threshold alone leaves pits", L"2;1;0;0", {0, 5, 0, -5, 0}, {0, 0, 0, -5, 0}},
      {"pit", L"-2;1;0;0", {0, 5, 0, -5, 0}, {0, 5, 0, 0, 0}},
      {"both with a negative threshold", L"-2;1;1;0", {0, 5, 0, -5, 0}, {0, 0, 0, 0, 0}},
      {"width 0", L"2;0;1;0", {0, 5, 0, -5, 0}, {0, 5, 0, -5, 0}},
      // From the right the rise 10 -> 5 -> 0 pairs the other way round.
      {"from the right", L"2;1;0;1", {0, 10, 5, 0}, {0, 2.5, 5, 0}},
      {"from the left", L"2;1;0;0", {0, 5, 10, 0}, {0, 5, 2.5, 0}},
  };
  for (const Case& c : cases) {
    run = Execute(51, c.parameters, {c.input});
    EXPECT_EQ(run.result, c.expected) << c.what;
    EXPECT_EQ(run.output, kUntouched) << c.what;
  }
}

// Here the receiver is handed to each call as an argument. The unnamed namespace keeps the class
// apart from one of the same name in another test source.
class RecordingProgress : public SGCalcProgressInterface {
 public:
  void SetProgress(int percent) override { reported.push_back(percent); }
  std::vector<int> reported;
};

TEST(FitOperationsTest, FitsReportProgressUnwrappingDoesNot) {
  RecordingProgress progress;
  std::wstring output;
  ExecuteOperation(13, L"", output, 0, std::vector<Series>{{1, 2, 4, 8}}, &progress);
  // Four samples give one report each, 25 percent apart. The correction step that follows the fit
  // adds no reports of its own.
  EXPECT_EQ(progress.reported, (std::vector<int>{25, 50, 75, 100}));
  progress.reported.clear();
  ExecuteOperation(41, L"", output, 0, std::vector<Series>{{1, 2, 4, 8}}, &progress);
  EXPECT_TRUE(progress.reported.empty());
}

}  // namespace
}  // namespace calc
