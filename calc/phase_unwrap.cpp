/*
 * Removes whole-step jumps from a phase signal one sample at a time, with a variant that also
 * pulls the result towards a smoothed reference. Each sample is compared with the previous output
 * rather than the previous input, so a correction carries on into the samples after it. The
 * reference variant first updates its estimate, then runs the plain jump test, and finally may
 * move the output by further whole steps. Samples must therefore arrive in series order, and an
 * object carries its output and counters from one sample to the next.
 */
#include "calc/phase_unwrap.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

#include "core/log.h"

namespace calc {
namespace {

// [0, 1]; NaN stays NaN.
double ClampUnit(double value) {
  if (value < 0.0) return 0.0;
  if (value > 1.0) return 1.0;
  return value;
}

// Whole number of steps nearest to magnitude / step, and the distance to it as a fraction.
struct NearestSteps {
  double steps;
  double fraction;
};

// Expects a magnitude of zero or more, as both callers pass absolute values. For 7.9 and a step of
// 2 the quotient 3.95 splits into 3 and 0.95, which becomes 4 steps at a distance of 0.05. An
// exact half goes up, so the fraction never exceeds 0.5.
NearestSteps RoundToSteps(double magnitude, double step) {
  double whole = 0.0;
  double fraction = std::modf(magnitude / step, &whole);
  if (fraction >= 0.5) {
    whole += 1.0;
    fraction = 1.0 - fraction;
  }
  return {whole, fraction};
}

}  // namespace

double Filter::Feed(const double* record) {
  Process(record);
  return GetValue();
}

void AlphaDecayFilter::Process(const double* record) {
  const double x = *record;
  // Seeding with the first value keeps the output from creeping up from 0. With alpha 0.1, the
  // inputs 10 and 20 give 10 and then 11.
  if (count_ == 0) state_ = x;
  state_ = (1 - alpha_) * state_ + alpha_ * x;
  ++count_;
}

void AlphaDecayFilter::Reset() {
  state_ = 0.0;
  count_ = 0;
}

PhaseUnwrapperProbability::PhaseUnwrapperProbability(double step, double toleranceDegrees, double probability)
    : step_(step),
      tolerance_(toleranceDegrees / 360.0),
      threshold_(toleranceDegrees / 360.0 * step),
      probability_(probability) {}

void PhaseUnwrapperProbability::Process(const double* record) { ProcessValue(*record); }

void PhaseUnwrapperProbability::ProcessValue(double x) {
  const double previous = last_;
  // Stored before the tests, so that each path without a correction leaves the input itself as the
  // output.
  last_ = x;
  const double d = x - previous;
  // The negated comparison also lets a NaN difference through without counting it as a jump.
  if (processed_ == 0 || !(std::fabs(d) > threshold_)) {
    ++processed_;
    return;
  }
  const NearestSteps nearest = RoundToSteps(std::fabs(d), step_);
  const double n = nearest.steps;
  // For n = 0 the quotient is 0/0 with probability 0, and the jump stays uncorrected.
  const double limit = (1 - (n - 1) * probability_ / n) * tolerance_;
  if (nearest.fraction < limit) {
    const double sign = d > 0 ? 1.0 : -1.0;
    // With step 1, tolerance 0.1 and probability 0, a rise of 2.05 gives n = 2 and a fraction of
    // 0.05, so 2 is subtracted and a rise of 0.05 remains.
    last_ = x - sign * n * step_;
    if (nearest.fraction > maxError_) maxError_ = nearest.fraction;
    ++corrected_;
  } else {
    ++uncorrectable_;
  }
  ++jumps_;
  ++processed_;
}

PhaseUnwrapperProbabilityClosestToEnvEstimate::PhaseUnwrapperProbabilityClosestToEnvEstimate(
    double step, double toleranceDegrees, double probability, double alpha)
    : PhaseUnwrapperProbability(step, toleranceDegrees, probability),
      referenceEstimate_(ClampUnit(alpha)),
      offsetEstimate_(ClampUnit(alpha * 0.01)) {}

void PhaseUnwrapperProbabilityClosestToEnvEstimate::Process(const double* record) {
  const double x = record[0];
  const double reference = record[1];
  const double weight = record[2];
  // Until a first positive weight arrives the estimate is 0.
  const double estimate = weight > 0 ? referenceEstimate_.Feed(&reference) : referenceEstimate_.GetValue();
  ProcessValue(x);
  const double y = GetValue();
  const double offset = estimate - y;
  // The first offset passes the smoother unchanged, so the first sample has no deviation and is
  // not moved.
  const double smoothedOffset = offsetEstimate_.Feed(&offset);
  const double deviation = std::fabs(offset - smoothedOffset);
  if (deviation > Threshold()) {
    const double m = RoundToSteps(deviation, Step()).steps;
    // A deviation above the threshold but below half a step rounds to 0 steps and moves nothing.
    if (m != 0) {
      // A negative offset means the output lies above the estimate, so it is lowered; otherwise it
      // is raised. SetLast also changes the value the next sample is compared with.
      const double sign = offset < 0 ? 1.0 : -1.0;
      SetLast(y - sign * m * Step());
      ++movedToEstimate_;
    }
  }
}

void PhaseUnwrapperProbabilityClosestToEnvEstimate::Reset() {
  referenceEstimate_.Reset();
  offsetEstimate_.Reset();
  movedToEstimate_ = 0;
}

PhaseUnwrapperProbabilityClosestToEnvEstimate::~PhaseUnwrapperProbabilityClosestToEnvEstimate() {
  if (Processed() <= 0 || !statsPending_) return;
  // Default stream format: six significant digits, whatever the process locale.
  std::wostringstream text;
  text.imbue(std::locale::classic());
  const wchar_t* lineBreak = L"\u00A7";
  text << L"Phase unwrapper (" << (Probability() == 0 ? L"PhaseUnwrapperPlain" : L"PhaseUnwrapperProbability")
       << L"ClosestToEnvEstimate) stats: " << lineBreak << L" " << Tolerance() * 360 << L" deg tolerance, "
       << Threshold() * 360 / Step() << L" deg threshold" << lineBreak << L" " << Processed()
       << L" values processed, " << Jumps() << L" phase jumps detected" << lineBreak << L" " << Corrected()
       << L" phase jumps corrected, no correction possible in " << Uncorrectable() << L" cases" << lineBreak
       << L" max. correction error: " << Step() * MaxError() << L" (" << MaxError() * 360 << L" deg)"
       << lineBreak << L" values corrected to be close to env estimate: " << movedToEstimate_;
  const int level = Uncorrectable() > 0 ? core::LOG_WARNING : core::LOG_NORMAL;
  std::ostream& line = core::Log("phun:close", level);
  // The operator is named with its namespace because both arguments are std types, so
  // argument-dependent lookup would not search core.
  core::operator<<(line, text.str());
  line << std::endl;
  statsPending_ = false;
}

}  // namespace calc
