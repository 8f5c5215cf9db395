// The tab-state record: bytes against a record built by hand, the index column kept through a
// record, older records without view, empty tabs, and records that do not fit their frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "calc/operation_catalogue.h"
#include "core/option_table.h"
#include "platform/text_codec.h"
#include "tab/tab_state.h"
#include "tests/support/temp_folder.h"
#include "tests/tab/record_bytes.h"
#include "tests/tab/tab_test_support.h"

namespace {

using tab_test::TabModelTest;

using Bytes = tab_test::RecordBytes;

// Serialises a state to the bytes the tests compare or parse. It also checks the size announced by
// TabStateRecordSize against the bytes really written, so a field added to the writer but not to
// the size count fails in each test that comes through here.
std::vector<uint8_t> RecordBytes(const tab::TabState& state) {
  core::VectorByteSink sink;
  tab::WriteTabStateRecord(state, sink);
  EXPECT_EQ(sink.bytes.size(), tab::TabStateRecordSize(state));
  return sink.bytes;
}

// The frame is given exactly the length of the bytes, so a record that asks for more than they
// hold runs out of frame and comes back as nothing.
std::optional<tab::TabState> ParseRecord(const std::vector<uint8_t>& bytes) {
  core::MemoryByteSource source(bytes.data(), bytes.size());
  core::FrameReader reader(source, bytes.size());
  return tab::ReadTabStateRecord(reader);
}

// Wraps a list in a buffer of its own. Two calls with equal values give two separate storages,
// which the sharing tests below rely on.
core::SampleBuffer Samples(std::vector<double> v) { return core::SampleBuffer(std::move(v)); }

// Gives the tests a second tab with its own host, so that a state taken from model is restored
// into a tab that never saw the original data.
class TabStateTest : public TabModelTest {
 protected:
  // A tab holds a step by its operation index while the record stores the operation id, so the
  // mapping between the two has to be in place before a state is written or read.
  TabStateTest() { calc::InstallOperationIdMapping(); }

  // A fresh tab filled from bytes; fails the test when the record does not parse.
  void RestoreInto(tab::SGTabModel& target, const std::vector<uint8_t>& bytes) {
    // A failed ASSERT in a helper leaves only the helper: the calling test goes on with a target
    // that was not filled.
    const std::optional<tab::TabState> state = ParseRecord(bytes);
    ASSERT_TRUE(state.has_value());
    tab::RestoreState(target, *state);
  }

