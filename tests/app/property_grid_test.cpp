// The property grids on the offscreen platform: in-place editing stores the tidied value, the
// splitter cursor and dragging, and the rows the parameter grid makes of an operation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>

#include "app/parameter_property_grid.h"
#include "calc/operation_catalogue.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::ProcessEvents;

// Exercises the property grids by opening editors, typing and sending mouse events to the
// viewport, then reading back the row values and the joined parameter string. The fixture shows a
// 300 x 200 parameter grid, which most tests fill through SetParameters; the number of series is
// set before that call where rows depend on it. Closing an editor or asking for the parameter
// string commits the typed text, which is tidied on the way. Two tests build plain grid rows by
// themselves instead.
class PropertyGridTest : public main_window_testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    owned_ = std::make_unique<CSGParameterPropertyGridCtrl>();
    grid_ = owned_.get();
    grid_->resize(300, 200);
    grid_->show();
    ProcessEvents();
  }

  // Column 1 holds the value. The result is null when the row opens no line edit, so callers
  // assert before using it.
  QLineEdit* OpenLineEditor(int row) {
    grid_->setCurrentItem(grid_->GetProperty(row), 1);
    grid_->editItem(grid_->GetProperty(row), 1);
    ProcessEvents();
    return grid_->viewport()->findChild<QLineEdit*>();
  }

  // A move has no button of its own, so a drag is told from hovering only by the held buttons
  // passed in. A release passes none, as the button is up by then.
  void Mouse(QEvent::Type type, int x, Qt::MouseButtons buttons = Qt::NoButton) {
    const QPointF p(x, 5);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, p, grid_->viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(grid_->viewport(), &event);
  }

  bool SizingCursorAt(int x) {
    Mouse(QEvent::MouseMove, x);
    // Both checks are needed: without WA_SetCursor, cursor() gives the shape inherited from the
    // parent, not one set on the viewport.
    return grid_->viewport()->testAttribute(Qt::WA_SetCursor) &&
           grid_->viewport()->cursor().shape() == Qt::SizeHorCursor;
  }

  void TearDown() override {
    // Destroys the grid while the base fixture is still set up; grid_ only points at it and must
    // not be used afterwards.
    owned_.reset();
    MainWindowTest::TearDown();
  }

  std::unique_ptr<CSGParameterPropertyGridCtrl> owned_;
  CSGParameterPropertyGridCtrl* grid_ = nullptr;
};

TEST_F(PropertyGridTest, AnEditStoresTheTidiedValue) {
  grid_->m_numberOfSeries = 3;
  // Three names but two values: the third row falls back to 0, as the parameter string below
  // shows.
  grid_->SetParameters({L"1", L"2"}, {L"Length", L"Count", L"Shape"}, {0, 1, 3}, true);
  ASSERT_EQ(grid_->GetPropertyCount(), 3);

  // Ended by Enter.
  QLineEdit* editor = OpenLineEditor(0);
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("0.250"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &enter);
  ProcessEvents();
  EXPECT_EQ(grid_->GetProperty(0)->GetValue(), QStringLiteral("0.25"));
  EXPECT_EQ(grid_->viewport()->findChild<QLineEdit*>(), nullptr) << "Enter closes the editor";

  // Still open when the dialog asks for the text: it is committed first.
  editor = OpenLineEditor(1);
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("4.9"));
  // The whole-number row cuts off the fraction and does not round, so 4.9 becomes 4.
  EXPECT_EQ(grid_->GetParameterString(), L"0.25;4;0");
  EXPECT_EQ(grid_->GetProperty(1)->GetValue(), QStringLiteral("4"));
}

TEST_F(PropertyGridTest, ShownValueIsTidy) {
  grid_->SetParameters({L"2.500", L"12.7"}, {L"a", L"b"}, {0, 1}, false);
  EXPECT_EQ(grid_->GetProperty(0)->text(1), QStringLiteral("2.5"));
  EXPECT_EQ(grid_->GetProperty(1)->text(1), QStringLiteral("12"));
}

