// What reading and restoring a tab-state record may allocate: a damaged record must not make the
// tab build far more than its bytes hold. Every allocation made while a record is parsed and
// restored into a fresh tab is watched; none may outgrow the record by more than a small factor,
// and one beyond kRefuseAbove is refused, so that a record that asks for gigabytes fails at once
// instead of taking the machine's memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "calc/operation_catalogue.h"
#include "tab/tab_state.h"
#include "tests/support/observed_allocation.h"
#include "tests/tab/record_bytes.h"
#include "tests/tab/tab_test_support.h"

namespace {

constexpr size_t kRefuseAbove = size_t{64} << 20;

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_largest{0};

}  // namespace

void ObserveAllocation(size_t size) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  if (size > kRefuseAbove) throw std::bad_alloc();
  if (size > g_largest.load(std::memory_order_relaxed)) g_largest.store(size, std::memory_order_relaxed);
}

namespace {

using Bytes = tab_test::RecordBytes;

// A record with view, S series of n samples each (a ramp) and no steps.
std::vector<uint8_t> Record(int32_t s, int32_t n, int32_t samplesPerSeries) {
  Bytes r;
  r.T("x").T("y").T("t").T("f").I(-1).D(0).D(100).D(100).D(0).I(s).I(n);
  for (int32_t i = 0; i < s; ++i) {
    r.T("s").I(1);
    for (int round = 0; round < 2; ++round)
      for (int32_t k = 0; k < samplesPerSeries; ++k) r.D(k);
    r.I(0);
  }
  r.I(-1);
  return r.b;
}

class TabStateAllocationTest : public tab_test::TabModelTest {
 protected:
  TabStateAllocationTest() { calc::InstallOperationIdMapping(); }

  // Parses and restores bytes into model; returns the largest allocation made on the way, or
  // nothing when the record was refused.
  std::optional<uint64_t> ReadAndRestore(const std::vector<uint8_t>& bytes) {
    g_largest = 0;
    g_counting = true;
    std::optional<uint64_t> allocated;
    try {
      core::MemoryByteSource source(bytes.data(), bytes.size());
      core::FrameReader reader(source, bytes.size());
      const std::optional<tab::TabState> state = tab::ReadTabStateRecord(reader);
      if (state) {
        tab::RestoreState(model, *state);
        allocated = g_largest.load();
      }
    } catch (const std::bad_alloc&) {
      g_counting = false;
      ADD_FAILURE() << "an allocation beyond " << kRefuseAbove << " bytes";
      return std::nullopt;
    }
    g_counting = false;
    return allocated;
  }
};

// A few kilobytes serve any tab (its default index, statistics, labels); beyond that, no block may
// outgrow the record by more than a small factor.
constexpr uint64_t kFixedBytes = 64 * 1024;
constexpr uint64_t kPerRecordByte = 32;

TEST_F(TabStateAllocationTest, RecordWithoutSeriesIsTheEmptyTabWhateverItsSampleCount) {
  for (const int32_t n : {1, 100, 12345, 100'000'000, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> bytes = Record(0, n, 0);
    const std::optional<uint64_t> allocated = ReadAndRestore(bytes);
    ASSERT_TRUE(allocated.has_value());
    EXPECT_LE(*allocated, kFixedBytes + kPerRecordByte * bytes.size());
    EXPECT_TRUE(model.m_rawSeries.empty());
    EXPECT_EQ(model.m_sampleCount, tab::kDefaultSampleCount);
    EXPECT_EQ(model.m_indexX.size(), static_cast<size_t>(tab::kDefaultSampleCount));
    EXPECT_EQ(model.m_indexColumn, 0);
    // The stored view of an empty tab comes back.
    EXPECT_EQ(model.m_viewXMax, 100);
    // The next session or snapshot stores the tab as a new tab stores itself.
    const tab::TabState back = tab::SerializeState(model);
    EXPECT_TRUE(back.series.empty());
    EXPECT_EQ(back.sampleCount, tab::kDefaultSampleCount);
  }
}

TEST_F(TabStateAllocationTest, RecordWithSeriesCostsAFewTimesItsBytes) {
  struct Case {
    int32_t series, samples;
  };
  for (const Case& c : {Case{1, 4}, Case{1, 20000}, Case{300, 3}, Case{3000, 1}}) {
    SCOPED_TRACE(testing::Message() << c.series << " x " << c.samples);
    const std::vector<uint8_t> bytes = Record(c.series, c.samples, c.samples);
    const std::optional<uint64_t> allocated = ReadAndRestore(bytes);
    ASSERT_TRUE(allocated.has_value());
    EXPECT_LE(*allocated, kFixedBytes + kPerRecordByte * bytes.size());
    EXPECT_EQ(model.m_rawSeries.size(), static_cast<size_t>(c.series));
    EXPECT_EQ(model.m_sampleCount, c.samples);
    EXPECT_EQ(model.m_indexX.size(), static_cast<size_t>(c.samples));
  }
}

// A sample count that the bytes do not hold is refused before anything is built for it.
TEST_F(TabStateAllocationTest, SeriesWhoseSamplesTheBytesDoNotHoldAreRefused) {
  for (const int32_t n : {5, 100'000'000, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(ReadAndRestore(Record(1, n, 4)).has_value());
    EXPECT_FALSE(ReadAndRestore(Record(2, n, 4)).has_value());
  }
}

}  // namespace
