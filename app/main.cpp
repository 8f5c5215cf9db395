#include "app/openmp_wait_policy.h"
#include "app/seriograph_app.h"
#include "core/log.h"

int main(int argc, char** argv) {
  app::EnsurePassiveOpenMpWaitPolicy(argv);
  core::BeginLogging();
  int exitCode = 0;
  {
    CSeriographApp app;
    exitCode = app.Run(argc, argv);
  }
  core::EndLogging();
  return exitCode;
}
