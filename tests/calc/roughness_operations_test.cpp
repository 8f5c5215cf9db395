// The roughness operations of ExecuteOperation against fake kit modules: which kit export each
// operation and parameter choice reaches, with which spacing and cut-off, how results and reports
// come back, and the failure cases that leave the series unchanged with the output "invalid".
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/operation_executor.h"
#include "calc/roughness_kit_modules.h"
#include "core/localized_string.h"
#include "platform/message_sink.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/support/temp_folder.h"
#include "roughness_test_support.h"

namespace {

using Series = std::vector<double>;
using roughness_test::FakeModule;

// Runs each roughness operation through ExecuteOperation while fake kit modules stand in for the
// real ones. A fake filter returns its input plus an offset that depends on the export, so the
// returned series tells which export was reached, and the module's last-call record tells with
// which spacing and cut-off. The fixture points the program at the fake folder, and its own module
// handles read those records and force error codes. A forced code stays set until it is put back
// to 0, so tests that set one also reset it.
constexpr int kGaussian = 35, kSpline = 36, kLambdaS = 46, kWaviness = 47, kRoughness = 48,
              kAbbott = 49, kMorphological = 52;

// Keeps the percentages in the order they arrive, so that a test can check the first and the last
// one.
class ProgressSpy : public calc::SGCalcProgressInterface {
 public:
  void SetProgress(int percent) override { reported.push_back(percent); }
  std::vector<int> reported;
};

// Sample i holds i + 1. As no value occurs twice, a result taken from the wrong position shows up,
// and the span over a range of positions is simply their distance.
Series Ramp(std::size_t n) {
  Series values(n);
  std::iota(values.begin(), values.end(), 1.0);
  return values;
}

// Builds the series expected from a fake filter: the input with the export's offset on each
// sample.
Series Plus(const Series& values, double offset) {
  Series out = values;
  for (double& v : out) v += offset;
  return out;
}

// The forced statuses and call records work only because the handles held here reach the same
// module state as the operation under test. The folder is set in SetUp and cleared in TearDown, so
// it does not leak into other suites.
class RoughnessOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageSink(&sink_);
    core::SetCurrentLanguage(core::kLanguageEnglish);
    // A value inherited from the shell must not influence the run.
    unsetenv("QVS_NUM_PARTS");
    calc::SetRoughnessModuleFolder(roughness_test::kFakeKitFolder);
    // A fatal failure in SetUp skips the test body, so no test asks an unloaded module for its
    // functions.
    ASSERT_TRUE(iso16610_.loaded()) << roughness_test::kFakeKitFolder;
  }
  void TearDown() override {
    calc::SetRoughnessModuleFolder("");
    // The sink is a member of the fixture, so the global pointer to it has to go before the
    // fixture is destroyed.
    platform::SetMessageSink(nullptr);
  }
  // Wraps the input in a list of one series and runs the operation on index 0. The output text
  // goes in as well as out: a test that fills it beforehand can tell "not touched" from "written".
  // Captured console text stays in stdout_ until the next Run.
  Series Run(int index, const std::wstring& parameters, const Series& input, std::wstring& output,
             calc::SGCalcProgressInterface* progress = nullptr) {
    const std::vector<Series> list{input};
    testing::internal::CaptureStdout();  // the W-profile writes its values there
    Series result = calc::ExecuteOperation(index, parameters, output, 0, list, progress);
    stdout_ = testing::internal::GetCapturedStdout();
    return result;
  }
  // Returns a reference to the module's own record, not a copy. Copy a value that has to be
  // compared across a later Run, as the roughness test does with the call count.
  const FakeKitCall& Last16610() const { return *iso16610_.Get<FakeKitLastCallFunction>("fakekit_last_call")(); }
  const FakeKitCall& Last13565() const { return *iso13565_.Get<FakeKitLastCallFunction>("fakekit_last_call")(); }
  const FakeKitCall& Last4287() const { return *iso4287_.Get<FakeKitLastCallFunction>("fakekit_last_call")(); }

  platform::RecordingMessageSink sink_;
  FakeModule iso16610_{roughness_test::kFakeKitFolder, "libiso16610.so"};
  FakeModule iso13565_{roughness_test::kFakeKitFolder, "libiso13565.so"};
  FakeModule iso4287_{roughness_test::kFakeKitFolder, "libiso4287.so"};
  std::string stdout_;
};

