/*
 * Passes profiles to the filter and parameter functions of the roughness kit, which are bound by
 * export name at the time of the call. The filter functions turn a total length into a sample
 * spacing where needed, pick an export and meet in one common call that checks sizes and handles
 * overlapping memory. The two parameter functions work out the evaluated range first, let the kit
 * fill a record and copy its fields into the caller's result. A kit status of 0 means success;
 * failures come back as false, or as ok = false with an empty array where one is returned.
 */
#include "calc/roughness_kit_binding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/double_to_int.h"
#include "calc/roughness_kit_modules.h"
#include "core/data_file_memory.h"
#include "kit/iso13565_2.h"
#include "kit/iso16610.h"
#include "kit/iso4287.h"

namespace calc {
namespace {

using FilterExport = Iso16610FilterFunction;
using DefaultOptionsExport = int32_t (*)(Iso16610MorphologicalOptions*);
using Iso13565_2Export = int32_t (*)(const double*, int32_t, int32_t, Iso13565_2Record*, const void*);
using Iso4287Export = int32_t (*)(const double*, int32_t, int32_t, int32_t, double, Iso4287Record*,
                                  const void*);

// The ISO 4287 evaluation range is divided into this many sampling lengths of equal point count.
constexpr int32_t kSamplingLengthCount = 5;
constexpr std::size_t kFilledSamplingLengths = 5;  // the kit fills the first 5 entries of each list

// The position in this table is the filter id, so reordering or inserting entries changes which
// filter an id selects. Id 0 is the first entry, and ids 16 to 19 are the four "_41_" exports.
constexpr const char* kIso16610ExportNames[] = {
    "fnciso16610_21_open",           "fnciso16610_21_closed",
    "fnciso16610_22_open",           "fnciso16610_22_closed",
    "fnciso16610_31_0_linear_open",  "fnciso16610_31_1_linear_open",
    "fnciso16610_31_2_linear_open",  "fnciso16610_31_0_linear_closed",
    "fnciso16610_31_1_linear_closed", "fnciso16610_31_2_linear_closed",
    "fnciso16610_31_0_robust_open",  "fnciso16610_31_1_robust_open",
    "fnciso16610_31_2_robust_open",  "fnciso16610_31_0_robust_closed",
    "fnciso16610_31_1_robust_closed", "fnciso16610_31_2_robust_closed",
    "fnciso16610_41_dilation_open",  "fnciso16610_41_erosion_open",
    "fnciso16610_41_opening_open",   "fnciso16610_41_closing_open",
};

// Must hold before a point count is cast to the kit's int32_t, since a larger count would arrive
// as a different number.
bool FitsInt32(std::size_t n) { return n <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()); }

// Compares half-open byte ranges, so arrays that merely touch do not overlap: elements 0 to 9 and
// 10 to 19 of one array give false, 0 to 9 and 9 to 18 give true. The addresses are compared as
// integers because ordering pointers into different arrays has no specified result.
bool Overlap(std::span<const double> a, std::span<const double> b) {
  const auto a0 = reinterpret_cast<std::uintptr_t>(a.data()), b0 = reinterpret_cast<std::uintptr_t>(b.data());
  return a0 < b0 + b.size_bytes() && b0 < a0 + a.size_bytes();
}

// Calls one filter export of the signature shared by the ISO 16610 filters and fnciso13565_1,
// writing the n filtered values into output (input.size() of them). The kit reads the caller's
// input in place; only an input that overlaps the output is copied first, since the kit writes
// the output while it still reads the input. An empty input is never handed over: there is
// nothing to filter.
bool CallFilterExportInto(RoughnessModule module, const char* exportName, std::span<const double> input,
                          double dx, double cutoff, const void* options, std::span<double> output) {
  if (input.empty() || !FitsInt32(input.size()) || output.size() != input.size()) return false;
  // The cast is unchecked: exportName must belong to a function with exactly this signature.
  auto filter = reinterpret_cast<FilterExport>(BindRoughnessExport(module, exportName));
  if (!filter) return false;
  // Declared outside the branch because heights may point into it until the kit returns.
  std::vector<double> work;
  std::span<const double> heights = input;
  if (Overlap(input, output)) {
    work.assign(input.begin(), input.end());
    heights = work;
  }
  // Nothing here restores output when the kit reports an error, so callers should use its contents
  // only after true.
  return filter(heights.data(), output.data(), nullptr, static_cast<int32_t>(input.size()), dx, cutoff,
                options) == 0;
}

// As CallFilterExportInto, into a new array.
std::vector<double> CallFilterExport(RoughnessModule module, const char* exportName,
                                     std::span<const double> input, double dx, double cutoff,
                                     const void* options, bool& ok) {
  ok = false;
  // The same checks follow in CallFilterExportInto; making them here as well avoids allocating an
  // array for an input that will be refused. The new array cannot overlap the input, so this route
  // never needs the working copy.
  if (input.empty() || !FitsInt32(input.size())) return {};
  std::vector<double> output = core::MakeLargeColumn(input.size(), 0.0);
  if (!CallFilterExportInto(module, exportName, input, dx, cutoff, options, output)) return {};
  ok = true;
  return output;
}

double SampleSpacing(double totalLength, std::size_t n) { return totalLength / static_cast<double>(n); }

// The first start + count heights with the mean of the count heights from start taken out of those
// (the heights before start are never read by the kit and stay). The mean is summed as differences
// to the first evaluated height, so a level profile becomes exactly 0. A missing or non-finite
// height is left for the kit to reject: levelling would turn the marker into an ordinary number.
std::vector<double> LevelledOverEvaluation(std::span<const double> input, std::size_t start,
                                           std::size_t count) {
  // Needs start + count within the input and a count of at least 1, because front() is read below.
  // ComputeIso4287Parameters ensures both. Anything behind the evaluated heights is left out of
  // the copy.
  std::vector<double> levelled(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(start + count));
  const std::span<double> evaluated(levelled.data() + start, count);
  const double reference = evaluated.front();
  double sum = 0;
  for (double z : evaluated) {
    // Written as a negation so that NaN is caught along with the infinities and the largest
    // double. This loop only reads, so leaving here returns the heights unchanged.
    if (!(std::abs(z) < std::numeric_limits<double>::max())) return levelled;
    sum += z - reference;
  }
  // For the heights 5, 6 and 7 the reference is 5 and the differences sum to 3, so the level is 6
  // and the result is -1, 0, 1.
  const double level = reference + sum / static_cast<double>(count);
  for (double& z : evaluated) z -= level;
  return levelled;
}

}  // namespace