TEST_F(PropertyGridTest, RowsOfAnOperation) {
  grid_->m_numberOfSeries = 2;
  const auto& d = calc::GetOperationCatalogue().descriptors()[26];  // Universal Filter: two series, a note
  grid_->SetParameters(d.GetParameterDefaults(), d.GetParameterNames(), d.GetParameterTypes(), true);
  ASSERT_EQ(grid_->GetPropertyCount(), 3);
  // With two series the choices run from 0 to 2, one more than the number of series.
  EXPECT_EQ(grid_->GetProperty(0)->GetOptions(), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(grid_->GetProperty(1)->GetValue(), QStringLiteral("2"));
  EXPECT_FALSE(grid_->GetProperty(2)->IsEnabled());
  EXPECT_TRUE(grid_->GetProperty(2)->GetValue().isEmpty());
  // The note row adds neither a value nor a separator, so three rows give two values.
  EXPECT_EQ(grid_->GetParameterString(), L"1;2");

  // A choice cannot be typed into.
  grid_->setCurrentItem(grid_->GetProperty(1), 1);
  grid_->editItem(grid_->GetProperty(1), 1);
  ProcessEvents();
  auto* combo = grid_->viewport()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  // The pick is left in the open editor; reading the parameter string has to commit it.
  combo->setCurrentIndex(0);
  EXPECT_EQ(grid_->GetParameterString(), L"1;0");

  // No editor on a note row.
  grid_->editItem(grid_->GetProperty(2), 1);
  ProcessEvents();
  EXPECT_EQ(grid_->viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(PropertyGridTest, LayoutAndSplitter) {
  EXPECT_TRUE(grid_->isHeaderHidden());
  EXPECT_EQ(grid_->GetLeftColumnWidth(), 200);
  EXPECT_NE(grid_->frameShape(), QFrame::NoFrame);

  // The grip reaches two pixels to either side of the splitter at 200: 198 to 202 show the sizing
  // cursor, 197 and 203 do not.
  for (int d : {-2, -1, 0, 1, 2}) EXPECT_TRUE(SizingCursorAt(200 + d)) << d;
  for (int d : {-3, 3, -50}) EXPECT_FALSE(SizingCursorAt(200 + d)) << d;

  // Pressed one pixel beside the splitter and dragged to 150, the column becomes 150 wide and not
  // 149: it follows the pointer without keeping the first offset.
  Mouse(QEvent::MouseButtonPress, 201, Qt::LeftButton);
  Mouse(QEvent::MouseMove, 150, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, 150);
  EXPECT_EQ(grid_->GetLeftColumnWidth(), 150);
  grid_->resize(400, 200);
  ProcessEvents();
  EXPECT_EQ(grid_->GetLeftColumnWidth(), 150) << "a placed splitter stays where the user put it";
}

TEST_F(PropertyGridTest, GroupRowsHoldRows) {
  CSGPropertyGridCtrl grid;
  auto* group = new CSGPropertyGridProperty(QStringLiteral("Display"));
  grid.AddProperty(group);
  auto* choice = new CSGPropertyGridProperty(QStringLiteral("Line width"), QStringLiteral("2"));
  for (const char* option : {"1", "2", "2", "3"}) choice->AddOption(QString::fromLatin1(option));
  // Makes the drop-down editable, so that 7 can be committed below although it is not among the
  // options.
  choice->AllowEdit(true);
  group->AddSubItem(choice);
  EXPECT_TRUE(group->IsGroup());
  EXPECT_TRUE(group->isExpanded());
  EXPECT_EQ(choice->GetOptions(), (QStringList{"1", "2", "3"})) << "an option is added once";
  grid.resize(300, 200);
  grid.show();
  grid.setCurrentItem(choice, 1);
  grid.editItem(choice, 1);
  ProcessEvents();
  auto* combo = grid.viewport()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isEditable());
  combo->setEditText(QStringLiteral("7"));
  grid.CommitOpenEditor();
  EXPECT_EQ(choice->GetValue(), QStringLiteral("7"));
}

TEST_F(PropertyGridTest, ChoiceButtonShowsABlackDownTriangle) {
  // A 20 x 20 button: corners (4, 8), (10, 15) and (16, 8).
  CSGPropertyGridProperty row(QStringLiteral("Shape"), QStringLiteral("Disk"));
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  row.OnDrawButton(painter, QRect(0, 0, 20, 20));
  // Ends painting before the pixels are read back from the image.
  painter.end();
  const QRgb black = QColor(Qt::black).rgb();
  // At y = 9 the triangle spans about x = 4.9 to 15.1, so 6 and 14 are black. At y = 13 it has
  // narrowed to about 8.3 to 11.7, so 5 and 15 below are not, which rules out a triangle pointing
  // up.
  for (const QPoint p : {QPoint(10, 9), QPoint(10, 13), QPoint(6, 9), QPoint(14, 9)})
    EXPECT_EQ(image.pixel(p), black) << p.x() << "," << p.y();
  for (const QPoint p : {QPoint(10, 5), QPoint(10, 17), QPoint(5, 13), QPoint(15, 13)})
    EXPECT_NE(image.pixel(p), black) << p.x() << "," << p.y();
}

}  // namespace