// The second parameter switches to the robust export. The cut-off is a share of the series: 0.1 x
// 20 samples = 2.0 with a spacing of 1.
TEST_F(RoughnessOperationsTest, FiltersPackageChoosesTheKitExport) {
  const Series input = Ramp(20);
  const struct {
    int index;
    const wchar_t* parameters;
    int code;  // the fake's export code, see fake_kit.h
    const char* exportName;
  } cases[] = {
      {kGaussian, L"0.1;0", 0, "fnciso16610_21_open"},
      {kGaussian, L"0.1;1", 10, "fnciso16610_31_0_robust_open"},
      {kGaussian, L"0.1;nan", 10, "fnciso16610_31_0_robust_open"},  // NaN counts as set
      {kSpline, L"0.1;0", 2, "fnciso16610_22_open"},
      {kSpline, L"0.1;1", kFakeKitRobustSplineCode, "fnciso16610_32_open"},
  };
  for (const auto& c : cases) {
    std::wstring output = L"kept";
    EXPECT_EQ(Run(c.index, c.parameters, input, output), Plus(input, FakeKitFilterOffset(c.code)))
        << c.index << " " << c.parameters;
    EXPECT_EQ(output, L"kept") << "no output text";
    EXPECT_STREQ(Last16610().exportName, c.exportName);
    EXPECT_EQ(Last16610().dx, 1.0) << "lengths in samples";
    EXPECT_DOUBLE_EQ(Last16610().cutoff, 2.0) << "0.1 of 20 samples";
  }
}

TEST_F(RoughnessOperationsTest, LambdaSFilterIsTheGaussianInMillimetres) {
  const Series input = Ramp(20);
  std::wstring output = L"kept";
  EXPECT_EQ(Run(kLambdaS, L"5.6;0.0025", input, output), Plus(input, FakeKitFilterOffset(0)));
  EXPECT_EQ(output, L"kept");
  EXPECT_STREQ(Last16610().exportName, "fnciso16610_21_open");
  // 5.6 mm over 20 samples is 0.28 mm per sample; the cut-off is already in millimetres and
  // reaches the kit unchanged.
  EXPECT_DOUBLE_EQ(Last16610().dx, 0.28);
  EXPECT_EQ(Last16610().cutoff, 0.0025);
}

// Filter id n reaches the fake's code n - 1 (1 to 0, 18 to 17, 20 to 19), except 19, which goes to
// the ISO 13565 module. The total length is 2 x 0.8 + 5 x 0.8 = 5.6 mm, which gives the spacing of
// 0.1 mm.
TEST_F(RoughnessOperationsTest, WavinessProfileFilterIds) {
  const Series input = Ramp(56);
  const struct {
    const wchar_t* filterId;
    double offset;  // added by the fake to the mean line; 0 for no filter
    const char* exportName;
  } cases[] = {
      {L"0", 0.0, ""},
      {L"1", FakeKitFilterOffset(0), "fnciso16610_21_open"},
      {L"18", FakeKitFilterOffset(17), "fnciso16610_41_erosion_open"},
      {L"19", FakeKitFilterOffset(kFakeKitIso13565FilterCode), "fnciso13565_1"},
      {L"20", FakeKitFilterOffset(19), "fnciso16610_41_closing_open"},
  };
  for (const auto& c : cases) {
    std::wstring output;
    ProgressSpy progress;
    const Series result = Run(kWaviness, std::wstring(c.filterId) + L";0.8;0.8;0.8", input, output, &progress);
    EXPECT_EQ(result, Plus(input, c.offset)) << c.filterId;
    // Id 0 calls no filter, so there is no record to check. For the others the record must come
    // from the module that holds the export, as each module keeps its own.
    if (*c.exportName) {
      const FakeKitCall& call = std::string(c.exportName) == "fnciso13565_1" ? Last13565() : Last16610();
      EXPECT_STREQ(call.exportName, c.exportName);
      EXPECT_DOUBLE_EQ(call.dx, 0.1) << "5.6 mm over 56 samples";
      EXPECT_EQ(call.cutoff, 0.8);
    }
    // The report shows the fake's record: Rt (offset 24) as Wt, Ra (32) as Wa, ...
    EXPECT_EQ(output.rfind(L"Roughness Parameters (ISO4287){Wt = 24.125 µm;Wa = 32.125 µm;Wq = 40.125 µm;", 0), 0u)
        << output;
    EXPECT_EQ(stdout_.rfind("24.125\t32.125\t40.125\t48.125\t", 0), 0u) << stdout_;
    ASSERT_FALSE(progress.reported.empty());
    EXPECT_EQ(progress.reported.back(), 100);
    // 8 start-up points (int(0.8 / 5.6 * 56)), 8 points per sampling length.
    EXPECT_EQ(Last4287().startPosition, 8);
    EXPECT_EQ(Last4287().pointsPerSamplingLength, 8);
  }
}