// An id outside the table gives an empty name, which the callers treat as failure before binding
// anything.
std::string GetIso16610ExportName(int filterId) {
  constexpr int count = static_cast<int>(std::size(kIso16610ExportNames));
  if (filterId < 0 || filterId >= count) return {};
  return kIso16610ExportNames[filterId];
}

std::vector<double> ApplyRoughnessFilter(std::span<const double> input, double totalLength,
                                         double cutoff, int filterId, bool& ok) {
  return ApplyIso16610Filter(input, SampleSpacing(totalLength, input.size()), cutoff, filterId, ok);
}

// The caller supplies the memory: output must have as many elements as input and may be the same
// array, in which case the heights are copied first.
bool ApplyRoughnessFilterInto(std::span<const double> input, double totalLength, double cutoff, int filterId,
                              std::span<double> output) {
  if (!LoadIso16610Module()) return false;
  const std::string name = GetIso16610ExportName(filterId);
  if (name.empty()) return false;
  return CallFilterExportInto(RoughnessModule::kIso16610, name.c_str(), input,
                              SampleSpacing(totalLength, input.size()), cutoff, nullptr, output);
}

// This export is not in the id table, so it is reached by its fixed name and not through a filter
// id.
bool ApplyRobustSplineFilterInto(std::span<const double> input, double totalLength, double cutoff,
                                 std::span<double> output) {
  return CallFilterExportInto(RoughnessModule::kIso16610, "fnciso16610_32_open", input,
                              SampleSpacing(totalLength, input.size()), cutoff, nullptr, output);
}

std::vector<double> ApplyIso16610Filter(std::span<const double> input, double dx, double cutoff,
                                        int filterId, bool& ok) {
  ok = false;
  if (!LoadIso16610Module()) return {};
  const std::string name = GetIso16610ExportName(filterId);
  if (name.empty()) return {};
  return CallFilterExport(RoughnessModule::kIso16610, name.c_str(), input, dx, cutoff, nullptr, ok);
}

std::vector<double> ApplyRobustSplineFilter(std::span<const double> input, double totalLength,
                                            double cutoff, bool& ok) {
  return CallFilterExport(RoughnessModule::kIso16610, "fnciso16610_32_open", input,
                          SampleSpacing(totalLength, input.size()), cutoff, nullptr, ok);
}

