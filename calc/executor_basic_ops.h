#pragma once
// Internal to the executor: the operation groups behind ExecuteBasicOperation.
#include "calc/executor_context.h"

namespace calc::basic_ops {

OperationOutcome RunArithmetic(ExecutorContext& context);      // 0-6
OperationOutcome RunMovingAverages(ExecutorContext& context);  // 7-11
OperationOutcome RunFilters(ExecutorContext& context);         // 25-34

// The window width w = int(p(parameter)) must be odd and 0 <= w <= n; gives k = (w-1)/2, or -1
// when the width is rejected.
std::ptrdiff_t HalfWidthFromWindowParameter(const ExecutorContext& context, std::size_t parameter);

}  // namespace calc::basic_ops
