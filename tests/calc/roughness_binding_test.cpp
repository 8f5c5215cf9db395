// The program's side of the roughness kit, checked against fake kit modules that answer with
// distinct values per record field and record the arguments they were given, and against a folder
// without modules.
#include "calc/roughness_kit_binding.h"

#include <gtest/gtest.h>

#include <climits>
#include <algorithm>
#include <numeric>
#include <span>

#include "calc/roughness_kit_modules.h"
#include "platform/message_sink.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/support/temp_folder.h"
#include "roughness_test_support.h"

namespace {

using namespace calc;
using roughness_test::CountModuleNotFound;
using roughness_test::FakeModule;

// The values 1 to n are all different, so a shifted, swapped or partly copied array shows up in
// the comparisons.
std::vector<double> Ramp(std::size_t n) {
  std::vector<double> values(n);
  std::iota(values.begin(), values.end(), 1.0);
  return values;
}

// Each test reaches the fake modules on two ways: the calc routines bind them through the module
// folder, and the FakeModule members fetch the control functions. Both have to arrive at the same
// loaded module, or a status set here would not affect the routine and its call would not appear
// in the record.
class RoughnessBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageSink(&sink_);
    SetRoughnessModuleFolder(roughness_test::kFakeKitFolder);
    // Comes before the first Get, which needs a loaded module. A fatal failure in SetUp also keeps
    // the test body from running.
    ASSERT_TRUE(iso16610_.loaded() && iso13565_.loaded() && iso4287_.loaded())
        << "fake kit modules missing in " << roughness_test::kFakeKitFolder;
    for (const FakeModule* module : {&iso16610_, &iso13565_, &iso4287_}) {
      // The modules keep their state from one test to the next, so a status or length answer
      // forced by an earlier test is taken back here.
      module->Get<FakeKitSetStatusFunction>("fakekit_set_status")(0);
      // INT32_MIN stands for no forced answer: with it the ISO 4287 computations succeed, whereas
      // a forced 0 or -3 makes them fail.
      module->Get<FakeKitSetLengthAnswerFunction>("fakekit_set_length_answer")(INT32_MIN);
    }
  }
  // The sink is a member of the fixture and dies with it, so the global pointer to it has to be
  // cleared first.
  void TearDown() override {
    SetRoughnessModuleFolder("");
    platform::SetMessageSink(nullptr);
  }
  // Refers to a record inside the module that later kit calls update. Tests that compare before
  // and after copy the counters out first.
  static const FakeKitCall& Last(const FakeModule& module) {
    return *module.Get<FakeKitLastCallFunction>("fakekit_last_call")();
  }

  platform::RecordingMessageSink sink_;
  FakeModule iso16610_{roughness_test::kFakeKitFolder, "libiso16610.so"};
  FakeModule iso13565_{roughness_test::kFakeKitFolder, "libiso13565.so"};
  FakeModule iso4287_{roughness_test::kFakeKitFolder, "libiso4287.so"};
};

