/*
 * Decides whether an index option differs from the value last remembered from the display dataset;
 * for other options the answer is no.
 */
#include "core/display_dataset.h"
#include "core/option_table.h"
#include "tab/tab_model.h"

namespace tab {

bool SGTabModel::ReloadsForOption(int optionId) const {
  const std::optional<int>* loaded = nullptr;
  if (optionId == core::SGOptions::eIndexSeries) loaded = &m_loadedIndexSeriesOption;
  if (optionId == core::SGOptions::eIndexFormat) loaded = &m_loadedIndexFormatOption;
  if (!loaded) return false;
  // An option not yet remembered counts as changed, so a query before RememberIndexOptions returns
  // true.
  return !loaded->has_value() || **loaded != core::GetDisplayDataset().GetOption(optionId);
}

void SGTabModel::RememberIndexOptions() {
  m_loadedIndexSeriesOption = core::GetDisplayDataset().GetOption(core::SGOptions::eIndexSeries);
  m_loadedIndexFormatOption = core::GetDisplayDataset().GetOption(core::SGOptions::eIndexFormat);
}

}  // namespace tab
