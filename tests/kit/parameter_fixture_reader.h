#pragma once
// Reads the "key value" files that tests/kit/make_parameter_fixtures.py writes: one pair per line,
// "#" comments; a "heights N" line is followed by N lines of one height each.
#include <charconv>
#include <istream>
#include <map>
#include <string>
#include <vector>

inline std::map<std::string, double> ReadKeyValues(std::istream& in, std::vector<double>* heights) {
  std::map<std::string, double> values;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    double value = 0;
    const char* first = line.data() + (blank == std::string::npos ? 0 : blank + 1);
    std::from_chars(first, line.data() + line.size(), value);
    values[key] = value;
    if (key == "heights" && heights != nullptr) {
      heights->resize(static_cast<std::size_t>(value));
      for (double& z : *heights) {
        std::getline(in, line);
        std::from_chars(line.data(), line.data() + line.size(), z);
      }
    }
  }
  return values;
}
