#pragma once
// Shared set-up of the main-window tests: one QApplication on the offscreen platform, the
// process-wide display settings back to a fresh record before each test, the recording UI double
// installed, and small data files.
#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/ui_services_recording.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "platform/text_codec.h"
#include "tests/support/temp_folder.h"

namespace main_window_testing {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "main_window_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    auto* app = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // as start-up does after constructing QApplication
    return app;
  }();
  return *application;
}

inline void ResetDisplaySettings() {
  core::SeriographDisplayDataset fresh;
  const core::SerializePayload payload = fresh.Serialize();
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  ASSERT_TRUE(settings.Deserialize(payload));
  settings.sizeReady = settings.positionReady = settings.showCommandReady = false;
}

// Runs posted events, deferred deletions included.
inline void ProcessEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    Application();
    previousLanguage_ = core::CurrentLanguage();
    core::SetCurrentLanguage(core::kLanguageEnglish);
    ResetDisplaySettings();
    installation_ = std::make_unique<UiServicesInstallation>(ui_);
  }
  void TearDown() override {
    ProcessEvents();
    installation_.reset();
    core::SetCurrentLanguage(previousLanguage_);
  }

  // A whitespace text file of two columns and rows rows.
  std::wstring WriteDataFile(const std::string& name, int rows = 5) {
    std::string text = "Height Width\n";
    for (int i = 0; i < rows; ++i) text += std::to_string(i) + " " + std::to_string(2 * i + 1) + "\n";
    testing_support::WriteFileBytes(temp_ / name, text);
    return Wide(temp_ / name);
  }
  // A file that does not load (a single data line).
  std::wstring WriteBadFile(const std::string& name) {
    testing_support::WriteFileBytes(temp_ / name, "1 2\n");
    return Wide(temp_ / name);
  }
  static std::wstring Wide(const std::string& path) { return platform::DecodeNarrowText(path); }

  RecordingUiServices ui_;
  testing_support::TempFolder temp_;

 private:
  int previousLanguage_ = core::kLanguageGerman;
  std::unique_ptr<UiServicesInstallation> installation_;
};

// The texts of the tab strip, the "New Tab" pseudo-tab included.
inline std::vector<std::wstring> TabTexts(const CSeriographDlg& window) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < window.TabControl()->count(); ++i) texts.push_back(window.TabText(i));
  return texts;
}

}  // namespace main_window_testing
