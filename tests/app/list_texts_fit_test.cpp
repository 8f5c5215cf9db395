// The texts of the calculation dialog's step list and of a tab's series list are whole, in German
// and in a named font (DejaVu Sans, set here), at the dialog's own size and at the first-run window
// size (1280 x 800) and a larger one (1600 x 1000), with the row buttons in view; a text that a
// narrow list still cuts ends in "..." and carries its whole text as its tip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <memory>

#include "app/calculation_dialog.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::ProcessEvents;

constexpr int kConstant = 0;
constexpr int kMovingAveragePackage = 1;
constexpr int kRProfile = 48;
constexpr int kAbbottCurve = 49;

class ListTextsFitTest : public main_window_testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    core::SetCurrentLanguage(core::kLanguageGerman);
    previousFont_ = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans")) << "fonts-dejavu-core missing";
  }
  void TearDown() override {
    QApplication::setFont(previousFont_);
    MainWindowTest::TearDown();
  }

  // The room a view's cell gives its text: the column less the style's text margins.
  static int TextRoom(const QTreeView& view, int column) {
    return view.columnWidth(column) - 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
  }
  static int TextWidth(const QTreeView& view, const QString& text) { return view.fontMetrics().horizontalAdvance(text); }

 private:
  QFont previousFont_;
};

TEST_F(ListTextsFitTest, StepListHoldsTheOperationNamesAtTheDialogsOwnSize) {
  const auto& descriptors = calc::GetOperationCatalogue().descriptors();
  ASSERT_EQ(descriptors[kRProfile].name, L"Rauheitsprofil (R-Profil)") << "the catalogue was built in English";
  std::vector<core::CalcStep> steps = {{kConstant, L"1;+", L""}, {kRProfile, L"1;0.8;0.8;0.8", L""},
                                       {kAbbottCurve, L"", L""}};
  for (size_t i = 0; i < descriptors.size(); ++i)
    if (descriptors[i].package == kMovingAveragePackage) steps.push_back({static_cast<int>(i), L"5", L""});
  ASSERT_GT(steps.size(), 5u);

  CSGCalculationDlg dialog;
  dialog.m_seriesSteps = steps;
  dialog.m_seriesIndex = 0;
  dialog.m_seriesCount = 1;
  dialog.OnInitDialog();
  dialog.show();
  ProcessEvents();
  const QTreeWidget& list = *dialog.StepList();
  for (int r = 0; r < list.topLevelItemCount(); ++r) {
    const QString name = list.topLevelItem(r)->text(1);
    EXPECT_LE(TextWidth(list, name), TextRoom(list, 1)) << name.toStdString();
  }
  // The list's columns stay in view: no horizontal scrolling.
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += list.columnWidth(c);
  EXPECT_LE(sum, list.viewport()->width());

  // The same for a chain of every operation of the catalogue: the list makes room for any name.
  dialog.m_seriesSteps.clear();
  for (size_t i = 0; i < descriptors.size(); ++i) dialog.m_seriesSteps.push_back({static_cast<int>(i), L"", L""});
  dialog.OnInitDialog();
  ProcessEvents();
  ASSERT_EQ(list.topLevelItemCount(), static_cast<int>(descriptors.size()));
  for (int r = 0; r < list.topLevelItemCount(); ++r) {
    const QString name = list.topLevelItem(r)->text(1);
    EXPECT_LE(TextWidth(list, name), TextRoom(list, 1)) << name.toStdString();
  }
  EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
}

