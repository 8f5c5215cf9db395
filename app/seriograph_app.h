#pragma once
// The application object: start-up from the command line to one of three ends — batch mode, the
// hand-off to a running instance, or the main window.
#include <string>
#include <vector>

#include "app/command_line.h"

class CSeriographApp {
 public:
  CSeriographApp();

  // Runs the whole start-up on the calling thread and returns the process exit code.
  int Run(int argc, char** argv);

  // Start-up proper: always false, as the application's own message loop never runs.
  bool InitInstance();
  int ExitInstance();

  // Applies favorites to a data file when the batch flag is set; false when it is not.
  bool RunBatchMode(const CSGCommandLineInfo& info);

  // The base folder, its "Seriograph" and that folder's "IPC", in this order; each failure other
  // than an existing folder is logged and start-up goes on.
  static void CreateSettingsFolders(const std::wstring& baseFolder);

  int m_nLanguage = 1;

 private:
  int m_exitCode = 0;
  int m_argc = 0;
  char** m_argv = nullptr;
};

// Arguments after the program name, decoded.
std::vector<std::wstring> CommandLineArguments(int argc, char** argv);
