// Where a dialog opens against its opener's window: right edge 10 pixels inside the opener's,
// bottom edge 180 pixels above the opener's, but never with its top or left edge off the screen's
// available area (the offscreen screen is 800 by 800 pixels).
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

}  // namespace
