// Curve fitting (12-24), FFT filters and transforms (37-40, 43-45), phase unwrapping (41, 42),
// ball-stylus (50) and outlier (51) filters.
#include "calc/executor_context.h"

namespace calc {

OperationOutcome ExecuteFitFftPhaseOperation(ExecutorContext& /*context*/) {
  // Not yet available: every operation of this family takes the failure path.
  return OperationOutcome::kFailed;
}

}  // namespace calc
