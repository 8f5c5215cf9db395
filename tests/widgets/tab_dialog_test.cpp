// The tab page on the offscreen platform: list texts and check boxes driving the plot range, the
// header box, hiding and showing a column, zoom by rectangle and wheel, the current line by arrow
// keys, the row buttons, the close command and option events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QStyle>
#include <QWheelEvent>
#include <map>
#include <memory>

#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/plot_renderer.h"
#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using widget_test::Ramp;

class TabDialogTest : public widget_test::WidgetTest {
 protected:
  // The texts are checked in English; the program's default language is German.
  const int previousLanguage_ = [] {
    const int previous = core::CurrentLanguage();
    core::SetCurrentLanguage(core::kLanguageEnglish);
    return previous;
  }();
  ~TabDialogTest() override { core::SetCurrentLanguage(previousLanguage_); }
  TabDialogTest() {
    tab = std::make_unique<CSGTabDialog>(&host);
    tab->show();
  }

  tab::SGTabModel& Model() { return tab->Model(); }
  SGDataPictureControl* Plot() { return tab->Plot(); }
  SGSeriesListItemModel* ItemModel() { return tab->SeriesList()->ItemModel(); }
  QString Cell(int row, int column) { return ItemModel()->index(row, column).data().toString(); }
  bool Checked(int row) { return ItemModel()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
  void SetChecked(int row, bool checked) {
    ItemModel()->setData(ItemModel()->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }

  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(p), Plot()->mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(Plot(), &event);
  }
  void Drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, button, from, mods);
    Mouse(QEvent::MouseMove, Qt::NoButton, to, mods);
    Mouse(QEvent::MouseButtonRelease, button, to, mods);
  }
  void Wheel(int delta) {
    const QPointF p(100, 100);
    QWheelEvent event(p, Plot()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Plot(), &event);
  }
  void Key(int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Plot(), &event);
  }
  tab::ViewRange View() { return {Model().m_viewXMin, Model().m_viewXMax, Model().m_viewYMax, Model().m_viewYMin}; }

  widget_test::RecordingWindowHost host;
  std::unique_ptr<CSGTabDialog> tab;
};

