// ISO 4287 profile parameters over the evaluation length.
//
// Choices where the standard leaves room:
// - The evaluation length is pointsPerSamplingLength * samplingLengthCount points from
//   startPosition. Every height is taken as it stands: it is the height above the mean line, as
//   ISO 4287 and ISO 21920-2 measure it. For a filtered profile the mean line is the filter's
//   output, already taken away by the caller, so the kit removes no level of its own (removing the
//   mean of the evaluation length a second time would shift Rsk, Rp and Rv). A caller whose
//   profile no filter has levelled takes out its least-squares level before the call.
// - Ra, Rq, Rsk, Rku and Rt are plain sums over the evaluated points (divided by their count).
//   Rsk and Rku are the missing-value marker when Rq is 0.
// - Per sampling length: Rp = highest height, Rv = minus the lowest height, each at least 0: a
//   section without a valley (wholly above the mean line) has valley depth 0, one without a peak
//   peak height 0, as ISO 21920-2 counts them. Rz = Rp + Rv of these clipped values. Rp, Rv and
//   Rz are the means of these; Rpmax, Rvmax and Rz1max their largest.
// - Local slope by the seven-point formula (z[i+3] - 9 z[i+2] + 45 z[i+1] - 45 z[i-1] + 9 z[i-2]
//   - z[i-3]) / (60 dx) at every point whose six neighbours lie inside the evaluation length
//   (so 7 points are the least), µm/mm divided by 1000. Rdq is its root mean square, Rda the mean
//   of its absolute value. Rlq = 2 pi Rq / Rdq and Rla = 2 pi Ra / Rda, in mm; the missing-value
//   marker when the slope parameter is 0.
// - Profile elements over the whole evaluation length. The profile is cut into peak runs
//   (height > 0) and valley runs (height <= 0) at its mean-line crossings, interpolated linearly
//   between the two samples around each crossing. A run counts as a peak or valley only when its
//   highest height (deepest depth) reaches 10 % of Rz and its width reaches 1 % of the sampling
//   length; a run that falls short is absorbed by the run before it (dropped before the first
//   counted run), and counted runs of the same kind that then meet become one. An element is a
//   counted peak and the counted valley after it; elements cut by either end of the evaluation
//   length are not counted.
//   Rsm = mean element width (mm), Rc = mean element height (peak height + valley depth),
//   RPc = 10 mm / Rsm (elements per centimetre). All three are the missing-value marker when no
//   complete element exists.
// - The work buffer holds Rz, then Rp, then Rv of each sampling length (3 doubles per sampling
//   length); the record's three list pointers point at these parts.
// - The missing-value marker (the largest finite double) or a non-finite height inside the
//   evaluation length is rejected; heights outside it are never read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "amplitude_parameters.h"
#include "kit/iso4287.h"
#include "local_slope.h"
#include "profile_elements.h"

namespace {

constexpr double kMissingValue = std::numeric_limits<double>::max();
constexpr int32_t kRecordSize = 192;
constexpr int64_t kLeastEvaluatedPoints = 7;
constexpr double kHeightDiscriminationOfRz = 0.10;
constexpr double kWidthDiscriminationOfSamplingLength = 0.01;
constexpr double kTwoPi = 6.283185307179586;

double QuotientOrMissing(double numerator, double denominator) {
  return denominator > 0 ? numerator / denominator : kMissingValue;
}

double Mean(std::span<const double> values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

double Largest(std::span<const double> values) {
  double largest = values.front();
  for (double v : values) largest = std::max(largest, v);
  return largest;
}

}  // namespace

KIT_EXPORT int32_t fnciso4287(const double* heights, int32_t pointsPerSamplingLength,
                              int32_t samplingLengthCount, int32_t startPosition, double dxMm,
                              Iso4287Record* record, const void* /*options*/) {
  using namespace kit::iso4287;
  if (samplingLengthCount <= 0 || samplingLengthCount > INT32_MAX / 3) return kIso4287BadArgument;
  if (heights == nullptr && record == nullptr) return 3 * samplingLengthCount;  // length query
  if (heights == nullptr || record == nullptr) return kIso4287BadArgument;
  if (record->size != kRecordSize) return kIso4287BadRecordSize;
  if (pointsPerSamplingLength <= 0 || startPosition < 0 || !(dxMm > 0) || !std::isfinite(dxMm) ||
      record->workBuffer == nullptr)
    return kIso4287BadArgument;
  const int64_t evaluatedPoints = int64_t{pointsPerSamplingLength} * samplingLengthCount;
  if (evaluatedPoints < kLeastEvaluatedPoints) return kIso4287TooFewPoints;

  const std::span<const double> evaluated(heights + startPosition,
                                          static_cast<std::size_t>(evaluatedPoints));
  for (double z : evaluated)
    if (z == kMissingValue || !std::isfinite(z)) return kIso4287MissingValue;

  const AmplitudeParameters amplitude = ComputeAmplitudeParameters(evaluated);

  const auto sections = static_cast<std::size_t>(samplingLengthCount);
  const std::span<double> rz(record->workBuffer, sections);
  const std::span<double> rp(record->workBuffer + sections, sections);
  const std::span<double> rv(record->workBuffer + 2 * sections, sections);
  ComputePeakAndValleyPerSamplingLength(evaluated, static_cast<std::size_t>(pointsPerSamplingLength),
                                        rp, rv);
  for (std::size_t i = 0; i < sections; ++i) rz[i] = rp[i] + rv[i];

  const SlopeParameters slope = ComputeSlopeParameters(evaluated, dxMm);

  const double rzMeanUm = Mean(rz);
  const ProfileElements elements =
      FindProfileElements(evaluated, kHeightDiscriminationOfRz * rzMeanUm,
                          kWidthDiscriminationOfSamplingLength * pointsPerSamplingLength);

  record->pointsPerSamplingLength = pointsPerSamplingLength;
  record->samplingLengthCount = samplingLengthCount;
  record->startPosition = startPosition;
  record->rt = amplitude.rtUm;
  record->ra = amplitude.raUm;
  record->rq = amplitude.rqUm;
  record->rz = rzMeanUm;
  record->rzPerSamplingLength = rz.data();
  record->rp = Mean(rp);
  record->rpPerSamplingLength = rp.data();
  record->rv = Mean(rv);
  record->rvPerSamplingLength = rv.data();
  record->rsk = amplitude.rsk;
  record->rku = amplitude.rku;
  if (elements.count > 0) {
    record->rsm = elements.meanWidthPoints * dxMm;
    record->rc = elements.meanHeightUm;
    record->rpc = 10.0 / record->rsm;
  } else {
    record->rsm = record->rc = record->rpc = kMissingValue;
  }
  record->rdq = slope.rdq;
  record->rda = slope.rda;
  // 2 pi Rq / Rdq is in µm (the slope is a plain ratio); / 1000 gives mm.
  record->rlq = QuotientOrMissing(kTwoPi * amplitude.rqUm / 1000.0, slope.rdq);
  record->rla = QuotientOrMissing(kTwoPi * amplitude.raUm / 1000.0, slope.rda);
  record->rz1max = Largest(rz);
  record->rpmax = Largest(rp);
  record->rvmax = Largest(rv);
  return 0;
}
