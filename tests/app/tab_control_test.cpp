// The main window's tab strip on its own: which items are in view, what the arrows do, where the
// selection goes when items go, and what a press on an item does.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QToolButton>

#include <memory>
#include <vector>

#include "app/tab_control.h"
#include "tests/app/main_window_test_support.h"

namespace {

class TabControlTest : public testing::Test {
 protected:
  void SetUp() override {
    main_window_testing::Application();
    strip_ = std::make_unique<SGTabControl>();
    strip_->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    strip_->resize(400, 30);
    strip_->show();
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) strip_->insertTab(strip_->count(), QStringLiteral("Dataset %1").arg(i + 1));
  }
  // The items with a place in the strip.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (int i = 0; i < strip_->count(); ++i)
      if (!strip_->tabRect(i).isEmpty()) shown.push_back(i);
    return shown;
  }
  QToolButton* Arrow(Qt::ArrowType type) const {
    for (QToolButton* button : strip_->findChildren<QToolButton*>())
      if (button->arrowType() == type) return button;
    return nullptr;
  }

  std::unique_ptr<SGTabControl> strip_;
};

TEST_F(TabControlTest, TheSelectedItemComesIntoViewAndTheArrowsScroll) {
  Fill(2000);
  ASSERT_EQ(strip_->currentIndex(), 0);
  QToolButton* left = Arrow(Qt::LeftArrow);
  QToolButton* right = Arrow(Qt::RightArrow);
  ASSERT_TRUE(left && right);
  EXPECT_TRUE(left->isVisible());
  EXPECT_FALSE(left->isEnabled());
  EXPECT_TRUE(right->isEnabled());

  strip_->setCurrentIndex(1500);
  std::vector<int> shown = Shown();
  ASSERT_FALSE(shown.empty());
  // Scrolled forward until the item lies whole before the arrows (the next one may be cut).
  EXPECT_LT(shown.front(), 1500);
  EXPECT_LE(shown.back(), 1501);
  EXPECT_LE(strip_->tabRect(1500).right(), left->x());
  // Shown items are consecutive and lie side by side.
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i], shown[i - 1] + 1);
    EXPECT_EQ(strip_->tabRect(shown[i]).left(), strip_->tabRect(shown[i - 1]).right() + 1);
  }

  const int first = strip_->firstShown();
  left->click();
  EXPECT_EQ(strip_->firstShown(), first - 1);
  right->click();
  right->click();
  EXPECT_EQ(strip_->firstShown(), first + 1);
  EXPECT_EQ(strip_->currentIndex(), 1500);  // scrolling selects nothing

  // At the far end no room is left empty, and the right arrow is off.
  strip_->setCurrentIndex(1999);
  EXPECT_EQ(Shown().back(), 1999);
  EXPECT_FALSE(right->isEnabled());
  strip_->removeTab(1999);
  EXPECT_EQ(Shown().back(), 1998);
  EXPECT_GT(strip_->tabRect(1998).right(), left->x() - strip_->tabRect(1998).width());

  // A few items fit: no arrows, all in view from the first.
  while (strip_->count() > 2) strip_->removeTab(strip_->count() - 1);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(left->isVisible());
}

TEST_F(TabControlTest, RemovingItemsMovesTheSelectionAsTheQtStripDoes) {
  Fill(5);
  strip_->setCurrentIndex(2);
  int changed = 0;
  QObject::connect(strip_.get(), &SGTabControl::currentChanged, [&] { ++changed; });
  struct Step {
    const char* what;
    int removed;
    int selected;  // afterwards
  };
  const Step steps[] = {
      {"an item after the selection", 4, 2},
      {"an item before it", 0, 1},
      {"the selected item: the next one takes its place", 1, 1},
      {"the selected last item: the one before", 1, 0},
      {"the last item", 0, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    strip_->removeTab(s.removed);
    EXPECT_EQ(strip_->currentIndex(), s.selected);
  }
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(strip_->count(), 0);
}

TEST_F(TabControlTest, APressSelectsTheItemAndATextLongerThanTheStripFitsIt) {
  Fill(3);
  strip_->setTabText(1, QString(300, QLatin1Char('x')) + QStringLiteral(" a&&b"));
  EXPECT_EQ(strip_->tabText(1), QString(300, QLatin1Char('x')) + QStringLiteral(" a&&b"));
  int clicked = 0;
  int changed = 0;
  QObject::connect(strip_.get(), &SGTabControl::tabBarClicked, [&] { ++clicked; });
  QObject::connect(strip_.get(), &SGTabControl::currentChanged, [&] { ++changed; });
  strip_->setCurrentIndex(1);
  const QRect item = strip_->tabRect(1);
  ASSERT_FALSE(item.isEmpty());
  EXPECT_LE(item.width(), strip_->width());

  strip_->setCurrentIndex(0);
  const QRect first = strip_->tabRect(0);
  QMouseEvent press(QEvent::MouseButtonPress, first.center(), strip_->mapToGlobal(first.center()), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(strip_.get(), &press);  // the selected item: clicked, no change
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(changed, 2);
  strip_->repaint();  // drawn with the long, elided text
}

}  // namespace
