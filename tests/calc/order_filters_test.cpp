// The median, maximum and minimum filters against the routines they replaced (which selected every
// window afresh, kept here as the reference) and against the windows' definition, on series full
// of ties, NaN, InvalidValue, infinities and signed zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/moving_window.h"
#include "core/utilities.h"

namespace {

using Series = std::vector<double>;
// The largest finite double, and so the start value of the minimum search and, negated, of the
// maximum search; only the infinities lie beyond it.
constexpr double I = core::InvalidValue;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// The routines as they were, one selection per window.
namespace reference {

using Index = std::ptrdiff_t;

// Signed, so that differences such as n - k may go below zero and end a loop instead of wrapping
// round.
Index Size(std::span<const double> s) { return static_cast<Index>(s.size()); }

// Calls value once for each window and stores the result at the window's centre. Needs 2k - 1 <=
// n, or the end windows would reach past the input. For n = 5 and k = 2 the ends use [0,0], [4,4],
// [0,2] and [2,4], and the middle loop uses [0,4].
template <typename WindowValue>
void ForEachWindow(std::span<const double> input, std::span<double> output, Index k, WindowValue value) {
  const Index n = Size(input);
  // Both bounds are inclusive, hence the + 1 in the length.
  auto window = [&](Index from, Index to) {
    return input.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1));
  };
  // The half-width grows from 0 to k - 1 towards the middle. When 2k - 1 = n, the last pass writes
  // the centre sample twice, from the same window, and the middle loop has nothing left to do.
  for (Index j = 0; j < k; ++j) {
    output[static_cast<std::size_t>(j)] = value(window(0, 2 * j));
    output[static_cast<std::size_t>(n - 1 - j)] = value(window(n - 1 - 2 * j, n - 1));
  }
  for (Index i = k; i < n - k; ++i) output[static_cast<std::size_t>(i)] = value(window(i - k, i + k));
}

// NaN fails the comparison and is skipped. A window without anything above -I, such as one of NaN
// or minus infinity alone, gives -I.
double LargestOf(std::span<const double> window) {
  double best = -I;
  for (double x : window) {
    if (x > best) best = x;
  }
  return best;
}

// Mirror image of LargestOf: a window of NaN or plus infinity alone gives I.
double SmallestOf(std::span<const double> window) {
  double best = I;
  for (double x : window) {
    if (x < best) best = x;
  }
  return best;
}

// For n = 5 this admits k = 3, whose widest end window has exactly 5 samples, and rejects k = 4,
// which would need 7.
bool ExtremeWindowsFit(Index n, Index k) { return k >= 0 && 2 * k - 1 <= n; }

// Puts NaN after every number and treats two NaN as equivalent. The plain < is no valid ordering
// once NaN occurs, and nth_element needs one.
bool LessNanLast(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }

// Reorders the buffer, so it must be handed a copy of the window, and a non-empty one. Windows
// here have odd lengths, so the index is the true middle: 1 of three samples, 2 of five.
double SelectMedian(std::vector<double>& buffer) {
  const auto middle = buffer.begin() + static_cast<std::ptrdiff_t>((buffer.size() - 1) / 2);
  std::nth_element(buffer.begin(), middle, buffer.end(), LessNanLast);
  return *middle;
}

// Stricter than the extreme filters: for n = 5 it takes k up to 2, not 3. A rejected call returns
// with the output untouched, which a caller can notice only by its prefill.
void MedianFilter(std::span<const double> input, std::span<double> output, std::size_t k) {
  const std::size_t n = input.size();
  if (k > n / 2 || output.size() < n) return;
  std::vector<double> buffer;
  // Room for the widest window, so that assign does not allocate again for each sample.
  buffer.reserve(2 * k + 1);
  ForEachWindow(input, output, static_cast<Index>(k), [&](std::span<const double> window) {
    buffer.assign(window.begin(), window.end());
    return SelectMedian(buffer);
  });
}

// Returns -1 with the output untouched if the windows do not fit or the output is too short,
// otherwise 0.
int MaximumFilter(std::span<const double> input, std::span<double> output, Index k) {
  if (!ExtremeWindowsFit(Size(input), k) || output.size() < input.size()) return -1;
  ForEachWindow(input, output, k, LargestOf);
  return 0;
}

