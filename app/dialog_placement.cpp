#include "app/dialog_placement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void PlaceAgainstAnchor(QWidget& dialog, const QRect& anchor) {
  // The layout would otherwise grow the dialog when it shows, past the place computed here.
  if (QLayout* layout = dialog.layout()) layout->activate();
  dialog.resize(dialog.size().expandedTo(dialog.minimumSize()).expandedTo(dialog.minimumSizeHint()));
  // The frame's margins are known once the window exists.
  dialog.winId();
  const QRect frame = dialog.frameGeometry();
  QPoint place(anchor.x() + anchor.width() - frame.width() - 10, anchor.y() + anchor.height() - frame.height() - 180);
  // Against a window at the screen's top or left edge, or a small one, the rule would put the
  // dialog's title bar and first fields off the screen: it moves down and right just far enough.
  const QScreen* screen = QGuiApplication::screenAt(anchor.center());
  if (!screen) screen = dialog.screen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    place.setX(std::max(place.x(), area.left()));
    place.setY(std::max(place.y(), area.top()));
  }
  dialog.move(place);
}