// A series of a million samples: its minimum once, deep inside, and its maximum 14283 times.
std::vector<double> MillionSamples() {
  std::vector<double> samples(1000000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5 * static_cast<double>(i % 1000) / 1000.0 - 0.25;
  samples[337911] = -2.917002;
  for (size_t i = 500000; i < 514283; ++i) samples[i] = 1.66777;
  return samples;
}

TEST_F(ListTextsFitTest, SeriesListHoldsTheStatisticsAtFirstRunAndLargerWindows) {
  const std::vector<double> million = MillionSamples();
  for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    main_window_testing::ResetDisplaySettings();
    core::GetDisplayDataset().SetWindowSize(size.width(), size.height());
    CSeriographDlg window({}, false);
    window.OnInitDialog();
    // The window opens cut to the 800 x 800 pixels of the test's screen; it is the size of a
    // larger screen that counts here.
    window.resize(size);
    ProcessEvents();
    ASSERT_EQ(window.size(), size);
    CSGTabDialog* tab = window.CurrentTab();
    ASSERT_NE(tab, nullptr);
    std::vector<double> negative(million);
    for (double& v : negative) v = -v;
    tab->Model().AddSeriesSet({million, negative}, {L"Höhe Primärprofil (µm)", L"Höhe gespiegelt (µm)"});
    ProcessEvents();

    const SGSeriesListControl& list = *tab->SeriesList();
    const QAbstractItemModel& model = *list.model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_NE(model.index(0, tab::eColumnMinimum).data().toString().indexOf(QStringLiteral("(X = 337912)")), -1);
    EXPECT_NE(model.index(0, tab::eColumnMaximum).data().toString().indexOf(QStringLiteral("(n = 14283)")), -1);
    for (int row = 0; row < 2; ++row)
      for (int c = tab::eColumnName; c <= tab::eColumnStdDev; ++c) {
        const QString text = model.index(row, c).data().toString();
        EXPECT_LE(TextWidth(list, text), TextRoom(list, c)) << text.toStdString();
      }
    // Every column in view, the row buttons with them.
    const QHeaderView& header = *list.header();
    EXPECT_LE(header.length(), list.viewport()->width());
    int buttons = 0;
    for (const QPushButton* button : list.viewport()->findChildren<QPushButton*>()) {
      if (!button->isVisible()) continue;
      ++buttons;
      EXPECT_TRUE(list.viewport()->rect().contains(button->geometry())) << button->text().toStdString();
    }
    EXPECT_EQ(buttons, 4);
  }
}

TEST_F(ListTextsFitTest, SeriesListCutsWhatANarrowWindowCannotHoldAndShowsItAsTip) {
  core::GetDisplayDataset().SetWindowSize(700, 500);
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ProcessEvents();
  CSGTabDialog* tab = window.CurrentTab();
  ASSERT_NE(tab, nullptr);
  tab->Model().AddSeriesSet({MillionSamples()}, {L"Höhe Primärprofil nach Formabzug (µm)"});
  ProcessEvents();
  const SGSeriesListControl& list = *tab->SeriesList();
  EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
  int cut = 0;
  for (int c = tab::eColumnName; c <= tab::eColumnStdDev; ++c) {
    const QModelIndex index = list.model()->index(0, c);
    const QString text = index.data().toString();
    if (TextWidth(list, text) <= TextRoom(list, c)) continue;
    ++cut;
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), text);
  }
  EXPECT_GT(cut, 0) << "a 700-pixel window holds every text: the case shows nothing";
}

// A width the user sets is kept: the columns no longer follow the list, and the next tab opens
// with the stored widths.
TEST_F(ListTextsFitTest, AWidthTheUserSetsIsKeptAndStored) {
  core::GetDisplayDataset().SetWindowSize(1280, 800);
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ProcessEvents();
  CSGTabDialog* tab = window.CurrentTab();
  ASSERT_NE(tab, nullptr);
  SGSeriesListControl& list = *tab->SeriesList();
  EXPECT_TRUE(list.SharesColumnWidths());
  EXPECT_TRUE(core::GetDisplayDataset().GetSeriesListColumnWidths().empty()) << "shared widths are not stored";
  list.header()->resizeSection(tab::eColumnName, 333);  // as a drag of the divider does
  EXPECT_FALSE(list.SharesColumnWidths());
  ASSERT_GT(core::GetDisplayDataset().GetSeriesListColumnWidths().size(), static_cast<size_t>(tab::eColumnName));
  EXPECT_EQ(core::GetDisplayDataset().GetSeriesListColumnWidths()[tab::eColumnName], 333);
  window.resize(1500, 800);
  tab->Model().AddSeriesSet({MillionSamples()}, {L"a"});
  ProcessEvents();
  EXPECT_EQ(list.header()->sectionSize(tab::eColumnName), 333);

  CSGTabDialog second(nullptr);
  EXPECT_FALSE(second.SeriesList()->SharesColumnWidths());
  EXPECT_EQ(second.SeriesList()->header()->sectionSize(tab::eColumnName), 333);
}

}  // namespace
