#include "calc/sliding_median.h"

#include <bit>
#include <cmath>

namespace calc {
namespace {

// Unsigned keys in the order of the samples: negative numbers have their bits inverted, the
// others their sign bit set; both zeros share the key of +0 and every NaN the largest key.
std::uint64_t OrderKey(double x) {
  if (std::isnan(x)) return ~std::uint64_t{0};
  const auto bits = std::bit_cast<std::uint64_t>(x == 0.0 ? 0.0 : x);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

}  // namespace

SlidingMedian::SlidingMedian(std::size_t capacity) : values_(capacity), placed_(capacity) {
  lower_.reserve(capacity / 2 + 1);
  upper_.reserve(capacity / 2 + 1);
}

void SlidingMedian::Clear() {
  lower_.clear();
  upper_.clear();
}

template <SlidingMedian::Side side>
void SlidingMedian::Put(std::size_t at, const Entry& e) {
  Heap<side>()[at] = e;
  placed_[e.slot] = 2 * at + side;
}

template <SlidingMedian::Side side>
void SlidingMedian::SiftUp(std::size_t at, Entry e) {
  std::vector<Entry>& heap = Heap<side>();
  while (at > 0) {
    const std::size_t parent = (at - 1) / 2;
    if (!Above<side>(e.key, heap[parent].key)) break;
    Put<side>(at, heap[parent]);
    at = parent;
  }
  Put<side>(at, e);
}

template <SlidingMedian::Side side>
void SlidingMedian::SiftDown(std::size_t at, Entry e) {
  std::vector<Entry>& heap = Heap<side>();
  const std::size_t size = heap.size();
  for (;;) {
    std::size_t child = 2 * at + 1;
    if (child >= size) break;
    if (child + 1 < size && Above<side>(heap[child + 1].key, heap[child].key)) ++child;
    if (!Above<side>(heap[child].key, e.key)) break;
    Put<side>(at, heap[child]);
    at = child;
  }
  Put<side>(at, e);
}

// Places e at position at, moving it up or down until the heap is in order again.
template <SlidingMedian::Side side>
void SlidingMedian::Settle(std::size_t at, Entry e) {
  if (at > 0 && Above<side>(e.key, Heap<side>()[(at - 1) / 2].key)) {
    SiftUp<side>(at, e);
  } else {
    SiftDown<side>(at, e);
  }
}

template <SlidingMedian::Side side>
void SlidingMedian::Push(Entry e) {
  std::vector<Entry>& heap = Heap<side>();
  heap.push_back(e);
  SiftUp<side>(heap.size() - 1, e);
}

template <SlidingMedian::Side side>
SlidingMedian::Entry SlidingMedian::Pop() {
  std::vector<Entry>& heap = Heap<side>();
  const Entry top = heap.front();
  const Entry last = heap.back();
  heap.pop_back();
  if (!heap.empty()) SiftDown<side>(0, last);
  return top;
}

void SlidingMedian::Insert(std::size_t slot, double value) {
  values_[slot] = value;
  const Entry e{OrderKey(value), slot};
  if (lower_.empty() || e.key <= lower_.front().key) {
    Push<kLower>(e);
  } else {
    Push<kUpper>(e);
  }
  // The lower half holds the median: ceil(m / 2) of the m samples.
  const std::size_t half = (lower_.size() + upper_.size() + 1) / 2;
  if (lower_.size() > half) {
    Push<kUpper>(Pop<kLower>());
  } else if (lower_.size() < half) {
    Push<kLower>(Pop<kUpper>());
  }
}

void SlidingMedian::Replace(std::size_t slot, double value) {
  values_[slot] = value;
  const Entry e{OrderKey(value), slot};
  const std::size_t placed = placed_[slot];
  if (placed % 2 == kLower) {
    Settle<kLower>(placed / 2, e);
  } else {
    Settle<kUpper>(placed / 2, e);
  }
  // Only the new sample can stand on the wrong side, and it is then the top of its heap:
  // exchanging the two tops restores the order.
  if (!upper_.empty() && lower_.front().key > upper_.front().key) {
    const Entry lowerTop = lower_.front();
    const Entry upperTop = upper_.front();
    SiftDown<kLower>(0, upperTop);
    SiftDown<kUpper>(0, lowerTop);
  }
}

}  // namespace calc
