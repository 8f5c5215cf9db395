// Basics (0-6), moving averages (7-11) and the window, band and block filters (25-34).
#include "calc/executor_basic_ops.h"

namespace calc {

namespace basic_ops {

std::ptrdiff_t HalfWidthFromWindowParameter(const ExecutorContext& context, std::size_t parameter) {
  const long long w = context.pInt(parameter);
  // NaN or an out-of-range parameter arrives as INT_MIN and fails the first test; 0 is rejected as
  // even, so no width passes for an empty series.
  if (w < 0 || w > static_cast<long long>(context.n()) || w % 2 == 0) return -1;
  return static_cast<std::ptrdiff_t>((w - 1) / 2);
}

}  // namespace basic_ops

// The gap 12-24 belongs to another entry point, so those indexes end in kFailed here.
OperationOutcome ExecuteBasicOperation(ExecutorContext& context) {
  const int i = context.index;
  if (i >= 0 && i <= 6) return basic_ops::RunArithmetic(context);
  if (i >= 7 && i <= 11) return basic_ops::RunMovingAverages(context);
  if (i >= 25 && i <= 34) return basic_ops::RunFilters(context);
  return OperationOutcome::kFailed;
}

}  // namespace calc
