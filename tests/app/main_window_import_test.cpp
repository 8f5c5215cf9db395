// Files from other tools opened in the window. A level-5 file of two 1x4001 vectors and a 4001x2
// matrix gives the same tab on every open, and while a message box of the load is open no row
// button shows without its series. A MAT file saved compressed and a ".csv" written with ","
// name their cause in the warning.
#include <QAction>
#include <QPushButton>

#include "app/main_window.h"
#include "app/menus.h"
#include "platform/message_sink.h"
#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;

const std::string kFixtures = std::string(SG_TEST_DATA_DIR) + "/mat/";

// What a message box met in the current tab while it was open.
struct ShownBox {
  std::wstring instruction;
  std::wstring content;
  size_t rows = 0;            // rows of the series list
  size_t series = 0;          // series of the tab
  size_t visibleButtons = 0;  // row buttons that can be seen
};

// Records the boxes of the logging, and with each one the state of the tab behind it.
class BoxProbeSink final : public platform::MessageSink {
 public:
  bool ShowLogMessage(const platform::LogMessage& message) override {
    ShownBox box{message.instruction, message.content};
    if (CSGTabDialog* page = window ? window->CurrentTab() : nullptr) {
      box.rows = page->Model().m_seriesList.size();
      box.series = page->Model().m_rawSeries.size();
      for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->parentWidget() == page->SeriesList()->viewport() && !b->isHidden()) ++box.visibleButtons;
    }
    boxes.push_back(box);
    return false;
  }
  void ShowPlainError(const std::wstring&, const std::wstring&) override {}

  std::vector<std::wstring> Contents(const std::wstring& instruction) const {
    std::vector<std::wstring> texts;
    for (const ShownBox& b : boxes)
      if (b.instruction == instruction) texts.push_back(b.content);
    return texts;
  }

  const CSeriographDlg* window = nullptr;
  std::vector<ShownBox> boxes;
};

// The part of a tab that a load sets.
struct TabContent {
  std::vector<std::wstring> names;
  std::vector<std::vector<double>> series;
  std::vector<double> index;
  size_t rows = 0;
  size_t visibleButtons = 0;
  bool operator==(const TabContent&) const = default;
};

TabContent ContentOf(const CSGTabDialog& page) {
  const tab::SGTabModel& model = page.Model();
  TabContent content;
  content.names = model.m_names;
  for (const auto& s : model.m_rawSeries) content.series.emplace_back(s.begin(), s.end());
  content.index.assign(model.m_indexX.begin(), model.m_indexX.end());
  content.rows = model.m_seriesList.size();
  for (size_t row = 0; row < content.rows + 1; ++row)
    for (QPushButton* b : {page.EditButton(row), page.DeleteButton(row)})
      if (b && !b->isHidden()) ++content.visibleButtons;
  return content;
}

class MainWindowImportTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    platform::SetMessageSink(&sink_);
  }
  void TearDown() override {
    platform::SetMessageSink(nullptr);
    MainWindowTest::TearDown();
  }
  void OpenThroughTheMenu(CSeriographDlg& window, const std::wstring& path) {
    ui_.openFiles.push_back(path);
    window.Menu().actions.at(kCmdOpenFile)->trigger();
  }

  BoxProbeSink sink_;
};

