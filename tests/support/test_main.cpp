// Test entry point: the process runs with the environment's locale (as the program does once Qt
// has set it), and with APPDATA, TR_PERSONAL_FOLDER and XDG_RUNTIME_DIR in temporary folders, never
// the user's. The runtime folder holds the named mutexes' lock files: shared, a test process run in
// parallel with another (or with the user's program) would wait for the other's lock.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  testing::InitGoogleTest(&argc, argv);
  auto appData = std::make_unique<testing_support::TempFolder>();
  auto personal = std::make_unique<testing_support::TempFolder>();
  auto runtime = std::make_unique<testing_support::TempFolder>();  // mode 0700, as the folder must be
  setenv("APPDATA", appData->path().c_str(), 1);
  setenv("TR_PERSONAL_FOLDER", personal->path().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return RUN_ALL_TESTS();
}
