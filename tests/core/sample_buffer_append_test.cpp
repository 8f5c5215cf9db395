// Appending to a shared sample buffer never changes what another owner sees: in place only behind
// the end of a buffer that sees its whole storage, else into a new storage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/sample_buffer.h"

namespace {

using testing::ElementsAre;

TEST(SampleBufferAppend, OtherOwnersKeepTheirSamples) {
  std::vector<double> start{1, 2, 3};
  start.reserve(16);
  core::SampleBuffer grown(std::move(start));
  const core::SampleBuffer kept = grown;  // an undo snapshot, say
  const double* before = grown.data();
  const std::vector<double> more{4, 5};
  grown.Append(more);
  // Room behind the end: the storage grew in place, the other owner still sees three samples.
  EXPECT_EQ(grown.data(), before);
  EXPECT_THAT(grown, ElementsAre(1, 2, 3, 4, 5));
  EXPECT_THAT(kept, ElementsAre(1, 2, 3));

  // kept does not see its storage's end: appending to it must not overwrite 4 and 5.
  core::SampleBuffer branch = kept;
  const std::vector<double> other{9};
  branch.Append(other);
  EXPECT_FALSE(branch.SharesStorageWith(grown));
  EXPECT_THAT(branch, ElementsAre(1, 2, 3, 9));
  EXPECT_THAT(grown, ElementsAre(1, 2, 3, 4, 5));

  // A prefix (a common-length cut) copies as well.
  core::SampleBuffer cut = grown.Prefix(2);
  cut.Append(other);
  EXPECT_THAT(cut, ElementsAre(1, 2, 9));
  EXPECT_THAT(grown, ElementsAre(1, 2, 3, 4, 5));
}

TEST(SampleBufferAppend, AFullStorageIsCopiedWithRoomToGrow) {
  core::SampleBuffer series(std::vector<double>{1, 2});
  const core::SampleBuffer kept = series;
  for (int i = 3; i <= 40; ++i) {
    const double value = i;
    series.Append(std::span<const double>(&value, 1));
  }
  EXPECT_EQ(series.size(), 40u);
  EXPECT_EQ(series[39], 40);
  EXPECT_THAT(kept, ElementsAre(1, 2));
  core::SampleBuffer empty;
  empty.Append(std::vector<double>{7});
  EXPECT_THAT(empty, ElementsAre(7));
}

}  // namespace
