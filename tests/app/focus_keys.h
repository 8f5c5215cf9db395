#pragma once
// The keyboard as a user works it: Tab moves the focus along the window's tab order until a
// control has it, Enter (Return, or the keypad's Enter) goes to whatever holds the focus.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace focus_keys {

// Presses Tab until widget has the focus; false when Tab never brings it there.
inline bool TabTo(QWidget* widget) {
  QWidget* window = widget->window();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window, 120000)) return false;
  if (!QApplication::focusWidget()) window->setFocus();
  // hasFocus: a control whose focus goes to a part of it (an editable combo's edit field) has it
  // when that part has it.
  for (int i = 0; i < 100 && !widget->hasFocus(); ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  return widget->hasFocus();
}

// key: Qt::Key_Return or Qt::Key_Enter (the keypad's).
inline void PressEnter(Qt::Key key = Qt::Key_Return) {
  QWidget* focus = QApplication::focusWidget();
  if (focus) QTest::keyClick(focus, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

// Types text into whatever holds the focus, one key per character (any character, not only those
// of an ASCII key).
inline void TypeText(const QString& text) {
  for (const QChar c : text) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(focus, &release);
  }
}

}  // namespace focus_keys
