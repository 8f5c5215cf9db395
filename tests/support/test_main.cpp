// Test entry point: the process runs with the environment's locale (as the program does once Qt
// has set it), and with APPDATA and TR_PERSONAL_FOLDER in temporary folders, never the user's.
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
  setenv("APPDATA", appData->path().c_str(), 1);
  setenv("TR_PERSONAL_FOLDER", personal->path().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return RUN_ALL_TESTS();
}
