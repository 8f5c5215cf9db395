#pragma once
// Shared pieces of the widget tests: one QApplication on the offscreen platform, a main-window
// host that records what the tab asked of it, and a fixture with the options and series-list
// columns at their defaults before and after every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <atomic>
#include <clocale>
#include <string>
#include <vector>

#include "core/display_dataset.h"
#include "platform/message_sink.h"
#include "platform/recording_message_sink.h"
#include "tab/widgets/tab_window_host.h"

namespace widget_test {

// The application lives from the first widget test to the end of the test program, and is
// destroyed before the program exits, as the program's own is.
class ApplicationEnvironment : public testing::Environment {
 public:
  static QApplication& Get() {
    static int argc = 1;
    static char name[] = "widget_tests";
    static char* argv[] = {name, nullptr};
    if (!app_) {
      app_ = new QApplication(argc, argv);
      // Qt sets the C library's locale from the environment; numbers stay in "C".
      std::setlocale(LC_NUMERIC, "C");
      testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    }
    return *app_;
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  static inline QApplication* app_ = nullptr;
};

inline QApplication& Application() { return ApplicationEnvironment::Get(); }

class RecordingWindowHost : public SGTabWindowHost {
 public:
  bool AskYesNo(const std::wstring& question) override {
    questions.push_back(question);
    return answer;
  }
  void PushUndoState() override { ++undoSnapshots; }
  void UpdateRecentMenus() override { ++recentMenuUpdates; }
  std::wstring ChooseFileToOpen(const std::wstring&) override { return fileToOpen; }
  void CloseTab(CSGTabDialog&) override { ++closeRequests; }

  bool answer = true;
  std::wstring fileToOpen;
  std::vector<std::wstring> questions;
  int undoSnapshots = 0;
  int recentMenuUpdates = 0;
  int closeRequests = 0;
};

inline void ResetDisplaySettings() {
  auto& settings = core::GetDisplayDataset();
  settings.ResetOptions();
  settings.SetHiddenSeriesListColumns({});
  settings.SetSeriesListColumnWidths({});
  settings.SetSplitterPosition(0);
}

class WidgetTest : public testing::Test {
 protected:
  WidgetTest() {
    Application();
    ResetDisplaySettings();
    platform::SetMessageSink(&sink);
  }
  ~WidgetTest() override {
    ResetDisplaySettings();
    platform::SetMessageSink(nullptr);
  }
  static void SetOption(int id, int value) { core::GetDisplayDataset().SetOption(id, value); }

  platform::RecordingMessageSink sink;
};

inline std::vector<double> Ramp(size_t n, double first = 0.0, double step = 1.0) {
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = first + step * static_cast<double>(i);
  return v;
}

// Counts the paint events a widget gets (also read from another thread).
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  std::atomic<int> paints{0};
};

}  // namespace widget_test
