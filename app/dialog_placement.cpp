#include "app/dialog_placement.h"

#include <QLayout>
#include <QWidget>

void PlaceAgainstAnchor(QWidget& dialog, const QRect& anchor) {
  // The layout would otherwise grow the dialog when it shows, past the place computed here.
  if (QLayout* layout = dialog.layout()) layout->activate();
  dialog.resize(dialog.size().expandedTo(dialog.minimumSize()).expandedTo(dialog.minimumSizeHint()));
  // The frame's margins are known once the window exists.
  dialog.winId();
  const QRect frame = dialog.frameGeometry();
  dialog.move(anchor.x() + anchor.width() - frame.width() - 10, anchor.y() + anchor.height() - frame.height() - 180);
}
