#pragma once
// Small value types shared by the tab model's parts.

namespace tab {

// The extremes of a series' valid samples (core::IsValidValue); any is false when it has none.
struct SeriesExtremes {
  double max = -1.7976931348623157e308;
  double min = 1.7976931348623157e308;
  bool any = false;
};

}  // namespace tab
