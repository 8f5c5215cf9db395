// The plot view of a tab: nearest sample, clamping, zoom, pan, wheel, the current line, the
// coordinate read-out, typed range bounds and the texts of the range edits and grid labels.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/data_file.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "tab/tab_model.h"
#include "tab/tab_strings.h"
#include "tab/value_text.h"

namespace tab {
namespace {

// Truncation to a pixel; a value that is no number or beyond int gives its nearest int (0 for NaN),
// so that a degenerate view never makes the conversion undefined.
int TruncToPixel(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

int OptionValue(int option) { return core::GetDisplayDataset().GetOption(option); }

}  // namespace

int SGTabModel::XToIndex(double x) const { return NearestIndex(m_indexMap, m_indexX, x); }

// The comparison is exact, so a view that differs from the full range by a single rounding counts
// as zoomed. RefreshRanges relies on the answer: an unzoomed view follows a changed full range, a
// zoomed one is put back.
bool SGTabModel::IsViewZoomed() const {
  // A NaN bound differs from everything.
  return !(m_viewXMin == m_fullXMin) || !(m_viewXMax == m_fullXMax) || !(m_viewYMax == m_fullYMax) ||
         !(m_viewYMin == m_fullYMin);
}

// With typed set, y may reach 50 full spans beyond the full range on either side: a full range of
// 0 to 10 allows -500 to 510. The visible samples and their statistics are not refreshed here, so
// a caller that changed x still has to run UpdateStatistics(false).
void SGTabModel::ClampView(bool typed) {
  ViewRange view = View();
  ClampViewRange(view, FullRange(), typed, m_plotWidth, m_plotHeight);
  SetView(view);
  UpdateAxisLabels();
}

// The distances are old mouse position minus new, so the plot follows the pointer: 10 pixels to
// the right is dx = -10, which moves a view of 0 to 100 on 500 pixels by -2.
void SGTabModel::PanByPixels(int dx, int dy) {
  ViewRange view = View();
  PanView(view, dx, dy, m_plotWidth, m_plotHeight);
  SetView(view);
  ClampView(false);
}

void SGTabModel::OnZoomOut() {
  ViewToFullRanges();
  UpdateCursor(true, true);
  UpdateAxisLabels();
  UpdateStatistics(false);
  if (m_host) {
    m_host->Redraw();
    m_host->FocusPlot();
  }
}

// With keepIndex the sample index rules and the line's pixel is recomputed from it, as needed
// after a change of view. Without it the pixel rules, as after a drag, and the index is derived
// from it.
void SGTabModel::UpdateCursor(bool keepIndex, bool updateHeader) {
  const double k = m_plotWidth / (m_viewXMax - m_viewXMin);  // pixels per x unit
  if (!keepIndex) {
    m_currentX = m_viewXMin + m_currentLinePx / k;
    m_currentIndex = XToIndex(m_currentX);
    if (m_currentIndex < 0) m_currentIndex = 0;
    // Without samples this leaves -1, which the range checks below skip, so the rows keep their
    // earlier texts.
    if (m_currentIndex >= m_sampleCount) m_currentIndex = m_sampleCount - 1;
  }
  if (m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < m_indexX.size()) m_currentX = m_indexX[static_cast<size_t>(m_currentIndex)];
  // The line snaps to its sample. With 5 pixels per unit and samples at whole numbers, a line
  // dropped at pixel 102 means x = 20.4, takes the sample at 20 and lands on pixel 100.
  m_currentLinePx = TruncToPixel((m_currentX - m_viewXMin) * k + 0.5);
  if (updateHeader) {
    m_currentColumnHeading = core::LoadLocalizedString(kStringCurrent) + L" (X = " + FormatValue(m_currentX, true) + L")";
  }
  const std::wstring invalid = core::LoadLocalizedString(kStringInvalid);
  const size_t rows = std::min(m_displayedSeries.size(), m_seriesList.size());
  for (size_t i = 0; i < rows; ++i) {
    const auto& series = m_displayedSeries[i];
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= series.size()) continue;
    const auto at = static_cast<size_t>(m_currentIndex);
    double delta = 0.0;
    // The step from the previous sample; the first sample has none and shows the step to the
    // second. Samples 3, 5, 9 give 2, 2, 4, and a lone sample gives 0.
    if (series.size() >= 2) delta = at == 0 ? series[1] - series[0] : series[at] - series[at - 1];
    m_seriesList[i].texts[eColumnCurrent] = core::FormatNumber(series[at], invalid);
    m_seriesList[i].texts[eColumnDeltaCurrent] = core::FormatNumber(delta, invalid);
  }
  if (m_host) m_host->Redraw();
}

void SGTabModel::DrawCoordinates() {
  const bool viewValid = core::IsValidValue(m_viewXMin) && core::IsValidValue(m_viewXMax) &&
                         core::IsValidValue(m_viewYMax) && core::IsValidValue(m_viewYMin);
  if (!m_lastMouse.IsSet() || !viewValid) {
    m_readout = core::LoadLocalizedString(kStringInvalid);
    return;
  }
  const double x = m_viewXMin + (m_lastMouse.x / static_cast<double>(m_plotWidth)) * (m_viewXMax - m_viewXMin);
  // Pixel rows count downward, y values upward: row 100 of 300 in a view of 0 to 30 reads 20.
  const double y = m_viewYMin + (1.0 - m_lastMouse.y / static_cast<double>(m_plotHeight)) * (m_viewYMax - m_viewYMin);
  m_readout = FormatReadout(x * m_xScale + m_xOffset, y);
}

LeftPress SGTabModel::PressLeftInPlot(PixelPoint p) {
  if (m_zoomStart.IsSet() || m_rawSeries.empty()) return LeftPress::Nothing;
  // The line can be grabbed up to 2 pixels to either side; a hidden line can't be grabbed, so each
  // accepted press then starts a rectangle.
  if (OptionValue(core::SGOptions::eHideCurrentLine) != 0 || std::abs(p.x - m_currentLinePx) > 2) {
    m_zoomStart = p;
    m_zoomEnd = p;
    return LeftPress::ZoomRectangle;
  }
  m_draggingCurrentLine = true;
  return LeftPress::CurrentLine;
}

void SGTabModel::MoveMouseInPlot(PixelPoint p) {
  m_lastMouse = p;
  // Uses the view from before any pan below; the pan branch refreshes the read-out again through
  // UpdateAxisLabels.
  DrawCoordinates();
  if (m_host) m_host->Redraw();
  if (m_zoomStart.IsSet()) {
    m_zoomEnd = p;
    if (m_host) m_host->Redraw();
  } else if (m_panStart.IsSet()) {
    PanByPixels(m_panStart.x - p.x, m_panStart.y - p.y);
    // Each move pans only by the distance since the last one. With the old start kept, the
    // distance already covered would be added again.
    m_panStart = p;
    UpdateAxisLabels();
    UpdateStatistics(false);
    if (m_host) m_host->Redraw();
  } else if (m_draggingCurrentLine) {
    // Only the line's pixel follows the mouse here; the index and the row texts wait for
    // ReleaseLeftInPlot.
    m_currentLinePx = p.x;
    if (m_host) m_host->Redraw();
  }
}

void SGTabModel::ReleaseLeftInPlot(PixelPoint p, bool ctrl) {
  if (!m_zoomStart.IsSet()) {
    if (m_draggingCurrentLine) {
      m_currentLinePx = p.x;
      UpdateCursor(false, true);
      if (m_host) m_host->Redraw();
      m_draggingCurrentLine = false;
    }
    return;
  }
  m_zoomEnd = p;
  ViewRange view = View();
  // A rectangle of 2 pixels or less in either direction is refused and leaves the view as it was,
  // so a plain click doesn't zoom.
  if (ZoomToRectangle(view, m_zoomStart, m_zoomEnd, ctrl, m_plotWidth, m_plotHeight)) {
    // Zooming out maps the old view onto the rectangle exactly; only zooming in rounds.
    if (!ctrl) RoundViewRange(view.yMax, view.yMin, view.xMin, view.xMax, m_indexColumn == 0);
    SetView(view);
  }
  m_zoomStart = {-1, -1};
  // Must follow the rounding, which can push a bound past the full range.
  ClampView(false);
  UpdateCursor(true, true);
  UpdateStatistics(false);
  if (m_host) m_host->Redraw();
}

void SGTabModel::PressRightInPlot(PixelPoint p) {
  if (!m_panStart.IsSet() && !m_rawSeries.empty()) m_panStart = p;
}

void SGTabModel::ReleaseRightInPlot(PixelPoint p) {
  if (!m_panStart.IsSet()) return;
  PanByPixels(m_panStart.x - p.x, m_panStart.y - p.y);
  m_panStart = {-1, -1};
  // Rounding waits for the release because it can change the span; done on every move, it would
  // make the drag jump and the changes add up.
  RoundViewRange(m_viewYMax, m_viewYMin, m_viewXMin, m_viewXMax, m_indexColumn == 0);
  ClampView(false);
  UpdateCursor(true, true);
  UpdateAxisLabels();
  UpdateStatistics(false);
}

void SGTabModel::OnWheelInPlot(int wheelDelta) {
  ViewRange view = View();
  // The point under the last mouse position stays fixed. One notch up at the centre of 0 to 120
  // gives 10 to 110.
  WheelZoom(view, wheelDelta, m_lastMouse, m_plotWidth, m_plotHeight);
  RoundViewRange(view.yMax, view.yMin, view.xMin, view.xMax, m_indexColumn == 0);
  SetView(view);
  ClampView(false);
  UpdateCursor(true, true);
  UpdateStatistics(false);
  if (m_host) m_host->Redraw();
}

void SGTabModel::MoveCurrentIndex(int step) {
  m_currentIndex += step;
  if (m_currentIndex < 0) m_currentIndex = 0;
  if (m_currentIndex > m_sampleCount - 1) m_currentIndex = m_sampleCount - 1;
  UpdateCursor(true, true);
}

void SGTabModel::ApplyTypedBound(RangeEdit edit, const std::wstring& text) {
  const bool xEdit = edit == RangeEdit::XMin || edit == RangeEdit::XMax;
  double v = 0.0;
  // Only x can be shown as a time of day, so a colon has no special meaning in the y edits.
  if (xEdit && text.find(L':') != std::wstring::npos) {
    v = core::ParseTimeOfDay(text);
  } else {
    v = core::ParseCellNumber(text);  // "," read as "."; the longest numeric prefix, else 0
  }
  ApplyShownBound(edit, v);
}

void SGTabModel::ApplyShownBound(RangeEdit edit, double v) {
  const bool xEdit = edit == RangeEdit::XMin || edit == RangeEdit::XMax;
  // The edits show x in display units; the view keeps index units.
  if (xEdit) v = (v - m_xOffset) / m_xScale;

  // A bound typed past its partner sends the partner to its full limit; if it is past that limit
  // too, the pair becomes the full range. With full 0 to 100 and view 20 to 40, an x minimum of 60
  // gives 60 to 100, and 150 gives 0 to 100. NaN fails these comparisons and is replaced in
  // ClampView.
  switch (edit) {
    case RangeEdit::XMin:
      m_viewXMin = v;
      if (v >= m_viewXMax) {
        m_viewXMax = m_fullXMax;
        if (v >= m_fullXMax) m_viewXMin = m_fullXMin;
      }
      break;
    case RangeEdit::XMax:
      m_viewXMax = v;
      if (v <= m_viewXMin) {
        m_viewXMin = m_fullXMin;
        if (v <= m_fullXMin) m_viewXMax = m_fullXMax;
      }
      break;
    case RangeEdit::YMax:
      m_viewYMax = v;
      if (v <= m_viewYMin) {
        m_viewYMin = m_fullYMin;
        if (v <= m_fullYMin) m_viewYMax = m_fullYMax;
      }
      break;
    case RangeEdit::YMin:
      m_viewYMin = v;
      if (v >= m_viewYMax) {
        m_viewYMax = m_fullYMax;
        if (v >= m_fullYMax) m_viewYMin = m_fullYMin;
      }
      break;
  }
  ClampView(!xEdit);
  UpdateStatistics(false);
  if (m_host) {
    m_host->Redraw();
    m_host->FocusPlot();
  }
}

std::wstring SGTabModel::FormatValue(double value, bool indexValue) const {
  const std::wstring invalid = core::LoadLocalizedString(kStringInvalid);
  if (indexValue && m_indexColumn >= 1 && OptionValue(core::SGOptions::eIndexFormat) != 0) {
    return FormatTimeOfDayText(value, invalid);
  }
  return FormatMagnitudeText(value, invalid);
}

// The inverse of the conversion in ApplyShownBound: with scale 2 and offset 10, index value 10
// shows as 30, and typing 30 gives 10 back.
std::wstring SGTabModel::RangeEditText(RangeEdit edit) const {
  switch (edit) {
    case RangeEdit::XMin:
      return FormatValue(m_viewXMin * m_xScale + m_xOffset, true);
    case RangeEdit::XMax:
      return FormatValue(m_viewXMax * m_xScale + m_xOffset, true);
    case RangeEdit::YMax:
      return FormatValue(m_viewYMax, false);
    case RangeEdit::YMin:
      return FormatValue(m_viewYMin, false);
  }
  return std::wstring();
}

std::wstring SGTabModel::XGridLabelText(int i, int count) const {
  return FormatValue(GridLabelValue(m_viewXMin, m_viewXMax, i, count, m_xScale, m_xOffset), true);
}

// The maximum is passed first, so label 0 is the topmost: three labels over 0 to 100 read 75, 50,
// 25.
std::wstring SGTabModel::YGridLabelText(int i, int count) const {
  return FormatValue(GridLabelValue(m_viewYMax, m_viewYMin, i, count), false);
}

void SGTabModel::UpdateAxisLabels() {
  if (m_host) m_host->AxisLabelsChanged();
  DrawCoordinates();
}

}  // namespace tab
