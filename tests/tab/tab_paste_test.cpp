// Paste: the line endings and blank lines of the clipboard text do not change what is pasted; an
// empty text changes nothing; too few lines leave a new tab; the tab keeps no file and pushes no
// undo snapshot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tab/tab_paste.h"
#include "tests/tab/tab_test_support.h"

namespace {

using tab_test::TabModelTest;
using testing::ElementsAre;

std::vector<double> Samples(const core::SampleBuffer& b) { return std::vector<double>(b.begin(), b.end()); }

TEST_F(TabModelTest, PastedTextGivesTheSameSeriesWhateverItsLineEndsAndBlankLines) {
  const struct {
    const char* what;
    std::wstring text;
  } texts[] = {
      {"LF", L"a b\n1 10\n2 20\n3 30\n"},
      {"CR LF", L"a b\r\n1 10\r\n2 20\r\n3 30\r\n"},
      {"blank lines and a first line of blanks", L"   \t\n\na b\n\n  1 10  \n\r\n2 20\n3 30"},
      {"CR LF without a last line end", L"a\tb\r\n1\t10\r\n2\t20\r\n3\t30"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.what);
    model.AddSeriesSet({tab_test::Ramp(7)}, {L"old"});
    ASSERT_TRUE(tab::PasteText(model, t.text));
    EXPECT_THAT(model.m_names, ElementsAre(L"a", L"b"));
    ASSERT_EQ(model.m_rawSeries.size(), 2u);
    EXPECT_THAT(Samples(model.m_rawSeries[0]), ElementsAre(1, 2, 3));
    EXPECT_THAT(Samples(model.m_displayedSeries[1]), ElementsAre(10, 20, 30));
    EXPECT_EQ(model.m_sampleCount, 3);
    EXPECT_EQ(model.m_seriesCountAtLoad, 2);
    EXPECT_EQ(model.m_seriesList.size(), 2u);
    EXPECT_EQ(model.m_fileName, L"No file opened");
    EXPECT_EQ(model.m_viewXMin, 1);
    EXPECT_EQ(model.m_viewXMax, 3);
  }
  EXPECT_EQ(host.undoSnapshots, 0);
}

TEST_F(TabModelTest, PastingAnEmptyTextChangesNothingAndTooFewLinesLeaveANewTab) {
  model.AddSeriesSet({tab_test::Ramp(7)}, {L"old"});
  EXPECT_FALSE(tab::PasteText(model, L""));
  EXPECT_THAT(model.m_names, ElementsAre(L"old"));
  EXPECT_EQ(model.m_sampleCount, 7);

  EXPECT_TRUE(tab::PasteText(model, L"a b\r\n1 2\r\n"));
  EXPECT_TRUE(model.m_rawSeries.empty());
  EXPECT_TRUE(model.m_seriesList.empty());
  EXPECT_EQ(model.m_sampleCount, 100);
  EXPECT_EQ(model.m_indexX.back(), 100);
}

}  // namespace
