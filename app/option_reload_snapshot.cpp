/*
 * Stays subscribed for its own lifetime and keeps one flag, set by a change of the index-series
 * option and cleared by TakeDue or a change of another option.
 */
#include "app/option_reload_snapshot.h"

#include "core/display_dataset.h"
#include "core/option_table.h"

OptionReloadSnapshot::OptionReloadSnapshot() { core::GetDisplayDataset().Subscribe(this, false); }

OptionReloadSnapshot::~OptionReloadSnapshot() { core::GetDisplayDataset().Unsubscribe(this); }

void OptionReloadSnapshot::OnCallback(int event, int64_t value) {
  if (event == core::eCallbackOptionChanged) due_ = value == core::SGOptions::eIndexSeries;
}

bool OptionReloadSnapshot::TakeDue() {
  const bool due = due_;
  due_ = false;
  return due;
}