TEST_F(MainWindowImportTest, MatrixAmongVectorsGivesTheSameTabOnEveryOpen) {
  const std::wstring path = Wide(kFixtures + "scipy_matrix_v5.mat");
  // The file's values (tests/fixtures/make_mat_fixtures.py): a = i / 2, b = -i, m = [i / 4, 1000 + i];
  // the matrix keeps its values column by column and is cut to the common length of 4001.
  TabContent expected;
  expected.names = {L"a", L"b", L"m"};
  expected.series.resize(3);
  for (int i = 0; i < 4001; ++i) {
    expected.series[0].push_back(i / 2.0);
    expected.series[1].push_back(-i);
    expected.series[2].push_back(i / 4.0);
    expected.index.push_back(i + 1);
  }
  expected.rows = 3;
  expected.visibleButtons = 6;

  CSeriographDlg window({path}, false);
  sink_.window = &window;
  window.OnInitDialog();  // the first open: from the command line, into a new tab
  ASSERT_EQ(window.TabPageCount(), 1);
  const TabContent first = ContentOf(*window.TabPage(0));
  const size_t firstBoxes = sink_.boxes.size();
  OpenThroughTheMenu(window, path);  // the second: Open File into the same tab
  ASSERT_EQ(window.TabPageCount(), 1);
  const TabContent second = ContentOf(*window.TabPage(0));

  EXPECT_TRUE(first == expected);
  EXPECT_TRUE(second == expected);
  EXPECT_EQ(first.series.size(), 3u);
  EXPECT_EQ(second.names, expected.names);

  // Each open reports the matrix once, naming it and what became of it, and nothing else; behind
  // every box, the list and its row buttons agree with the series (shown before the warning).
  ASSERT_EQ(sink_.boxes.size(), 2u);
  EXPECT_EQ(firstBoxes, 1u);
  for (const ShownBox& box : sink_.boxes) {
    EXPECT_EQ(box.instruction, L"Warning: load:mat:matrix");
    EXPECT_EQ(box.content, L"The variable \"m\" of the file \"" + path +
                               L"\" is a 4001 x 2 matrix, not a vector: it has been loaded as one data series of its "
                               L"8002 values, column after column, so that its first column comes first.");
    EXPECT_EQ(box.rows, box.series);
    EXPECT_EQ(box.visibleButtons, 2 * box.rows);
  }
}

TEST_F(MainWindowImportTest, CompressedMatFileNamesTheCauseAndHowToSaveIt) {
  const std::wstring path = Wide(kFixtures + "scipy_compressed_v5.mat");
  CSeriographDlg window({}, false);
  sink_.window = &window;
  window.OnInitDialog();
  OpenThroughTheMenu(window, path);
  // One message only: the skipped elements go to the log, not into boxes of their own.
  EXPECT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.Contents(L"Warning: seriograph:load:failed"),
            std::vector<std::wstring>{L"Cannot load the file \"" + path +
                                      L"\": it holds compressed MAT data, which is not read; save it uncompressed "
                                      L"(MATLAB: save with -v6; scipy: savemat with do_compression=False)"});
  EXPECT_TRUE(window.TabPage(0)->Model().m_rawSeries.empty());

  sink_.boxes.clear();
  core::SetCurrentLanguage(core::kLanguageGerman);
  OpenThroughTheMenu(window, path);
  const auto german = sink_.Contents(L"Warning: seriograph:load:failed");
  ASSERT_EQ(german.size(), 1u);
  EXPECT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(german[0].find(L"sie enth\u00E4lt komprimierte MAT-Daten"), std::wstring::npos);
}

TEST_F(MainWindowImportTest, CommaSeparatedCsvLoadsAsOneSeriesWithAWarning) {
  testing_support::WriteFileBytes(temp_ / "comma.csv", "time,height\n0,1.5\n1,2.5\n");
  testing_support::WriteFileBytes(temp_ / "semicolon.csv", "time;height\n0;1,5\n1;2,5\n");
  const std::wstring comma = Wide(temp_ / "comma.csv");
  CSeriographDlg window({}, false);
  sink_.window = &window;
  window.OnInitDialog();

  OpenThroughTheMenu(window, comma);
  EXPECT_EQ(sink_.Contents(L"Warning: load:csv:commaSeparated"),
            std::vector<std::wstring>{L"The file \"" + comma +
                                      L"\" gives one column when read with \";\" between the values (and \",\" as the "
                                      L"decimal comma), but most of its lines are divided alike by \",\" into 2 cells: "
                                      L"each line has been read as one value."});
  EXPECT_TRUE(sink_.Contents(L"Warning: seriograph:load:failed").empty());
  // The load itself is as before: one series of the first numbers, the header line its name.
  const tab::SGTabModel& model = window.TabPage(0)->Model();
  ASSERT_EQ(model.m_rawSeries.size(), 1u);
  EXPECT_EQ(std::vector<double>(model.m_rawSeries[0].begin(), model.m_rawSeries[0].end()),
            (std::vector<double>{0.1, 1.2}));
  EXPECT_EQ(model.m_names, std::vector<std::wstring>{L"time,height"});
  // The warning is shown with the series in place.
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].series, 1u);

  sink_.boxes.clear();
  OpenThroughTheMenu(window, Wide(temp_ / "semicolon.csv"));
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
}

}  // namespace
