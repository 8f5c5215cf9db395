#include "core/calc_record_merge.h"

#include <algorithm>
#include <map>
#include <string>

namespace core {
namespace {

// A favorite's stored form: the outputs of the steps' last runs are never written.
bool SameSteps(const std::vector<CalcStep>& a, const std::vector<CalcStep>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CalcStep& x, const CalcStep& y) {
    return x.operation == y.operation && x.parameters == y.parameters;
  });
}

// The first favorite of each name, as a search by name would find it.
std::map<std::wstring, const Favorite*> ByName(const std::vector<Favorite>& favorites) {
  std::map<std::wstring, const Favorite*> index;
  for (const Favorite& f : favorites) index.emplace(f.name, &f);
  return index;
}

const std::vector<SGProcedureStep>& Slot(const CalcRecordContent& content, size_t slot) {
  static const std::vector<SGProcedureStep> kEmpty;
  return slot < content.macroSlots.size() ? content.macroSlots[slot] : kEmpty;
}

}  // namespace

CalcRecordContent MergeCalcRecordChanges(const CalcRecordContent& stored, const CalcRecordContent& baseline,
                                         const CalcRecordContent& current) {
  const auto before = ByName(baseline.favorites);
  const auto now = ByName(current.favorites);

  CalcRecordContent merged;
  merged.favorites.reserve(stored.favorites.size() + current.favorites.size());
  std::map<std::wstring, size_t> mergedIndex;
  for (const Favorite& f : stored.favorites) {
    if (mergedIndex.count(f.name)) continue;
    const auto had = before.find(f.name);
    if (had != before.end() && !now.count(f.name)) continue;  // deleted here
    mergedIndex.emplace(f.name, merged.favorites.size());
    merged.favorites.push_back(f);
  }
  for (const auto& [name, favorite] : now) {
    const auto had = before.find(name);
    if (had != before.end() && SameSteps(had->second->steps, favorite->steps)) continue;  // not changed here
    const auto at = mergedIndex.find(name);
    if (at != mergedIndex.end()) merged.favorites[at->second].steps = favorite->steps;
  }
  // Favorites new to the file go to its end, in this instance's order.
  for (const Favorite& f : current.favorites) {
    if (mergedIndex.count(f.name) || now.at(f.name) != &f) continue;
    const auto had = before.find(f.name);
    if (had != before.end() && SameSteps(had->second->steps, f.steps)) continue;  // deleted elsewhere
    mergedIndex.emplace(f.name, merged.favorites.size());
    merged.favorites.push_back(f);
  }

  merged.macroSlots.resize(kMacroSlotCount);
  for (size_t slot = 0; slot < static_cast<size_t>(kMacroSlotCount); ++slot) {
    const bool changedHere = Slot(baseline, slot) != Slot(current, slot);
    merged.macroSlots[slot] = changedHere ? Slot(current, slot) : Slot(stored, slot);
  }
  return merged;
}

}  // namespace core
