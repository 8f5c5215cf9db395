#pragma once
// Widths that hold a text whole, measured at the control's own font, so that dialogs size
// themselves from the texts of whatever language is loaded instead of from fixed widths.
#include <QString>

class QLineEdit;
class QWidget;

namespace text_fit {

// What a window's title bar needs to show the title whole: the title in the bold font that title
// bars use, plus room for the window icon and the close button.
int TitleBarWidth(const QWidget& window, const QString& title);

// What a one-line edit needs to show the text whole.
int LineEditWidth(const QLineEdit& edit, const QString& text);

// What a push button needs to show its text whole ("&" marks no character).
int PushButtonTextWidth(const QWidget& button, const QString& text);

// Widens the window, if needed, so that its current title shows whole; a window of fixed width
// keeps a fixed width.
void FitWidthToTitle(QWidget& window);

}  // namespace text_fit
