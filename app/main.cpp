#include "app/openmp_wait_policy.h"
#include "app/seriograph_app.h"
#include "app/startup_messages.h"
#include "core/log.h"

int main(int argc, char** argv) {
  app::EnsurePassiveOpenMpWaitPolicy(argv);
  // What the logging reports before a window can exist is kept for the window's road.
  platform::SetMessageSink(&StartupMessages());
  core::BeginLogging();
  int exitCode = 0;
  {
    CSeriographApp app;
    exitCode = app.Run(argc, argv);
  }
  core::EndLogging();
  platform::SetMessageSink(nullptr);
  return exitCode;
}