TEST_F(TabDialogTest, ListShowsTheRowsOfTheModel) {
  Model().AddSeriesSet({Ramp(100), Ramp(100, 5)}, {L"height", L"shifted"});
  ASSERT_EQ(ItemModel()->rowCount(), 2);
  EXPECT_EQ(Cell(0, tab::eColumnNumber), QStringLiteral("1"));
  EXPECT_EQ(Cell(1, tab::eColumnName), QStringLiteral("shifted"));
  EXPECT_EQ(Cell(0, tab::eColumnMinimum), QString::fromStdWString(Model().m_seriesList[0].texts[tab::eColumnMinimum]));
  EXPECT_TRUE(Cell(1, tab::eColumnMaximum).contains(QStringLiteral("X = 100")));
  EXPECT_TRUE(Checked(0) && Checked(1));
  EXPECT_EQ(ItemModel()->headerData(tab::eColumnName, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
  EXPECT_TRUE(ItemModel()->headerData(tab::eColumnCurrent, Qt::Horizontal, Qt::DisplayRole).toString().startsWith(QStringLiteral("Current (X = ")));
  // Unchecked rows are written in grey.
  SetChecked(0, false);
  EXPECT_EQ(ItemModel()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
}

// Each row shows its series colour in a swatch and, lightened, behind its texts.
TEST_F(TabDialogTest, RowsArePaintedInTheirSeriesColours) {
  Model().AddSeriesSet({Ramp(10), Ramp(10), Ramp(10)}, {L"a", L"b", L"c"});
  QApplication::processEvents();
  const QImage image = tab->SeriesList()->viewport()->grab().toImage();
  for (int row = 0; row < 3; ++row) {
    const QRect swatch = tab->SeriesList()->visualRect(ItemModel()->index(row, tab::eColumnCheck));
    const QColor c = ToQColor(tab::SeriesColor(static_cast<size_t>(row)));
    EXPECT_EQ(image.pixelColor(swatch.left() + 19 + 20, swatch.center().y()), c) << row;
    const QRect name = tab->SeriesList()->visualRect(ItemModel()->index(row, tab::eColumnPeakToValley));
    const QColor light(255 - (255 - c.red()) / 5, 255 - (255 - c.green()) / 5, 255 - (255 - c.blue()) / 5);
    EXPECT_EQ(image.pixelColor(name.left() + 2, name.center().y()), light) << row;
  }
}

TEST_F(TabDialogTest, CheckBoxesDriveTheYRangeAndTheHeaderBox) {
  Model().AddSeriesSet({Ramp(100, 0, 0.1), Ramp(100, 100, 1)}, {L"low", L"high"});
  const double bothMax = Model().m_fullYMax;
  CSGSeriesListHeaderCtrl* header = tab->SeriesList()->HeaderCtrl();
  EXPECT_TRUE(header->AllChecked());

  SetChecked(1, false);
  EXPECT_LT(Model().m_fullYMax, 20.0);
  EXPECT_LT(Model().m_fullYMax, bothMax);
  EXPECT_EQ(Model().m_viewYMax, Model().m_fullYMax);  // not zoomed: the view follows
  EXPECT_TRUE(header->AllChecked());                  // partial: the header box stays

  SetChecked(0, false);
  EXPECT_FALSE(header->AllChecked());
  SetChecked(0, true);
  SetChecked(1, true);
  EXPECT_TRUE(header->AllChecked());
  EXPECT_EQ(Model().m_fullYMax, bothMax);
}

TEST_F(TabDialogTest, HeaderBoxClickTogglesEveryRow) {
  Model().AddSeriesSet({Ramp(100), Ramp(100, 1), Ramp(100, 2)}, {L"a", L"b", L"c"});
  CSGSeriesListHeaderCtrl* header = tab->SeriesList()->HeaderCtrl();
  auto click = [&] {
    const QPoint p = CSGSeriesListHeaderCtrl::CheckBoxRect().center() + QPoint(header->sectionViewportPosition(0), 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), header->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), header->viewport()->mapToGlobal(QPointF(p)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
  };
  click();
  EXPECT_FALSE(header->AllChecked());
  EXPECT_FALSE(Checked(0) || Checked(1) || Checked(2));
  click();
  EXPECT_TRUE(header->AllChecked());
  EXPECT_TRUE(Checked(0) && Checked(1) && Checked(2));
  EXPECT_EQ(Model().m_viewYMax, Model().m_fullYMax);
}

TEST_F(TabDialogTest, HidingAColumnKeepsItsWidthForShowingItAgain) {
  Model().AddSeriesSet({Ramp(100)}, {L"a"});
  auto& settings = core::GetDisplayDataset();
  QHeaderView* header = tab->SeriesList()->header();
  header->resizeSection(tab::eColumnMean, 123);
  ASSERT_GT(settings.GetSeriesListColumnWidths().size(), static_cast<size_t>(tab::eColumnMean));
  EXPECT_EQ(settings.GetSeriesListColumnWidths()[tab::eColumnMean], 123);

  std::unique_ptr<QMenu> menu(tab->SeriesList()->HeaderCtrl()->BuildColumnMenu(nullptr));
  ASSERT_EQ(menu->actions().size(), tab::kSeriesListColumnCount);
  EXPECT_TRUE(menu->actions()[tab::eColumnMean]->isChecked());
  EXPECT_EQ(menu->actions()[tab::eColumnMean]->data().toInt(), 605);

  tab->SeriesList()->HeaderCtrl()->OnToggleColumn(605);
  EXPECT_TRUE(header->isSectionHidden(tab::eColumnMean));
  EXPECT_EQ(settings.GetHiddenSeriesListColumns(), std::vector<int32_t>{tab::eColumnMean});
  EXPECT_EQ(settings.GetSeriesListColumnWidths()[tab::eColumnMean], 123);
  menu.reset(tab->SeriesList()->HeaderCtrl()->BuildColumnMenu(nullptr));
  EXPECT_FALSE(menu->actions()[tab::eColumnMean]->isChecked());

  tab->SeriesList()->HeaderCtrl()->OnToggleColumn(605);
  EXPECT_FALSE(header->isSectionHidden(tab::eColumnMean));
  EXPECT_EQ(header->sectionSize(tab::eColumnMean), 123);
  EXPECT_TRUE(settings.GetHiddenSeriesListColumns().empty());

  // Commands beyond the columns are ignored.
  tab->SeriesList()->HeaderCtrl()->OnToggleColumn(612);
  tab->SeriesList()->HeaderCtrl()->OnToggleColumn(699);
  EXPECT_TRUE(settings.GetHiddenSeriesListColumns().empty());

  // A new tab takes up the stored hidden list.
  tab->SeriesList()->HeaderCtrl()->OnToggleColumn(602);
  CSGTabDialog other(&host);
  EXPECT_TRUE(other.SeriesList()->header()->isSectionHidden(tab::eColumnName));
}

TEST_F(TabDialogTest, ZoomByRectangle) {
  Model().AddSeriesSet({Ramp(1000)}, {L"a"});
  const tab::ViewRange full = View();
  // 2 pixels in one direction do not zoom.
  Drag(Qt::LeftButton, QPoint(100, 50), QPoint(102, 150));
  EXPECT_EQ(View(), full);
  EXPECT_FALSE(Model().m_zoomStart.IsSet());

  Drag(Qt::LeftButton, QPoint(100, 50), QPoint(300, 150));
  const tab::ViewRange zoomed = View();
  EXPECT_GT(zoomed.xMin, full.xMin);
  EXPECT_LT(zoomed.xMax, full.xMax);
  EXPECT_LT(zoomed.yMax, full.yMax);
  EXPECT_EQ(zoomed.xMin, std::round(zoomed.xMin));
  EXPECT_TRUE(Model().IsViewZoomed());
  EXPECT_EQ(Model().m_visibleFirst, Model().XToIndex(zoomed.xMin));

  // Ctrl + drag zooms out, clamped to the full range.
  Drag(Qt::LeftButton, QPoint(100, 50), QPoint(300, 150), Qt::ControlModifier);
  EXPECT_LE(View().xMin - full.xMin, zoomed.xMin - full.xMin);

  // The range edits show the view.
  EXPECT_EQ(tab->RangeEdit(tab::RangeEdit::XMin)->text(), QString::fromStdWString(Model().FormatValue(View().xMin, true)));
  tab->OnZoomOut();
  EXPECT_EQ(View(), full);
}

TEST_F(TabDialogTest, WheelZoomsAboutTheLastMousePoint) {
  Model().AddSeriesSet({Ramp(1000)}, {L"a"});
  const tab::ViewRange full = View();
  Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(Plot()->width() / 2, Plot()->height() / 2));
  Wheel(119);  // less than a notch
  EXPECT_EQ(View(), full);
  Wheel(240);
  EXPECT_GT(View().xMin, full.xMin);
  EXPECT_LT(View().xMax, full.xMax);
  const double span = View().xMax - View().xMin;
  EXPECT_NEAR(span, (full.xMax - full.xMin) / 1.44, 10.0);
  Wheel(-240);
  Wheel(-240);
  EXPECT_EQ(View().xMin, full.xMin);
  EXPECT_EQ(View().xMax, full.xMax);
}

TEST_F(TabDialogTest, ArrowKeysMoveTheCurrentLine) {
  Model().AddSeriesSet({Ramp(10, 0, 2)}, {L"a"});
  Model().m_currentIndex = 4;
  Model().UpdateCursor(true, true);
  Key(Qt::Key_Right);
  EXPECT_EQ(Model().m_currentIndex, 5);
  EXPECT_EQ(Model().m_currentX, 6.0);
  EXPECT_EQ(Cell(0, tab::eColumnCurrent).trimmed().toDouble(), 10.0);
  EXPECT_TRUE(ItemModel()->headerData(tab::eColumnCurrent, Qt::Horizontal, Qt::DisplayRole).toString().endsWith(QStringLiteral("(X = 6)")));
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(Model().m_currentIndex, 3);
  Key(Qt::Key_Up);
  Key(Qt::Key_Down);
  EXPECT_EQ(Model().m_currentIndex, 3);
  for (int i = 0; i < 20; ++i) Key(Qt::Key_Right);
  EXPECT_EQ(Model().m_currentIndex, 9);
  for (int i = 0; i < 20; ++i) Key(Qt::Key_Left);
  EXPECT_EQ(Model().m_currentIndex, 0);
}

TEST_F(TabDialogTest, CurrentLineIsDraggedWithTheLeftButton) {
  Model().AddSeriesSet({Ramp(100)}, {L"a"});
  const int from = Model().m_currentLinePx;
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(from + 1, 50));
  EXPECT_TRUE(Model().m_draggingCurrentLine);
  Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(100, 50));
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(100, 50));
  EXPECT_FALSE(Model().m_draggingCurrentLine);
  EXPECT_EQ(Model().m_currentIndex, Model().XToIndex(Model().m_viewXMin + 100.0 * (Model().m_viewXMax - Model().m_viewXMin) / Plot()->width()));
}

