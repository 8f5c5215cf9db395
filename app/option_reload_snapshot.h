#pragma once
// When the index-series option changes, every tab with an openable file loads it again; one undo
// snapshot before the first of these reloads lets one undo give all of them back. This receiver
// hears the change before any tab does (the main window subscribes it first) and says once per
// change that the snapshot is due.
#include "core/callback.h"

class OptionReloadSnapshot final : public core::CallbackObject {
 public:
  OptionReloadSnapshot();
  ~OptionReloadSnapshot() override;
  OptionReloadSnapshot(const OptionReloadSnapshot&) = delete;
  OptionReloadSnapshot& operator=(const OptionReloadSnapshot&) = delete;

  void OnCallback(int event, int64_t value) override;
  // True for the first reload after a change of the option, false for the others.
  bool TakeDue();

 private:
  bool due_ = false;
};
