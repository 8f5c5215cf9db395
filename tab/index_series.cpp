/*
 * Binary searches over increasing keys answer exact and nearest lookups; one forward pass repairs
 * an index that repeats or falls, giving the strict order those searches rely on.
 */
#include "tab/index_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tab {

size_t IndexMap::LowerBound(double x) const {
  const std::span<const double> keys = Keys();
  return static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), x) - keys.begin());
}

long IndexMap::Find(double x) const {
  const std::span<const double> keys = Keys();
  const size_t position = LowerBound(x);
  return position < keys.size() && keys[position] == x ? static_cast<long>(position) : -1;
}

int MakeIndexStrictlyIncreasing(std::span<double> x) {
  double offset = 0.0;
  return MakeIndexStrictlyIncreasing(x, offset);
}

int MakeIndexStrictlyIncreasing(std::span<double> x, double& offset) {
  int falls = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    const double raised = x[i] + offset;
    if (raised > x[i - 1]) {
      x[i] = raised;
      continue;
    }
    x[i] = std::nextafter(x[i - 1], std::numeric_limits<double>::infinity());
    // After 3, a 1 adds 2 to the offset, so a following 2 becomes 4. A repeated value counts as a
    // fall too.
    offset += x[i - 1] - raised;
    ++falls;
  }
  return falls;
}

int NearestIndex(const IndexMap& map, std::span<const double> indexX, double x) {
  size_t a = 0;
  if (!map.empty()) {
    const size_t found = map.LowerBound(x);
    if (found < map.size()) {
      // Steps back to the key below x: for keys 1, 2, 4 and x = 3.5, found is 2 and a is 1;
      // distances 1.5 and 0.5 then pick position 2.
      a = found == 0 ? 0 : found - 1;
    } else {
      a = indexX.empty() ? 0 : indexX.size() - 1;
    }
  }
  if (a + 1 < indexX.size() && std::fabs(indexX[a] - x) > std::fabs(indexX[a + 1] - x)) return static_cast<int>(a + 1);
  return static_cast<int>(a);
}

}  // namespace tab
