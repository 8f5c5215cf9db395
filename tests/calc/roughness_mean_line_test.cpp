// The R-profile's heights are taken from the filter's mean line, as ISO 4287 and ISO 21920-2 take
// them: the roughness profile as it stands, with no second removal of its mean over the evaluation
// length. Three measured-like profiles (tests/data/roughness_mean_line, written with an independent
// numpy mean line by tests/calc/make_mean_line_fixtures.py) whose roughness profiles average a few
// nanometres off zero, where that second removal moves Rsk, Rp and Rv.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "calc/operation_executor.h"
#include "calc/roughness_kit_binding.h"
#include "calc/roughness_kit_modules.h"
#include "calc/roughness_output_text.h"
#include "core/localized_string.h"
#include "platform/message_sink.h"
#include "roughness_test_support.h"
#include "tests/kit/parameter_fixture_reader.h"

namespace {

using Series = std::vector<double>;

constexpr int kRoughnessProfile = 48;
constexpr double kTotalMm = 5.6;     // 2 x 0.8 start-up and run-off + 5 x 0.8 sampling lengths
constexpr double kStartUpMm = 0.8;
const std::wstring kGaussianParameters = L"1;0.8;0.8;0.8";  // filter, section, cut-off, sampling
const std::wstring kNoFilterParameters = L"0;0.8;0.8;0.8";
constexpr std::size_t kStart = 400, kEvaluated = 2000;

std::map<std::string, double> ReadFixture(const std::string& file, Series* heights) {
  std::ifstream in(std::string(SG_TEST_DATA_DIR) + "/roughness_mean_line/" + file);
  EXPECT_TRUE(in.good()) << file;
  return ReadKeyValues(in, heights);
}

class RoughnessMeanLineTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::SetMessageSink(&sink_);
    core::SetCurrentLanguage(core::kLanguageEnglish);
    calc::SetRoughnessModuleFolder(roughness_test::kRealKitFolder);
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.Messages().empty());
    calc::SetRoughnessModuleFolder("");
    platform::SetMessageSink(nullptr);
  }
  Series Run(const std::wstring& parameters, const Series& input, std::wstring& report) {
    const std::vector<Series> list{input};
    testing::internal::CaptureStdout();
    Series result = calc::ExecuteOperation(kRoughnessProfile, parameters, report, 0, list, nullptr);
    testing::internal::GetCapturedStdout();
    return result;
  }
  static double Shown(const std::wstring& report, const wchar_t* label) {
    return calc::FindOutputTextValue(report, label).value_or(std::nan(""));
  }

  platform::RecordingMessageSink sink_;
};

TEST_P(RoughnessMeanLineTest, HeightsAreTakenFromTheFiltersMeanLine) {
  const std::string name = GetParam();
  Series profile;
  ReadFixture("profile_" + name + ".txt", &profile);
  const auto expected = ReadFixture("expected_" + name + ".txt", nullptr);
  ASSERT_EQ(profile.size(), 2800u);
  ASSERT_GT(std::fabs(expected.at("mean_of_roughness")), 5e-4) << "the fixture must show the fault";

  std::wstring report;
  const Series roughness = Run(kGaussianParameters, profile, report);
  ASSERT_EQ(roughness.size(), profile.size());

  calc::Iso4287Result parameters;
  bool ok = false;
  calc::ComputeIso4287Parameters(roughness, kTotalMm, kStartUpMm, calc::HeightDatum::kMeanLine,
                                 parameters, ok);
  ASSERT_TRUE(ok);
  using P = calc::Iso4287Result;
  const struct {
    const char* key;
    std::size_t index;
    const wchar_t* label;
  } heights[] = {{"ra", P::kRa, L"Ra"}, {"rq", P::kRq, L"Rq"}, {"rp", P::kRp, L"Rp"}, {"rv", P::kRv, L"Rv"}};
  for (const auto& h : heights) {
    EXPECT_NEAR(parameters[h.index], expected.at(h.key), 1e-9 * expected.at(h.key)) << name << " " << h.key;
    // The step's own report shows the same values (to its three decimals).
    EXPECT_NEAR(Shown(report, h.label), expected.at(h.key), 0.0006) << name << " " << h.key;
  }
  EXPECT_NEAR(parameters[P::kRsk], expected.at("rsk"), 1e-6) << name;
  EXPECT_NEAR(parameters[P::kRku], expected.at("rku"), 1e-6) << name;
  EXPECT_NEAR(Shown(report, L"Rsk"), expected.at("rsk"), 0.0006) << name;
  EXPECT_NEAR(Shown(report, L"Rku"), expected.at("rku"), 0.0006) << name;
}

// Without a filter no mean line exists: the roughness profile is the profile itself, and its
// heights are taken from its least-squares level over the evaluation length.
TEST_P(RoughnessMeanLineTest, WithoutAFilterTheLeastSquaresLevelIsTheMeanLine) {
  Series profile;
  ReadFixture(std::string("profile_") + GetParam() + ".txt", &profile);
  for (double& z : profile) z += 7.5;  // an offset that only the level takes out
  std::wstring report;
  const Series result = Run(kNoFilterParameters, profile, report);
  ASSERT_EQ(result, profile);

  double mean = 0;
  for (std::size_t i = kStart; i < kStart + kEvaluated; ++i) mean += profile[i];
  mean /= kEvaluated;
  double ra = 0, rq = 0;
  for (std::size_t i = kStart; i < kStart + kEvaluated; ++i) {
    ra += std::fabs(profile[i] - mean);
    rq += (profile[i] - mean) * (profile[i] - mean);
  }
  EXPECT_NEAR(Shown(report, L"Ra"), ra / kEvaluated, 0.0006);
  EXPECT_NEAR(Shown(report, L"Rq"), std::sqrt(rq / kEvaluated), 0.0006);
}

INSTANTIATE_TEST_SUITE_P(MeasuredLikeProfiles, RoughnessMeanLineTest,
                         ::testing::Values("turned", "plateau", "roughness"));

}  // namespace
