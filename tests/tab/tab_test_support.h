#pragma once
// Shared pieces of the tab-model tests: a host that records what the model asked of the windows,
// a model fixture with a known plot size and fresh options, and a sink for the log's message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_dataset.h"
#include "platform/recording_message_sink.h"
#include "tab/tab_model.h"

namespace tab_test {

class RecordingHost : public tab::SGTabHost {
 public:
  bool AskYesNo(const std::wstring& question) override {
    questions.push_back(question);
    return answer;
  }
  void PushUndoState() override { ++undoSnapshots; }
  void UpdateRecentMenus() override { ++recentMenuUpdates; }
  void StartUpdating() override { ++updateStarts; }

  bool answer = true;
  std::vector<std::wstring> questions;
  int undoSnapshots = 0;
  int recentMenuUpdates = 0;
  int updateStarts = 0;
};

inline constexpr int kPlotWidth = 500;
inline constexpr int kPlotHeight = 300;

// A model on a 500 x 300 plot; options back at their defaults before and after every test, and
// warnings' message boxes recorded instead of written to standard error.
class TabModelTest : public testing::Test {
 protected:
  TabModelTest() {
    core::GetDisplayDataset().ResetOptions();
    platform::SetMessageSink(&sink);
    model.SetPlotSize(kPlotWidth, kPlotHeight);
  }
  ~TabModelTest() override {
    core::GetDisplayDataset().ResetOptions();
    platform::SetMessageSink(nullptr);
  }

  // The warnings logged under key, by their text.
  std::vector<std::wstring> WarningsUnder(const std::string& key) const {
    std::vector<std::wstring> texts;
    const std::wstring instruction = L"Warning: " + std::wstring(key.begin(), key.end());
    for (const auto& m : sink.Messages()) {
      if (m.instruction == instruction) texts.push_back(m.content);
    }
    return texts;
  }

  platform::RecordingMessageSink sink;
  RecordingHost host;
  tab::SGTabModel model{&host};
};

inline std::vector<double> Ramp(size_t n, double first = 0.0, double step = 1.0) {
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = first + step * static_cast<double>(i);
  return v;
}

}  // namespace tab_test
