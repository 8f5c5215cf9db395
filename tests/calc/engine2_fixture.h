#pragma once
// Reads the numpy/scipy reference files under tests/data/calc_engine2 (written by
// tests/fixtures/make_engine2_fixtures.py): lines "<case>.<field> <value> ...".
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace engine2_fixture {

using Fields = std::map<std::string, std::vector<double>>;

inline Fields Load(const std::string& fileName) {
  Fields fields;
  std::ifstream in(std::string(SG_TEST_DATA_DIR) + "/calc_engine2/" + fileName);
  EXPECT_TRUE(in.good()) << fileName;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    std::string name, word;
    words >> name;
    std::vector<double> values;
    while (words >> word) {
      double value = 0;
      // from_chars ignores the locale, which the tests also run under in German.
      const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
      EXPECT_EQ(result.ec, std::errc()) << word;
      values.push_back(value);
    }
    fields[name] = values;
  }
  return fields;
}

inline const std::vector<double>& Get(const Fields& fields, const std::string& name) {
  static const std::vector<double> empty;
  const auto found = fields.find(name);
  EXPECT_NE(found, fields.end()) << name;
  return found == fields.end() ? empty : found->second;
}

// |actual - expected| <= tolerance * max(1, |expected|) for every sample.
inline void ExpectClose(std::span<const double> actual, std::span<const double> expected, double tolerance,
                        const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i])))
        << what << " at " << i;
  }
}

}  // namespace engine2_fixture
