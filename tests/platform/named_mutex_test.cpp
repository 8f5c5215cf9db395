/*
 * Checks with two mutex objects of one name that a waiter is kept out while the other holds it,
 * gets in after the release, and cannot release twice.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(NamedMutex, SecondHolderWaitsUntilRelease) {
  platform::NamedMutex first("sg-test-mutex");
  platform::NamedMutex second("sg-test-mutex");
  EXPECT_EQ(first.FullName(), "trelvo-mutex_sg-test-mutex");
  ASSERT_TRUE(first.Wait(-1));
  EXPECT_FALSE(second.Wait(0.05));  // times out while the first holds it
  std::atomic<bool> acquired{false};
  std::thread waiter([&] { acquired = second.Wait(-1); });
  // The thread may reach its wait before or after this release; its unbounded wait should succeed
  // in both orders.
  EXPECT_TRUE(first.Release());
  waiter.join();
  EXPECT_TRUE(acquired);
  EXPECT_TRUE(second.Release());
  EXPECT_FALSE(second.Release());  // not held any more
}

}  // namespace