  // Declared before the tab that keeps its address: members are destroyed in reverse order, so the
  // host outlives the tab.
  tab_test::RecordingHost otherHost;
  tab::SGTabModel restored{&otherHost};
};

// Pins the byte layout. The expected record is built field by field rather than by the writer, so
// a change made to writer and reader alike still fails here.
TEST_F(TabStateTest, RecordOfTwoSeriesWithAStepAndAViewMatchesTheHandBuiltBytesAndReadsBack) {
  const int normalize = calc::FindOperationIndexById(2);  // Normalize
  ASSERT_GE(normalize, 0);
  const int normalizeId = calc::FindOperationIdByIndex(normalize);
  model.AddSeriesSet({{1, 2, 3}, {4, 5, 6}}, {L"Höhe", L"b"});
  model.m_displayedSeries[1] = std::vector<double>{0, 0.5, 1};
  // The step is entered without being run. The displayed samples set by hand just above stand for
  // its result, and the record must carry both as they are.
  model.m_steps[1].push_back({normalize, L"0;1", L"done"});
  // The mark has no field in the record. The restored tab has to derive it from the steps: the
  // series with one step gets it, the other stays blank.
  model.m_seriesList[1].texts[tab::eColumnCalculation] = L"*";
  model.m_xAxisLabel = L"x";
  model.m_yAxisLabel = L"µm";
  model.m_title = L"T";
  model.m_fileName = L"f.txt";
  model.m_viewXMin = 1.5;
  model.m_viewXMax = 3;
  model.m_viewYMax = 6;
  model.m_viewYMin = 4;
  model.m_selectedSeries = 1;

  Bytes expected;
  // After the four texts, -1 stands where a record without a view has its series count, and tells
  // the reader that four view bounds follow: x min, x max, y max, y min. Then come the series
  // count 2 and the sample count 3.
  expected.T("x").T("\xC2\xB5m").T("T").T("f.txt").I(-1).Ds({1.5, 3, 6, 4}).I(2).I(3);
  // Each series is its name, the checked flag, the loaded samples, the displayed samples and the
  // step count. The displayed samples are written out even when they equal the loaded ones, as
  // here.
  expected.T("H\xC3\xB6he").I(1).Ds({1, 2, 3}).Ds({1, 2, 3}).I(0);
  expected.T("b").I(1).Ds({4, 5, 6}).Ds({0, 0.5, 1}).I(1).I(normalizeId).T("0;1").T("done");
  // The selected series ends the record. A tab without an index column appends nothing after it.
  expected.I(1);
  const tab::TabState state = tab::SerializeState(model);
  EXPECT_EQ(RecordBytes(state), expected.b);

  RestoreInto(restored, expected.b);
  EXPECT_EQ(restored.m_names, (std::vector<std::wstring>{L"Höhe", L"b"}));
  ASSERT_EQ(restored.m_rawSeries.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(restored.m_rawSeries[i].ToVector(), model.m_rawSeries[i].ToVector());
    EXPECT_EQ(restored.m_displayedSeries[i].ToVector(), model.m_displayedSeries[i].ToVector());
  }
  // Equal steps show that the stored id was turned back into the operation index.
  EXPECT_EQ(restored.m_steps, model.m_steps);
  EXPECT_EQ(restored.m_seriesList[0].texts[tab::eColumnCalculation], L"");
  EXPECT_EQ(restored.m_seriesList[1].texts[tab::eColumnCalculation], L"*");
  EXPECT_EQ(restored.m_selectedSeries, 1);
  EXPECT_EQ(restored.m_yAxisLabel, L"µm");
  EXPECT_EQ(restored.m_fileLabel, L"f.txt");
  EXPECT_EQ(restored.m_sampleCount, 3);
  EXPECT_EQ(restored.m_indexX, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ((tab::ViewRange{restored.m_viewXMin, restored.m_viewXMax, restored.m_viewYMax, restored.m_viewYMin}),
            (tab::ViewRange{1.5, 3, 6, 4}));
  // What comes back is the same record again.
  EXPECT_TRUE(tab::SameTabState(tab::SerializeState(restored), state));
}

// Follows an index column from a file through the record and back. In the tab it is no series, in
// the record it is an entry at its file position, so positions behind it shift by one between the
// two.
TEST_F(TabStateTest, IndexColumnIsWrittenAtItsFilePositionAndTakenBackAsIndex) {
  testing_support::TempFolder folder;
  testing_support::WriteFileBytes(folder / "four.txt", "c1 c2 c3 c4\n1 10 100 5\n2 20 200 6\n3 30 300 7\n");
  // The option counts file columns from 1, so 2 picks c2 with the values 10, 20, 30; 0 means no
  // index column.
  core::GetDisplayDataset().SetOption(core::SGOptions::eIndexSeries, 2);
  ASSERT_TRUE(model.LoadFile(platform::DecodeNarrowText(folder / "four.txt"), false));
  ASSERT_EQ(model.m_indexColumn, 2);
  // The load took c2 out of the series, which leaves c1, c3, c4 at positions 0, 1, 2.
  model.SetSeriesChecked(1, false);  // column 3
  model.m_selectedSeries = 1;        // column 3
  core::GetDisplayDataset().ResetOptions();  // the reader does not depend on the option

  const tab::TabState state = tab::SerializeState(model);
  ASSERT_EQ(state.series.size(), 4u);
  const std::vector<bool> checks{state.series[0].checked, state.series[1].checked, state.series[2].checked,
                                 state.series[3].checked};
  // The index entry returns at position 1 and counts as checked, so the unchecked c3 moves from 1
  // to 2. The selection moves with it.
  EXPECT_EQ(checks, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(state.series[1].name, "c2");
  EXPECT_EQ(state.selectedSeries, 2);
  const std::vector<uint8_t> bytes = RecordBytes(state);
  int32_t tail[2];
  // Both numbers are 2 but count differently: the selected series counts from 0 and means c3, the
  // index column counts from 1 and means c2.
  std::memcpy(tail, bytes.data() + bytes.size() - 8, 8);
  EXPECT_EQ(tail[0], 2);  // selected series, counted with the index entry
  EXPECT_EQ(tail[1], 2);  // index column

  RestoreInto(restored, bytes);
  EXPECT_EQ(restored.m_indexColumn, 2);
  EXPECT_EQ(restored.m_indexName, L"c2");
  EXPECT_EQ(restored.m_indexLabel, L"c2");
  EXPECT_EQ(restored.m_indexX, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(restored.m_names, (std::vector<std::wstring>{L"c1", L"c3", L"c4"}));
  EXPECT_EQ(restored.m_selectedSeries, 1);
  EXPECT_TRUE(restored.IsSeriesChecked(0));
  EXPECT_FALSE(restored.IsSeriesChecked(1));
  EXPECT_TRUE(restored.IsSeriesChecked(2));
  EXPECT_EQ(restored.m_viewXMin, model.m_viewXMin);
  EXPECT_EQ(restored.m_viewXMax, model.m_viewXMax);

  // A reader that knows nothing of the index column (the record up to the selected series) sees
  // four ordinary series.
  std::vector<uint8_t> older(bytes.begin(), bytes.end() - 4);
  // Without its last four bytes the record ends at the selected series and is still complete. c2
  // then stays a series at position 1, so selection 2 and the cleared check at 2 still belong to
  // c3.
  tab::SGTabModel plain{&otherHost};
  RestoreInto(plain, older);
  EXPECT_EQ(plain.m_indexColumn, 0);
  EXPECT_EQ(plain.m_rawSeries.size(), 4u);
  EXPECT_EQ(plain.m_selectedSeries, 2);
  EXPECT_FALSE(plain.IsSeriesChecked(2));
}

// An index must have no steps, equal loaded and displayed samples, and finite, increasing values.
// An entry that breaks one of these is kept as a series instead of making the restore fail.
TEST_F(TabStateTest, AnEntryThatCannotBeAnIndexStaysASeries) {
  model.AddSeriesSet({{1, 2, 3}, {10, 20, 30}, {7, 8, 9}}, {L"a", L"t", L"b"});
  // The three cases that alter samples, the step case and the column case all start from this
  // state, whose second entry, 10, 20, 30, can serve as the index.
  const tab::TabState sound = [&] {
    tab::TabState s = tab::SerializeState(model);
    s.indexColumn = 2;
    return s;
  }();
  struct Case {
    const char* what;
    void (*spoil)(tab::TabState&);
  };
  const Case cases[] = {
      {"sound", [](tab::TabState&) {}},
      {"has a step", [](tab::TabState& s) { s.series[1].steps.push_back({1, "", ""}); }},
      {"displayed differs", [](tab::TabState& s) { s.series[1].displayed = Samples({10, 20, 31}); }},
      {"not increasing", [](tab::TabState& s) { s.series[1].loaded = s.series[1].displayed = Samples({10, 20, 20}); }},
      {"not finite", [](tab::TabState& s) {
         // Loaded and displayed are replaced together, so the entry is not turned down merely
         // because the two differ.
         s.series[1].loaded = s.series[1].displayed = Samples({10, std::numeric_limits<double>::infinity(), 30});
       }},
      {"column past the series", [](tab::TabState& s) { s.indexColumn = 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tab::TabState state = sound;
    c.spoil(state);
    tab::SGTabModel target{&otherHost};
    tab::RestoreState(target, state);
    const bool isSound = std::string(c.what) == "sound";
    // A refused index column falls back to 0 and all three series remain. The index has three
    // values either way, from the column or by default.
    EXPECT_EQ(target.m_indexColumn, isSound ? 2 : 0);
    EXPECT_EQ(target.m_rawSeries.size(), isSound ? 2u : 3u);
    EXPECT_EQ(target.m_indexX.size(), 3u);
  }
}

TEST_F(TabStateTest, RecordOfAnEarlierVersionHasNoViewAndShowsTheFullRanges) {
  Bytes old;
  // The series count 1 follows the texts directly, where a newer record has its -1. The last -1
  // means that no series is selected.
  old.T("x").T("y").T("t").T("f").I(1).I(4).T("s").I(1).Ds({0, 1, 2, 3}).Ds({0, 1, 2, 3}).I(0).I(-1);
  RestoreInto(restored, old.b);
  ASSERT_EQ(restored.m_rawSeries.size(), 1u);
  EXPECT_EQ(restored.m_selectedSeries, -1);
  EXPECT_FALSE(restored.IsViewZoomed());
  EXPECT_EQ(restored.m_viewXMin, 1);
  EXPECT_EQ(restored.m_viewXMax, 4);
  EXPECT_FALSE(ParseRecord(old.b)->hasView);
}

// Records with and without a stored view, with the default index and with a time index far
// outside a fresh tab's x range 0..100: the full ranges and the statistics cover every sample, and
// a stored view comes back as it was.
TEST_F(TabStateTest, RestoredRangesAndStatisticsCoverEverySample) {
  // The time index runs from 1000.5 to about 1045.26. The wave reaches only 5.99 within its first
  // hundred samples, 14.98 at the last but one and 20 at the end, so a range or a statistic made
  // from part of the samples shows up.
  constexpr int kSamples = 1000;
  std::vector<double> time(kSamples), wave(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    time[static_cast<size_t>(i)] = 1000.5 + 0.0448 * i;
    // Most of the range lies beyond the first hundred samples; the maximum at the last sample.
    wave[static_cast<size_t>(i)] = i == kSamples - 1 ? 20 : 5 + 10.0 * i / kSamples;
  }
  struct Case {
    const char* what;
    bool indexColumn, withView;
  } cases[] = {{"default index, no view", false, false},
               {"default index, view", false, true},
               {"time index, no view", true, false},
               {"time index, view", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double firstX = c.indexColumn ? time.front() : 1;
    const double lastX = c.indexColumn ? time.back() : kSamples;
    Bytes r;
    r.T("").T("").T("").T("");
    // The view lies inside the full range in both variants: 4 to 995 with the default index,
    // 1003.5 to about 1040.26 with the time index.
    const tab::ViewRange view{firstX + 3, lastX - 5, 18.5, 6.25};
    if (c.withView) r.I(-1).Ds({view.xMin, view.xMax, view.yMax, view.yMin});
    r.I(c.indexColumn ? 2 : 1).I(kSamples);
    if (c.indexColumn) {
      r.T("time").I(1);
      // Loaded and displayed samples are written alike, without which the entry could not become
      // the index.
      for (int k = 0; k < 2; ++k)
        for (double x : time) r.D(x);
      r.I(0);
    }
    r.T("wave").I(1);
    for (int k = 0; k < 2; ++k)
      for (double y : wave) r.D(y);
    r.I(0).I(-1);
    // The index column follows the selected series. It is 1 because the time entry comes first.
    if (c.indexColumn) r.I(1);
    tab::SGTabModel target{&otherHost};
    target.SetPlotSize(tab_test::kPlotWidth, tab_test::kPlotHeight);
    RestoreInto(target, r.b);
    ASSERT_EQ(target.m_rawSeries.size(), 1u);
    EXPECT_EQ(target.m_fullXMin, firstX);
    EXPECT_EQ(target.m_fullXMax, lastX);
    // The full y range is made of all samples (5 .. 20), not of the first one.
    EXPECT_LE(target.m_fullYMin, 5);
    EXPECT_GE(target.m_fullYMax, 20);
    const tab::ViewRange shown{target.m_viewXMin, target.m_viewXMax, target.m_viewYMax, target.m_viewYMin};
    if (c.withView) {
      EXPECT_EQ(shown, view);
      // The visible samples must follow the stored view, not the full range that the restore works
      // out as well.
      EXPECT_EQ(target.m_visibleFirst, target.XToIndex(view.xMin));
      EXPECT_EQ(target.m_visibleLast, target.XToIndex(view.xMax));
    } else {
      EXPECT_FALSE(target.IsViewZoomed());
      // Statistics over all samples: the maximum stands at the last one.
      EXPECT_EQ(target.m_visibleLast, kSamples - 1);
      ASSERT_EQ(target.m_statMaxIndex.size(), 1u);
      EXPECT_EQ(target.m_statMaxIndex[0], kSamples - 1);
      EXPECT_EQ(target.m_statMax[0], 20);
    }
    EXPECT_EQ(target.m_indexLabel, c.indexColumn ? L"time" : L"Index");
  }
}

TEST_F(TabStateTest, EmptyTabComesBackEmptyWithItsView) {
  const tab::TabState state = tab::SerializeState(model);
  EXPECT_TRUE(state.series.empty());
  // A tab without series still counts the 100 samples of its default index.
  EXPECT_EQ(state.sampleCount, 100);
  RestoreInto(restored, RecordBytes(state));
  EXPECT_TRUE(restored.m_rawSeries.empty());
  const tab::TabState back = tab::SerializeState(restored);
  EXPECT_EQ((tab::ViewRange{back.viewXMin, back.viewXMax, back.viewYMax, back.viewYMin}),
            (tab::ViewRange{state.viewXMin, state.viewXMax, state.viewYMax, state.viewYMin}));
  EXPECT_TRUE(tab::SameTabState(back, state));
}

// A file name is bytes: one that is not valid UTF-8 must name the same file after a session.
TEST_F(TabStateTest, FileNameKeepsItsBytes) {
  // The bytes ff and fe occur nowhere in UTF-8, and e4 would need two continuation bytes after it.
  // The name therefore survives only if decoding keeps such bytes recoverable in the wide string.
  const std::string name = "/data/d\xff\xfe\xe4.txt";
  model.m_fileName = platform::DecodePath(name);
  const tab::TabState state = tab::SerializeState(model);
  EXPECT_EQ(state.fileName, name);
  RestoreInto(restored, RecordBytes(state));
  EXPECT_EQ(platform::EncodePath(restored.m_fileName), name);
}

TEST_F(TabStateTest, ZeroSamplesGiveATabWithoutSeries) {
  Bytes zero;
  // Two series of zero samples: each is just a name, a flag and a step count of 0. The record
  // parses, unlike one with a negative sample count, but the restore drops the series and returns
  // to the default sample count.
  zero.T("").T("").T("").T("").I(-1).Ds({0, 100, 100, 0}).I(2).I(0).T("a").I(1).I(0).T("b").I(1).I(0).I(0);
  RestoreInto(restored, zero.b);
  EXPECT_TRUE(restored.m_rawSeries.empty());
  EXPECT_EQ(restored.m_sampleCount, tab::kDefaultSampleCount);
}

TEST_F(TabStateTest, ViewOutsideWhatAUserCanSetIsRepairedAndATypedOneKept) {
  model.AddSeriesSet({{1, 2, 3, 4, 5}}, {L"a"});
  struct Case {
    tab::ViewRange stored;
    bool kept;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Bounds are listed as x min, x max, y max, y min. The samples span 4 units, so 40 down to -30
  // is about 17 spans and stays, while 1e300 is far past the limit of 50.
  const Case cases[] = {
      {{2, 4, 40, -30}, true},     // a typed y range beyond the full one
      {{nan, 4, 5, 1}, false},     // invalid bound
      {{2, 4, 1e300, -1e300}, false},  // far beyond 50 spans
  };
  for (const Case& c : cases) {
    tab::TabState state = tab::SerializeState(model);
    state.viewXMin = c.stored.xMin;
    state.viewXMax = c.stored.xMax;
    state.viewYMax = c.stored.yMax;
    state.viewYMin = c.stored.yMin;
    tab::SGTabModel target{&otherHost};
    target.SetPlotSize(tab_test::kPlotWidth, tab_test::kPlotHeight);
    tab::RestoreState(target, state);
    const tab::ViewRange view{target.m_viewXMin, target.m_viewXMax, target.m_viewYMax, target.m_viewYMin};
    EXPECT_EQ(view == c.stored, c.kept);
    for (double bound : {view.xMin, view.xMax, view.yMax, view.yMin}) EXPECT_TRUE(std::isfinite(bound));
    // Only x is held to the full range, since a typed y range may go beyond it.
    EXPECT_GE(view.xMin, target.m_fullXMin);
    EXPECT_LE(view.xMax, target.m_fullXMax);
  }
}

TEST_F(TabStateTest, SelectedSeriesOutsideTheSeriesSelectsNone) {
  model.AddSeriesSet({{1, 2}, {3, 4}}, {L"a", L"b"});
  // With two series the valid positions are 0 and 1, so 2 is the first one past the end.
  for (int stored : {-5, 2, 7}) {
    tab::TabState state = tab::SerializeState(model);
    state.selectedSeries = stored;
    tab::SGTabModel target{&otherHost};
    tab::RestoreState(target, state);
    EXPECT_EQ(target.m_selectedSeries, -1) << stored;
  }
}

TEST_F(TabStateTest, StepsWithUnknownIdsAreLeftOut) {
  model.AddSeriesSet({{1, 2}}, {L"a"});
  tab::TabState state = tab::SerializeState(model);
  // The first step's id belongs to no operation. Leaving it out must not disturb the second, which
  // comes back as operation index 1 and is enough to keep the calculation mark.
  state.series[0].steps = {{999999, "1", ""}, {calc::FindOperationIdByIndex(1), "", "o"}};
  tab::RestoreState(restored, state);
  ASSERT_EQ(restored.m_steps[0].size(), 1u);
  EXPECT_EQ(restored.m_steps[0][0].operation, 1);
  EXPECT_EQ(restored.m_seriesList[0].texts[tab::eColumnCalculation], L"*");
}

TEST_F(TabStateTest, CaptureAndRestoreCopyNoSamples) {
  model.AddSeriesSet({{1, 2, 3}, {4, 5, 6}}, {L"a", L"b"});
  const tab::TabState first = tab::SerializeState(model);
  EXPECT_TRUE(first.series[0].loaded.SharesStorageWith(model.m_rawSeries[0]));
  EXPECT_TRUE(first.series[0].displayed.SharesStorageWith(first.series[0].loaded));
  tab::SampleBufferPool pool;
  // Makes the buffers of the first state known to the pool, so that a later capture can reuse them
  // where the samples are the same.
  pool.AddState(first);

  // Samples recomputed into new memory, bit for bit the same, are kept once.
  model.m_displayedSeries[1] = std::vector<double>{4, 5, 6};
  model.RemoveSeries(0);
  const tab::TabState second = tab::SerializeState(model, pool);
  // Series 0 was removed, so entry 0 of the second state is entry 1 of the first. Its recomputed
  // displayed samples lay in new memory, and the pool replaced them with the buffer already held.
  EXPECT_TRUE(second.series[0].loaded.SharesStorageWith(first.series[1].loaded));
  EXPECT_TRUE(second.series[0].displayed.SharesStorageWith(first.series[1].loaded));
  EXPECT_FALSE(tab::SameTabState(first, second));

  tab::RestoreState(restored, first);
  EXPECT_TRUE(restored.m_rawSeries[1].SharesStorageWith(first.series[1].loaded));
  EXPECT_TRUE(restored.m_displayedSeries[1].SharesStorageWith(first.series[1].loaded));
}

TEST_F(TabStateTest, StatesDifferByTheBitsOfTheirDoubles) {
  model.AddSeriesSet({{0.0, 1}}, {L"a"});
  tab::TabState a = tab::SerializeState(model);
  tab::TabState b = a;
  EXPECT_TRUE(tab::SameTabState(a, b));
  // 0.0 and -0.0 compare equal as numbers, so a comparison by value would miss this change. The
  // new buffer replaces only b's, and a keeps its samples.
  b.series[0].displayed = Samples({-0.0, 1});
  EXPECT_FALSE(tab::SameTabState(a, b));
  b = a;
  // The smallest possible step upwards: neighbouring doubles already make two states differ.
  b.viewYMin = std::nextafter(a.viewYMin, 1e300);
  EXPECT_FALSE(tab::SameTabState(a, b));
}

TEST_F(TabStateTest, ReadDisplayedSamplesShareTheLoadedOnesExactlyWhenEqual) {
  // Long enough to be read in several pieces; the displayed samples differ (or not) at the edges
  // of those pieces, and where they differ the read gives every sample back.
  constexpr size_t n = (size_t{1} << 17) + 5;
  std::vector<double> loaded(n);
  for (size_t i = 0; i < n; ++i) loaded[i] = std::sin(0.001 * static_cast<double>(i));
  const size_t noChange = n;
  // n is past the last sample and so changes nothing. 65535 and 65536 lie on either side of a
  // piece edge, and n - 1 is in the short last piece of five samples.
  for (size_t at : {noChange, size_t{0}, (size_t{1} << 16) - 1, size_t{1} << 16, n - 1}) {
    std::vector<double> displayed = loaded;
    // Sample 0 is +0.0: -0.0 differs only in its bits.
    if (at < n) displayed[at] = at == 0 ? -0.0 : displayed[at] + 1.0;
    tab::TabState state;
    state.sampleCount = static_cast<int32_t>(n);
    // The two buffers are separate even when their samples are equal, so any sharing found after
    // the read is the reader's doing.
    state.series.push_back({"s", true, Samples(loaded), Samples(displayed), {}});
    const std::optional<tab::TabState> read = ParseRecord(RecordBytes(state));
    ASSERT_TRUE(read.has_value()) << at;
    const tab::TabStateSeries& entry = read->series[0];
    EXPECT_EQ(entry.displayed.SharesStorageWith(entry.loaded), at == noChange) << at;
    EXPECT_TRUE(tab::SameTabState(*read, state)) << at;
  }
}

TEST_F(TabStateTest, RecordsThatDoNotFitTheirFrameAreRefused) {
  model.AddSeriesSet({{1, 2, 3}, {4, 5, 6}}, {L"a", L"b"});
  model.m_steps[0].push_back({1, L"p", L"o"});
  const std::vector<uint8_t> bytes = RecordBytes(tab::SerializeState(model));
  // Every shorter prefix must be refused, the empty one included. This holds because the tab has
  // no index column: with one, the record minus its last four bytes would be a valid record.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(ParseRecord(prefix).has_value()) << cut;
  }
  struct Case {
    const char* what;
    Bytes record;
  };
  // Each record breaks one count or length. -7 is refused because only -1 announces a view. 2^20
  // series of 2^20 samples make 2^40, whose low 32 bits are zero, so a product taken in 32 bits
  // would seem to fit.
  const Case cases[] = {
      {"negative text length", Bytes().I(-1)},
      {"text past the end", Bytes().I(1000).T("x")},
      {"negative S", Bytes().T("").T("").T("").T("").I(-7).I(1).I(-1)},
      {"negative N", Bytes().T("").T("").T("").T("").I(1).I(-1).I(-1)},
      {"N x S beyond the bytes", Bytes().T("").T("").T("").T("").I(1 << 20).I(1 << 20).I(-1)},
      {"huge N", Bytes().T("").T("").T("").T("").I(1).I(std::numeric_limits<int32_t>::max()).I(-1)},
      {"negative K", Bytes().T("").T("").T("").T("").I(1).I(1).T("s").I(1).D(1).D(1).I(-1).I(-1)},
      {"K beyond the bytes", Bytes().T("").T("").T("").T("").I(1).I(1).T("s").I(1).D(1).D(1).I(1 << 30).I(-1)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseRecord(c.record.b).has_value()) << c.what;
}

}  // namespace
