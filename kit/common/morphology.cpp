#include "common/morphology.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "common/filter_arguments.h"
#include "common/work_buffer.h"

namespace kit {
namespace {

// Elements up to this many points are applied directly; longer discs and segments take the
// linear-time algorithms below.
constexpr std::size_t kDirectElementPoints = 64;

std::size_t ReachInSamples(double length_mm, double dx_mm, std::size_t maxReach) {
  const double points = length_mm / dx_mm * (1.0 + 1e-12);
  if (!(points < static_cast<double>(maxReach))) return maxReach;
  return static_cast<std::size_t>(std::floor(points));
}

// dilation(i) = max over k of z[i - (k - centre)] + b[k].
void DilateDirect(std::span<const double> z, std::span<const bool> valid,
                  const StructuringElement& e, std::span<double> out) {
  const long long n = static_cast<long long>(z.size());
  const long long size = static_cast<long long>(e.heights_um.size());
  const long long centre = static_cast<long long>(e.centre);
  for (long long i = 0; i < n; ++i) {
    double best = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (long long k = 0; k < size; ++k) {
      const long long src = i - (k - centre);
      if (src < 0 || src >= n || !valid[src]) continue;
      best = std::max(best, z[src] + e.heights_um[k]);
      any = true;
    }
    out[i] = any ? best : kMissingValue;
  }
}

// Flat element: running maximum over i - m .. i + m with a monotone queue.
void DilateFlat(std::span<const double> z, std::span<const bool> valid, std::size_t m,
                std::span<double> out) {
  const std::size_t n = z.size();
  std::deque<std::size_t> queue;  // indices of present samples, heights decreasing
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t last = std::min(n - 1, i + m);
    for (; next <= last; ++next) {
      if (!valid[next]) continue;
      while (!queue.empty() && z[queue.back()] <= z[next]) queue.pop_back();
      queue.push_back(next);
    }
    while (!queue.empty() && queue.front() + m < i) queue.pop_front();
    out[i] = queue.empty() ? kMissingValue : z[queue.front()];
  }
}

// Disc: the dilation is the upper envelope of equal half circles (in mm) centred on the present
// samples, each reaching r to both sides. Two such arcs cross at most once, the later one winning
// to the right, so the envelope is built in one pass with a stack of arcs and the positions where
// each one takes over (as the lower envelope of parabolas in distance transforms).
class DiscEnvelope {
 public:
  DiscEnvelope(std::span<const double> z_um, double dx_mm, double r_mm)
      : z_(z_um), dx_(dx_mm), r_(r_mm) {}

  // Position (mm) from which arc j lies above arc i (i < j).
  double TakeOver(std::size_t i, std::size_t j) const {
    const double a = static_cast<double>(i) * dx_;
    const double d = static_cast<double>(j - i) * dx_;
    const double zi = z_[i] * 1e-3, zj = z_[j] * 1e-3;
    const double start = a + d - r_;  // where arc j begins
    if (d >= 2.0 * r_) return start;
    const double rise = std::sqrt(std::max(0.0, d * (2.0 * r_ - d)));
    if (zi + rise - zj <= 0.0) return start;     // j above i wherever both exist
    if (zi - zj - rise >= 0.0) return a + r_;    // i above j until i ends
    // Upper intersection of the two circles: on the perpendicular bisector of the centres.
    const double delta = zj - zi;
    const double distance = std::hypot(d, delta);
    const double h = std::sqrt(std::max(0.0, r_ * r_ - 0.25 * distance * distance));
    const double x = a + 0.5 * d - h * delta / distance;
    return std::clamp(x, start, a + r_);
  }

 private:
  std::span<const double> z_;
  double dx_, r_;
};

void DilateDisc(std::span<const double> z, std::span<const bool> valid,
                const StructuringElement& e, std::span<double> out) {
  const std::size_t n = z.size();
  const std::size_t m = e.centre;
  DiscEnvelope envelope(z, e.dx_mm, e.radius_mm);
  std::vector<std::size_t> arcs;
  std::vector<double> starts;
  arcs.reserve(n);
  starts.reserve(n);
  for (std::size_t j = 0; j < n; ++j) {
    if (!valid[j]) continue;
    double from = -std::numeric_limits<double>::infinity();
    while (!arcs.empty()) {
      const double takeOver = envelope.TakeOver(arcs.back(), j);
      if (takeOver > starts.back()) {
        from = takeOver;
        break;
      }
      arcs.pop_back();  // j lies above the whole piece of the top arc
      starts.pop_back();
    }
    arcs.push_back(j);
    starts.push_back(from);
  }
  // Read the envelope at the samples; the neighbouring arcs are taken too, so that rounding in a
  // take-over position next to a sample cannot cost the true maximum.
  std::size_t piece = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double x = static_cast<double>(k) * e.dx_mm;
    while (piece + 1 < arcs.size() && starts[piece + 1] <= x) ++piece;
    double best = -std::numeric_limits<double>::infinity();
    bool any = false;
    const std::size_t first = piece > 0 ? piece - 1 : 0;
    const std::size_t last = std::min(piece + 1, arcs.empty() ? 0 : arcs.size() - 1);
    for (std::size_t p = first; !arcs.empty() && p <= last; ++p) {
      const std::size_t j = arcs[p];
      const std::size_t distance = j > k ? j - k : k - j;
      if (distance > m) continue;
      best = std::max(best, z[j] + e.heights_um[m + k - j]);
      any = true;
    }
    out[k] = any ? best : kMissingValue;
  }
}