// The fake mean line is the input plus an offset, so input minus mean line is the negative offset
// at each of the 56 samples, whatever the ramp holds.
TEST_F(RoughnessOperationsTest, RoughnessProfileSubtractsTheMeanLine) {
  const Series input = Ramp(56);
  std::wstring output;
  ProgressSpy progress;
  const Series result = Run(kRoughness, L"1;0.8;0.8;0.8", input, output, &progress);
  EXPECT_EQ(result, Series(56, -FakeKitFilterOffset(0)));
  ASSERT_FALSE(progress.reported.empty());
  EXPECT_EQ(progress.reported.front(), 1);
  EXPECT_EQ(progress.reported.back(), 100);
  // The waviness height is the span of the mean line over positions 8..47.
  const std::wstring wavinessHeight = L"Wt = 39.000 µm#Waviness height}";
  // The distance from the last match to the end equals the length of the text only if the report
  // ends with it. The value is 39 because the ramp rises by 1 from position 8 to 47; the offset
  // cancels out.
  EXPECT_EQ(output.size() - output.rfind(wavinessHeight), wavinessHeight.size()) << output;
  EXPECT_EQ(output.rfind(L"Roughness Parameters (ISO4287){Rt = 24.125 µm#", 0), 0u);

  // No filter: the mean line is 0 and the profile is the input.
  EXPECT_EQ(Run(kRoughness, L"0;0.8;0.8;0.8", input, output), input);
  EXPECT_NE(output.find(L"Wt = 0.0000 µm#Waviness height}"), std::wstring::npos);

  // A start-up section so long that no sampling length keeps a point: st = int(3 / 6.05 * 56) = 27
  // leaves 2 points, so the parameters cannot be computed and the kit is not asked.
  const int calls = Last4287().calls;
  // The 2 remaining points shared among five sampling lengths leave none for each. Without a
  // filter the profile is the input, so the series comes back unchanged here although only the
  // report is invalid.
  EXPECT_EQ(Run(kRoughness, L"0;3;0.8;0.01", input, output), input);
  EXPECT_EQ(output, L"invalid");
  EXPECT_EQ(Last4287().calls, calls);
}