// Uses the common filter call with the feature size in the place of the cutoff, and passes an
// options record where the other filters pass null.
std::vector<double> ApplyMorphologicalFilter(std::span<const double> input, double sectionLengthMm,
                                             double featureSizeMm, int filterId, int elementKind,
                                             bool& ok) {
  ok = false;
  if (!LoadIso16610Module()) return {};
  const std::string name = GetIso16610ExportName(filterId);
  if (name.empty()) return {};
  auto getDefaults = reinterpret_cast<DefaultOptionsExport>(
      BindRoughnessExport(RoughnessModule::kIso16610, "fnciso16610_41_getdefaultoptions"));
  if (!getDefaults) return {};
  Iso16610MorphologicalOptions options{};
  // The size is filled in before the record is first handed to the kit.
  options.size = static_cast<int32_t>(sizeof(options));
  if (getDefaults(&options) != 0) return {};
  // Set after the defaults have been fetched, which could otherwise overwrite the choice. Kinds
  // other than 1 and 2 become 0, so both 3 and -1 select element 0.
  options.element = (elementKind == 1 || elementKind == 2) ? elementKind : 0;
  return CallFilterExport(RoughnessModule::kIso16610, name.c_str(), input,
                          SampleSpacing(sectionLengthMm, input.size()), featureSizeMm, &options, ok);
}

std::vector<double> ApplyIso13565Filter(std::span<const double> input, double totalLengthMm,
                                        double cutoffMm, bool& ok) {
  ok = false;
  if (!LoadIso13565Module()) return {};
  return CallFilterExport(RoughnessModule::kIso13565, "fnciso13565_1", input,
                          SampleSpacing(totalLengthMm, input.size()), cutoffMm, nullptr, ok);
}

bool ApplyIso13565FilterInto(std::span<const double> input, double totalLengthMm, double cutoffMm,
                             std::span<double> output) {
  if (!LoadIso13565Module()) return false;
  return CallFilterExportInto(RoughnessModule::kIso13565, "fnciso13565_1", input,
                              SampleSpacing(totalLengthMm, input.size()), cutoffMm, nullptr, output);
}

std::vector<double> ComputeIso13565Parameters(std::span<const double> input, int startUpPoints,
                                              Iso13565Result& result, bool& ok) {
  ok = false;
  // Decided before anything is allocated: a start-up section past the middle leaves no point to
  // evaluate, and a negative one would make the kit read before the heights.
  const long long evaluated = static_cast<long long>(input.size()) - 2LL * startUpPoints;
  // With 1000 heights and 100 start-up points, 800 are evaluated; with 500 start-up points none
  // are left and the call is refused. The subtraction is done in long long so that doubling the
  // start-up count cannot overflow an int.
  if (startUpPoints < 0 || evaluated < 1 || !FitsInt32(input.size())) return {};
  auto compute = reinterpret_cast<Iso13565_2Export>(
      BindRoughnessExport(RoughnessModule::kIso13565, "fnciso13565_2"));
  if (!compute) return {};

  const std::vector<double> work(input.begin(), input.end());
  // Both arrays hold one entry per evaluated point. The record stores only their addresses, so
  // they must not be resized or destroyed before the kit returns.
  std::vector<double> materialRatio(static_cast<std::size_t>(evaluated));
  std::vector<double> curve(static_cast<std::size_t>(evaluated));
  Iso13565_2Record record{};
  record.size = static_cast<int32_t>(sizeof(record));
  record.materialRatioPercent = materialRatio.data();
  record.sortedHeights = curve.data();
  // The kit gets the start of the whole profile together with the evaluated count and the start-up
  // count, not a pointer to the first evaluated height.
  if (compute(work.data(), static_cast<int32_t>(evaluated), startUpPoints, &record, nullptr) != 0)
    return {};

  // Reached only after success, so a failed call leaves the caller's earlier result untouched,
  // unlike ComputeIso4287Parameters, which resets it first.
  result.rk = record.rk;
  result.rpk = record.rpk;
  result.rvk = record.rvk;
  result.mr1 = record.mr1;
  result.mr2 = record.mr2;
  result.rpkStar = record.rpkStar;
  result.rvkStar = record.rvkStar;
  result.a1 = record.a1;
  result.a2 = record.a2;
  result.t = record.t;
  result.m = record.m;
  result.r1 = static_cast<double>(record.r1);
  result.r2 = static_cast<double>(record.r2);
  ok = true;
  return curve;
}