TEST_F(TabDialogTest, RowButtonsFollowTheRows) {
  std::vector<std::vector<double>> series(12, Ramp(50));
  std::vector<std::wstring> names(12);
  Model().AddSeriesSet(series, names);
  ASSERT_NE(tab->EditButton(11), nullptr);
  EXPECT_EQ(tab->EditButton(12), nullptr);
  EXPECT_TRUE(tab->EditButton(0)->isVisible());
  EXPECT_FALSE(tab->EditButton(11)->isVisible());  // beyond the page
  const QRect row0 = tab->SeriesList()->visualRect(ItemModel()->index(0, tab::eColumnCalculation));
  EXPECT_TRUE(row0.contains(tab->EditButton(0)->geometry().center()));

  // The wheel over the list scrolls it by a row; the buttons move with their rows.
  QWidget* viewport = tab->SeriesList()->viewport();
  const QPointF at(10, 10);
  QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &down);
  EXPECT_EQ(tab->SeriesList()->indexAt(QPoint(1, 1)).row(), 1);
  EXPECT_FALSE(tab->EditButton(0)->isVisible());
  const QRect row1 = tab->SeriesList()->visualRect(ItemModel()->index(1, tab::eColumnDelete));
  EXPECT_TRUE(row1.contains(tab->DeleteButton(1)->geometry().center()));
  QWheelEvent up(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &up);
  EXPECT_TRUE(tab->EditButton(0)->isVisible());

  // Deleting row 2 asks with its number and removes it once confirmed.
  host.answer = false;
  tab->DeleteButton(1)->click();
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], L"Are you sure you want to delete series no. 2?");
  EXPECT_EQ(Model().m_rawSeries.size(), 12u);
  host.answer = true;
  tab->DeleteButton(1)->click();
  QApplication::processEvents();
  EXPECT_EQ(Model().m_rawSeries.size(), 11u);
  EXPECT_EQ(host.undoSnapshots, 1);
  EXPECT_EQ(ItemModel()->rowCount(), 11);
  EXPECT_EQ(Cell(10, tab::eColumnNumber), QStringLiteral("11"));
}