// The curve has 56 - 2 x 8 = 40 entries but the result must keep 56 samples. The evaluation
// section holds the curve in place, the start-up section repeats its first 8 entries, and the
// run-off repeats its last entry, which comes from input[47].
TEST_F(RoughnessOperationsTest, AbbottCurveLaidOutOverTheSeries) {
  const Series input = Ramp(56);
  std::wstring output;
  // Skip the filter: the fake's curve entry k is input[8 + k] + 0.5 for the 40 points from 8.
  const Series result = Run(kAbbott, L"1;0.8;0.8;0.8", input, output);
  ASSERT_EQ(result.size(), 56u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(result[i], input[8 + i] + 0.5) << i;
  for (std::size_t i = 8; i < 48; ++i) EXPECT_EQ(result[i], input[i] + 0.5) << i;
  for (std::size_t i = 48; i < 56; ++i) EXPECT_EQ(result[i], input[47] + 0.5) << i;
  EXPECT_EQ(Last13565().startPosition, 8);
  EXPECT_EQ(Last13565().evaluatedPointCount, 40);
  EXPECT_EQ(output,
            // x.125 is exact in binary and rounds to even, as printf does.
            L"Roughness Parameters (ISO13565){Rk = 12.12 µm;Mr1 = 20.12 %;Mr2 = 28.12 %;Rpk = 36.12 µm;"
            L"Rvk = 44.12 µm;Rpkx = 52.12 µm;Rvkx = 60.12 µm;A1 = 68.12 µm*%;A2 = 76.12 µm*%;"
            L"t = 100.12 µm;m = 108.12 µm/%;R1 = 116;R2 = 120}");

  // With the filter: the curve is taken from input minus the ISO 13565-1 line.
  const Series filtered = Run(kAbbott, L"0;0.8;0.8;0.8", input, output);
  EXPECT_STREQ(Last13565().exportName, "fnciso13565_2");
  // Input minus the line leaves the negative offset, and the fake's curve adds 0.5 to it.
  EXPECT_EQ(filtered[8], -FakeKitFilterOffset(kFakeKitIso13565FilterCode) + 0.5);
}

// The start-up section has 46 positions to fill but the curve only 100 - 2 x 46 = 8 entries.
// Copying 46 entries would read past the curve, so positions 8 to 45 take the last entry, as the
// run-off does.
TEST_F(RoughnessOperationsTest, AbbottStartUpLongerThanTheCurveTakesItsLastValue) {
  // a = 3, s = 0.1: L = 6.5, st = int(3 / 6.5 * 100) = 46, so only 8 points are evaluated.
  const Series input = Ramp(100);
  std::wstring output;
  const Series result = Run(kAbbott, L"1;3;0.8;0.1", input, output);
  ASSERT_EQ(Last13565().evaluatedPointCount, 8);
  const double last = input[46 + 7] + 0.5;
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(result[i], input[46 + i] + 0.5) << i;
  for (std::size_t i = 8; i < 46; ++i) EXPECT_EQ(result[i], last) << i;
  for (std::size_t i = 46; i < 54; ++i) EXPECT_EQ(result[i], input[i] + 0.5) << i;
  for (std::size_t i = 54; i < 100; ++i) EXPECT_EQ(result[i], last) << i;
}

TEST_F(RoughnessOperationsTest, StartUpOfLengthsMeantToGiveWholeSamples) {
  // a = 0.8, s = 0.4801 on 8001 samples: a / L * n = 1599.9999999999998, meant as 1600.
  std::wstring output;
  // The total length is 1.6 + 5 x 0.4801 = 4.0005 mm. Plain truncation of the product would start
  // at 1599 and evaluate 4803 points instead of 4801.
  Run(kAbbott, L"1;0.8;0.8;0.4801", Ramp(8001), output);
  EXPECT_EQ(Last13565().startPosition, 1600);
  EXPECT_EQ(Last13565().evaluatedPointCount, 8001 - 3200);
}

// Types 1 to 4 select codes 16 to 19, and other non-zero types such as 7 and -2 fall back to 16.
// Element 0 is passed on as 1 and 1 as 2; other values become 0. The spacing is 4.8 mm / 24
// samples = 0.2 mm.
TEST_F(RoughnessOperationsTest, MorphologicalFilterTypesAndElements) {
  const Series input = Ramp(24);
  const struct {
    const wchar_t* parameters;
    int code;
    int32_t element;
  } cases[] = {
      {L"1;4.8;2;0", 16, 1},  {L"2;4.8;2;1", 17, 2}, {L"3;4.8;2;5", 18, 0},
      {L"4;4.8;2;-1", 19, 0}, {L"7;4.8;2;0", 16, 1}, {L"-2;4.8;2;1", 16, 2},
  };
  for (const auto& c : cases) {
    std::wstring output = L"kept";
    ProgressSpy progress;
    EXPECT_EQ(Run(kMorphological, c.parameters, input, output, &progress), Plus(input, FakeKitFilterOffset(c.code)))
        << c.parameters;
    EXPECT_EQ(output, L"kept");
    EXPECT_DOUBLE_EQ(Last16610().dx, 0.2);
    EXPECT_DOUBLE_EQ(Last16610().cutoff, 0.002) << "micrometres to millimetres";
    EXPECT_EQ(Last16610().options.element, c.element) << c.parameters;
    EXPECT_EQ(progress.reported.back(), 100);
  }
  std::wstring output = L"kept";
  EXPECT_EQ(Run(kMorphological, L"0;4.8;2;0", input, output), input) << "type 0 keeps the input";
  EXPECT_EQ(output, L"kept");
}

// Parameters the operations reject, filter ids the binding does not know and kit failures: the
// series stays as it was and the output text becomes "invalid".
TEST_F(RoughnessOperationsTest, FailuresLeaveTheSeriesAndSayInvalid) {
  const Series input = Ramp(56);
  const struct {
    int index;
    const wchar_t* parameters;
  } cases[] = {
      {kGaussian, L"0;0"},          {kGaussian, L"-0.1;1"},       {kSpline, L"0;1"},
      {kLambdaS, L"0;0.0025"},      {kLambdaS, L"5.6;0"},         {kLambdaS, L"-1;0.0025"},
      {kWaviness, L"1;0.8;0;0.8"},  {kWaviness, L"1;-0.1;0.8;0.8"}, {kWaviness, L"1;0.8;0.8;0"},
      {kWaviness, L"21;0.8;0.8;0.8"}, {kWaviness, L"-3;0.8;0.8;0.8"}, {kWaviness, L"nan;0.8;0.8;0.8"},
      {kRoughness, L"1;0.8;-1;0.8"}, {kRoughness, L"22;0.8;0.8;0.8"}, {kRoughness, L"1;0.8;0.8;-0.8"},
      {kAbbott, L"2;0.8;0.8;0.8"},  {kAbbott, L"0.5;0.8;0.8;0.8"}, {kAbbott, L"0;0.8;0;0.8"},
      {kAbbott, L"1;-0.8;0.8;0.8"}, {kAbbott, L"1;0.8;0.8;0"},   {kAbbott, L"1;2.8;0.8;0"},
      {kMorphological, L"1;4.8;0;0"}, {kMorphological, L"1;0;2;0"}, {kMorphological, L"0;-1;2;0"},
  };
  for (const auto& c : cases) {
    std::wstring output = L"before";
    EXPECT_EQ(Run(c.index, c.parameters, input, output), input) << c.index << " " << c.parameters;
    EXPECT_EQ(output, L"invalid") << c.index << " " << c.parameters;
  }

  // A kit call that fails.
  iso16610_.Get<FakeKitSetStatusFunction>("fakekit_set_status")(-8);
  // Both modules must fail, because filter id 19 and the Abbott curve go to the ISO 13565 module
  // while the other rows use ISO 16610.
  iso13565_.Get<FakeKitSetStatusFunction>("fakekit_set_status")(-8);
  // The first entry spells out std::pair so that the element type of the list can be deduced; the
  // bare braces after it rely on that.
  for (const auto& [index, parameters] : {std::pair{kGaussian, L"0.1;0"}, {kSpline, L"0.1;1"},
                                          {kLambdaS, L"5.6;0.0025"}, {kWaviness, L"1;0.8;0.8;0.8"},
                                          {kRoughness, L"19;0.8;0.8;0.8"}, {kAbbott, L"1;0.8;0.8;0.8"},
                                          {kMorphological, L"1;4.8;2;0"}}) {
    std::wstring output = L"before";
    EXPECT_EQ(Run(index, parameters, input, output), input) << index;
    EXPECT_EQ(output, L"invalid") << index;
  }
  iso16610_.Get<FakeKitSetStatusFunction>("fakekit_set_status")(0);
  iso13565_.Get<FakeKitSetStatusFunction>("fakekit_set_status")(0);
  // A kit call that returns an error is reported through the output text alone; the message sink
  // stays empty, unlike for a module that cannot be found.
  EXPECT_TRUE(sink_.Messages().empty());
}

// Only the ISO 4287 module fails here, after the filter has already delivered its line. The series
// therefore still changes, which separates this case from a failed operation, where the input
// comes back.
TEST_F(RoughnessOperationsTest, ParametersThatCannotBeComputedAreNoFailure) {
  // The mean line comes back, only the report is "invalid".
  iso4287_.Get<FakeKitSetStatusFunction>("fakekit_set_status")(-4);
  const Series input = Ramp(56);
  std::wstring output = L"before";
  EXPECT_EQ(Run(kWaviness, L"1;0.8;0.8;0.8", input, output), Plus(input, FakeKitFilterOffset(0)));
  EXPECT_EQ(output, L"invalid");
  EXPECT_EQ(Run(kRoughness, L"1;0.8;0.8;0.8", input, output), Series(56, -FakeKitFilterOffset(0)));
  EXPECT_EQ(output, L"invalid");
  iso4287_.Get<FakeKitSetStatusFunction>("fakekit_set_status")(0);
}

TEST_F(RoughnessOperationsTest, MissingModulesFailTheOperationAndTheProgramGoesOn) {
  testing_support::TempFolder empty;
  // The fixture still holds the fakes open, yet the operations must fail: the folder set last
  // decides where modules are looked up.
  calc::SetRoughnessModuleFolder(empty.path());
  const Series input = Ramp(56);
  for (const auto& [index, parameters] : {std::pair{kGaussian, L"0.1;0"}, {kSpline, L"0.1;1"},
                                          {kLambdaS, L"5.6;0.0025"}, {kWaviness, L"1;0.8;0.8;0.8"},
                                          {kRoughness, L"19;0.8;0.8;0.8"}, {kAbbott, L"1;0.8;0.8;0.8"},
                                          {kMorphological, L"1;4.8;2;0"}}) {
    std::wstring output = L"before";
    EXPECT_EQ(Run(index, parameters, input, output), input) << index;
    EXPECT_EQ(output, L"invalid") << index;
  }
  // Seven rows, one message each: an operation stops at its first missing module and does not go
  // on to ask for the next.
  EXPECT_EQ(sink_.Messages().size(), 7u) << "one line per call";

  // Without a filter the W-profile still returns the mean line; only its report needs iso4287.
  std::wstring output;
  EXPECT_EQ(Run(kWaviness, L"0;0.8;0.8;0.8", input, output), input);
  EXPECT_EQ(output, L"invalid");
  // The count covers the whole test, so the filtered W- and R-profile rows above never got as far
  // as asking for this module.
  EXPECT_EQ(roughness_test::CountModuleNotFound(sink_, L"libiso4287.so"), 1);
}

TEST_F(RoughnessOperationsTest, GermanReports) {
  core::SetCurrentLanguage(core::kLanguageGerman);
  std::wstring output;
  Run(kWaviness, L"1;0.8;0.8;0.8", Ramp(56), output);
  EXPECT_EQ(output.rfind(L"Kenngrößen (ISO4287){Wt = 24.125 µm;", 0), 0u) << output;
  Run(kRoughness, L"1;0.8;0.8;0.8", Ramp(56), output);
  EXPECT_NE(output.find(L"Kenngrößen (Einzelmessstrecken){"), std::wstring::npos);
  Run(kAbbott, L"1;0.8;0.8;0.8", Ramp(56), output);
  EXPECT_EQ(output.rfind(L"Kenngrößen (ISO13565){Rk = 12.12 µm;", 0), 0u);
  // TearDown does not reset the language, so it is put back here for suites that do not set it
  // themselves.
  core::SetCurrentLanguage(core::kLanguageEnglish);
}

}  // namespace
