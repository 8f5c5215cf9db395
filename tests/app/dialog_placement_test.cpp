// Where a dialog opens against its opener's window: right edge 10 pixels inside the opener's,
// bottom edge 180 pixels above the opener's, but never with its top or left edge off the screen's
// available area (the offscreen screen is 800 by 800 pixels); and a window kept whole on an area,
// as a place or size stored on a larger screen needs.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "app/dialog_placement.h"
#include "tests/app/main_window_test_support.h"

namespace {

class DialogPlacementTest : public main_window_testing::MainWindowTest {};

TEST_F(DialogPlacementTest, RuleHoldsWhereTheScreenAllowsAndTheTopLeftStaysOnIt) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_GE(area.width(), 700);
  ASSERT_GE(area.height(), 700);
  const QSize size(300, 400);
  // Per case, whether each edge keeps the rule's place or moves to the area's edge.
  const struct {
    const char* what;
    QRect anchor;
    bool leftByRule;
    bool topByRule;
  } cases[] = {
      {"room everywhere", QRect(50, 60, 650, 640), true, true},
      {"opener at the top left, short", QRect(0, 0, 700, 450), true, false},
      {"opener small", QRect(0, 0, 200, 300), false, false},
      {"opener narrow, tall", QRect(0, 0, 250, 700), false, true},
      {"opener partly off the top left", QRect(-100, -50, 500, 500), true, false},
  };
  for (const auto& c : cases) {
    QDialog dialog;
    dialog.setMinimumSize(size);
    dialog.resize(size);
    const QRect anchor = c.anchor.translated(area.topLeft());
    PlaceAgainstAnchor(dialog, anchor);
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(dialog.size(), size) << c.what;
    EXPECT_EQ(frame.left(), c.leftByRule ? anchor.right() + 1 - 10 - frame.width() : area.left()) << c.what;
    EXPECT_EQ(frame.top(), c.topByRule ? anchor.bottom() + 1 - 180 - frame.height() : area.top()) << c.what;
  }
}

TEST_F(DialogPlacementTest, AWindowIsCutToTheAreaAndMovedOntoIt) {
  const QRect area(0, 0, 1024, 768);
  const struct {
    const char* what;
    QRect placed;
    QSize minimum;
    QRect expected;  // the frame afterwards
  } cases[] = {
      {"on the area: stays", QRect(100, 50, 600, 400), QSize(), QRect(100, 50, 600, 400)},
      {"beyond the right and bottom edges: moves back", QRect(700, 600, 600, 400), QSize(), QRect(424, 368, 600, 400)},
      {"off the top left: moves on", QRect(-300, -20, 600, 400), QSize(), QRect(0, 0, 600, 400)},
      {"stored at 3840 x 2160: cut to the area", QRect(384, 216, 3072, 1728), QSize(), area},
      {"wider only: cut in width", QRect(10, 20, 1900, 500), QSize(), QRect(0, 20, 1024, 500)},
      {"a minimum wider than the area: the minimum, at the left edge", QRect(200, 100, 1300, 500),
       QSize(1100, 300), QRect(0, 100, 1100, 500)},
  };
  for (const auto& c : cases) {
    QWidget window;
    if (c.minimum.isValid()) window.setMinimumSize(c.minimum);
    window.setGeometry(c.placed);
    window.winId();
    // Placed by its frame, as a stored place is.
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    window.setGeometry(c.placed - frame);
    KeepInArea(window, area);
    QRect expected = c.expected;
    if (c.minimum.isValid()) expected.setWidth(c.minimum.width() + frame.left() + frame.right());
    EXPECT_EQ(window.frameGeometry(), expected) << c.what;
  }
}

}  // namespace
