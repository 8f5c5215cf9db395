#pragma once
// Where the dialogs opened from a tab or from the main window open: against the opener's window
// rectangle, at the size they will show with.
#include <QRect>

class QWidget;

// Brings the dialog to the size its texts and layout give it, then moves it so that its window's
// right edge lies 10 pixels left of the anchor's right edge and its bottom edge 180 pixels above
// the anchor's bottom edge; where that would put its top or left edge off the available screen
// area, it moves down or right just far enough. Call it once every text is set.
void PlaceAgainstAnchor(QWidget& dialog, const QRect& anchor);
