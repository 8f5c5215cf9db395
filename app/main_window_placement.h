#pragma once
// Where the main window opens: 4/5 of the primary screen, centred, unless a size was stored; a
// stored size is cut to the available area (a size stored on a larger screen), and a stored
// position is pulled back so that the window fits on the virtual screen (all monitors).
#include <cstdint>

struct MainWindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  // The position may be stored from now on: only when a size was stored, so a first run never
  // stores a position.
  bool positionReady = false;
};

struct StoredPlacement {
  int32_t width = 0, height = 0, x = 0, y = 0;
};

struct ScreenSizes {
  int width = 0, height = 0;                  // the primary screen
  int virtualWidth = 0, virtualHeight = 0;    // all monitors together
  int availableWidth = 0, availableHeight = 0;  // all monitors less the desktop's panels
};

MainWindowPlacement ComputeMainWindowPlacement(const ScreenSizes& screens, const StoredPlacement& stored);

// Show commands stored with the placement.
inline constexpr int32_t kShowNormal = 1;
inline constexpr int32_t kShowMaximized = 3;
