#pragma once
// The index series of a tab gives every sample its x value. It is strictly increasing, so the
// ordered map from x value to sample position is the sorted key list itself: a lookup is a binary
// search over the index series, and the map holds no copy of it (a long index would otherwise be
// in memory twice).
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace tab {

// x value -> sample position over strictly increasing keys (key i maps to position i). The keys
// are the owner's index vector, read where it is: the map covers its first size() values, so the
// vector must outlive the map's use and may grow or shrink (follow with Append or Truncate) but is
// read as it stands at each lookup. Not copyable: a copy would still read the first owner's index.
class IndexMap {
 public:
  IndexMap() = default;
  IndexMap(const IndexMap&) = delete;
  IndexMap& operator=(const IndexMap&) = delete;

  // Maps all keys of the owner's vector.
  void Assign(const std::vector<double>& keys) {
    keys_ = &keys;
    count_ = keys.size();
  }
  void Assign(std::vector<double>&&) = delete;  // a temporary would leave the map reading freed memory
  // The owner appended key to its vector: the map covers it too.
  void Append(double /*key*/) { ++count_; }
  void Truncate(size_t count) {
    if (count_ > count) count_ = count;
  }
  void clear() { count_ = 0; }
  size_t size() const { return keys_ ? std::min(count_, keys_->size()) : 0; }
  bool empty() const { return size() == 0; }
  // Position of the first key not less than x; size() when every key is less.
  size_t LowerBound(double x) const;
  // Position of the key equal to x; -1 when there is none.
  long Find(double x) const;
  std::span<const double> Keys() const { return keys_ ? std::span<const double>(keys_->data(), size()) : std::span<const double>(); }

 private:
  const std::vector<double>* keys_ = nullptr;
  size_t count_ = 0;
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