int MinimumFilter(std::span<const double> input, std::span<double> output, Index k) {
  if (!ExtremeWindowsFit(Size(input), k) || output.size() < input.size()) return -1;
  ForEachWindow(input, output, k, SmallestOf);
  return 0;
}

}  // namespace reference

// Equal bit for bit, except that the two zeros count as one (and NaN as NaN).
bool SameSample(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // Zeros of either sign compare equal, so which of them a selection returns depends on the order
  // it visits them.
  if (a == 0.0 && b == 0.0) return true;
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult SameSeries(const Series& actual, const Series& expected) {
  // Checked first because the loop reads expected at the indexes of actual.
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "length " << actual.size();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (!SameSample(actual[i], expected[i])) {
      return ::testing::AssertionFailure() << "at " << i << ": " << actual[i] << " instead of " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// Random series of several kinds: few distinct values (ties everywhere), mixed magnitudes, mostly
// NaN (windows of NaN alone), one value, and only the special values.
enum class Kind { kTies, kMixed, kMostlyNan, kConstant, kSpecials };
constexpr Kind kKinds[] = {Kind::kTies, Kind::kMixed, Kind::kMostlyNan, Kind::kConstant, Kind::kSpecials};

// The generator is passed by reference and moves on with each call, so a fixed seed reproduces a
// whole test but each series depends on those drawn before it.
Series RandomSeries(std::size_t n, Kind kind, std::mt19937_64& random) {
  const double specials[] = {kNan, I, -I, kInf, -kInf, 0.0, -0.0};
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<int> small(-3, 3);
  std::uniform_int_distribution<std::size_t> special(0, std::size(specials) - 1);
  std::normal_distribution<double> normal(0.0, 1e3);
  Series s(n);
  for (double& x : s) {
    // A percentage that picks the group of the sample. For kMixed, 0 to 9 gives a special value,
    // 10 to 39 a small integer and the rest a normally distributed number.
    const int p = pick(random);
    switch (kind) {
      case Kind::kTies: x = p < 15 ? specials[special(random)] : small(random); break;
      case Kind::kMixed: x = p < 10 ? specials[special(random)] : p < 40 ? small(random) : normal(random); break;
      case Kind::kMostlyNan: x = p < 85 ? kNan : p < 92 ? specials[special(random)] : small(random); break;
      case Kind::kConstant: x = 2.5; break;
      case Kind::kSpecials: x = specials[special(random)]; break;
    }
  }
  return s;
}

using MedianRoutine = void (*)(std::span<const double>, std::span<double>, std::size_t);
using ExtremeRoutine = int (*)(std::span<const double>, std::span<double>, std::ptrdiff_t);

// The new filters give what the reference gives (the output prefilled as the executor does).
void ExpectLikeReference(const Series& in, std::ptrdiff_t k) {
  const std::string where = "n " + std::to_string(in.size()) + " k " + std::to_string(k);
  // The median takes an unsigned half-width, so -1 would turn into a huge number; only the extreme
  // filters are tried with it.
  if (k >= 0) {
    // Equal prefills make untouched samples agree, and a filter that writes where the reference
    // does not is caught.
    Series ours(in.size(), I), theirs(in.size(), I);
    calc::MedianFilter(in, ours, static_cast<std::size_t>(k));
    reference::MedianFilter(in, theirs, static_cast<std::size_t>(k));
    EXPECT_TRUE(SameSeries(ours, theirs)) << "median " << where;
  }
  const std::pair<ExtremeRoutine, ExtremeRoutine> extremes[] = {{calc::MaximumFilter, reference::MaximumFilter},
                                                                {calc::MinimumFilter, reference::MinimumFilter}};
  for (const auto& [routine, old] : extremes) {
    Series ours(in.size(), I), theirs(in.size(), I);
    EXPECT_EQ(routine(in, ours, k), old(in, theirs, k)) << where;
    EXPECT_TRUE(SameSeries(ours, theirs)) << (routine == calc::MaximumFilter ? "maximum " : "minimum ") << where;
  }
}

// The fixed seed makes a failure repeatable. The widths run past both limits: for n = 5 the median
// stops at 2 and the extremes at 3, and widths up to 5 are tried.
TEST(OrderFilters, LikeTheWindowByWindowSelectionForEveryWidthOfShortSeries) {
  std::mt19937_64 random(48);
  for (std::size_t n = 0; n <= 80; ++n) {
    for (Kind kind : kKinds) {
      const Series in = RandomSeries(n, kind, random);
      for (std::ptrdiff_t k = -1; k <= static_cast<std::ptrdiff_t>(n / 2) + 3; ++k) ExpectLikeReference(in, k);
    }
  }
  // Every width of a series a few hundred samples long.
  for (Kind kind : {Kind::kTies, Kind::kMixed}) {
    const Series in = RandomSeries(301, kind, random);
    // For 301 samples the median takes k up to 150 and the extremes up to 151, so 152 and 153 must
    // be rejected by both.
    for (std::ptrdiff_t k = 0; k <= 153; ++k) ExpectLikeReference(in, k);
  }
}

TEST(OrderFilters, LikeTheWindowByWindowSelectionOnLongSeries) {
  std::mt19937_64 random(4848);
  for (std::size_t n : {1000u, 3001u}) {
    const auto half = static_cast<std::ptrdiff_t>(n / 2);
    for (Kind kind : {Kind::kTies, Kind::kMixed, Kind::kMostlyNan}) {
      const Series in = RandomSeries(n, kind, random);
      // Small widths, middling ones and those around the limit. With n = 1000, k = 501 is too wide
      // for the extremes, since 2 * 501 - 1 = 1001; with n = 3001, k = 1501 just fits.
      for (std::ptrdiff_t k : {std::ptrdiff_t{0}, std::ptrdiff_t{1}, std::ptrdiff_t{2}, std::ptrdiff_t{7},
                               std::ptrdiff_t{100}, half / 3, half - 1, half, half + 1, (half * 2 + 2) / 2}) {
        ExpectLikeReference(in, k);
      }
    }
  }
}

// Straight from the definition: the window of sample i reaches b = min(i, n-1-i, k) samples to
// each side; its lower median is the element (m-1)/2 of the sorted window with NaN last, its
// largest (smallest) sample is at least minus (at most) the largest finite double and never NaN.
double LowerMedian(Series window) {
  // Sorts its own copy of the window completely, independent of the partial selection in the
  // reference. The window must not be empty, or size() - 1 would wrap round.
  std::sort(window.begin(), window.end(),
            [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : !std::isnan(a) && a < b; });
  return window[(window.size() - 1) / 2];
}

double Largest(const Series& window) {
  double best = -I;
  // std::fmax returns the other argument when one is NaN, and best starts as a number, so it never
  // becomes NaN.
  for (double x : window) best = std::fmax(best, x);
  return best;
}

double Smallest(const Series& window) {
  double best = I;
  for (double x : window) best = std::fmin(best, x);
  return best;
}

// Copies out each window and applies the given function to it. Slow, but without the separate
// handling of ends and middle that the reference has, so an error there cannot hide in both.
Series ByDefinition(const Series& in, std::size_t k, const std::function<double(const Series&)>& of) {
  const std::size_t n = in.size();
  Series out(n);
  for (std::size_t i = 0; i < n; ++i) {
    // For n = 5, k = 2 and i = 1 this gives min(1, 3, 2) = 1, the window [0,2]. The window holds
    // at least the sample itself.
    const std::size_t b = std::min({i, n - 1 - i, k});
    out[i] = of(Series(in.begin() + static_cast<std::ptrdiff_t>(i - b), in.begin() + static_cast<std::ptrdiff_t>(i + b + 1)));
  }
  return out;
}

// Goes one width past the extremes' limit for each length, including the empty series, where k = 0
// succeeds and k = 1 is rejected.
TEST(OrderFilters, EveryWindowByItsDefinition) {
  std::mt19937_64 random(1848);
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 13u, 64u, 199u}) {
    for (Kind kind : kKinds) {
      const Series in = RandomSeries(n, kind, random);
      for (std::size_t k = 0; k <= (n + 1) / 2 + 1; ++k) {
        const std::string where = "n " + std::to_string(n) + " k " + std::to_string(k);
        const auto signedK = static_cast<std::ptrdiff_t>(k);
        Series out(n, I);
        calc::MedianFilter(in, out, k);
        // Beyond n / 2 the prefill must survive unchanged.
        EXPECT_TRUE(SameSeries(out, k <= n / 2 ? ByDefinition(in, k, LowerMedian) : Series(n, I))) << "median " << where;
        // The same condition as 2k - 1 <= n, written without a subtraction that would wrap for k =
        // 0.
        const bool fits = k <= (n + 1) / 2;
        // Clears the previous filter's samples, which could otherwise pass for an untouched or
        // correct output.
        out.assign(n, I);
        EXPECT_EQ(calc::MaximumFilter(in, out, signedK), fits ? 0 : -1) << where;
        EXPECT_TRUE(SameSeries(out, fits ? ByDefinition(in, k, Largest) : Series(n, I))) << "maximum " << where;
        out.assign(n, I);
        EXPECT_EQ(calc::MinimumFilter(in, out, signedK), fits ? 0 : -1) << where;
        EXPECT_TRUE(SameSeries(out, fits ? ByDefinition(in, k, Smallest) : Series(n, I))) << "minimum " << where;
      }
    }
  }
}

// The values that are easy to get wrong, written out.
TEST(OrderFilters, NanInfinitiesAndTheStartValues) {
  struct Case {
    Series in;
    std::size_t k;
    Series median, maximum, minimum;
  };
  const Case cases[] = {
      {{kNan, kNan, kNan}, 1, {kNan, kNan, kNan}, {-I, -I, -I}, {I, I, I}},        // windows of NaN alone
      {{-kInf, kNan, kInf}, 0, {-kInf, kNan, kInf}, {-I, -I, kInf}, {-kInf, I, I}},  // beyond the start values
      {{kNan, 1, kNan, 2, kNan}, 1, {kNan, kNan, 2, kNan, kNan}, {-I, 1, 2, 2, -I}, {I, 1, 1, 2, I}},
      {{3, I, kNan, -I, 3}, 2, {3, I, 3, 3, 3}, {3, I, I, 3, 3}, {3, 3, -I, -I, 3}},
  };
  for (const auto& c : cases) {
    const auto k = static_cast<std::ptrdiff_t>(c.k);
    Series out(c.in.size(), I);
    calc::MedianFilter(c.in, out, c.k);
    EXPECT_TRUE(SameSeries(out, c.median)) << "median k " << c.k;
    out.assign(c.in.size(), I);
    calc::MaximumFilter(c.in, out, k);
    EXPECT_TRUE(SameSeries(out, c.maximum)) << "maximum k " << c.k;
    out.assign(c.in.size(), I);
    calc::MinimumFilter(c.in, out, k);
    EXPECT_TRUE(SameSeries(out, c.minimum)) << "minimum k " << c.k;
  }
}

class ProgressSpy : public calc::SGCalcProgressInterface {
 public:
  void SetProgress(int percent) override { reported.push_back(percent); }
  std::vector<int> reported;
};

// Each whole percent of the n written samples once, in order, as after every sample of a pass.
std::vector<int> WholePercents(std::size_t n) {
  std::vector<int> percents;
  for (std::size_t i = 0; i < n; ++i) {
    const auto p = static_cast<int>((i + 1) * 100 / n);
    if (percents.empty() || percents.back() != p) percents.push_back(p);
  }
  return percents;
}

TEST(OrderFilters, ReportWholePercentsOfTheSamplesWritten) {
  ProgressSpy spy;
  // The filters have no progress parameter and report to this global target.
  calc::SetProgressTarget(&spy);
  for (std::size_t n : {1u, 3u, 200u, 12345u}) {
    const Series in(n, 1.0);
    // The widest windows too: when 2k - 1 = n the two ends meet at one sample.
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, n / 2, (n + 1) / 2}) {
      Series out(n, I);
      // For odd n the last width is one too large for the median, which would reject it and write
      // nothing.
      if (k <= n / 2) {
        spy.reported.clear();
        calc::MedianFilter(in, out, k);
        EXPECT_EQ(spy.reported, WholePercents(n)) << "median n " << n << " k " << k;
      }
      for (ExtremeRoutine routine : {calc::MaximumFilter, calc::MinimumFilter}) {
        // Each pass must report its own full run, so the record of the one before is dropped.
        spy.reported.clear();
        routine(in, out, static_cast<std::ptrdiff_t>(k));
        // For n = 3 and k = 2 both ends land on sample 1, and the reports must still be those of
        // three samples, not four.
        EXPECT_EQ(spy.reported, WholePercents(n)) << "extreme n " << n << " k " << k;
      }
    }
  }
  // The spy is local, so the target must not keep pointing to it after the test.
  calc::SetProgressTarget(nullptr);
}

}  // namespace
