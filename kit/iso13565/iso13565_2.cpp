// ISO 13565-2 parameters of the material-ratio curve.
//
// Choices where the standard leaves room:
// - The curve is the evaluatedPointCount heights from startPosition, sorted highest first, taken as
//   they are (no mean removed: the caller hands in a roughness profile). Its point i (from 0) of m
//   has the discrete material ratio 100 (i + 1) / m %, the share of points at or above it; that
//   ratio goes into the caller's ratio buffer, the sorted heights into its height buffer.
// - The 40 % secant joins curve points i and i + k with k = 40 % of m rounded to the nearest whole
//   number; it must hold at least 10 points (k + 1 >= 10). The secant of least gradient is the one
//   with the smallest height drop, the first of equal ones; R1 = i and R2 = i + k are its curve
//   positions, counted from 0.
// - The equivalent straight line z = t + m Mr is the least-squares line through the k + 1 curve
//   points of that secant (heights on material ratios in %). Rk = t - (t + 100 m) = -100 m.
// - Mr1 and Mr2 are the material ratios where the curve first falls below the heights t and
//   t + 100 m, interpolated linearly between the two neighbouring curve points; 0 % when the
//   highest point already lies below, 100 % when no point does.
// - A1 is the area between the curve and the height t over the points above t, A2 the area between
//   the curve and t + 100 m over the points below it; each point counts 100 / m % of width
//   (µm * %). Rpk = 2 A1 / Mr1 and Rvk = 2 A2 / (100 - Mr2), 0 when the zone is empty.
// - Rpk* = highest point minus t, Rvk* = (t + 100 m) minus lowest point, each at least 0.
// - The missing-value marker (the largest finite double) or a non-finite height among the
//   evaluated points is rejected; heights outside them are never read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "iso13565_2_material_ratio.h"
#include "kit/iso13565_2.h"

namespace {

constexpr double kMissingValue = std::numeric_limits<double>::max();
constexpr int32_t kRecordSize = 124;
constexpr std::size_t kLeastSecantPoints = 10;

}  // namespace

KIT_EXPORT int32_t fnciso13565_2(const double* heights, int32_t evaluatedPointCount,
                                 int32_t startPosition, Iso13565_2Record* record,
                                 const void* /*options*/) {
  using namespace kit::iso13565_2;
  if (heights == nullptr || record == nullptr) return kIso13565_2BadArgument;
  if (record->size != kRecordSize) return kIso13565_2BadRecordSize;
  if (evaluatedPointCount <= 0 || startPosition < 0 || record->materialRatioPercent == nullptr ||
      record->sortedHeights == nullptr)
    return kIso13565_2BadArgument;
  const auto count = static_cast<std::size_t>(evaluatedPointCount);
  const std::size_t intervals = SecantIntervals(count);
  if (intervals + 1 < kLeastSecantPoints) return kIso13565_2TooFewPoints;

  const std::span<const double> evaluated(heights + startPosition, count);
  for (double z : evaluated)
    if (z == kMissingValue || !std::isfinite(z)) return kIso13565_2MissingValue;

  const std::span<double> curve(record->sortedHeights, count);
  BuildMaterialRatioCurve(evaluated, curve);
  for (std::size_t i = 0; i < count; ++i)
    record->materialRatioPercent[i] = MaterialRatioPercent(i, count);

  const std::size_t first = FindFlattestSecant(curve, intervals);
  const StraightLine line = FitEquivalentLine(curve, first, intervals);
  const double upperCoreUm = line.tUm;
  const double lowerCoreUm = line.tUm + 100.0 * line.mUmPerPercent;

  const double mr1 = MaterialRatioAtHeight(curve, upperCoreUm);
  const double mr2 = MaterialRatioAtHeight(curve, lowerCoreUm);
  const double a1 = AreaAboveLevel(curve, upperCoreUm);
  const double a2 = AreaBelowLevel(curve, lowerCoreUm);

  record->evaluatedPointCount = evaluatedPointCount;
  record->startPosition = startPosition;
  record->rk = upperCoreUm - lowerCoreUm;
  record->mr1 = mr1;
  record->mr2 = mr2;
  record->rpk = mr1 > 0 ? 2.0 * a1 / mr1 : 0.0;
  record->rvk = mr2 < 100.0 ? 2.0 * a2 / (100.0 - mr2) : 0.0;
  record->rpkStar = std::max(curve.front() - upperCoreUm, 0.0);
  record->rvkStar = std::max(lowerCoreUm - curve.back(), 0.0);
  record->a1 = a1;
  record->a2 = a2;
  record->t = line.tUm;
  record->m = line.mUmPerPercent;
  record->r1 = static_cast<int32_t>(first);
  record->r2 = static_cast<int32_t>(first + intervals);
  return 0;
}
