#pragma once
// What a tab keeps of its live updating between steps: which load the worker follows, the index
// repair's running offset, and running statistics of each series, so that a step that appends a
// few samples to series of millions extends the statistics by those samples instead of a pass
// over every sample.
#include <cstdint>
#include <span>
#include <vector>

#include "calc/series_statistics.h"
#include "tab/tab_model_types.h"

namespace tab {

// The statistics of one whole series, as calc::ComputeSeriesStatistics computes them over it,
// kept so that appended samples extend them. Minimum, maximum, their positions and counts, the
// sum and so the mean are those of a full pass bit for bit (the sum runs in the same order); the
// sum of squared deviations is combined by the parallel-variance formula, equal to the full
// pass's to rounding.
class RunningSeriesStatistics {
 public:
  // Appends samples, the first of which has position count().
  void Extend(std::span<const double> samples);
  int64_t count() const { return m_count; }
  calc::SeriesStatistics Statistics() const;
  SeriesExtremes ValidExtremes() const { return m_valid; }

 private:
  int64_t m_count = 0;
  double m_sum = 0.0;
  double m_squares = 0.0;  // sum of squared deviations from the mean
  double m_shift = 0.0;       // the first sample (when finite)
  double m_shiftedSum = 0.0;  // sum of (sample - m_shift)
  calc::ExtremeCounter m_extremes;
  SeriesExtremes m_valid;
};

struct LiveUpdateState {
  uint64_t loadGeneration = 0;  // counts loads and pastes: a chunk read before the latest is dropped
  double indexOffset = 0.0;     // the running offset of the index repair
  bool fallWarned = false;      // the index warning was logged since updating started
  bool awaitingLoad = false;    // the open file did not load yet and is watched
  std::vector<RunningSeriesStatistics> statistics;  // per series, empty until the first step
};

}  // namespace tab
