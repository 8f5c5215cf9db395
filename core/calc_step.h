#pragma once
// One calculation step of a series, and a named list of them.
#include <string>
#include <vector>

namespace core {

struct CalcStep {
  int operation = 0;        // catalogue index in memory; files hold the persistent operation id
  std::wstring parameters;  // values separated by ";"
  std::wstring output;      // output text of the step's last run; never stored in files

  bool operator==(const CalcStep&) const = default;
};

struct Favorite {
  std::vector<CalcStep> steps;
  std::wstring name;

  bool operator==(const Favorite&) const = default;
};

}  // namespace core
