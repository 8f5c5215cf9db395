#pragma once
// Where the main window opens: 4/5 of the primary screen, centred, unless a size was stored; a
// stored position is pulled back so that the window fits on the virtual screen (all monitors).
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

// screen: the primary screen's size; virtualScreen: the size of all monitors together.
MainWindowPlacement ComputeMainWindowPlacement(int screenWidth, int screenHeight, int virtualWidth,
                                               int virtualHeight, const StoredPlacement& stored);

// Show commands stored with the placement.
inline constexpr int32_t kShowNormal = 1;
inline constexpr int32_t kShowMaximized = 3;