TEST_F(TabDialogTest, CloseAsksAsOptionSixRequires) {
  Model().AddSeriesSet({Ramp(10)}, {L"a"});
  SetOption(core::SGOptions::eConfirmCloseTab, 2);
  host.answer = false;
  tab->OnCloseButton();
  EXPECT_EQ(host.closeRequests, 0);
  EXPECT_EQ(host.questions.size(), 1u);
  host.answer = true;
  tab->OnCloseButton();
  EXPECT_EQ(host.closeRequests, 1);
  EXPECT_EQ(host.undoSnapshots, 1);
}

TEST_F(TabDialogTest, LoadFileFillsListAndLabels) {
  testing_support::TempFolder folder;
  const std::string path = folder.path() + "/two.txt";
  testing_support::WriteFileBytes(path, "1 10\n2 20\n3 15\n4 12\n");
  const std::wstring wpath(path.begin(), path.end());
  EXPECT_TRUE(tab->LoadFile(wpath));
  EXPECT_EQ(ItemModel()->rowCount(), 2);
  EXPECT_EQ(host.recentMenuUpdates, 1);
  EXPECT_FALSE(tab->RangeEdit(tab::RangeEdit::YMax)->text().isEmpty());
  // Open File goes through the host's file dialog.
  host.fileToOpen = wpath;
  tab->OnOpenFile();
  EXPECT_EQ(host.undoSnapshots, 1);
  EXPECT_FALSE(tab->LoadFile(std::wstring(L"/nonexistent/file.txt")));
  EXPECT_EQ(ItemModel()->rowCount(), 0);
}

