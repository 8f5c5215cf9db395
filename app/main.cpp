#include "app/seriograph_app.h"
#include "core/log.h"

int main(int argc, char** argv) {
  core::BeginLogging();
  int exitCode = 0;
  {
    CSeriographApp app;
    exitCode = app.Run(argc, argv);
  }
  core::EndLogging();
  return exitCode;
}
