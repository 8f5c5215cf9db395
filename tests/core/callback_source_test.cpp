// The observer pair: who is called, in which order, and what happens when the list changes while
// the source is firing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/callback.h"

namespace {

using core::CallbackObject;
using core::CallbackSource;

// Records each call in a journal shared by all receivers of a test.
class Recorder : public CallbackObject {
 public:
  // The journal is held by reference, so it must outlive the recorder.
  Recorder(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  void OnCallback(int event, int64_t value) override {
    journal_.push_back(name_ + ":" + std::to_string(event) + ":" + std::to_string(value));
    // The entry is written before the hook runs, so a receiver's own entry comes ahead of those
    // from calls that its hook brings about.
    if (onCall) onCall();
  }
  std::function<void()> onCall;

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class CallbackSourceTest : public testing::Test {
 protected:
  // Declared before the recorders, which keep a reference to it: members are built in this order
  // and destroyed in reverse.
  std::vector<std::string> journal;
  Recorder a{"a", journal};
  Recorder b{"b", journal};
  Recorder c{"c", journal};
  CallbackSource source;
};

TEST_F(CallbackSourceTest, FiresInSubscriptionOrderWithEventAndValue) {
  source.Fire(16, 3);  // no receivers: nothing happens
  source.Subscribe(&b, false);
  source.Subscribe(&a, false);
  source.Subscribe(&c, false);
  // The value is 2^32 = 4294967296, the first that needs more than 32 bits; cut to 32 bits it
  // would show as 0 in the journal.
  source.Fire(16, 0x100000000LL);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:16:4294967296", "a:16:4294967296", "c:16:4294967296"}));
}

TEST_F(CallbackSourceTest, SubscribeTwiceCallsTwiceAndUnsubscribeRemovesFirstEntryOnly) {
  source.Subscribe(&a, false);
  source.Subscribe(&b, false);
  source.Subscribe(&a, false);
  source.Fire(17, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:17:1", "b:17:1", "a:17:1"}));

  journal.clear();
  // The list a, b, a becomes b, a.
  EXPECT_TRUE(source.Unsubscribe(&a));
  source.Fire(17, 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:17:2", "a:17:2"}));  // the later entry stays

  EXPECT_FALSE(source.Unsubscribe(&c));
  EXPECT_EQ(source.GetReceiverCount(), 2u);
}

TEST_F(CallbackSourceTest, SubscribeWithClearFirstLeavesOnlyTheNewReceiver) {
  source.Subscribe(&a, false);
  source.Subscribe(&b, false);
  source.Subscribe(&c, true);
  source.Fire(16, 5);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:16:5"}));
}

TEST_F(CallbackSourceTest, ReceiverSubscribedDuringFireIsCalledInTheSamePass) {
  source.Subscribe(&a, false);
  a.onCall = [&] {
    a.onCall = nullptr;
    source.Subscribe(&b, false);
  };
  // b joins while a is being called, so the pass has to notice that the list has grown; an end
  // fixed before the first call would miss it.
  source.Fire(16, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:16:1", "b:16:1"}));
}

TEST_F(CallbackSourceTest, ReceiverThatUnsubscribesItselfMakesTheNextOneSkipped) {
  source.Subscribe(&a, false);
  source.Subscribe(&b, false);
  source.Subscribe(&c, false);
  // With a gone from position 0, b moves to 0 and c to 1; a pass that goes on at position 1 calls
  // c and misses b.
  a.onCall = [&] { source.Unsubscribe(&a); };
  source.Fire(16, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:16:1", "c:16:1"}));

  journal.clear();
  // The hook of a is still set but no longer runs, since a has left the list.
  source.Fire(16, 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:16:2", "c:16:2"}));
}

}  // namespace