void ComputeIso4287Parameters(std::span<const double> input, double totalLengthMm,
                              double startUpLengthMm, HeightDatum datum, Iso4287Result& result,
                              bool& ok) {
  ok = false;
  // Cleared up front so that each early return leaves default values instead of those of an
  // earlier profile.
  result = Iso4287Result{};
  const std::size_t n = input.size();
  // The start-up length is converted to points by its share of the total length: 0.5 mm of 4 mm
  // with 8000 points is 1000 points. That leaves 6000 between the two start-up sections, or 1200
  // per sampling length.
  const int startUpPoints =
      DoubleToInt(WholeSampleCount(startUpLengthMm / totalLengthMm * static_cast<double>(n)));
  // Integer division drops a remainder of up to four points: 6003 points give 1200 per sampling
  // length, and the last 3 belong to none.
  const long long pointsPerSamplingLength =
      (static_cast<long long>(n) - 2LL * startUpPoints) / kSamplingLengthCount;
  // No sampling length with a point in it, or a start-up section the kit would read before the
  // heights to honour: nothing to evaluate, decided before anything is allocated.
  if (startUpPoints < 0 || pointsPerSamplingLength < 1 || !FitsInt32(n)) return;
  const double dx = SampleSpacing(totalLengthMm, n);
  const auto d = static_cast<int32_t>(pointsPerSamplingLength);

  auto compute = reinterpret_cast<Iso4287Export>(
      BindRoughnessExport(RoughnessModule::kIso4287, "fnciso4287"));
  if (!compute) return;
  // A first call without heights or record asks for the size of the work buffer. It must use the
  // same counts and spacing as the computing call below, or the buffer may not fit.
  const int32_t bufferLength =
      compute(nullptr, d, kSamplingLengthCount, startUpPoints, dx, nullptr, nullptr);
  // Also keeps a negative status from turning into a huge unsigned size in the allocation.
  if (bufferLength <= 0) return;

  std::vector<double> workBuffer(static_cast<std::size_t>(bufferLength), 0.0);
  Iso4287Record record{};
  record.size = static_cast<int32_t>(sizeof(record));
  record.workBuffer = workBuffer.data();
  // Lives outside the branch because input is redirected to it and is still read by the kit
  // afterwards. With any other datum the kit reads the caller's heights in place.
  std::vector<double> levelled;
  if (datum == HeightDatum::kLeastSquaresLevel) {
    levelled = LevelledOverEvaluation(input, static_cast<std::size_t>(startUpPoints),
                                      static_cast<std::size_t>(d) * static_cast<std::size_t>(kSamplingLengthCount));
    input = levelled;
  }
  if (compute(input.data(), d, kSamplingLengthCount, startUpPoints, dx, &record, nullptr) != 0) return;

  result[Iso4287Result::kRa] = record.ra;
  result[Iso4287Result::kRz] = record.rz;
  result[Iso4287Result::kRt] = record.rt;
  result[Iso4287Result::kRq] = record.rq;
  result[Iso4287Result::kRp] = record.rp;
  result[Iso4287Result::kRv] = record.rv;
  result[Iso4287Result::kRsk] = record.rsk;
  result[Iso4287Result::kRku] = record.rku;
  result[Iso4287Result::kRsm] = record.rsm;
  result[Iso4287Result::kRc] = record.rc;
  result[Iso4287Result::kRdq] = record.rdq;
  result[Iso4287Result::kRPc] = record.rpc;
  // Copies five entries to consecutive places in the result, beginning at first. This happens
  // while the record and its work buffer still exist, so the result keeps no pointer into kit
  // data.
  const auto copyList = [&](const double* list, std::size_t first) {
    if (!list) return;  // the kit filled no list: the entries stay 0
    std::copy(list, list + kFilledSamplingLengths, result.values.begin() + static_cast<std::ptrdiff_t>(first));
  };
  copyList(record.rzPerSamplingLength, Iso4287Result::kRzPerSamplingLength);
  copyList(record.rpPerSamplingLength, Iso4287Result::kRpPerSamplingLength);
  copyList(record.rvPerSamplingLength, Iso4287Result::kRvPerSamplingLength);
  result[Iso4287Result::kRz1max] = record.rz1max;
  result[Iso4287Result::kRlq] = record.rlq;
  result[Iso4287Result::kRda] = record.rda;
  result[Iso4287Result::kRla] = record.rla;
  result[Iso4287Result::kRpmax] = record.rpmax;
  result[Iso4287Result::kRvmax] = record.rvmax;
  // Set last, so ok is true only when the whole result has been filled in.
  ok = true;
}

}  // namespace calc