// At the default widths each column holds its heading and the values of a profile like sample I
// (4000 samples, negative values), and every button of the tab holds its texts.
TEST_F(TabDialogTest, ColumnsHoldHeadingsAndValuesAndButtonsTheirTexts) {
  // A main window with room for every column (the offscreen screen gives a narrow one); the
  // columns share the list that the tab of such a window has.
  auto& settings = core::GetDisplayDataset();
  const QSize previousWindow(settings.GetWindowWidth(), settings.GetWindowHeight());
  settings.SetWindowSize(1600, 1000);
  tab = std::make_unique<CSGTabDialog>(&host);
  tab->resize(1580, 900);
  tab->show();
  std::vector<double> profile(4000);
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = -1.3893 + 0.0007 * static_cast<double>(i % 3000);
  Model().AddSeriesSet({profile, Ramp(4000, -2.5, 0.001)}, {L"Current", L"Delta"});
  Model().m_currentX = 2000;
  Model().UpdateCursor(true, true);
  QApplication::processEvents();
  const QHeaderView* header = tab->SeriesList()->HeaderCtrl();
  const int headingMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c = tab::eColumnNumber; c <= tab::eColumnDeltaCurrent; ++c) {
    const QString heading = ItemModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_LE(header->fontMetrics().horizontalAdvance(heading) + headingMargin, header->sectionSize(c))
        << heading.toStdString();
    for (int row = 0; row < 2; ++row) {
      const QString text = Cell(row, c);
      EXPECT_LE(tab->SeriesList()->fontMetrics().horizontalAdvance(text) + 6, header->sectionSize(c))
          << text.toStdString();
    }
  }
  // The update button holds both of its texts.
  QPushButton* updating = tab->UpdatingButton();
  const QStringList texts{updating->text(), QStringLiteral("Disable &Updating")};
  for (QPushButton* button : tab->findChildren<QPushButton*>()) {
    if (!button->isVisible() || button->parentWidget() != tab.get()) continue;
    const int margin = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    for (const QString& text : button == updating ? texts : QStringList{button->text()})
      EXPECT_LE(button->fontMetrics().size(Qt::TextShowMnemonic, text).width() + margin, button->width())
          << text.toStdString();
  }
  // The buttons of a row do not overlap, and the file label lies between the groups.
  std::vector<QRect> row;
  for (QPushButton* button : tab->findChildren<QPushButton*>())
    if (button->parentWidget() == tab.get()) row.push_back(button->geometry());
  for (size_t i = 0; i < row.size(); ++i)
    for (size_t j = i + 1; j < row.size(); ++j) EXPECT_FALSE(row[i].intersects(row[j])) << i << " " << j;
  settings.SetWindowSize(previousWindow.width(), previousWindow.height());
}

// The row buttons hold their texts in both languages: the German "Bearb." is longer than the two
// row heights that the English "edit" needs.
TEST_F(TabDialogTest, RowButtonsHoldTheirTexts) {
  for (const int language : {core::kLanguageEnglish, core::kLanguageGerman}) {
    core::SetCurrentLanguage(language);
    tab = std::make_unique<CSGTabDialog>(&host);
    tab->show();
    Model().AddSeriesSet({Ramp(50, 0, 1), Ramp(50, 1, 1)}, {L"a", L"b"});
    QApplication::processEvents();
    int rowButtons = 0;
    for (QPushButton* button : tab->findChildren<QPushButton*>()) {
      if (button->parentWidget() == tab.get() || !button->isVisible()) continue;
      ++rowButtons;
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 4, button->width())
          << language << " " << button->text().toStdString();
    }
    EXPECT_EQ(rowButtons, 4) << language;
  }
}

// The default widths share the main window: at every size the list, row buttons included, fits
// beside the window's frames without horizontal scrolling, every heading stays whole, and from the
// first-run width of a 1600-pixel screen on every column holds a typical value too; a narrower
// window keeps at least the extremes' numbers. Both languages: the German headings are longer.
TEST_F(TabDialogTest, DefaultColumnWidthsFitTheWindowAndHoldTheirHeadings) {
  constexpr int kWindowMargin = 40;
  for (const int language : {core::kLanguageEnglish, core::kLanguageGerman}) {
    core::SetCurrentLanguage(language);
    for (const int window : {1024, 1280, 1580, 1920, 2560}) {
      SCOPED_TRACE(testing::Message() << "language " << language << ", window " << window);
      const auto widths = tab->SeriesList()->ScaledColumnWidths(window);
      int sum = 0;
      for (int c = 0; c < tab::kSeriesListColumnCount; ++c) {
        sum += widths[c];
        const auto content = tab->SeriesList()->ColumnContentWidths(c);
        EXPECT_GE(widths[c], content.heading) << "column " << c;
        EXPECT_GE(widths[c], content.essential) << "column " << c;
        if (window >= 1280) {
          EXPECT_GE(widths[c], content.value) << "column " << c;
        }
      }
      // From 1280 pixels on, the current column holds its heading with a time-of-day x value.
      if (window >= 1280) {
        const QHeaderView* header = tab->SeriesList()->HeaderCtrl();
        const QString timeHeading =
            QString::fromStdWString(core::LoadLocalizedString(1010)) + QStringLiteral(" (X = 08:15:15.000)");
        EXPECT_GE(widths[tab::eColumnCurrent],
                  header->fontMetrics().horizontalAdvance(timeHeading) +
                      2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header));
      }
      EXPECT_LE(sum, window - kWindowMargin);
      // Where every column has its room, the shared columns take up the rest of the window.
      if (window >= 1580) {
        EXPECT_GE(sum, window - kWindowMargin - 8);
      }
    }
  }
}

