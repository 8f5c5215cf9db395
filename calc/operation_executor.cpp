/*
 * Runs one calculation step on the series that row selects. The parameter text is parsed once, and
 * an ExecutorContext carries the input, the parsed values, the result column and the output text
 * to one of three executors picked by catalogue index. A failed outcome swaps the result for the
 * input.
 */
#include "calc/operation_executor.h"

#include <algorithm>

#include "calc/executor_context.h"
#include "core/data_file_memory.h"
#include "core/localized_string.h"
#include "core/utilities.h"

namespace calc {
namespace {

constexpr int kOperationCount = 53;
constexpr int kInvalidTextId = 1002;

OperationOutcome RunOperation(ExecutorContext& context) {
  const int i = context.index;
  // For example, 30 is handled here and 36 by the roughness executor, while 12 to 24 and 37 to 45
  // fall through to the last one.
  if ((i >= 0 && i <= 11) || (i >= 25 && i <= 34)) return ExecuteBasicOperation(context);
  if (i == 35 || i == 36 || (i >= 46 && i <= 49) || i == 52) return ExecuteRoughnessOperation(context);
  return ExecuteFitFftPhaseOperation(context);
}

}  // namespace

std::vector<double> ExecuteOperation(int catalogueIndex, std::wstring parameters, std::wstring& output,
                                     int row, const SeriesListView& seriesList,
                                     SGCalcProgressInterface* progress, bool* failed) {
  SetProgressTarget(progress);
  if (failed) *failed = false;
  const std::span<const double> input = seriesList[static_cast<std::size_t>(row)];
  // Huge pages where offered: the result is fresh memory, and touching it page by page is what a
  // step on a long series costs most.
  std::vector<double> result = core::MakeLargeColumn(input.size(), core::InvalidValue);
  const ParsedParameters parsed = ParseParameterString(parameters);
  if (catalogueIndex < 0 || catalogueIndex >= kOperationCount) return result;

  ExecutorContext context{catalogueIndex, input, seriesList, row, parsed, result, output, progress};
  if (RunOperation(context) == OperationOutcome::kFailed) {
    // Copying the whole input discards whatever the failed routine had written to the result by
    // then.
    std::copy(input.begin(), input.end(), result.begin());
    output = core::LoadLocalizedString(kInvalidTextId);
    if (failed) *failed = true;
  }
  return result;
}

}  // namespace calc
