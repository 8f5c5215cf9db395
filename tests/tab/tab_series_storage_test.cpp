// How a tab holds its samples: the loaded and the displayed series share one buffer until a step
// gives the displayed one samples of its own, an index column leaves without a copy, and a buffer
// that another owner still holds (an undo or print snapshot) never changes under it. Run under
// AddressSanitizer (make sanitize), a buffer freed or written while kept fails here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/option_table.h"
#include "tests/support/temp_folder.h"
#include "tests/tab/tab_test_support.h"

namespace {

using tab_test::Ramp;
using tab_test::TabModelTest;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

class TabSeriesStorageTest : public TabModelTest {
 protected:
  bool Load(const std::string& text) {
    WriteFileBytes(folder / "data.txt", text);
    const std::string path = folder / "data.txt";
    return model.LoadFile(std::wstring(path.begin(), path.end()), false);
  }
  bool EverySeriesShared() const {
    if (model.m_rawSeries.size() != model.m_displayedSeries.size()) return false;
    for (size_t i = 0; i < model.m_rawSeries.size(); ++i) {
      if (!model.m_rawSeries[i].SharesStorageWith(model.m_displayedSeries[i])) return false;
    }
    return true;
  }

  TempFolder folder;
};

TEST_F(TabSeriesStorageTest, LoadedAndDisplayedShareUntilAStepPartsOne) {
  ASSERT_TRUE(Load("a b c\n1 10 100\n2 20 200\n3 30 300\n"));
  ASSERT_EQ(model.m_rawSeries.size(), 3u);
  EXPECT_TRUE(EverySeriesShared());
  // Two owners per series (raw and displayed), nobody else.
  EXPECT_EQ(model.m_rawSeries[0].UseCount(), 2);

  // A step on series 2 gives its displayed series new samples; the others stay shared.
  model.m_displayedSeries[1] = std::vector<double>{-1, -2, -3};
  EXPECT_TRUE(model.m_rawSeries[0].SharesStorageWith(model.m_displayedSeries[0]));
  EXPECT_TRUE(model.m_rawSeries[2].SharesStorageWith(model.m_displayedSeries[2]));
  EXPECT_FALSE(model.m_rawSeries[1].SharesStorageWith(model.m_displayedSeries[1]));
  EXPECT_THAT(model.m_rawSeries[1], ElementsAre(10, 20, 30));
}

TEST_F(TabSeriesStorageTest, CommonLengthAndIndexColumnCopyNothing) {
  core::GetDisplayDataset().SetOption(core::SGOptions::eIndexSeries, 2);
  ASSERT_TRUE(Load("a x b\n1 0.5 7\n2 1.5 8\n3 2.5 9\n"));
  EXPECT_THAT(model.m_indexX, ElementsAre(0.5, 1.5, 2.5));
  EXPECT_EQ(model.m_indexMap.Keys().data(), model.m_indexX.data());  // the map reads the index itself
  EXPECT_EQ(model.m_indexMap.Find(1.5), 1);
  ASSERT_EQ(model.m_rawSeries.size(), 2u);
  EXPECT_THAT(model.m_rawSeries[1], ElementsAre(7, 8, 9));
  EXPECT_TRUE(EverySeriesShared());

  // A shorter added series cuts the others to a prefix of the same storage.
  const core::SampleBuffer before = model.m_rawSeries[0];
  model.AddSeries({4, 5}, L"short");
  EXPECT_EQ(model.m_sampleCount, 2);
  EXPECT_TRUE(model.m_rawSeries[0].SharesStorageWith(before));
  EXPECT_THAT(model.m_rawSeries[0], ElementsAre(1, 2));
  EXPECT_THAT(before, ElementsAre(1, 2, 3));  // the holder of the whole series still sees it whole
  EXPECT_TRUE(EverySeriesShared());
}

TEST_F(TabSeriesStorageTest, CopiedSeriesSharesTheDisplayedSamples) {
  model.AddSeriesSet({Ramp(6)}, {L"a"});
  model.m_displayedSeries[0] = std::vector<double>{5, 4, 3, 2, 1, 0};  // as if a step had run
  model.CreateSeries(tab::kCreateCopy, 0);
  ASSERT_EQ(model.m_rawSeries.size(), 2u);
  EXPECT_TRUE(model.m_rawSeries[1].SharesStorageWith(model.m_displayedSeries[0]));
  EXPECT_TRUE(model.m_displayedSeries[1].SharesStorageWith(model.m_displayedSeries[0]));
  // A new step on the source leaves the copy as it was.
  model.m_displayedSeries[0] = std::vector<double>(6, 9.0);
  EXPECT_THAT(model.m_rawSeries[1], ElementsAre(5, 4, 3, 2, 1, 0));
}

TEST_F(TabSeriesStorageTest, KeptBufferOutlivesStepsAndRemovals) {
  const std::vector<double> first = Ramp(1000, 1.0, 0.5);
  model.AddSeriesSet({first, Ramp(1000, -3.0)}, {L"a", L"b"});
  // An outside owner (an undo snapshot, a print job) keeps the displayed series.
  const core::SampleBuffer kept = model.m_displayedSeries[0];
  const double* keptData = kept.data();

  model.m_displayedSeries[0] = std::vector<double>(1000, 42.0);  // a step replaces the samples
  model.RefreshRanges();
  model.RemoveSeries(0);
  model.TruncateToCommonLength();
  model.Reset();

  EXPECT_EQ(kept.data(), keptData);
  EXPECT_EQ(kept.UseCount(), 1);
  EXPECT_THAT(kept, ElementsAreArray(first));
}

TEST(SampleBufferRelease, TakesTheStorageOnlyFromASoleOwner) {
  const struct {
    const char* what;
    bool shared;
    size_t prefix;
  } cases[] = {
      {"sole owner", false, 4},
      {"sole owner of a prefix", false, 2},
      {"shared", true, 4},
      {"shared prefix", true, 3},
  };
  for (const auto& c : cases) {
    core::SampleBuffer whole(std::vector<double>{1, 2, 3, 4});
    const double* storage = whole.data();
    core::SampleBuffer buffer = whole.Prefix(c.prefix);
    if (!c.shared) whole = core::SampleBuffer();

    const std::vector<double> released = buffer.Release();
    EXPECT_TRUE(buffer.empty()) << c.what;
    ASSERT_EQ(released.size(), c.prefix) << c.what;
    for (size_t i = 0; i < c.prefix; ++i) EXPECT_EQ(released[i], static_cast<double>(i + 1)) << c.what;
    // Moving out of a buffer another owner reads would change its samples under it.
    EXPECT_EQ(released.data() == storage, !c.shared) << c.what;
    if (c.shared) {
      EXPECT_THAT(whole, ElementsAre(1, 2, 3, 4)) << c.what;
    }
  }
}

}  // namespace
