#pragma once
// Enter (Return or the keypad's Enter) on a push button that has the keyboard focus presses that
// button, as Space does, whatever the dialog's default button is. Enter elsewhere in the dialog
// (a text field, a list, a grid) is left to the dialog.
class QWidget;

// Watches every push button inside window; call it once the window's buttons exist.
void MakeEnterPressFocusedButtons(QWidget& window);

// Around a step move: when the move greys its own focused button (the row reached an end of the
// list), the focus goes to the list, not to the next button in the chain, which is often Delete:
// a second Enter or Space would otherwise delete the step that was just moved.
class FocusToListWhenGreyed {
 public:
  FocusToListWhenGreyed(QWidget* button, QWidget* list);
  ~FocusToListWhenGreyed();
  FocusToListWhenGreyed(const FocusToListWhenGreyed&) = delete;
  FocusToListWhenGreyed& operator=(const FocusToListWhenGreyed&) = delete;

 private:
  QWidget* button_;
  QWidget* list_;
  bool hadFocus_;
};
