#include "tab/view_range.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/utilities.h"

namespace tab {
namespace {

void RoundToStep(double& upper, double& lower) {
  const double step = TwoDigitStep(upper - lower);
  upper = std::round(upper / step) * step;
  lower = std::round(lower / step) * step;
}

// Keeps the ordered pair [lo, hi] inside [limitLo, limitHi] with its span, the lower limit first.
// The moved bound is the limit plus or minus the span, not the old bound shifted: shifting a bound
// far from a limit of much smaller magnitude would lose the span to rounding and could even turn
// the pair round.
void ShiftInto(double& lo, double& hi, double limitLo, double limitHi) {
  const double span = hi - lo;
  if (lo < limitLo) {
    lo = limitLo;
    hi = std::min(limitLo + span, limitHi);
  }
  if (hi > limitHi) {
    hi = limitHi;
    lo = std::max(limitHi - span, limitLo);
  }
}

// A bound the shift left below the smallest normal double is no valid value: it becomes the zero it
// stands for. A bound that is its limit stays, whatever the limit is, so a view of the full range
// comes back as it was.
void FlushSubnormal(double& bound, double limit) {
  if (!core::IsValidValue(bound) && bound != limit) bound = 0.0;
}

// A span so small that the plot's pixels could not tell its bounds apart is widened upward.
void WidenTinySpan(double& lo, double& hi, int pixels, double limitLo, double limitHi) {
  double magnitude = std::max(std::fabs(lo), std::fabs(hi));
  // A zero span at zero has no magnitude of its own: it takes that of the range it lies in (a
  // widening at the scale of 1 would leave a range of tiny values far behind), or else 1.
  if (magnitude == 0.0) magnitude = std::max(std::fabs(limitLo), std::fabs(limitHi));
  if (magnitude == 0.0 || !std::isfinite(magnitude)) magnitude = 1.0;
  // DBL_EPSILON first: pixels times a magnitude near the largest double would overflow. Near the
  // smallest normal double the relative step underflows to nothing; the smallest normal double is
  // then the least widening that leaves a valid upper bound.
  const double e = std::max(magnitude * DBL_EPSILON * pixels, DBL_MIN);
  // Widened by twice what the pixels need, so that the widened span, rounded, is still clear of
  // the test when the view comes back: a restored view must not widen again.
  if (e > std::fabs(hi - lo)) hi += 2 * e;
}

// Shifts a pair into its limits and leaves it ordered, made of valid values and wide enough to draw.
void FitInto(double& lo, double& hi, double limitLo, double limitHi, int pixels) {
  if (lo > hi) std::swap(lo, hi);
  ShiftInto(lo, hi, limitLo, limitHi);
  FlushSubnormal(lo, limitLo);
  FlushSubnormal(hi, limitHi);
  WidenTinySpan(lo, hi, pixels, limitLo, limitHi);
  // A widening at the upper limit goes past it; back inside where the limits have room for it.
  if (hi - lo <= limitHi - limitLo) ShiftInto(lo, hi, limitLo, limitHi);
  FlushSubnormal(hi, limitHi);
  if (!(hi > lo)) hi = std::max(lo + 2 * DBL_MIN, std::nextafter(lo, DBL_MAX));
}

}  // namespace

double GridLabelValue(double from, double to, int i, int count, double scale, double offset) {
  const double scaled = (from + (to - from) * (i + 1) / (count + 1)) * scale;
  const double value = scaled + offset;
  // Each step rounds to the last place of its largest term; a few hundred such places cover them all.
  const double largest = std::max({std::fabs(from * scale), std::fabs(to * scale), std::fabs(scaled), std::fabs(offset)});
  return std::isfinite(largest) && std::fabs(value) <= 256.0 * DBL_EPSILON * largest ? 0.0 : value;
}

double TwoDigitStep(double span) { return std::pow(10.0, std::floor(std::log10(std::fabs(span))) - 1.0); }

void RoundViewRange(double& ymax, double& ymin, double& xmin, double& xmax, bool wholeNumberX) {
  RoundToStep(ymax, ymin);
  if (!wholeNumberX) {
    RoundToStep(xmax, xmin);
    return;
  }
  xmin = std::round(xmin);
  xmax = std::round(xmax);
  // The span is a whole number here, so four turns reach a multiple of 5. The bound on the turns
  // keeps a span beyond 2^53 (where adding 1 changes nothing) from looping for ever.
  bool upper = true;
  for (int turn = 0; turn < 4; ++turn) {
    const double span = xmax - xmin;
    if (!(span >= 6) || !std::isfinite(span) || std::fmod(std::trunc(span), 5.0) == 0) break;
    if (upper) {
      xmax += 1;
    } else {
      xmin -= 1;
    }
    upper = !upper;
  }
  if (xmin == xmax) xmax = xmin + 1;
}

void ClampViewRange(ViewRange& view, const ViewRange& full, bool typed, int widthPx, int heightPx) {
  if (!core::IsValidValue(view.xMin)) view.xMin = full.xMin;
  if (!core::IsValidValue(view.xMax)) view.xMax = full.xMax;
  if (!core::IsValidValue(view.yMin)) view.yMin = full.yMin;
  if (!core::IsValidValue(view.yMax)) view.yMax = full.yMax;

  FitInto(view.xMin, view.xMax, full.xMin, full.xMax, widthPx);
  double lowerLimit = full.yMin;
  double upperLimit = full.yMax;
  if (typed) {
    const double span = full.yMax - full.yMin;
    lowerLimit -= 50 * span;
    upperLimit += 50 * span;
  }
  FitInto(view.yMin, view.yMax, lowerLimit, upperLimit, heightPx);
}

bool FullYRangeFromExtremes(double hi, double lo, double& fullYMax, double& fullYMin) {
  double span = hi - lo;
  if (span == 0) span = 0.01;
  double upper = hi + span / 5;
  double lower = lo - span / 5;
  RoundToStep(upper, lower);
  if (!std::isfinite(upper) || !std::isfinite(lower)) return false;
  fullYMax = upper;
  fullYMin = lower;
  return true;
}

bool ZoomToRectangle(ViewRange& view, PixelPoint a, PixelPoint b, bool zoomOut, int widthPx, int heightPx) {
  const double w = widthPx;
  const double h = heightPx;
  const int xl = std::min(a.x, b.x);
  const int xr = std::max(a.x, b.x);
  // y counted from the bottom
  const int yb = std::min(heightPx - a.y, heightPx - b.y);
  const int yt = std::max(heightPx - a.y, heightPx - b.y);
  if (xr - xl <= 2 || yt - yb <= 2) return false;

  const ViewRange old = view;
  if (!zoomOut) {
    view.xMin = old.xMin + xl * (old.xMax - old.xMin) / w;
    view.xMax = old.xMin + xr * (old.xMax - old.xMin) / w;
    view.yMin = old.yMin + yb * (old.yMax - old.yMin) / h;
    view.yMax = old.yMin + yt * (old.yMax - old.yMin) / h;
  } else {
    const double o = (old.xMax - old.xMin) / (xr - xl);
    view.xMin = old.xMin - xl * o;
    view.xMax = old.xMax + (w - xr) * o;
    const double r = (old.yMax - old.yMin) / (yt - yb);
    view.yMin = old.yMin - yb * r;
    view.yMax = old.yMax + (h - yt) * r;
  }
  return true;
}

void WheelZoom(ViewRange& view, int wheelDelta, PixelPoint pivot, int widthPx, int heightPx) {
  const int notches = wheelDelta / 120;
  const double d = notches >= 0 ? std::pow(1.2, notches) : std::pow(1.0 / 1.2, std::abs(notches));
  const double px = view.xMin + (pivot.x / static_cast<double>(widthPx)) * (view.xMax - view.xMin);
  const double py = view.yMin + (1.0 - pivot.y / static_cast<double>(heightPx)) * (view.yMax - view.yMin);
  view.xMin = px + (view.xMin - px) / d;
  view.xMax = px + (view.xMax - px) / d;
  view.yMin = py + (view.yMin - py) / d;
  view.yMax = py + (view.yMax - py) / d;
}

void PanView(ViewRange& view, int dx, int dy, int widthPx, int heightPx) {
  const double shiftX = dx * (view.xMax - view.xMin) / widthPx;
  const double shiftY = -dy * (view.yMax - view.yMin) / heightPx;
  view.xMin += shiftX;
  view.xMax += shiftX;
  view.yMin += shiftY;
  view.yMax += shiftY;
}

}  // namespace tab
