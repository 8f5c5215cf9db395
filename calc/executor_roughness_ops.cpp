// Operations that go through the roughness kit: Gaussian and spline filters (35, 36), Lambda-S
// filter (46), waviness, roughness and Abbott-curve evaluations (47-49), morphological filters (52).
#include "calc/executor_context.h"

namespace calc {

OperationOutcome ExecuteRoughnessOperation(ExecutorContext& /*context*/) {
  // The roughness-kit binding is not available yet: every operation of this family fails.
  return OperationOutcome::kFailed;
}

}  // namespace calc
