// The group box: where its title sits on the top line for each alignment, and the gap that it
// leaves in the frame.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>

#include "app/group_box.h"
#include "tests/app/main_window_test_support.h"

namespace {

class GroupBoxTest : public main_window_testing::MainWindowTest {};

TEST_F(GroupBoxTest, TitleSpan) {
  CSxGroupBox box;
  // One more than 200, so the last pixel column is 200, the number the expected spans are worked
  // out from.
  box.resize(201, 80);
  box.SetTitle(QStringLiteral("Parameters"));
  // The span includes one blank on each side of the title, which is why an empty title still takes
  // up two blanks.
  const int cx = QFontMetrics(box.font()).horizontalAdvance(QStringLiteral(" Parameters "));
  const int blanks = QFontMetrics(box.font()).horizontalAdvance(QStringLiteral("  "));
  // If cx were 80, the spans would be 8 to 88 on the left, 112 to 192 on the right and 60 to 140
  // in the centre.
  const struct {
    int alignment;
    QString title;
    int x1;
    int x2;
  } cases[] = {
      {CSxGroupBox::kLeft, QStringLiteral("Parameters"), 8, 8 + cx},
      {CSxGroupBox::kRight, QStringLiteral("Parameters"), 200 - 8 - cx, 200 - 8},
      {CSxGroupBox::kCentre, QStringLiteral("Parameters"), (200 - cx) / 2, (200 - cx) / 2 + cx},
      {CSxGroupBox::kLeft, QString(), 8, 8 + blanks},
      {CSxGroupBox::kRight, QString(), 200 - 8 - blanks, 200 - 8},
  };
  for (const auto& c : cases) {
    box.SetAlignment(c.alignment);
    box.SetTitle(c.title);
    EXPECT_EQ(box.TitleSpan(), std::make_pair(c.x1, c.x2)) << c.alignment << " " << c.title.toStdString();
  }
}

TEST_F(GroupBoxTest, EmptyTitleLeavesAGapOfTwoBlanks) {
  CSxGroupBox box;
  box.resize(200, 80);
  box.SetTitle(QString());
  QImage image(box.size(), QImage::Format_RGB32);
  // A new QImage has undefined contents, so it is filled before pixels that the box may leave
  // alone are read.
  image.fill(Qt::white);
  box.render(&image);
  const int y = box.TopLineY();
  const auto [x1, x2] = box.TitleSpan();
  // At least 3 pixels wide, so that the middle pixel read below lies strictly between the two
  // ends.
  ASSERT_GT(x2 - x1, 2);
  const QRgb dark = box.m_darkColor.rgb();
  const QRgb inside = image.pixel(100, 40);  // the box does not paint its inside
  // If the background had the dark colour, a gap could not be told from the line.
  EXPECT_NE(inside, dark);
  EXPECT_EQ(image.pixel(x1 - 2, y), dark);
  EXPECT_EQ(image.pixel((x1 + x2) / 2, y), inside) << "the gap";
  EXPECT_EQ(image.pixel(x2 + 2, y), dark);
  // Row 40 is half way down, clear of the title: the left edge is a dark column with a light one
  // beside it.
  EXPECT_EQ(image.pixel(0, 40), dark);
  EXPECT_EQ(image.pixel(1, 40), box.m_lightColor.rgb());
}

TEST_F(GroupBoxTest, DisabledBoxUsesTheDisabledColours) {
  CSxGroupBox box;
  box.resize(200, 80);
  box.SetTitle(QStringLiteral("Steps"));
  box.m_darkColorDisabled = QColor(200, 0, 0);
  box.m_lightColorDisabled = QColor(0, 0, 200);
  box.setEnabled(false);
  QImage image(box.size(), QImage::Format_RGB32);
  box.render(&image);
  EXPECT_EQ(image.pixel(0, 40), QColor(200, 0, 0).rgb());
  EXPECT_EQ(image.pixel(1, 40), QColor(0, 0, 200).rgb());
  // Enabling the box must bring the normal colours back without setting them again; the second
  // render paints over the same image.
  box.setEnabled(true);
  box.render(&image);
  EXPECT_EQ(image.pixel(0, 40), box.m_darkColor.rgb());
}

TEST_F(GroupBoxTest, ALayoutKeepsTheWholeTitle) {
  // A longer title (German texts are) must not be cut by a layout that would make the box narrower.
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* box = new CSxGroupBox(&window);
  layout->addWidget(box);
  box->SetTitle(QStringLiteral("Obige Operationen als Favorit speichern und wiederverwenden"));
  // Far narrower than the title, so only a minimum width that the box reports can keep it wide
  // enough.
  window.resize(60, 60);
  window.show();
  QCoreApplication::processEvents();
  EXPECT_GE(box->width(), box->TitleSpan().second + box->m_titleMargin);
}

}  // namespace