// A right-aligned heading wider than its column is cut at its end with "...": its start stays
// inside the column, where a heading cut at its start would run from the column's left edge.
TEST_F(TabDialogTest, ANarrowColumnElidesItsHeadingAtTheEnd) {
  QHeaderView* header = tab->SeriesList()->HeaderCtrl();
  const int column = tab::eColumnDeltaCurrent;
  for (int c = tab::eColumnNumber; c < column; ++c) header->resizeSection(c, 30);
  header->resizeSection(column, header->fontMetrics().horizontalAdvance(QStringLiteral("Delta")));
  QApplication::processEvents();
  const QImage image = header->grab().toImage();
  const int left = header->sectionViewportPosition(column);
  int darkAtLeftEdge = 0, dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = left; x < left + header->sectionSize(column); ++x) {
      const bool isDark = qGray(image.pixel(x, y)) < 100;
      dark += isDark;
      darkAtLeftEdge += isDark && x < left + 2;
    }
  EXPECT_GT(dark, 0);
  EXPECT_EQ(darkAtLeftEdge, 0);
}

// Records the label of every header section as the style is asked to draw it.
class HeaderLabelRecorder : public QProxyStyle {
 public:
  struct Label {
    QString text;
    QRect rect;
    QFontMetrics metrics;
  };
  HeaderLabelRecorder() : QProxyStyle(QStringLiteral("fusion")) {}
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option); header && element == CE_HeaderLabel)
      labels.insert_or_assign(header->section, Label{header->text, header->rect, header->fontMetrics});
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable std::map<int, Label> labels;
};

// The style neither cuts a right-aligned heading nor keeps its start: it clipped "Aktuell (X =
// 08:15:15.000)" to "ll (X = 08:15:15.000)". The label drawn is the heading as far as it fits,
// cut at its end with "...", or the whole heading where the column holds it.
TEST_F(TabDialogTest, AHeadingIsDrawnWholeOrCutAtItsEnd) {
  HeaderLabelRecorder style;
  CSGSeriesListHeaderCtrl* header = tab->SeriesList()->HeaderCtrl();
  header->setStyle(&style);
  const QString heading = QStringLiteral("Current (X = 08:15:15.000)");
  Model().m_currentColumnHeading = heading.toStdWString();
  const int whole = header->fontMetrics().horizontalAdvance(heading) +
                    2 * style.pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
  for (int c = tab::eColumnNumber; c < tab::eColumnCurrent; ++c) header->resizeSection(c, 20);
  for (const int width : {whole / 2, whole - 12, whole}) {
    SCOPED_TRACE(width);
    header->resizeSection(tab::eColumnCurrent, width);
    style.labels.clear();
    (void)header->grab();
    ASSERT_EQ(style.labels.count(tab::eColumnCurrent), 1u);
    const auto& label = style.labels.at(tab::eColumnCurrent);
    EXPECT_LE(label.metrics.horizontalAdvance(label.text), label.rect.width()) << label.text.toStdString();
    if (width == whole) {
      EXPECT_EQ(label.text, heading);
    } else {
      EXPECT_TRUE(label.text.startsWith(QStringLiteral("Cur"))) << label.text.toStdString();
      EXPECT_TRUE(label.text.endsWith(QChar(0x2026))) << label.text.toStdString();
    }
  }
  header->setStyle(nullptr);
}

TEST_F(TabDialogTest, ANewTabLabelsItsAxisIndex) {
  const QLabel* label = nullptr;
  for (QLabel* l : tab->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("Index")) label = l;
  ASSERT_NE(label, nullptr);
  tab->Redraw();
  EXPECT_EQ(label->text(), QStringLiteral("Index"));
}

