// GetOption from a second thread (a tab's print worker) while the user-interface thread changes,
// resets and reloads the options, and the option table built for the first time from two threads
// at once. Meant to run under ThreadSanitizer as well; without it the test still checks that every
// value read is one that was ever stored or a default.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/display_dataset.h"
#include "core/option_table.h"
#include "tests/support/temp_folder.h"

namespace {

using core::SeriographDisplayDataset;
using core::SGOptions;

class Counter : public core::CallbackObject {
 public:
  void OnCallback(int, int64_t) override { ++calls; }
  int calls = 0;
};

TEST(SettingsOptionsThreads, GetOptionOnAWorkerRacesNoChangeOnTheUserInterfaceThread) {
  // Both threads start with the table unbuilt: this program builds it nowhere else first.
  testing_support::TempFolder folder;
  const std::string path = folder / "display.dat";
  SeriographDisplayDataset record;
  record.Load(std::wstring(path.begin(), path.end()));
  Counter counter;
  record.Subscribe(&counter, false);

  std::atomic<bool> start{false};
  std::atomic<bool> stop{false};
  std::atomic<int> badValues{0};
  std::thread worker([&] {
    while (!start.load()) std::this_thread::yield();
    while (!stop.load()) {
      for (int id = SGOptions::kFirstOption; id <= SGOptions::kLastOption; ++id) {
        const int value = record.GetOption(id);
        const int fallback = static_cast<int>(SGOptions::GetDescriptor(id).defaultValue);
        if (value != fallback && value != 100 + id) ++badValues;
      }
    }
  });
  std::thread tableReader([&] {
    while (!start.load()) std::this_thread::yield();
    for (int id = 0; id <= 12; ++id) SGOptions::GetDescriptor(id);
  });

  start.store(true);
  for (int round = 0; round < 200; ++round) {
    record.SetOption(1 + round % 11, 100 + 1 + round % 11);
    if (round % 10 == 0) record.ResetOptions();
    if (round % 25 == 0) record.Load(std::wstring(path.begin(), path.end()));
  }
  stop.store(true);
  worker.join();
  tableReader.join();

  EXPECT_EQ(badValues.load(), 0);
  EXPECT_GT(counter.calls, 0);
  record.Unsubscribe(&counter);
}

}  // namespace
