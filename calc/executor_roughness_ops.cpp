// Operations that go through the roughness kit: Gaussian and spline filters (35, 36), Lambda-S
// filter (46), waviness, roughness and Abbott-curve evaluations (47-49), morphological filters (52).
//
// Roughness lengths are in millimetres: a is the length of each of the start-up and run-off
// sections, s the sampling length, c the cut-off wavelength; the series covers L = 2a + 5s with its
// n samples (five sampling lengths between the two sections), and st = int(a / L * n) samples lie
// in the start-up section.
#include <algorithm>
#include <climits>
#include <limits>

#include "calc/double_to_int.h"
#include "calc/executor_context.h"
#include "calc/roughness_heights.h"
#include "calc/roughness_kit_binding.h"
#include "calc/roughness_reports.h"
#include "core/localized_string.h"

namespace calc {
namespace {

constexpr int kInvalidTextId = 1002;
constexpr double kLargest = std::numeric_limits<double>::max();

// "Filter ID" of the W- and R-profile: 0 none, 19 the ISO 13565-1 filter, any other v the kit
// filter v - 1 (so the kit's id 18 cannot be chosen).
constexpr int kNoFilter = 0;
constexpr int kIso13565Filter = 19;

// Kit ids of the filters the Filters package offers.
constexpr int kGaussianOpen = 0;
constexpr int kSplineOpen = 2;
constexpr int kRobustRegressionDegree0Open = 10;
constexpr int kDilationOpen = 16;
constexpr int kErosionOpen = 17;
constexpr int kOpeningOpen = 18;
constexpr int kClosingOpen = 19;

std::wstring InvalidText() { return core::LoadLocalizedString(kInvalidTextId); }

struct EvaluationLengths {
  double sectionMm = 0;   // a
  double cutoffMm = 0;    // c
  double samplingMm = 0;  // s
  double totalMm() const { return 2.0 * sectionMm + 5.0 * samplingMm; }
  int startUpPoints(std::size_t n) const {
    return DoubleToInt(WholeSampleCount(sectionMm / totalMm() * static_cast<double>(n)));
  }
};

// The samples cut off at either end before the evaluation range, as a count.
std::size_t StartUpPoints(const EvaluationLengths& lengths, std::size_t n) {
  return static_cast<std::size_t>(std::max(0, lengths.startUpPoints(n)));
}

// Copies a series into the result sample by sample, reporting progress.
void CopyWithProgress(const std::vector<double>& from, ExecutorContext& context) {
  ProgressCounter progress(context.n(), context.progress);
  for (std::size_t i = 0; i < context.n(); ++i) {
    context.result[i] = from[i];
    progress.Done(i);
  }
}

// 35 Gaussian and 36 Spline Filter: the cut-off is a share of the series, in samples.
OperationOutcome FilterBySampleRatio(ExecutorContext& context, bool spline) {
  const double cutoffSamples = context.p(0) * static_cast<double>(context.n());
  const bool robust = context.p(1) != 0.0;  // NaN counts as set
  if (cutoffSamples <= 0.0) return OperationOutcome::kFailed;
  const double totalSamples = static_cast<double>(context.n());
  // The kit writes straight into the result the frame allocated.
  bool ok = false;
  if (spline && robust) {
    ok = ApplyRobustSplineFilterInto(context.input, totalSamples, cutoffSamples, context.result);
  } else {
    const int id = spline ? kSplineOpen : (robust ? kRobustRegressionDegree0Open : kGaussianOpen);
    ok = ApplyRoughnessFilterInto(context.input, totalSamples, cutoffSamples, id, context.result);
  }
  return ok ? OperationOutcome::kFinished : OperationOutcome::kFailed;
}

// 46 Lambda-S Filter.
OperationOutcome LambdaSFilter(ExecutorContext& context) {
  const double totalMm = context.p(0);
  const double cutoffMm = context.p(1);
  if (cutoffMm <= 0.0 || totalMm <= 0.0) return OperationOutcome::kFailed;
  const bool ok = ApplyRoughnessFilterInto(context.input, totalMm, cutoffMm, kGaussianOpen, context.result);
  return ok ? OperationOutcome::kFinished : OperationOutcome::kFailed;
}

// The lengths of the W- and R-profile (parameters 1..3); false when they cannot be evaluated.
bool ReadProfileLengths(const ExecutorContext& context, EvaluationLengths& lengths) {
  lengths.sectionMm = context.p(1);
  lengths.cutoffMm = context.p(2);
  lengths.samplingMm = context.p(3);
  return !(lengths.cutoffMm <= 0.0 || lengths.sectionMm < 0.0 || lengths.samplingMm <= 0.0);
}

// The mean line chosen by the "Filter ID"; without a filter, noFilterLine. False when the filter
// reports failure.
bool MeanLine(const ExecutorContext& context, int filterId, const EvaluationLengths& lengths,
              std::vector<double> noFilterLine, std::vector<double>& meanLine) {
  bool ok = true;
  if (filterId == kIso13565Filter) {
    meanLine = ApplyIso13565Filter(context.input, lengths.totalMm(), lengths.cutoffMm, ok);
  } else if (filterId == kNoFilter) {
    meanLine = std::move(noFilterLine);
  } else {
    const int kitId = filterId == INT_MIN ? -1 : filterId - 1;  // -1: no kit filter has it
    meanLine = ApplyRoughnessFilter(context.input, lengths.totalMm(), lengths.cutoffMm, kitId, ok);
  }
  return ok;
}

// 47 Roughness (W-Profile): the mean line and the ISO 4287 parameters of it.
OperationOutcome WavinessProfile(ExecutorContext& context) {
  EvaluationLengths lengths;
  if (!ReadProfileLengths(context, lengths)) return OperationOutcome::kFailed;
  std::vector<double> meanLine;
  const std::vector<double> input(context.input.begin(), context.input.end());
  if (!MeanLine(context, context.pInt(0), lengths, input, meanLine)) return OperationOutcome::kFailed;
  CopyWithProgress(meanLine, context);

  Iso4287Result parameters;
  bool ok = false;
  // The waviness profile is the mean line of the roughness filter; no filter made a mean line of
  // its own, so its heights are taken from its least-squares level.
  ComputeIso4287Parameters(meanLine, lengths.totalMm(), lengths.sectionMm,
                           HeightDatum::kLeastSquaresLevel, parameters, ok);
  if (ok) DropShapeOfRoundingNoise(context.input, StartUpPoints(lengths, context.n()), parameters);
  // A report that cannot be computed is no failure: the result keeps the mean line.
  context.output = ok ? FormatWavinessReport(GetWavinessReportFormat(core::CurrentLanguage()),
                                             InvalidText(), parameters)
                      : InvalidText();
  return OperationOutcome::kFinished;
}

// The mean line chosen by the "Filter ID", written into line (as long as the input); zeros without
// a filter. False when the filter reports failure.
bool MeanLineInto(const ExecutorContext& context, int filterId, const EvaluationLengths& lengths,
                  std::span<double> line) {
  if (filterId == kIso13565Filter)
    return ApplyIso13565FilterInto(context.input, lengths.totalMm(), lengths.cutoffMm, line);
  if (filterId == kNoFilter) {
    std::fill(line.begin(), line.end(), 0.0);
    return true;
  }
  const int kitId = filterId == INT_MIN ? -1 : filterId - 1;  // -1: no kit filter has it
  return ApplyRoughnessFilterInto(context.input, lengths.totalMm(), lengths.cutoffMm, kitId, line);
}

// 48 Roughness (R-Profile): the profile minus its mean line, its ISO 4287 parameters and the
// waviness height of the mean line over the evaluation range.
OperationOutcome RoughnessProfile(ExecutorContext& context) {
  EvaluationLengths lengths;
  if (!ReadProfileLengths(context, lengths)) return OperationOutcome::kFailed;
  const std::size_t n = context.n();
  // The mean line goes straight into the result, which then becomes the roughness profile in
  // place: a long profile needs no further array of its length (a failure hands the input back).
  std::vector<double>& result = context.result;
  if (!MeanLineInto(context, context.pInt(0), lengths, result)) return OperationOutcome::kFailed;

  const long long st = lengths.startUpPoints(n);
  const long long evaluationEnd = static_cast<long long>(n) - st;
  double highest = -kLargest;
  double lowest = kLargest;
  ProgressCounter progress(n, context.progress);
  for (std::size_t i = 0; i < n; ++i) {
    const double mean = result[i];
    result[i] = HeightAboveMeanLine(context.input[i], mean);
    const auto position = static_cast<long long>(i);
    if (position >= st && position < evaluationEnd) {
      if (mean < lowest) lowest = mean;
      if (mean > highest) highest = mean;
    }
    progress.Done(i);
  }
  // An empty evaluation range gives minus infinity, which the report shows as invalid.
  const double wavinessHeight = highest - lowest;

  Iso4287Result parameters;
  bool ok = false;
  // A filter's roughness profile is already measured from its mean line; without a filter the
  // profile's least-squares level serves as the mean line.
  const HeightDatum datum =
      context.pInt(0) == kNoFilter ? HeightDatum::kLeastSquaresLevel : HeightDatum::kMeanLine;
  ComputeIso4287Parameters(result, lengths.totalMm(), lengths.sectionMm, datum, parameters, ok);
  if (ok) DropShapeOfRoundingNoise(context.input, StartUpPoints(lengths, n), parameters);
  context.output = ok ? FormatRoughnessReport(core::CurrentLanguage(), InvalidText(), wavinessHeight,
                                              parameters)
                      : InvalidText();
  return OperationOutcome::kFinished;
}

// 49 Roughness (Abbott curve): the material-ratio curve of the evaluation range, laid out over the
// n positions, and the ISO 13565-2 parameters.
OperationOutcome AbbottCurve(ExecutorContext& context) {
  const double skipFilter = context.p(0);
  if (skipFilter != 0.0 && skipFilter != 1.0) return OperationOutcome::kFailed;
  EvaluationLengths lengths;
  lengths.sectionMm = context.p(1);
  lengths.cutoffMm = context.p(2);
  lengths.samplingMm = context.p(3);
  if (lengths.sectionMm < 0.0 || lengths.samplingMm <= 0.0) return OperationOutcome::kFailed;

  const std::size_t n = context.n();
  std::vector<double> roughness(context.input.begin(), context.input.end());
  if (skipFilter == 0.0) {
    if (lengths.cutoffMm <= 0.0) return OperationOutcome::kFailed;
    bool filtered = false;
    const std::vector<double> meanLine =
        ApplyIso13565Filter(context.input, lengths.totalMm(), lengths.cutoffMm, filtered);
    if (!filtered) return OperationOutcome::kFailed;
    for (std::size_t i = 0; i < n; ++i) roughness[i] = HeightAboveMeanLine(roughness[i], meanLine[i]);
  }

  const int st = lengths.startUpPoints(n);
  Iso13565Result parameters;
  bool ok = false;
  const std::vector<double> curve = ComputeIso13565Parameters(roughness, st, parameters, ok);
  if (!ok || curve.empty()) return OperationOutcome::kFailed;

  // Before the evaluation part the curve is repeated from its start; a start-up section longer
  // than the curve takes the curve's last value there. After it the last value is held.
  const std::size_t start = static_cast<std::size_t>(st);
  for (std::size_t i = 0; i < n; ++i) {
    if (i < start)
      context.result[i] = i < curve.size() ? curve[i] : curve.back();
    else if (i - start < curve.size())
      context.result[i] = curve[i - start];
    else
      context.result[i] = context.result[i - 1];
  }
  context.output = FormatIso13565Report(GetIso13565ReportFormat(core::CurrentLanguage()),
                                        InvalidText(), parameters);
  return OperationOutcome::kFinished;
}

// 52 Morphological filters.
OperationOutcome MorphologicalFilter(ExecutorContext& context) {
  const int type = context.pInt(0);
  const double sectionMm = context.p(1);
  const double featureMm = context.p(2) * 0.001;  // the feature size is given in micrometres
  const int element = context.pInt(3);
  if (sectionMm <= 0.0 || featureMm <= 0.0) return OperationOutcome::kFailed;

  std::vector<double> filtered;
  if (type == 0) {
    filtered.assign(context.input.begin(), context.input.end());
  } else {
    const int id = type == 2 ? kErosionOpen : type == 3 ? kOpeningOpen : type == 4 ? kClosingOpen
                                                                                   : kDilationOpen;
    const int elementKind = element == 0 ? 1 : element == 1 ? 2 : 0;  // "Disk", "Line", kit default
    bool ok = false;
    filtered = ApplyMorphologicalFilter(context.input, sectionMm, featureMm, id, elementKind, ok);
    if (!ok) return OperationOutcome::kFailed;
  }
  CopyWithProgress(filtered, context);
  return OperationOutcome::kFinished;
}

}  // namespace

OperationOutcome ExecuteRoughnessOperation(ExecutorContext& context) {
  switch (context.index) {
    case 35:
      return FilterBySampleRatio(context, false);
    case 36:
      return FilterBySampleRatio(context, true);
    case 46:
      return LambdaSFilter(context);
    case 47:
      return WavinessProfile(context);
    case 48:
      return RoughnessProfile(context);
    case 49:
      return AbbottCurve(context);
    case 52:
      return MorphologicalFilter(context);
    default:
      return OperationOutcome::kFailed;
  }
}

}  // namespace calc