TEST_F(TabDialogTest, GridLabelsFollowTheOptions) {
  EXPECT_EQ(tab->XGridLabels().size(), 4u);  // 10 sections: a label on every other major line
  EXPECT_EQ(tab->YGridLabels().size(), 4u);
  SetOption(core::SGOptions::eGridSectionsX, 12);
  core::GetDisplayDataset().Fire(core::eCallbackOptionChanged, core::SGOptions::eGridSectionsX);
  EXPECT_EQ(tab->XGridLabels().size(), 5u);
  SetOption(core::SGOptions::eGridSectionsY, 2000000000);
  core::GetDisplayDataset().Fire(core::eCallbackOptionChanged, core::SGOptions::eGridSectionsY);
  EXPECT_LE(tab->YGridLabels().size(), static_cast<size_t>(Plot()->height()));
  SetOption(core::SGOptions::eHideGridLabels, 1);
  core::GetDisplayDataset().Fire(core::eCallbackOptionChanged, core::SGOptions::eHideGridLabels);
  EXPECT_FALSE(tab->XGridLabels()[0]->isVisible());
}

// The plot draws its grid lines from the options when it paints: a changed number of sections
// must reach the screen without waiting for a mouse move.
TEST_F(TabDialogTest, ChangedGridSectionsRepaintThePlotAtOnce) {
  Model().AddSeriesSet({Ramp(20)}, {L"a"});
  for (const int option : {core::SGOptions::eGridSectionsX, core::SGOptions::eGridSectionsY}) {
    SCOPED_TRACE(option);
    // Whatever was asked for before is painted first.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    widget_test::PaintCounter counter(Plot());
    SetOption(option, 4);
    core::GetDisplayDataset().Fire(core::eCallbackOptionChanged, option);
    QElapsedTimer waited;
    waited.start();
    while (counter.paints == 0 && waited.elapsed() < testing_support::kHangBound.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(counter.paints, 0);
  }
}

TEST_F(TabDialogTest, LayoutFollowsTheSizeAndTheStoredSplitter) {
  QApplication::processEvents();
  const QSize size = tab->size();
  const QRect plot = Plot()->geometry();
  const QRect list = tab->SeriesList()->geometry();
  const QRect xMax = tab->RangeEdit(tab::RangeEdit::XMax)->geometry();
  tab->resize(size + QSize(100, 50));
  QApplication::processEvents();
  // No stored splitter position: the plot takes the growth, the list keeps its height.
  EXPECT_EQ(Plot()->geometry().size(), plot.size() + QSize(100, 50));
  EXPECT_EQ(tab->SeriesList()->height(), list.height());
  EXPECT_EQ(tab->SeriesList()->width(), list.width() + 100);
  EXPECT_EQ(tab->RangeEdit(tab::RangeEdit::XMax)->geometry().topLeft(), xMax.topLeft() + QPoint(100, 50));

  // Dragging the splitter line up stops where the plot would get lower than 150 pixels; the
  // position is stored.
  auto press = [&](QEvent::Type type, int y) {
    const QPointF p(20, y);
    QMouseEvent event(type, p, tab->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tab.get(), &event);
  };
  const int lineY = tab->SplitterLine()->geometry().center().y();
  press(QEvent::MouseButtonPress, lineY);
  press(QEvent::MouseMove, lineY - 100);
  EXPECT_EQ(Plot()->height(), plot.height() + 50 - 100);
  press(QEvent::MouseMove, 0);
  EXPECT_EQ(Plot()->height(), plot.height() + 50 - 100);
  press(QEvent::MouseMove, lineY - 100 - (Plot()->height() - 150));
  EXPECT_EQ(Plot()->height(), 150);
  press(QEvent::MouseButtonRelease, lineY - 100 - (Plot()->height() - 150));
  const int stored = core::GetDisplayDataset().GetSplitterPosition();
  EXPECT_EQ(stored, tab->SplitterLine()->geometry().center().y());
  const int listHeight = tab->SeriesList()->height();

  // With a stored position the splitter returns to it after a size change: the list grows.
  tab->resize(tab->size() + QSize(0, 50));
  QApplication::processEvents();
  EXPECT_EQ(Plot()->height(), 150);
  EXPECT_EQ(tab->SeriesList()->height(), listHeight + 50);
  EXPECT_EQ(tab->SplitterLine()->geometry().center().y(), stored);
}

}  // namespace
