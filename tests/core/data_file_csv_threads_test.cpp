// The CSV rows are parsed in one parallel loop; the columns must not depend on the thread count.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <algorithm>
#include <cstdio>
#include <random>

#include "core/data_file.h"
#include "core/data_file_lines.h"

namespace {

// A file with a header, time cells, decimal commas, empty cells, short and long rows.
std::string MixedCsv(size_t rows) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  std::string text = "time;a;b;c\n";
  char cell[64];
  for (size_t j = 0; j < rows; ++j) {
    text += std::to_string(j % 24) + ":" + std::to_string(j % 60) + ":" + std::to_string(j % 60) + ".5";
    const int shape = static_cast<int>(random() % 10);
    for (int k = 0; k < (shape == 0 ? 1 : shape == 1 ? 5 : 3); ++k) {
      text += ';';
      if (shape == 2 && k == 1) continue;  // an empty cell
      std::snprintf(cell, sizeof cell, "%.17g", value(random));
      std::string c(cell);
      if (shape == 3) std::replace(c.begin(), c.end(), '.', ',');
      text += c;
    }
    text += shape == 4 ? "\r\n" : "\n";
  }
  return text;
}

std::vector<std::vector<double>> ParseWith(int threads, const std::vector<std::string_view>& lines,
                                           std::vector<int>& kinds) {
  omp_set_num_threads(threads);
  std::vector<std::wstring> labels;
  bool ok = true;
  auto columns = core::ParseCsvColumns(lines, labels, kinds, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"time", L"a", L"b", L"c"}));
  return columns;
}

TEST(DataFileCsvThreads, OneAndEightThreadsGiveTheSameColumns) {
  const std::string text = MixedCsv(20000);
  std::vector<std::string_view> lines;
  core::SplitDataLines(text, lines);
  std::vector<int> kinds1, kinds8;
  const auto one = ParseWith(1, lines, kinds1);
  const auto eight = ParseWith(8, lines, kinds8);
  omp_set_num_threads(omp_get_num_procs());
  EXPECT_EQ(kinds1, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(kinds8, kinds1);
  ASSERT_EQ(one.size(), 4u);
  ASSERT_EQ(eight.size(), one.size());
  for (size_t k = 0; k < one.size(); ++k) {
    ASSERT_EQ(one[k].size(), 20000u);
    ASSERT_EQ(eight[k].size(), one[k].size());
    EXPECT_EQ(std::memcmp(one[k].data(), eight[k].data(), one[k].size() * sizeof(double)), 0) << "column " << k;
  }
  // Spot checks: the time column, and the parsed numbers are not all zero.
  EXPECT_DOUBLE_EQ(one[0][0], 0.5);
  EXPECT_DOUBLE_EQ(one[0][61], 13 * 3600 + 1 * 60 + 1 + 0.5);  // "13:1:1.5"
  size_t nonZero = 0;
  for (double v : one[1]) nonZero += v != 0.0;
  EXPECT_GT(nonZero, 18000u);
}

}  // namespace
