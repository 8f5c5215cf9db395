#pragma once
// Progress of a running calculation. The engine reports whole percents to one engine-wide target,
// which ExecuteOperation installs from its caller (the tab) or clears (batch mode). Calculations
// never overlap, so the target needs no lock.
#include <cstddef>
#include <cstdint>
#include <limits>

namespace calc {

class MTProgressInterface {
 public:
  virtual ~MTProgressInterface() = default;
  virtual void SetProgress(int percent) = 0;
};

// Implemented by the dataset tab with its progress bar.
class SGCalcProgressInterface : public MTProgressInterface {};

// The engine-wide target; stays set until the next ExecuteOperation replaces it.
void SetProgressTarget(SGCalcProgressInterface* target);
SGCalcProgressInterface* ProgressTarget();

// Reports after sample i of an n-sample pass the whole percent (i + 1) * 100 / n, only when it
// differs from the value of the previous sample (the first sample always reports). The
// arithmetic is 64-bit so that long series cannot overflow it. Samples are passed in increasing
// order; between two changes of the percent a call costs one comparison, so the fastest passes
// can report after every sample.
class ProgressCounter {
 public:
  explicit ProgressCounter(std::size_t n) : ProgressCounter(n, ProgressTarget()) {}
  ProgressCounter(std::size_t n, SGCalcProgressInterface* target) : n_(n), target_(target) {}

  void Done(std::size_t i) {
    if (!target_ || i < next_ || n_ == 0) return;
    const std::uint64_t percent = (static_cast<std::uint64_t>(i) * 100 + 100) / n_;
    if (static_cast<int>(percent) != last_) {
      last_ = static_cast<int>(percent);
      target_->SetProgress(last_);
    }
    // The first sample whose percent is higher; every sample before it shares this one's.
    next_ = percent >= 100 ? std::numeric_limits<std::uint64_t>::max() : ((percent + 1) * n_ + 99) / 100 - 1;
  }

 private:
  std::uint64_t n_;
  SGCalcProgressInterface* target_;
  int last_ = -1;          // no percent computed yet
  std::uint64_t next_ = 0;  // samples below it report nothing new
};

}  // namespace calc
