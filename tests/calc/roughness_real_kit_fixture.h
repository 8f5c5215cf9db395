#pragma once
// A fixture for end-to-end roughness tests: ExecuteOperation on the real kit modules, in English,
// with the standard output of the W-profile report captured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/operation_executor.h"
#include "calc/roughness_kit_modules.h"
#include "calc/roughness_output_text.h"
#include "core/localized_string.h"
#include "platform/message_sink.h"
#include "platform/recording_message_sink.h"
#include "roughness_test_support.h"

namespace roughness_test {

class RealKitTest : public ::testing::Test {
 protected:
  using Series = std::vector<double>;

  void SetUp() override {
    platform::SetMessageSink(&sink_);
    core::SetCurrentLanguage(core::kLanguageEnglish);
    unsetenv("QVS_NUM_PARTS");
    calc::SetRoughnessModuleFolder(kRealKitFolder);
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.Messages().empty()) << "the real modules should all be found";
    calc::SetRoughnessModuleFolder("");
    platform::SetMessageSink(nullptr);
  }
  Series Run(int index, const std::wstring& parameters, const Series& input, std::wstring& output) {
    const std::vector<Series> list{input};
    testing::internal::CaptureStdout();
    Series result = calc::ExecuteOperation(index, parameters, output, 0, list, nullptr);
    stdout_ = testing::internal::GetCapturedStdout();
    return result;
  }
  // The value the report shows for a label; NaN when it shows none.
  static double Shown(const std::wstring& report, const wchar_t* label) {
    return calc::FindOutputTextValue(report, label).value_or(std::nan(""));
  }

  platform::RecordingMessageSink sink_;
  std::string stdout_;
};

}  // namespace roughness_test
