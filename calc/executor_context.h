#pragma once
// The seam between ExecuteOperation and the operations it runs.
//
// ExecuteOperation owns the frame: it installs the progress target, prefills the result with
// InvalidValue, parses the parameter text, rejects an index outside the catalogue and, when an
// operation returns OperationOutcome::kFailed, takes the failure path (result = the input, output
// = "invalid"). The operations are split by family into one entry point per source file, each of
// which switches on context.index, writes context.result (and context.output where the operation
// reports) and returns whether it finished:
//   ExecuteBasicOperation         0-11, 25-34   executor_basic_ops.cpp
//   ExecuteFitFftPhaseOperation   12-24, 37-45, 50, 51 (fits, FFT, phase, outlier, ball stylus)
//                                               executor_fit_fft_phase_ops.cpp
//   ExecuteRoughnessOperation     35, 36, 46-49, 52 (roughness-kit filters and reports)
//                                               executor_roughness_ops.cpp
// An entry point given an index outside its family returns kFailed.
#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/double_to_int.h"
#include "calc/parameter_string.h"
#include "calc/series_list_view.h"

namespace calc {

enum class OperationOutcome {
  kFinished,  // result (and output text, where the operation reports) as the operation left them
  kFailed,    // the frame replaces the result by the input and the output text by "invalid"
};

struct ExecutorContext {
  int index = -1;                                  // catalogue index, 0..52
  std::span<const double> input;                   // the worked series, n samples
  const SeriesListView& series;                    // every series of the tab; input is series[row]
  int row = 0;
  const ParsedParameters& parameters;              // at least five values and texts
  std::vector<double>& result;                     // n samples, prefilled with InvalidValue
  std::wstring& output;                            // the step's output text, caller's contents
  SGCalcProgressInterface* progress = nullptr;     // also the engine-wide target; may be null

  std::size_t n() const { return input.size(); }
  double p(std::size_t i) const { return parameters.values[i]; }
  const std::wstring& t(std::size_t i) const { return parameters.texts[i]; }
  // DoubleToInt of p(i): truncated, INT_MIN for NaN or out of range.
  int pInt(std::size_t i) const { return DoubleToInt(p(i)); }

  // The series at a 0-based position of the tab, or null when the position is outside the list
  // or the series is shorter than the worked one (it would be read past its end).
  const std::span<const double>* OtherSeries(long long position) const {
    if (position < 0 || position >= static_cast<long long>(series.size())) return nullptr;
    const std::span<const double>* other = series.at(static_cast<std::size_t>(position));
    return other->size() < input.size() ? nullptr : other;
  }
};

OperationOutcome ExecuteBasicOperation(ExecutorContext& context);
OperationOutcome ExecuteFitFftPhaseOperation(ExecutorContext& context);
OperationOutcome ExecuteRoughnessOperation(ExecutorContext& context);

}  // namespace calc
