#pragma once
// The index series of a tab gives every sample its x value. It is strictly increasing, so the
// ordered map from x value to sample position is the sorted key list itself: a lookup is a binary
// search, and the map costs 8 bytes per sample instead of a tree node.
#include <cstddef>
#include <span>
#include <vector>

namespace tab {

// x value -> sample position over strictly increasing keys (key i maps to position i).
class IndexMap {
 public:
  void Assign(std::span<const double> keys) { keys_.assign(keys.begin(), keys.end()); }
  void Append(double key) { keys_.push_back(key); }
  void Truncate(size_t count) {
    if (keys_.size() > count) keys_.resize(count);
  }
  void clear() { keys_.clear(); }
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  // Position of the first key not less than x; size() when every key is less.
  size_t LowerBound(double x) const;
  // Position of the key equal to x; -1 when there is none.
  long Find(double x) const;
  const std::vector<double>& Keys() const { return keys_; }

 private:
  std::vector<double> keys_;
};

// Makes x strictly increasing in place, walking from the second value with a running offset: each
// value first gets the offset added; one that is then not above its predecessor becomes the next
// double above the predecessor and the offset grows by the size of the fall. Later steps thus keep
// their size: 1, 2, 3, 1, 2, 3 becomes 1, 2, 3, 3 + 1 ulp, 4, 5. Returns the number of falls.
int MakeIndexStrictlyIncreasing(std::span<double> x);
// The same, starting from offset and leaving the running offset there, so that values appended
// later continue the repair: pass the span from the last repaired value on.
int MakeIndexStrictlyIncreasing(std::span<double> x, double& offset);

// The nearest sample to x: the key found by the map and the one before it compete, a tie goes to
// the lower sample; x beyond the last key gives the last sample, an empty index 0.
int NearestIndex(const IndexMap& map, std::span<const double> indexX, double x);

}  // namespace tab