// Covers both ends of each group of ids. The ids between them (5, 8, 11, 14) are left to the next
// test, which needs a working export for every id from 0 to 19. An id outside that range has an
// empty name.
TEST(RoughnessExportNames, TableOfFilterIds) {
  const struct {
    int id;
    const char* name;
  } cases[] = {
      {0, "fnciso16610_21_open"},
      {1, "fnciso16610_21_closed"},
      {2, "fnciso16610_22_open"},
      {3, "fnciso16610_22_closed"},
      {4, "fnciso16610_31_0_linear_open"},
      {6, "fnciso16610_31_2_linear_open"},
      {7, "fnciso16610_31_0_linear_closed"},
      {9, "fnciso16610_31_2_linear_closed"},
      {10, "fnciso16610_31_0_robust_open"},
      {12, "fnciso16610_31_2_robust_open"},
      {13, "fnciso16610_31_0_robust_closed"},
      {15, "fnciso16610_31_2_robust_closed"},
      {16, "fnciso16610_41_dilation_open"},
      {17, "fnciso16610_41_erosion_open"},
      {18, "fnciso16610_41_opening_open"},
      {19, "fnciso16610_41_closing_open"},
      {20, ""},
      {-1, ""},
      {INT_MIN, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetIso16610ExportName(c.id), c.name) << c.id;
}

TEST_F(RoughnessBindingTest, EveryFilterIdReachesItsExportWithTheArgumentsGiven) {
  const std::vector<double> input = Ramp(10);
  for (int id = 0; id < 20; ++id) {
    bool ok = false;
    // This routine takes the sample spacing itself: 0.25 arrives at the kit unchanged.
    // ApplyRoughnessFilter takes the total length instead and divides it by the number of samples.
    const std::vector<double> out = ApplyIso16610Filter(input, 0.25, 0.8, id, ok);
    ASSERT_TRUE(ok) << id;
    ASSERT_EQ(out.size(), input.size());
    // The fake adds an offset that depends on the filter, so a call that landed in another
    // filter's export would give wrong heights.
    for (std::size_t i = 0; i < input.size(); ++i) EXPECT_EQ(out[i], input[i] + FakeKitFilterOffset(id));
    const FakeKitCall& call = Last(iso16610_);
    EXPECT_STREQ(call.exportName, GetIso16610ExportName(id).c_str());
    EXPECT_EQ(call.n, 10);
    EXPECT_EQ(call.dx, 0.25);
    EXPECT_EQ(call.cutoff, 0.8);
    EXPECT_FALSE(call.maskGiven);
    EXPECT_FALSE(call.optionsGiven) << "plain filter calls pass no options, whatever the id";
  }
}

TEST_F(RoughnessBindingTest, KitReadsTheCallersInputUnlessItOverlapsTheOutput) {
  // One storage for input and output; the output starts at outAt, the input at 2.
  const struct {
    const char* what;
    // The input covers elements 2 to 11. An output at 12 only touches its end and needs no copy;
    // one at 1 covers 1 to 10 and one at 3 covers 3 to 12, so both would overwrite heights that
    // are still to be read.
    std::size_t outAt;
    bool copied;
  } cases[] = {
      {"separate", 20, false},
      {"in place", 2, true},
      {"output one behind the input", 1, true},
      {"output one ahead of the input", 3, true},
      {"output right behind the input's end", 12, false},
  };
  constexpr std::size_t kN = 10, kInAt = 2;
  for (const auto& c : cases) {
    std::vector<double> storage(40, -1.0);
    // The expected heights are kept apart from the storage, because in the overlapping cases the
    // filter overwrites the input it was given.
    const std::vector<double> ramp = Ramp(kN);
    std::copy(ramp.begin(), ramp.end(), storage.begin() + kInAt);
    const std::span<const double> input(storage.data() + kInAt, kN);
    const std::span<double> output(storage.data() + c.outAt, kN);
    ASSERT_TRUE(ApplyRoughnessFilterInto(input, 2.5, 0.8, 0, output)) << c.what;
    const FakeKitCall& call = Last(iso16610_);
    // Equal pointers mean that the kit read the caller's own array; a different address means that
    // it was given a copy.
    EXPECT_EQ(call.heights == input.data(), !c.copied) << c.what;
    EXPECT_EQ(call.output, output.data()) << c.what;
    EXPECT_EQ(call.dx, 0.25) << c.what;
    for (std::size_t i = 0; i < kN; ++i) EXPECT_EQ(output[i], ramp[i] + FakeKitFilterOffset(0)) << c.what << " at " << i;
  }
}

TEST_F(RoughnessBindingTest, UnknownFilterIdsFailWithoutCallingTheKit) {
  // The call counter is not reset between tests, so only its change says anything.
  const int callsBefore = Last(iso16610_).calls;
  for (int id : {20, -1, 21, INT_MIN}) {
    bool ok = true;
    EXPECT_TRUE(ApplyIso16610Filter(Ramp(10), 0.1, 0.8, id, ok).empty());
    EXPECT_FALSE(ok) << id;
    // Set to true again before each call, so that the false afterwards must come from the routine
    // itself.
    ok = true;
    EXPECT_TRUE(ApplyMorphologicalFilter(Ramp(10), 1.0, 0.1, id, 1, ok).empty());
    EXPECT_FALSE(ok) << id;
  }
  EXPECT_EQ(Last(iso16610_).calls, callsBefore);
  EXPECT_TRUE(sink_.Messages().empty()) << "an unknown id is no missing module";
}

TEST_F(RoughnessBindingTest, SampleSpacingIsTotalLengthOverSampleCount) {
  bool ok = false;
  ApplyRoughnessFilter(Ramp(12), 1.2, 0.8, 0, ok);
  ASSERT_TRUE(ok);
  // 1.2 / 12 samples. Dividing by the 11 gaps between the samples would give about 0.109.
  EXPECT_DOUBLE_EQ(Last(iso16610_).dx, 0.1);

  // The Filters package passes the sample count as the length: dx = 1.
  ApplyRoughnessFilter(Ramp(40), 40.0, 4.0, 2, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Last(iso16610_).dx, 1.0);
  EXPECT_EQ(Last(iso16610_).cutoff, 4.0);

  // Takes no filter id, since it has an export of its own. Its length is handled like that of the
  // other filters: 5.0 / 20 = 0.25.
  const std::vector<double> out = ApplyRobustSplineFilter(Ramp(20), 5.0, 0.5, ok);
  ASSERT_TRUE(ok);
  EXPECT_STREQ(Last(iso16610_).exportName, "fnciso16610_32_open");
  EXPECT_EQ(Last(iso16610_).dx, 0.25);
  EXPECT_EQ(out[3], 4.0 + FakeKitFilterOffset(kFakeKitRobustSplineCode));

  // The same rule for the module of the other standard: 4.0 / 8 = 0.5.
  ApplyIso13565Filter(Ramp(8), 4.0, 0.8, ok);
  ASSERT_TRUE(ok);
  EXPECT_STREQ(Last(iso13565_).exportName, "fnciso13565_1");
  EXPECT_EQ(Last(iso13565_).dx, 0.5);
  EXPECT_EQ(Last(iso13565_).cutoff, 0.8);
  EXPECT_FALSE(Last(iso13565_).optionsGiven);
}

TEST_F(RoughnessBindingTest, MorphologicalOptionsCarryTheElementKind) {
  const struct {
    int kind;
    int32_t element;
  } cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
  // Only the kinds 1 and 2 are passed on as they are; all the other kinds tried here reach the kit
  // as 0 and the call still succeeds. The element's size, 0.002, travels in the cutoff argument
  // and not in the options.
  for (const auto& c : cases) {
    bool ok = false;
    const std::vector<double> out = ApplyMorphologicalFilter(Ramp(10), 5.0, 0.002, 17, c.kind, ok);
    ASSERT_TRUE(ok) << c.kind;
    EXPECT_EQ(out[0], 1.0 + FakeKitFilterOffset(17));
    const FakeKitCall& call = Last(iso16610_);
    EXPECT_STREQ(call.exportName, "fnciso16610_41_erosion_open");
    EXPECT_EQ(call.dx, 0.5);
    EXPECT_EQ(call.cutoff, 0.002);
    ASSERT_TRUE(call.optionsGiven);
    EXPECT_EQ(call.options.size, 32);
    EXPECT_EQ(call.options.element, c.element) << "kind " << c.kind;
    EXPECT_EQ(call.options.elementProfile, nullptr);
  }
}

TEST_F(RoughnessBindingTest, Iso13565RecordMapsFieldByField) {
  const std::vector<double> input = Ramp(30);
  Iso13565Result result;
  bool ok = false;
  // The 4 is the number of points left out at each end: of 30 points, 30 - 2 * 4 = 22 are
  // evaluated, starting at index 4.
  const std::vector<double> curve = ComputeIso13565Parameters(input, 4, result, ok);
  ASSERT_TRUE(ok);
  // Each double field of the kit's record holds its byte offset + 0.125.
  EXPECT_EQ(result.rk, 12.125);
  // The expected numbers give away the record's layout. Doubles at offsets 12 and 20 are not
  // aligned to eight bytes, so a structure with the usual padding would read wrong values.
  EXPECT_EQ(result.mr1, 20.125);
  EXPECT_EQ(result.mr2, 28.125);
  EXPECT_EQ(result.rpk, 36.125);
  EXPECT_EQ(result.rvk, 44.125);
  EXPECT_EQ(result.rpkStar, 52.125);
  EXPECT_EQ(result.rvkStar, 60.125);
  EXPECT_EQ(result.a1, 68.125);
  EXPECT_EQ(result.a2, 76.125);
  // The offset jumps from 76 to 100 here: the 16 bytes after a2 belong to nothing that the result
  // takes over.
  EXPECT_EQ(result.t, 100.125);
  EXPECT_EQ(result.m, 108.125);
  // These two have no 0.125 and lie four bytes apart, which sets them off from the eight-byte
  // doubles before them.
  EXPECT_EQ(result.r1, 116.0);
  EXPECT_EQ(result.r2, 120.0);
  EXPECT_EQ(Last(iso13565_).evaluatedPointCount, 22);
  EXPECT_EQ(Last(iso13565_).startPosition, 4);
  ASSERT_EQ(curve.size(), 22u);
  // The fake returns each evaluated height plus 0.5, so the curve also proves that evaluation
  // starts at index 4 and not at 0.
  for (std::size_t k = 0; k < curve.size(); ++k) EXPECT_EQ(curve[k], input[4 + k] + 0.5);
}

TEST_F(RoughnessBindingTest, Iso4287RecordMapsFieldByField) {
  Iso4287Result result;
  // Filled with a value the kit never returns here, so that slots which are merely left alone are
  // told apart from slots set to 0.
  result.values.fill(-1.0);
  bool ok = false;
  ComputeIso4287Parameters(Ramp(100), 10.0, 1.0, HeightDatum::kMeanLine, result, ok);
  ASSERT_TRUE(ok);
  // The result has its own order: its first entry comes from offset 32, its third from offset 24.
  // Reordering either side without the other breaks this table.
  const double expectedHead[] = {32.125, 48.125, 24.125, 40.125, 64.125, 80.125,
                                 96.125, 104.125, 112.125, 120.125, 128.125, 136.125};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(result[i], expectedHead[i]) << i;
  // Rz, Rp and Rv have 50 slots each, starting at 12, 62 and 112. The five sampling lengths fill
  // the first five slots of each block and the rest must be 0. The kit hands them over in one
  // buffer of 3 * 5 = 15 numbers, 1000 to 1014.
  for (std::size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(result[12 + i], i < 5 ? 1000.0 + i : 0.0) << "Rz " << i;
    EXPECT_EQ(result[62 + i], i < 5 ? 1005.0 + i : 0.0) << "Rp " << i;
    EXPECT_EQ(result[112 + i], i < 5 ? 1010.0 + i : 0.0) << "Rv " << i;
  }
  const double expectedTail[] = {144.125, 152.125, 160.125, 168.125, 176.125, 184.125};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(result[162 + i], expectedTail[i]) << 162 + i;
  EXPECT_EQ(Last(iso4287_).workBufferLength, 15);
}

TEST_F(RoughnessBindingTest, Iso4287SectionsFromTheLengths) {
  // c = int(start-up / total * n) start-up points, d = (n - 2c) / 5 points per sampling length,
  // dx = total / n. A product a rounding step short of a whole number counts as that number.
  const struct {
    std::size_t n;
    double totalMm, startUpMm;
    int32_t c, d;
  } cases[] = {
      {1000, 7.0, 1.0, 142, 143},
      {8001, 2 * 0.8 + 5 * 0.4801, 0.8, 1600, 960},  // 0.8 / 4.0005 * 8001 = 1599.9999999999998
  };
  // First case: 1 / 7 * 1000 = 142.86 gives c = 142, and (1000 - 284) / 5 = 143.2 gives d = 143.
  // Second case: c = 1600 and (8001 - 3200) / 5 = 960.2 gives d = 960. Plain truncation to c =
  // 1599 would also end at d = 960, so only the check of c notices a lost rounding step.
  for (const auto& c : cases) {
    Iso4287Result result;
    bool ok = false;
    // The heights are constant because only the section arguments are looked at.
    ComputeIso4287Parameters(std::vector<double>(c.n, 0.5), c.totalMm, c.startUpMm,
                             HeightDatum::kMeanLine, result, ok);
    ASSERT_TRUE(ok) << c.n;
    const FakeKitCall& call = Last(iso4287_);
    EXPECT_EQ(call.startPosition, c.c) << c.n;
    EXPECT_EQ(call.pointsPerSamplingLength, c.d) << c.n;
    EXPECT_EQ(call.samplingLengthCount, 5) << c.n;
    EXPECT_DOUBLE_EQ(call.dx, c.totalMm / static_cast<double>(c.n)) << c.n;
  }
}

TEST_F(RoughnessBindingTest, KitFailuresGiveNoResult) {
  for (const FakeModule* module : {&iso16610_, &iso13565_, &iso4287_})
    module->Get<FakeKitSetStatusFunction>("fakekit_set_status")(-8);
  bool ok = true;
  EXPECT_TRUE(ApplyRoughnessFilter(Ramp(10), 1.0, 0.8, 0, ok).empty());
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_TRUE(ApplyMorphologicalFilter(Ramp(10), 1.0, 0.1, 16, 1, ok).empty());
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_TRUE(ApplyIso13565Filter(Ramp(10), 1.0, 0.8, ok).empty());
  EXPECT_FALSE(ok);

  Iso13565Result material;
  // Set beforehand to show that a failed call does not touch the record. mr1 was never assigned
  // and must still hold its initial InvalidValue.
  material.rk = 7.0;
  ok = true;
  EXPECT_TRUE(ComputeIso13565Parameters(Ramp(30), 2, material, ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(material.rk, 7.0) << "left as it was";
  EXPECT_EQ(material.mr1, core::InvalidValue);

  Iso4287Result profile;
  profile.values.fill(3.0);
  ok = true;
  ComputeIso4287Parameters(Ramp(100), 10.0, 1.0, HeightDatum::kMeanLine, profile, ok);
  EXPECT_FALSE(ok);
  // Differs from the material result above: on failure the old profile values are not kept but
  // replaced by zeros.
  for (double v : profile.values) EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(sink_.Messages().empty()) << "failed calls are not logged";
}

TEST_F(RoughnessBindingTest, NothingToEvaluateFailsBeforeTheKitIsAsked) {
  const FakeKitCall& call4287 = Last(iso4287_);
  // Both counters are copied before anything is called. They separate the two stages of the
  // computation, the length query and the computing call.
  const int queries = call4287.lengthQueries;
  const int calls4287 = call4287.calls;

  // A length query that answers 0 or less.
  for (int32_t answer : {0, -3}) {
    iso4287_.Get<FakeKitSetLengthAnswerFunction>("fakekit_set_length_answer")(answer);
    Iso4287Result result;
    bool ok = true;
    ComputeIso4287Parameters(Ramp(100), 10.0, 1.0, HeightDatum::kMeanLine, result, ok);
    EXPECT_FALSE(ok) << answer;
  }
  EXPECT_EQ(Last(iso4287_).calls, calls4287) << "no computing call after a bad length query";
  // One query for each of the two answers, so the routine did ask the kit and gave up because of
  // the reply.
  EXPECT_EQ(Last(iso4287_).lengthQueries, queries + 2);

  // Start-up sections that leave no sampling length with a point, or that are negative.
  for (double startUp : {5.0, 4.9, -1.0}) {
    // With 100 points over 10 mm, a start-up of 5.0 takes 50 points at each end and leaves none.
    // 4.9 takes 49 and leaves 2, which is 0 points for each of five sampling lengths. The query
    // count after the loop stays the same, so these are turned down before the kit is asked
    // anything.
    Iso4287Result result;
    bool ok = true;
    ComputeIso4287Parameters(Ramp(100), 10.0, startUp, HeightDatum::kMeanLine, result, ok);
    EXPECT_FALSE(ok) << startUp;
  }
  EXPECT_EQ(Last(iso4287_).lengthQueries, queries + 2);

  const int calls13565 = Last(iso13565_).calls;
  // Taking 6 points off each end of 10 would leave -2, and a negative count is refused as well.
  for (int c : {5, 6, -1}) {  // 10 points: c = 5 leaves 0 evaluated points
    Iso13565Result result;
    bool ok = true;
    EXPECT_TRUE(ComputeIso13565Parameters(Ramp(10), c, result, ok).empty());
    EXPECT_FALSE(ok) << c;
  }
  EXPECT_EQ(Last(iso13565_).calls, calls13565);

  bool ok = true;
  EXPECT_TRUE(ApplyRoughnessFilter({}, 1.0, 0.8, 0, ok).empty());
  EXPECT_FALSE(ok);
}

// Does without the fixture, which insists on loaded modules, and therefore sets the sink and the
// folder itself and takes both back at the end.
TEST(RoughnessMissingModules, EveryRoutineFailsAndLogsOncePerCall) {
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  testing_support::TempFolder empty;
  SetRoughnessModuleFolder(empty.path());

  const std::vector<double> input = Ramp(40);
  bool ok = true;
  // The second round shows that a failed load is not remembered: every routine tries again and
  // logs again.
  for (int call = 1; call <= 2; ++call) {
    EXPECT_TRUE(ApplyRoughnessFilter(input, 4.0, 0.8, 0, ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ApplyRobustSplineFilter(input, 4.0, 0.8, ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ApplyMorphologicalFilter(input, 4.0, 0.1, 16, 1, ok).empty());
    EXPECT_FALSE(ok);
    // Three routines share this module, so each round adds three messages.
    EXPECT_EQ(CountModuleNotFound(sink, L"libiso16610.so"), 3 * call) << "tried again at each call";

    EXPECT_TRUE(ApplyIso13565Filter(input, 4.0, 0.8, ok).empty());
    EXPECT_FALSE(ok);
    Iso13565Result material;
    EXPECT_TRUE(ComputeIso13565Parameters(input, 2, material, ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(CountModuleNotFound(sink, L"libiso13565.so"), 2 * call);

    Iso4287Result profile;
    ComputeIso4287Parameters(input, 4.0, 0.5, HeightDatum::kMeanLine, profile, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CountModuleNotFound(sink, L"libiso4287.so"), call);
  }
  for (const auto& message : sink.Messages())
    EXPECT_EQ(message.content.rfind(L"Failed to load the roughness module lib", 0), 0u) << message.content;
  // Two rounds of 3 + 2 + 1 messages, one for each failed routine call.
  EXPECT_EQ(sink.Messages().size(), 12u);

  // The modules appear: the next call binds them.
  SetRoughnessModuleFolder(roughness_test::kFakeKitFolder);
  // Succeeds in the same process after the failures above, once the folder has been changed; no
  // other step is needed in between.
  ApplyRoughnessFilter(input, 4.0, 0.8, 0, ok);
  EXPECT_TRUE(ok);
  SetRoughnessModuleFolder("");
  platform::SetMessageSink(nullptr);
}

// Here the modules can be loaded but lack some exports. The message must then name the export as
// well, and a missing export must not spoil the others in the same module.
TEST(RoughnessMissingExports, FailAndNameTheModuleAndExport) {
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  SetRoughnessModuleFolder(roughness_test::kPartialKitFolder);
  const std::vector<double> input = Ramp(40);
  bool ok = true;

  EXPECT_TRUE(ApplyRoughnessFilter(input, 4.0, 0.8, 0, ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(CountModuleNotFound(sink, L"libiso16610.so: it has no export fnciso16610_21_open"), 1);
  ApplyRoughnessFilter(input, 4.0, 0.8, 2, ok);
  EXPECT_TRUE(ok) << "the module's other exports still work";

  // Fails at the export that supplies the default options: the morphological call gets its options
  // from the kit before it filters.
  EXPECT_TRUE(ApplyMorphologicalFilter(input, 4.0, 0.1, 16, 1, ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(CountModuleNotFound(sink, L"fnciso16610_41_getdefaultoptions"), 1);

  EXPECT_TRUE(ApplyIso13565Filter(input, 4.0, 0.8, ok).empty());
  EXPECT_FALSE(ok);
  Iso13565Result material;
  EXPECT_TRUE(ComputeIso13565Parameters(input, 2, material, ok).empty());
  EXPECT_FALSE(ok);
  Iso4287Result profile;
  ComputeIso4287Parameters(input, 4.0, 0.5, HeightDatum::kMeanLine, profile, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CountModuleNotFound(sink, L"libiso13565.so: it has no export fnciso13565_1"), 1);
  // Both routines of this module fail separately, each with the name of its own export.
  EXPECT_EQ(CountModuleNotFound(sink, L"libiso13565.so: it has no export fnciso13565_2"), 1);
  EXPECT_EQ(CountModuleNotFound(sink, L"libiso4287.so: it has no export fnciso4287"), 1);
  // One message for each of the five failed calls; the successful filter call with id 2 adds none.
  EXPECT_EQ(sink.Messages().size(), 5u);
  SetRoughnessModuleFolder("");
  platform::SetMessageSink(nullptr);
}

}  // namespace
