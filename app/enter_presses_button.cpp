/*
 * Gives push buttons an event filter that turns Enter into a click, and moves the focus to a list
 * when a focused button becomes disabled. The filter is a child of the window, which owns it and
 * lets later calls find it again by name.
 */
#include "app/enter_presses_button.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

constexpr char kWatcherName[] = "enterPressesFocusedButton";

class EnterPressesButton : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->hasFocus()) return false;
    // Space presses once however long it is held; a held Enter does the same.
    if (!key->isAutoRepeat() && button->isEnabled()) button->click();
    // The key is consumed even when nothing was clicked; passed on, it could press the dialog's
    // default button.
    return true;
  }
};

}  // namespace

void MakeEnterPressFocusedButtons(QWidget& window) {
  // One watcher per window, however often the window asks.
  QObject* watcher = window.findChild<QObject*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly);
  if (!watcher) {
    watcher = new EnterPressesButton(&window);
    watcher->setObjectName(QLatin1String(kWatcherName));
  }
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    // Removing and installing again puts the filter ahead of those added since, as Qt asks the
    // newest first.
    button->removeEventFilter(watcher);
    button->installEventFilter(watcher);
  }
}

FocusToListWhenGreyed::FocusToListWhenGreyed(QWidget* button, QWidget* list)
    : button_(button), list_(list), hadFocus_(button->hasFocus()) {}

// A widget loses the focus when it is disabled, so the constructor has to note it beforehand.
FocusToListWhenGreyed::~FocusToListWhenGreyed() {
  if (hadFocus_ && !button_->isEnabled()) list_->setFocus(Qt::TabFocusReason);
}
