#pragma once
// Observer pair: settings and controls tell the windows that depend on them about a change
// through a source they subscribed to, instead of calling those windows directly.
// Sources and receivers live on the user-interface thread; the receiver list is not guarded.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// eCallbackEvent: the event numbers in use.
enum eCallbackEvent : int {
  eCallbackOptionChanged = 16,        // value: the option id (eSGOption)
  eCallbackSeriesColumnToggled = 17,  // value: the series-list column index
};

// The receiver. It must be unsubscribed from every source before it is destroyed.
class CallbackObject {
 public:
  virtual ~CallbackObject() = default;
  virtual void OnCallback(int event, int64_t value) = 0;
};

class CallbackSourceAbstract {
 public:
  virtual ~CallbackSourceAbstract() = default;
  virtual void Subscribe(CallbackObject* receiver, bool clearFirst) = 0;
  virtual bool Unsubscribe(CallbackObject* receiver) = 0;
  virtual void Fire(int event, int64_t value) = 0;
};

// Keeps its receivers in subscription order and does not own them.
class CallbackSource : public CallbackSourceAbstract {
 public:
  CallbackSource() = default;
  CallbackSource(const CallbackSource&) = delete;
  CallbackSource& operator=(const CallbackSource&) = delete;
  ~CallbackSource() override = default;

  // Empties the list first when clearFirst is set, then appends. A receiver subscribed twice
  // is called twice per event.
  void Subscribe(CallbackObject* receiver, bool clearFirst) override;
  // Removes the first entry equal to receiver; false, changing nothing, when there is none.
  bool Unsubscribe(CallbackObject* receiver) override;
  // Calls every receiver in list order on the calling thread. The loop goes by position and
  // re-reads the length before each call: a receiver subscribed during the pass is called in it,
  // and the receiver after one that unsubscribes itself moves into its place and is skipped.
  void Fire(int event, int64_t value) override;

  size_t GetReceiverCount() const { return receivers_.size(); }

 private:
  std::vector<CallbackObject*> receivers_;
};

}  // namespace core