StructuringElement Reflected(const StructuringElement& e) {
  StructuringElement r = e;
  std::reverse(r.heights_um.begin(), r.heights_um.end());
  r.centre = e.heights_um.size() - 1 - e.centre;
  return r;
}

}  // namespace

StructuringElement MakeDisc(double radius_mm, double dx_mm, std::size_t maxReach) {
  StructuringElement e;
  e.shape = ElementShape::Disc;
  e.dx_mm = dx_mm;
  e.radius_mm = radius_mm;
  const std::size_t m = ReachInSamples(radius_mm, dx_mm, maxReach);
  e.centre = m;
  e.heights_um.resize(2 * m + 1);
  const long long reach = static_cast<long long>(m);
  for (long long k = -reach; k <= reach; ++k) {
    const double y = static_cast<double>(k) * dx_mm;
    e.heights_um[k + reach] = 1000.0 * (std::sqrt(std::max(0.0, radius_mm * radius_mm - y * y)) - radius_mm);
  }
  return e;
}

StructuringElement MakeSegment(double length_mm, double dx_mm, std::size_t maxReach) {
  StructuringElement e;
  e.shape = ElementShape::Segment;
  e.dx_mm = dx_mm;
  const std::size_t m = ReachInSamples(0.5 * length_mm, dx_mm, maxReach);
  e.centre = m;
  e.heights_um.assign(2 * m + 1, 0.0);
  return e;
}

void Dilate(std::span<const double> heights_um, std::span<const bool> valid,
            const StructuringElement& element, std::span<double> result_um) {
  const bool small = element.heights_um.size() <= kDirectElementPoints;
  if (element.shape == ElementShape::Segment && !small)
    DilateFlat(heights_um, valid, element.centre, result_um);
  else if (element.shape == ElementShape::Disc && !small)
    DilateDisc(heights_um, valid, element, result_um);
  else
    DilateDirect(heights_um, valid, element, result_um);
}

void Erode(std::span<const double> heights_um, std::span<const bool> valid,
           const StructuringElement& element, std::span<double> result_um) {
  // erosion(z) = -dilation(-z) with the reflected element.
  WorkVector<double> negated(heights_um.size());
  for (std::size_t i = 0; i < negated.size(); ++i) negated[i] = valid[i] ? -heights_um[i] : 0.0;
  const StructuringElement reflected =
      element.shape == ElementShape::Profile ? Reflected(element) : element;
  Dilate(negated, valid, reflected, result_um);
  for (double& v : result_um) v = v == kMissingValue ? kMissingValue : -v;
}

void ApplyMorphology(MorphologicalOperation operation, std::span<const double> heights_um,
                     std::span<const bool> valid, const StructuringElement& element,
                     std::span<double> result_um) {
  if (operation == MorphologicalOperation::Dilation) return Dilate(heights_um, valid, element, result_um);
  if (operation == MorphologicalOperation::Erosion) return Erode(heights_um, valid, element, result_um);
  WorkVector<double> first(heights_um.size());
  if (operation == MorphologicalOperation::Opening) Erode(heights_um, valid, element, first);
  else Dilate(heights_um, valid, element, first);
  // std::vector<bool> has no contiguous storage; copy into a plain bool array for the span.
  std::unique_ptr<bool[]> firstValid(new bool[first.size()]);
  for (std::size_t i = 0; i < first.size(); ++i) firstValid[i] = first[i] != kMissingValue;
  std::span<const bool> validSpan(firstValid.get(), first.size());
  if (operation == MorphologicalOperation::Opening) Dilate(first, validSpan, element, result_um);
  else Erode(first, validSpan, element, result_um);
  // An opening never exceeds the profile and a closing never falls below it; (z + b) - b can miss
  // z by one rounding, so the bound is restored exactly.
  for (std::size_t i = 0; i < result_um.size(); ++i) {
    if (!valid[i] || result_um[i] == kMissingValue) continue;
    result_um[i] = operation == MorphologicalOperation::Opening ? std::min(result_um[i], heights_um[i])
                                                                : std::max(result_um[i], heights_um[i]);
  }
}

}  // namespace kit
