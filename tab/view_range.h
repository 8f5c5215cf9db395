#pragma once
// Arithmetic of a plot view: rounding after zooms, clamping into the full ranges, the full y range
// from the extremes of the checked series, and the zoom and pan maps between pixels and values.
// x values are in index-series units, y values in the series' units; pixels count from the plot's
// top-left corner.

namespace tab {

// A view or full range, maximum of y first as the tab keeps it.
struct ViewRange {
  double xMin = 0.0;
  double xMax = 100.0;
  double yMax = 100.0;
  double yMin = 0.0;
  bool operator==(const ViewRange&) const = default;
};

// 10 raised to (floor(log10 |span|) - 1): rounding to it keeps two significant digits of the span.
double TwoDigitStep(double span);

// Rounds a view after a zoom: the y bounds to two significant digits of their span. With
// wholeNumberX (the default index 1..n) the x bounds become whole numbers, widened alternately
// (upper first) until their span is below 6 or a multiple of 5, and never equal; otherwise (an index
// column, in any unit) they are rounded like the y bounds.
void RoundViewRange(double& ymax, double& ymin, double& xmin, double& xmax, bool wholeNumberX = true);

// Grid label i of count between the bounds from and to, at (i + 1) / (count + 1) of the way, shown
// as value * scale + offset. A result that is zero within the rounding of these terms is exactly 0,
// so the label on the zero line reads "0" and not "1.11e-16".
double GridLabelValue(double from, double to, int i, int count, double scale = 1.0, double offset = 0.0);

// Keeps view inside full, spans kept: invalid bounds take their full bound, x is shifted into the
// full x range, y into the full y range, or with typed into up to 50 full spans beyond it. A span
// too small for the plot's pixels (widthPx, heightPx) against the bounds' larger magnitude is
// widened at its upper bound, also at and below zero.
void ClampViewRange(ViewRange& view, const ViewRange& full, bool typed, int widthPx, int heightPx);

// The full y range for checked extremes hi and lo: a fifth of their span (0.01 when it is 0) added
// on each side, then rounded to two significant digits. False, changing nothing, when the result
// would not be finite (no checked extremes, or a span beyond the doubles).
bool FullYRangeFromExtremes(double hi, double lo, double& fullYMax, double& fullYMin);

// Zoom rectangle with corners a and b (pixels, y from the top) on a plot of width x height.
// Without zoomOut the rectangle becomes the view; with it the current view is mapped onto the
// rectangle. False, changing nothing, for a rectangle of 2 pixels or less in either direction.
struct PixelPoint {
  int x = -1;
  int y = -1;
  bool IsSet() const { return x != -1 && y != -1; }
  bool operator==(const PixelPoint&) const = default;
};
bool ZoomToRectangle(ViewRange& view, PixelPoint a, PixelPoint b, bool zoomOut, int widthPx, int heightPx);

// Wheel zoom about the pixel pivot: delta / 120 whole notches, 1.2 per notch; a positive delta zooms
// in. Fewer than one notch leaves the view as it is.
void WheelZoom(ViewRange& view, int wheelDelta, PixelPoint pivot, int widthPx, int heightPx);

// Shifts the view by a pixel distance: positive dx to higher x, positive dy to lower y.
void PanView(ViewRange& view, int dx, int dy, int widthPx, int heightPx);

}  // namespace tab
