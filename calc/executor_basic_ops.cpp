// Basics (0-6), moving averages (7-11) and the window, band and block filters (25-34).
#include "calc/executor_context.h"

namespace calc {

OperationOutcome ExecuteBasicOperation(ExecutorContext& /*context*/) {
  return OperationOutcome::kFailed;
}

}  // namespace calc
