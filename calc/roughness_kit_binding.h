#pragma once
// The program's side of the roughness kit: which export is called with which arguments, the records
// passed across, and how each result comes back. Lengths in millimetres (or samples, where the
// caller says so), heights in micrometres. Every routine returns its result by value and sets ok;
// on failure (a missing module or export, an unknown filter id, arguments that cannot be evaluated,
// a kit call that does not return 0) the result is empty and ok is false.
#include <span>
#include <string>
#include <vector>

#include "calc/roughness_results.h"

namespace calc {

// Kit filter ids of ApplyIso16610Filter:
//   0, 1 ISO 16610-21 Gaussian (open, closed); 2, 3 ISO 16610-22 spline (open, closed);
//   4..9 ISO 16610-31 linear regression of degree 0..2 (open, then closed);
//   10..15 ISO 16610-31 robust regression of degree 0..2 (open, then closed);
//   16..19 ISO 16610-41 dilation, erosion, opening, closing (open).
// Any other id gives an empty name, so no export can be bound and the filter fails.
std::string GetIso16610ExportName(int filterId);

// dx = totalLength / n, then ApplyIso16610Filter. totalLength and cutoff share one unit.
std::vector<double> ApplyRoughnessFilter(std::span<const double> input, double totalLength,
                                         double cutoff, int filterId, bool& ok);

// As ApplyRoughnessFilter and ApplyRobustSplineFilter, writing the filtered values into output
// (as long as input) instead of a new array; false on failure, output then undefined. No copy of
// the input is made unless it overlaps output.
bool ApplyRoughnessFilterInto(std::span<const double> input, double totalLength, double cutoff, int filterId,
                              std::span<double> output);
bool ApplyRobustSplineFilterInto(std::span<const double> input, double totalLength, double cutoff,
                                 std::span<double> output);

// The mean line (or envelope) of the kit filter with this id; no options are passed.
std::vector<double> ApplyIso16610Filter(std::span<const double> input, double dx, double cutoff,
                                        int filterId, bool& ok);

// The kit's robust spline filter of an open profile (fnciso16610_32_open), dx = totalLength / n.
std::vector<double> ApplyRobustSplineFilter(std::span<const double> input, double totalLength,
                                            double cutoff, bool& ok);

// A morphological filter (ids 16..19) with the kit's default options, the structuring element set
// by elementKind: 1 disc, 2 horizontal line segment, anything else 0 (the kit's disc).
// dx = sectionLengthMm / n; the feature size is the disc radius or segment length.
std::vector<double> ApplyMorphologicalFilter(std::span<const double> input, double sectionLengthMm,
                                             double featureSizeMm, int filterId, int elementKind,
                                             bool& ok);

// The ISO 13565-1 reference line, dx = totalLengthMm / n.
std::vector<double> ApplyIso13565Filter(std::span<const double> input, double totalLengthMm,
                                        double cutoffMm, bool& ok);
// The same into output (as long as input); false on failure, output then undefined.
bool ApplyIso13565FilterInto(std::span<const double> input, double totalLengthMm, double cutoffMm,
                             std::span<double> output);

// ISO 13565-2 parameters of the n - 2c points from position c (c = startUpPoints). Returns the
// material-ratio curve (those heights, highest first). result is written only on success.
std::vector<double> ComputeIso13565Parameters(std::span<const double> input, int startUpPoints,
                                              Iso13565Result& result, bool& ok);

// What the heights handed to the ISO 4287 parameters are measured from. The standards take every
// height from the mean line; a filtered profile (input minus the filter's mean line) already is
// that. A profile that no filter levelled gets the least-squares level of its evaluation length
// (its mean there) as the mean line.
enum class HeightDatum {
  kMeanLine,           // the heights as they stand
  kLeastSquaresLevel,  // the mean of the evaluation length taken out first
};

// ISO 4287 parameters over five sampling lengths between a start-up and a run-off section:
// c = int(startUpLengthMm / totalLengthMm * n) points per section, d = (n - 2c) / 5 points per
// sampling length, dx = totalLengthMm / n. result is zeroed first and stays zero on failure.
void ComputeIso4287Parameters(std::span<const double> input, double totalLengthMm,
                              double startUpLengthMm, HeightDatum datum, Iso4287Result& result,
                              bool& ok);

}  // namespace calc
