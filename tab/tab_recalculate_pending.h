#pragma once
// Stand-in for SGTabModel::RecalculateSeries until the calculation steps of a tab are in: displayed
// series [row] := the loaded one with every step applied in order; "*" in column 10 when it has
// steps. Switch callers to the model's own function when it lands and remove this file.
#include "tab/tab_model.h"

namespace tab {

void RecalculateSeriesPending(SGTabModel& model, int row);

}  // namespace tab
