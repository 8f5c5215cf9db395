/*
 * Stores a borrowed pointer that starts out null and is replaced, never deleted, here.
 */
#include "calc/calc_progress.h"

namespace calc {
namespace {

SGCalcProgressInterface* g_target = nullptr;

}  // namespace

void SetProgressTarget(SGCalcProgressInterface* target) { g_target = target; }
SGCalcProgressInterface* ProgressTarget() { return g_target; }

}  // namespace calc
