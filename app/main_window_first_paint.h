#pragma once
// Start-up shows the main window before it opens the files of the command line: the window system
// maps the window, and it is painted once, so that the user sees it while the first file loads.
class QWidget;

// Waits (at most about half a second) until the window system shows window, then paints it at
// once. User input is held back meanwhile.
void PaintBeforeOpeningFiles(QWidget* window);
