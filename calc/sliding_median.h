#pragma once
// The lower median of a window that changes one sample at a time. The window is kept in two
// heaps, the lower half (largest on top: the median) and the upper half (smallest on top), so
// adding or replacing a sample costs the logarithm of the window's size, not a selection over the
// whole window. Samples are ordered as Median orders them: by value, NaN after every number; the
// two zeros are equal.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace calc {

class SlidingMedian {
 public:
  // Room for up to capacity samples, each held in one of the slots 0..capacity-1.
  explicit SlidingMedian(std::size_t capacity);

  void Clear();
  // Adds a sample in a slot that holds none.
  void Insert(std::size_t slot, double value);
  // Puts value in place of the sample that slot holds.
  void Replace(std::size_t slot, double value);
  // The sample at position floor((m-1)/2) of the ascending order of the m >= 1 samples held.
  double Median() const { return values_[lower_.front().slot]; }

 private:
  struct Entry {
    std::uint64_t key;  // OrderKey of the sample
    std::size_t slot;
  };
  enum Side : std::size_t { kLower = 0, kUpper = 1 };

  template <Side side>
  std::vector<Entry>& Heap() { return side == kLower ? lower_ : upper_; }
  template <Side side>
  static bool Above(std::uint64_t a, std::uint64_t b) { return side == kLower ? a > b : a < b; }
  template <Side side>
  void Put(std::size_t at, const Entry& e);
  template <Side side>
  void SiftUp(std::size_t at, Entry e);
  template <Side side>
  void SiftDown(std::size_t at, Entry e);
  template <Side side>
  void Settle(std::size_t at, Entry e);
  template <Side side>
  void Push(Entry e);
  template <Side side>
  Entry Pop();

  std::vector<Entry> lower_, upper_;
  std::vector<double> values_;        // per slot: the sample
  std::vector<std::size_t> placed_;   // per slot: 2 x position in its heap + side
};

}  // namespace calc
