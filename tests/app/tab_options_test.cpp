// Option events and the splitter in the real main window: the index-format option changes texts
// only, the index-series option reloads the tabs with a file after one undo snapshot (and a reset
// that changes nothing reloads nothing), and the splitter position is written once per change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/main_window.h"
#include "core/atomic_file.h"
#include "core/option_table.h"
#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;

class TabOptionsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    core::SetAtomicWriteBeforeRenameHook(nullptr);
    core::GetDisplayDataset().ResetOptions();
    MainWindowTest::TearDown();
  }
  static void SetOption(int id, int value) {
    core::GetDisplayDataset().SetOption(id, value);
    core::GetDisplayDataset().Fire(core::eCallbackOptionChanged, id);
  }
  // Counts the settings files written from now on (into the test's own settings folder).
  void CountWrites() {
    if (core::GetDisplayDataset().GetSettingsPath().empty()) {
      const char* folder = std::getenv("APPDATA");
      ASSERT_NE(folder, nullptr);
      const std::string path = std::string(folder) + "/splitter_test.dat";
      core::GetDisplayDataset().Load(std::wstring(path.begin(), path.end()));
    }
    writes = 0;
    core::SetAtomicWriteBeforeRenameHook([this](const std::string&) {
      ++writes;
      return true;
    });
  }
  std::wstring WriteTimeFile(const std::string& name) {
    std::string text = "Time Value\n";
    for (int i = 0; i < 10; ++i) text += std::to_string(3600 + 60 * i) + " " + std::to_string(i) + "\n";
    testing_support::WriteFileBytes(temp_ / name, text);
    return Wide(temp_ / name);
  }

  int writes = 0;
};

TEST_F(TabOptionsTest, IndexFormatChangesTheTextsOnly) {
  SetOption(core::SGOptions::eIndexSeries, 1);  // the first column is the index
  CSeriographDlg window({WriteTimeFile("time.txt")}, false);
  window.OnInitDialog();
  CSGTabDialog* tab = window.CurrentTab();
  ASSERT_NE(tab, nullptr);
  tab::SGTabModel& model = tab->Model();
  ASSERT_EQ(model.m_rawSeries.size(), 1u);
  model.m_steps[0].push_back({0, L"1;+", L""});
  model.m_viewXMin = 3700;
  model.ClampView(false);

  for (int format : {0, 1, 0}) {
    SCOPED_TRACE(format);
    SetOption(core::SGOptions::eIndexFormat, format);
    EXPECT_EQ(model.m_steps[0].size(), 1u);
    EXPECT_EQ(model.m_viewXMin, 3700);
    const bool time = format != 0;
    EXPECT_EQ(tab->RangeEdit(tab::RangeEdit::XMin)->text().contains(QLatin1Char(':')), time);
    EXPECT_EQ(model.m_currentColumnHeading.find(L':') != std::wstring::npos, time);
    // The extremes' places follow at once, in the list as shown, without a zoom.
    const SGSeriesListItemModel* list = tab->SeriesList()->ItemModel();
    for (int column : {tab::eColumnMinimum, tab::eColumnMaximum}) {
      const QString shown = list->data(list->index(0, column), Qt::DisplayRole).toString();
      EXPECT_TRUE(shown.contains(QStringLiteral("(X = "))) << shown.toStdString();
      EXPECT_EQ(shown.contains(QLatin1Char(':')), time) << shown.toStdString();
    }
  }
}

TEST_F(TabOptionsTest, IndexSeriesReloadsTheTabsWithAFileAfterOneSnapshot) {
  CSeriographDlg window({WriteDataFile("a.txt"), WriteDataFile("b.txt")}, false);
  window.OnInitDialog();
  window.AddTab(true);  // a tab without file, with a series of its own
  window.TabPage(2)->Model().AddSeriesSet({{1, 2, 3}, {4, 5, 6}}, {L"x", L"y"});
  ASSERT_EQ(window.TabPageCount(), 3);
  const size_t snapshots = window.UndoList().Size();

  SetOption(core::SGOptions::eIndexSeries, 1);
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 1u);  // the first column became the index
  EXPECT_EQ(window.TabPage(1)->Model().m_rawSeries.size(), 1u);
  EXPECT_EQ(window.TabPage(2)->Model().m_rawSeries.size(), 2u);
  EXPECT_EQ(window.UndoList().Size(), snapshots + 1);

  // A reset tells every stored option again; a value the tabs were loaded with reloads nothing.
  window.TabPage(0)->Model().m_steps[0].push_back({0, L"1;+", L""});
  SetOption(core::SGOptions::eIndexSeries, 1);
  EXPECT_EQ(window.TabPage(0)->Model().m_steps[0].size(), 1u);
  EXPECT_EQ(window.UndoList().Size(), snapshots + 1);
  window.TabPage(0)->Model().m_steps[0].clear();

  window.OnEditUndo();
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 3);
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
  EXPECT_EQ(window.TabPage(1)->Model().m_rawSeries.size(), 2u);
}

TEST_F(TabOptionsTest, AResetThatChangesNothingReloadsNothing) {
  SetOption(core::SGOptions::eGridSectionsX, 12);  // a stored option: the reset tells all of them
  CSeriographDlg window({WriteDataFile("a.txt")}, false);
  window.OnInitDialog();
  window.CurrentTab()->Model().m_steps[0].push_back({0, L"1;+", L""});
  const size_t snapshots = window.UndoList().Size();
  core::GetDisplayDataset().SetOption(core::SGOptions::eIndexSeries, 0);
  core::GetDisplayDataset().ResetOptions();
  EXPECT_EQ(window.CurrentTab()->Model().m_steps[0].size(), 1u);
  EXPECT_EQ(window.UndoList().Size(), snapshots);
}

TEST_F(TabOptionsTest, TheSplitterIsWrittenOncePerChange) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  window.resize(900, 700);
  ProcessEvents();
  CSGTabDialog* tab = window.CurrentTab();
  const int lineY = tab->SplitterLine()->geometry().center().y();
  auto mouse = [&](QEvent::Type type, int y) {
    const QPointF p(20, y);
    QMouseEvent event(type, p, tab->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tab, &event);
  };
  CountWrites();
  mouse(QEvent::MouseButtonPress, lineY);
  for (int d = 1; d <= 30; ++d) mouse(QEvent::MouseMove, lineY - d);
  mouse(QEvent::MouseButtonRelease, lineY - 30);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(core::GetDisplayDataset().GetSplitterPosition(), lineY - 30);

  // A press and release that move nothing write nothing.
  CountWrites();
  mouse(QEvent::MouseButtonPress, lineY - 28);
  mouse(QEvent::MouseButtonRelease, lineY - 28);
  EXPECT_EQ(writes, 0);

  // The page alone: the window's own size is stored whenever it changes.
  const QSize size = tab->size();
  CountWrites();
  for (int i = 0; i < 20; ++i) {
    tab->resize(size + QSize((i % 2) * 40, (i % 2) * 30));
    ProcessEvents();
  }
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(tab->SplitterLine()->geometry().center().y(), lineY - 30);
}

}  // namespace
