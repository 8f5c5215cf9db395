#pragma once
// Grey-scale morphology of a profile (heights in micrometres, positions in millimetres):
//   dilation(z)(x) = max over y of z(x - y) + b(y),   erosion(z)(x) = min over y of z(x + y) - b(y),
//   opening = dilation of the erosion, closing = erosion of the dilation,
// with y running over the element's offsets (multiples of dx) and b its heights. Missing samples
// take no part; a position with no present sample within the element's reach gets kMissingValue.
//
// Elements built by the kit are symmetric, with b(0) = 0 (a flat profile stays unchanged):
//   disc of radius r (mm):  b(k dx) = 1000 (sqrt(r^2 - (k dx)^2) - r) um for |k| <= floor(r / dx);
//                           the dilation is the path of the lowest point of a disc rolled over the
//                           profile, the closing the envelope that the disc's underside traces;
//   segment of length L:    b = 0 for |k| <= floor(L / (2 dx)).
#include <cstddef>
#include <span>
#include <vector>

namespace kit {

enum class ElementShape { Disc, Segment, Profile };

struct StructuringElement {
  ElementShape shape = ElementShape::Disc;
  double dx_mm = 0.0;
  double radius_mm = 0.0;           // disc only
  std::vector<double> heights_um;   // b at offsets (k - centre) dx, k = 0..size-1
  std::size_t centre = 0;
};

// maxReach caps the half-width in samples (a profile of n samples needs no more than n - 1).
StructuringElement MakeDisc(double radius_mm, double dx_mm, std::size_t maxReach);
StructuringElement MakeSegment(double length_mm, double dx_mm, std::size_t maxReach);

// valid[i] false marks a missing sample. result must not overlap heights.
void Dilate(std::span<const double> heights_um, std::span<const bool> valid,
            const StructuringElement& element, std::span<double> result_um);
void Erode(std::span<const double> heights_um, std::span<const bool> valid,
           const StructuringElement& element, std::span<double> result_um);

enum class MorphologicalOperation { Dilation, Erosion, Opening, Closing };
void ApplyMorphology(MorphologicalOperation operation, std::span<const double> heights_um,
                     std::span<const bool> valid, const StructuringElement& element,
                     std::span<double> result_um);

}  // namespace kit
