// The exports of a tab read back by numpy.loadtxt and scipy.io.loadmat (skipped where numpy/scipy
// are missing).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/text_codec.h"
#include "tab/export_table.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/tab/tab_test_support.h"

namespace {

using tab_test::TabModelTest;

// Both exports and the expected data go into one folder, which a Python script then reads and
// compares; its exit code and output carry the verdict back.
TEST_F(TabModelTest, NumpyAndScipyReadTheExportsBack) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  const size_t series = 4, samples = 5000;
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> exponent(-8.0, 8.0), sign(-1.0, 1.0);
  std::vector<std::vector<double>> values(series, std::vector<double>(samples));
  for (auto& s : values)
    for (double& v : s) v = sign(random) * std::pow(10.0, exponent(random));
  const std::vector<std::wstring> names = {L"Höhe", L"s2", L"s3", L"s4"};
  model.AddSeriesSet(values, names);
  // Both ends count, so this range covers 4321 - 100 + 1 = 4222 of the 5000 samples.
  model.m_visibleFirst = 100;
  model.m_visibleLast = 4321;

  testing_support::TempFolder folder;
  ASSERT_TRUE(tab::WriteTextTableFile(model, folder / "table.txt"));
  ASSERT_TRUE(tab::WriteMatExport(model, folder / "series.mat"));
  {
    // The streams in this block close at its end, which flushes them before the script starts.
    std::ofstream expected(folder / "expected.bin", std::ios::binary);
    // Raw doubles, one whole series after another: 4 * 5000 * 8 = 160000 bytes, with the
    // dimensions kept in shape.txt.
    for (const auto& s : values) expected.write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size() * 8));
    std::ofstream shape(folder / "shape.txt");
    shape << series << " " << samples << " " << model.m_visibleFirst << " " << model.m_visibleLast;
    std::ofstream namesFile(folder / "names.txt", std::ios::binary);
    // The line break goes between names only, so the file does not end in an empty extra name.
    for (size_t i = 0; i < names.size(); ++i) namesFile << (i ? "\n" : "") << platform::EncodeNarrowText(names[i]);
  }
  const auto result = testing_support::RunProgram(
      "/usr/bin/python3", {std::string(SG_TEST_DATA_DIR) + "/../tab/export_readback_check.py", folder.path()}, {}, 300);
  // Exit code 77 counts as a skip, with the script's output as the reason.
  if (result.exitCode == 77) GTEST_SKIP() << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("read back equal"), std::string::npos) << result.output;
}

}  // namespace
