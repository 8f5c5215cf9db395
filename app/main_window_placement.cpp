#include "app/main_window_placement.h"

#include <algorithm>

MainWindowPlacement ComputeMainWindowPlacement(int screenWidth, int screenHeight, int virtualWidth,
                                               int virtualHeight, const StoredPlacement& stored) {
  MainWindowPlacement p;
  // Integer arithmetic truncating towards zero, as the stored sizes are whole pixels.
  p.width = 4 * screenWidth / 5;
  p.height = 4 * screenHeight / 5;
  p.x = ((5 * p.width) / 4 - p.width) / 2;
  p.y = ((5 * p.height) / 4 - p.height) / 2;
  if (stored.width != 0 && stored.height != 0) {
    p.width = stored.width;
    p.height = stored.height;
    p.x = std::max(0, std::min(stored.x, virtualWidth - p.width));
    p.y = std::max(0, std::min(stored.y, virtualHeight - p.height));
    p.positionReady = true;
  }
  return p;
}
