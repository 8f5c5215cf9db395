#pragma once
// Two instances may run on one settings folder, each with the calculation record in memory. So that
// neither wipes out what the other saved, a save writes the file's current content with only this
// instance's own changes applied: the favorites it added, changed or deleted (by name) and the
// macro slots it changed (by index), each compared with what it last read or wrote.
#include <vector>

#include "core/calc_dataset.h"

namespace core {

struct CalcRecordContent {
  std::vector<Favorite> favorites;
  std::vector<std::vector<SGProcedureStep>> macroSlots;  // a missing slot counts as empty
};

// stored: what the file holds now; baseline: what this instance last read or wrote; current: what
// it holds now. The result is stored, in its order, with every favorite whose steps differ between
// baseline and current taken from current (appended in current's order when stored lacks it),
// every favorite of baseline that current no longer has removed, and every slot that differs
// between baseline and current taken from current. It always holds kMacroSlotCount slots.
CalcRecordContent MergeCalcRecordChanges(const CalcRecordContent& stored, const CalcRecordContent& baseline,
                                         const CalcRecordContent& current);

}  // namespace core
