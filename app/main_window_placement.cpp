/*
 * Computes a default rectangle first, then replaces it when both stored sizes are nonzero.
 */
#include "app/main_window_placement.h"

#include <algorithm>

MainWindowPlacement ComputeMainWindowPlacement(const ScreenSizes& screens, const StoredPlacement& stored) {
  MainWindowPlacement p;
  // Integer arithmetic truncating towards zero, as the stored sizes are whole pixels.
  p.width = 4 * screens.width / 5;
  p.height = 4 * screens.height / 5;
  // A screen 1920 wide gives width 1536, and (1920 - 1536) / 2 leaves 192 on the left.
  p.x = ((5 * p.width) / 4 - p.width) / 2;
  p.y = ((5 * p.height) / 4 - p.height) / 2;
  if (stored.width != 0 && stored.height != 0) {
    p.width = std::min(stored.width, screens.availableWidth);
    p.height = std::min(stored.height, screens.availableHeight);
    // With width 1000 on a virtual width of 1920, a stored x of 3000 becomes 920.
    p.x = std::max(0, std::min(stored.x, screens.virtualWidth - p.width));
    p.y = std::max(0, std::min(stored.y, screens.virtualHeight - p.height));
    p.positionReady = true;
  }
  return p;
}
