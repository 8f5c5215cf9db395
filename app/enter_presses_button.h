#pragma once
// Enter (Return or the keypad's Enter) on a push button that has the keyboard focus presses that
// button, as Space does, whatever the dialog's default button is. Enter elsewhere in the dialog
// (a text field, a list, a grid) is left to the dialog.
class QWidget;

// Watches every push button inside window; call it once the window's buttons exist.
void MakeEnterPressFocusedButtons(QWidget& window);
