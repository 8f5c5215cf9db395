#include "app/dialog_placement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

const QScreen* ScreenAt(const QPoint& point, const QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  return screen ? screen : window.screen();
}

}  // namespace

void KeepInArea(QWidget& window, const QRect& area) {
  // The frame's margins are known once the window exists.
  window.winId();
  QRect frame = window.frameGeometry();
  const QSize margins = frame.size() - window.size();
  const QSize room = (area.size() - margins).expandedTo(window.minimumSize());
  if (window.width() > room.width() || window.height() > room.height()) {
    window.resize(window.size().boundedTo(room));
    frame = window.frameGeometry();
  }
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (x != frame.left() || y != frame.top()) window.move(x, y);
}

void KeepOnScreen(QWidget& window) {
  window.winId();
  if (const QScreen* screen = ScreenAt(window.frameGeometry().center(), window))
    KeepInArea(window, screen->availableGeometry());
}

void PlaceAgainstAnchor(QWidget& dialog, const QRect& anchor) {
  // The layout would otherwise grow the dialog when it shows, past the place computed here.
  if (QLayout* layout = dialog.layout()) layout->activate();
  dialog.resize(dialog.size().expandedTo(dialog.minimumSize()).expandedTo(dialog.minimumSizeHint()));
  dialog.winId();
  const QRect frame = dialog.frameGeometry();
  dialog.move(anchor.x() + anchor.width() - frame.width() - 10, anchor.y() + anchor.height() - frame.height() - 180);
  // Against a window at the screen's edge, or a small one, the rule would put the dialog's title
  // bar and first fields off the screen: it moves just far enough to lie on the screen of the
  // anchor.
  if (const QScreen* screen = ScreenAt(anchor.center(), dialog)) KeepInArea(dialog, screen->availableGeometry());
}
