// The six least-squares fits and their formula texts, against hand-computed cases and numpy.
#include "calc/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/curve_fit_formula.h"
#include "tests/calc/engine2_fixture.h"

namespace calc {
namespace {

using engine2_fixture::ExpectClose;
using engine2_fixture::Get;

TEST(CurveFitTest, HandComputedCases) {
  // Samples sit at x = 0, 1, 2, 3, so these values are 2x + 1 exactly, with mean 16 / 4 = 4.
  const LinearFit line = FitLinear(std::vector<double>{1, 3, 5, 7});
  EXPECT_DOUBLE_EQ(line.slope, 2);
  EXPECT_DOUBLE_EQ(line.intercept, 1);
  EXPECT_DOUBLE_EQ(line.mean, 4);

  const QuadraticFit parabola = FitQuadratic(std::vector<double>{0, 1, 4, 9, 16});
  EXPECT_NEAR(parabola.a2, 1, 1e-12);
  EXPECT_NEAR(parabola.a1, 0, 1e-12);
  EXPECT_NEAR(parabola.a0, 0, 1e-12);
  EXPECT_DOUBLE_EQ(parabola.mean, 6);

  // The values are x^2 + 2 at x = 0..3. Coefficients come highest power first, hence {1, 0, 2},
  // and the mean is 22 / 4 = 5.5.
  const PolynomialFit poly = FitPolynomial(std::vector<double>{2, 3, 6, 11}, 2);
  ExpectClose(poly.coefficients, std::vector<double>{1, 0, 2}, 1e-12, "x^2 + 2");
  EXPECT_DOUBLE_EQ(poly.mean, 5.5);

  // Two whole periods over 100 samples. The number of periods is given to the fit and not searched
  // for; only amplitude, phase and offset are recovered, with the phase in radians added inside
  // the sine.
  std::vector<double> wave(100);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = 3 + 2 * std::sin(2 * std::numbers::pi * 2 * i / 100.0 + 0.5);
  const SineFit sine = FitSine(wave, 2);
  EXPECT_NEAR(sine.amplitude, 2, 1e-12);
  EXPECT_NEAR(sine.phase, 0.5, 1e-12);
  EXPECT_NEAR(sine.mean, 3, 1e-12);

  const ExponentialFit growth = FitExponential(std::vector<double>{1, std::numbers::e, std::exp(2.0)});
  EXPECT_NEAR(growth.factor, 1, 1e-12);
  EXPECT_NEAR(growth.exponent, 1, 1e-12);

  // The first sample (x = 0) is left out of the power law but counts for the mean.
  const PowerFit power = FitPower(std::vector<double>{5, 2, 8, 18});
  // The remaining samples 2, 8, 18 at x = 1, 2, 3 are 2 * x^2. The mean still covers all four: 33
  // / 4 = 8.25.
  EXPECT_NEAR(power.factor, 2, 1e-12);
  EXPECT_NEAR(power.exponent, 2, 1e-12);
  EXPECT_DOUBLE_EQ(power.mean, 8.25);
}

TEST(CurveFitTest, DegenerateInputShowsInTheCoefficients) {
  // One sample: 0/0 slope; the quadratic's zero determinant is replaced, so no NaN appears there.
  EXPECT_TRUE(std::isnan(FitLinear(std::vector<double>{4}).slope));
  const QuadraticFit single = FitQuadratic(std::vector<double>{4});
  EXPECT_EQ(single.a2, 0);
  EXPECT_EQ(single.a1, 0);
  EXPECT_EQ(single.a0, 0);
  EXPECT_TRUE(std::isnan(FitLinear(std::vector<double>{}).mean));

  // More coefficients than samples: a singular system.
  const PolynomialFit tooHigh = FitPolynomial(std::vector<double>{1, 2, 4}, 4);
  // The test asks only that some coefficient is not finite, because which of them are hit depends
  // on how the singular system is eliminated.
  bool allFinite = true;
  for (double c : tooHigh.coefficients) allFinite = allFinite && std::isfinite(c);
  EXPECT_FALSE(allFinite);
  // A negative degree yields an empty coefficient list, so a caller must check the size before it
  // reads a coefficient.
  EXPECT_TRUE(FitPolynomial(std::vector<double>{1, 2}, -1).coefficients.empty());

  // Both fits need logarithms of the samples: 0 gives minus infinity and -2 gives NaN, and either
  // one spoils the exponent. Callers can detect such input from the result.
  EXPECT_FALSE(std::isfinite(FitExponential(std::vector<double>{1, 0, 2}).exponent));
  EXPECT_FALSE(std::isfinite(FitPower(std::vector<double>{1, -2, 4}).exponent));
}

TEST(CurveFitTest, MatchesNumpyPolyfit) {
  const auto fields = engine2_fixture::Load("fits.txt");
  const auto& y = Get(fields, "poly.y");
  // Degree 0 is the plain constant fit. The tolerance here is wider than for the linear and
  // quadratic fits below, which are held to 1e-10 and 1e-8 on the same samples.
  for (int degree : {0, 1, 2, 3, 5}) {
    const PolynomialFit fit = FitPolynomial(y, degree);
    ExpectClose(fit.coefficients, Get(fields, "poly.deg" + std::to_string(degree)), 1e-7,
                "degree " + std::to_string(degree));
    EXPECT_NEAR(fit.mean, Get(fields, "poly.mean")[0], 1e-12);
  }
  const LinearFit line = FitLinear(y);
  // The fields are put in highest power first, the order in which the reference file lists its
  // coefficients.
  ExpectClose(std::vector<double>{line.slope, line.intercept}, Get(fields, "poly.deg1"), 1e-10, "linear");
  const QuadraticFit parabola = FitQuadratic(y);
  ExpectClose(std::vector<double>{parabola.a2, parabola.a1, parabola.a0}, Get(fields, "poly.deg2"), 1e-8,
              "quadratic");
}

TEST(CurveFitTest, MatchesLeastSquaresSineExponentialAndPower) {
  const auto fields = engine2_fixture::Load("fits.txt");
  for (const std::string name : {"sine_int", "sine_frac"}) {
    // The period count comes from the fixture as well, so the fit and the reference solve the same
    // problem for a fixed frequency.
    const SineFit sine = FitSine(Get(fields, name + ".y"), Get(fields, name + ".periods")[0]);
    EXPECT_NEAR(sine.amplitude, Get(fields, name + ".amplitude")[0], 1e-10) << name;
    EXPECT_NEAR(sine.phase, Get(fields, name + ".phase")[0], 1e-10) << name;
    EXPECT_NEAR(sine.mean, Get(fields, name + ".mean")[0], 1e-12) << name;
  }
  const ExponentialFit growth = FitExponential(Get(fields, "exp.y"));
  EXPECT_NEAR(growth.factor, Get(fields, "exp.factor")[0], 1e-10);
  EXPECT_NEAR(growth.exponent, Get(fields, "exp.exponent")[0], 1e-12);
  const PowerFit power = FitPower(Get(fields, "power.y"));
  EXPECT_NEAR(power.factor, Get(fields, "power.factor")[0], 1e-10);
  EXPECT_NEAR(power.exponent, Get(fields, "power.exponent")[0], 1e-12);
}

// Keeps every reported percent in order, so that a test can check the exact sequence, including
// repeats and a missing start or end.
class RecordingProgress : public SGCalcProgressInterface {
 public:
  void SetProgress(int percent) override { reported.push_back(percent); }
  std::vector<int> reported;
};

TEST(CurveFitTest, ReportsWholePercentsOncePerChange) {
  RecordingProgress progress;
  // The target is shared state outside this test: fits called afterwards report to it without
  // being handed a pointer. It points to a local object, so it has to be set back to nullptr
  // before that object dies.
  SetProgressTarget(&progress);
  FitLinear(std::vector<double>{1, 2, 3});
  // Fractions are cut, not rounded: after the second of three samples 66.67 becomes 66.
  EXPECT_EQ(progress.reported, (std::vector<int>{33, 66, 100}));
  progress.reported.clear();
  // With 300 samples three of them share each percent. The first one gives 1 / 300, cut to 0, and
  // repeats are dropped, which leaves the 101 values 0 to 100.
  FitExponential(std::vector<double>(300, 1.0));  // through FitLinear: 0 first, then each change
  ASSERT_EQ(progress.reported.size(), 101u);
  EXPECT_EQ(progress.reported.front(), 0);
  EXPECT_EQ(progress.reported.back(), 100);
  progress.reported.clear();
  // The power law does not go through the reporting path, so its list stays empty.
  FitPower(std::vector<double>{1, 2, 3});
  EXPECT_TRUE(progress.reported.empty());
  SetProgressTarget(nullptr);
}

TEST(CurveFitFormulaTest, Texts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::wstring actual;
    std::wstring expected;
  };
  const std::vector<double> poly = {-0.25, 2, 1.5};  // -0.25x^2 + 2x + 1.5, highest first
  // Semicolons separate the parts of a text. Later terms show their sign apart from the number (-3
  // becomes "- 3.0000000"), while a leading coefficient keeps its own minus. The polynomial text
  // runs from x^0 upwards, the reverse of the coefficient order. A NaN is replaced by the word
  // passed in and takes a plus where a sign is due.
  const Case cases[] = {
      {LinearFormula(2, 1, L"invalid"), L"f(x) =;2.0000000x;+ 1.0000000"},
      {LinearFormula(-0.5, -3, L"invalid"), L"f(x) =;-0.5000000x;- 3.0000000"},
      {LinearFormula(nan, 0, L"invalid"), L"f(x) =;invalidx;+ 0.0000000"},
      {QuadraticFormula(1, -2, 0, L"invalid"), L"f(x) =;1.0000000x\u00B2;- 2.0000000x;+ 0.0000000"},
      {PolynomialFormula(poly, L"ungültig"),
       L"f(x) =;+ 1.5000000 * x^0;+ 2.0000000 * x^1;- 0.2500000 * x^2"},
      {PolynomialFormula(std::vector<double>{nan}, L"ungültig"), L"f(x) =;+ ungültig * x^0"},
      {SineFormula(2, 4, -0.5, L"invalid"), L"f(x) = ;2.0000000 *;sin(2PI * 4.0000000 / n * x - 0.5000000)"},
      {ExponentialFormula(1, 0.25, L"invalid"), L"f(x) =;1.0000000 *;exp(0.2500000 * x)"},
      {PowerFormula(2, 1.5, L"invalid"), L"f(x) =;2.0000000 *;x^1.5000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
}  // namespace calc
