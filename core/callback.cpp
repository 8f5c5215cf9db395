#include "core/callback.h"

#include <algorithm>

namespace core {

void CallbackSource::Subscribe(CallbackObject* receiver, bool clearFirst) {
  if (clearFirst) receivers_.clear();
  receivers_.push_back(receiver);
}

bool CallbackSource::Unsubscribe(CallbackObject* receiver) {
  const auto it = std::find(receivers_.begin(), receivers_.end(), receiver);
  if (it == receivers_.end()) return false;
  receivers_.erase(it);
  return true;
}

void CallbackSource::Fire(int event, int64_t value) {
  // By index, not by iterator: receivers may subscribe or unsubscribe while being called.
  for (size_t i = 0; i < receivers_.size(); ++i) receivers_[i]->OnCallback(event, value);
}

}  // namespace core
