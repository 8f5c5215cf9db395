// Which option changes ask a tab to reload its file: only the index options, and only for a value
// other than the one its data were loaded with (a reload drops the calculation steps).
#include <gtest/gtest.h>

#include "core/display_dataset.h"
#include "core/option_table.h"
#include "tests/support/temp_folder.h"
#include "tab/tab_state.h"
#include "tests/tab/tab_test_support.h"

namespace {

using O = core::SGOptions;

class TabOptionReloadTest : public tab_test::TabModelTest {
 protected:
  testing_support::TempFolder folder;
};

TEST_F(TabOptionReloadTest, OnlyAnIndexOptionThatDiffersFromTheLoadsAsksForAReload) {
  // Before any load the tab cannot tell: an index option asks, as a plain reload would.
  EXPECT_TRUE(model.ReloadsForOption(O::eIndexSeries));
  EXPECT_TRUE(model.ReloadsForOption(O::eIndexFormat));
  EXPECT_FALSE(model.ReloadsForOption(O::eLineWidth));

  testing_support::WriteFileBytes(folder / "a.txt", "a b\n1 2\n2 3\n3 4\n");
  const std::string path = folder / "a.txt";
  ASSERT_TRUE(model.LoadFile(std::wstring(path.begin(), path.end()), false));
  struct Case {
    const char* what;
    int id, value;
    bool reloads;
  };
  const Case cases[] = {
      {"index series as loaded", O::eIndexSeries, 0, false},
      {"index format as loaded", O::eIndexFormat, 1, false},
      {"another index series", O::eIndexSeries, 2, true},
      {"another index format", O::eIndexFormat, 0, true},
      {"an option that never reloads", O::eGridSectionsX, 99, false},
  };
  for (const Case& c : cases) {
    core::GetDisplayDataset().ResetOptions();
    core::GetDisplayDataset().SetOption(c.id, c.value);
    EXPECT_EQ(model.ReloadsForOption(c.id), c.reloads) << c.what;
  }

  // A reload with the new value makes it the loaded one.
  core::GetDisplayDataset().SetOption(O::eIndexSeries, 2);
  ASSERT_TRUE(model.Reload());
  EXPECT_EQ(model.m_indexColumn, 2);
  EXPECT_FALSE(model.ReloadsForOption(O::eIndexSeries));
}

// A tab restored from a session or an undo snapshot has steps that a needless reload would drop.
TEST_F(TabOptionReloadTest, ARestoredTabReloadsOnlyForAChangedIndexOption) {
  model.AddSeriesSet({{1.0, 2.0, 3.0}}, {L"a"});
  tab::SGTabModel restored;
  tab::RestoreState(restored, tab::SerializeState(model));
  EXPECT_FALSE(restored.ReloadsForOption(O::eIndexSeries));
  EXPECT_FALSE(restored.ReloadsForOption(O::eIndexFormat));
  core::GetDisplayDataset().SetOption(O::eIndexSeries, 2);
  EXPECT_TRUE(restored.ReloadsForOption(O::eIndexSeries));
}

}  // namespace
