// What the logging reports before the window exists: kept, then shown once the GUI can, in order;
// a key silenced in an earlier box stays silent.
#include <gtest/gtest.h>

#include "app/startup_messages.h"
#include "core/log.h"
#include "core/log_file.h"
#include "platform/recording_message_sink.h"

namespace {

TEST(StartupMessages, LoggedBeforeTheWindowAreShownOnceInOrder) {
  core::ResetLogFileState();
  StartupMessageSink startup;
  platform::SetMessageSink(&startup);
  core::Log("file:mkdir:failed", core::LOG_ERROR) << "Failed to create directory \"a\": Not a directory" << std::endl;
  core::Log("file:mkdir:failed", core::LOG_ERROR) << "Failed to create directory \"a/b\": Not a directory" << std::endl;
  core::Log("logging:level:bad", core::LOG_WARNING) << "Unknown level" << std::endl;
  platform::SetMessageSink(nullptr);
  EXPECT_EQ(startup.KeptCount(), 3u);

  platform::RecordingMessageSink gui;
  gui.TickCheckBoxFor(L"Error: file:mkdir:failed");  // the user silences the first box's key
  startup.ShowKept(gui);
  const auto shown = gui.Messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].instruction, L"Error: file:mkdir:failed");
  EXPECT_EQ(shown[0].content, L"Failed to create directory \"a\": Not a directory");
  EXPECT_EQ(shown[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(shown[1].instruction, L"Warning: logging:level:bad");
  EXPECT_TRUE(core::IsLogKeySuppressed("file:mkdir:failed"));

  // Shown once: nothing is kept any more.
  EXPECT_EQ(startup.KeptCount(), 0u);
  gui.Clear();
  startup.ShowKept(gui);
  EXPECT_TRUE(gui.Messages().empty());
  core::ResetLogFileState();
}

TEST(StartupMessages, KeepsABoundedNumber) {
  StartupMessageSink startup;
  for (size_t i = 0; i < StartupMessageSink::kMaxKept + 10; ++i) startup.ShowPlainError(L"Init Log", L"text");
  EXPECT_EQ(startup.KeptCount(), StartupMessageSink::kMaxKept);
}

}  // namespace
