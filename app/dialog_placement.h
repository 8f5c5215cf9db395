#pragma once
// Where the dialogs opened from a tab or from the main window open: against the opener's window
// rectangle, at the size they will show with; and every window whole on the screen.
#include <QRect>

class QWidget;

// Brings the dialog to the size its texts and layout give it, then moves it so that its window's
// right edge lies 10 pixels left of the anchor's right edge and its bottom edge 180 pixels above
// the anchor's bottom edge; where that would put an edge off the available screen area, it moves
// just far enough to lie on it (KeepOnScreen). Call it once every text is set.
void PlaceAgainstAnchor(QWidget& dialog, const QRect& anchor);

// Keeps a window whole on area: a window larger than the area is cut to it (not below its minimum
// size), then it moves just far enough to lie on it, its top left corner first.
void KeepInArea(QWidget& window, const QRect& area);
// KeepInArea with the available area of the screen that holds the window's centre (or the
// window's own screen): for a place or size stored on another screen.
void KeepOnScreen(QWidget& window);
