#include "app/seriograph_app.h"

#include <QApplication>

#include <clocale>

#include "app/damaged_settings_warning.h"
#include "app/ipc_handoff.h"
#include "app/main_window.h"
#include "app/qt_message_sink.h"
#include "app/qt_translation.h"
#include "app/startup_messages.h"
#include "app/termination_signals.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/calc_record_store.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/utilities.h"
#include "platform/folders.h"
#include "platform/text_codec.h"

CSeriographApp::CSeriographApp() { core::SetCurrentLanguage(m_nLanguage); }

std::vector<std::wstring> CommandLineArguments(int argc, char** argv) {
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(platform::DecodePath(argv[i]));  // file names keep every byte
  return arguments;
}

void CSeriographApp::CreateSettingsFolders(const std::wstring& baseFolder) {
  const std::wstring ipcFolder = baseFolder + L"/Seriograph/IPC";
  for (const std::wstring& folder : {baseFolder, baseFolder + L"/Seriograph", ipcFolder}) {
    // Only this user's processes may reach the settings and the IPC file. Missing folders above
    // the base (a fresh home without ~/.config) are made as well.
    const int err = platform::MakeFolderWithParents(core::NativePath(folder), 0700);
    if (err != 0 && err != EEXIST) {
      core::Log("file:mkdir:failed", core::LOG_ERROR)
          << "Failed to create directory \"" << folder << "\": " << core::ErrorText(err) << std::endl;
    }
  }
}

int CSeriographApp::Run(int argc, char** argv) {
  m_argc = argc;
  m_argv = argv;
  InitInstance();
  return ExitInstance();
}

bool CSeriographApp::InitInstance() {
  core::SetLogApplicationName("Seriograph");

  CSGCommandLineInfo info;
  ParseCommandLine(CommandLineArguments(m_argc, m_argv), info);
  // A relative name means the file in this process's working folder, wherever it is opened later.
  MakeFileArgumentsAbsolute(info, platform::DecodePath(platform::WorkingFolder()));

  const std::wstring baseFolder = core::GetAppDataFolder();
  CreateSettingsFolders(baseFolder);

  // Files hold persistent operation ids; the mapping must be in place before settings are read.
  calc::InstallOperationIdMapping();
  const std::wstring settingsFolder = baseFolder + L"/Seriograph";
  const std::wstring programFolder = core::GetExeFolder();
  const std::wstring displayFile = settingsFolder + L"/" + core::kDisplaySettingsFileName;
  const std::wstring calcFile = settingsFolder + L"/" + core::kCalcSettingsFileName;
  bool displayFileRead = false, calcFileRead = false;
  core::LoadWithFallback(core::GetDisplayDataset(), displayFile,
                         programFolder + L"/" + core::kDisplaySettingsFileName, &displayFileRead);
  core::LoadWithFallback(core::GetCalcDataset(), calcFile, programFolder + L"/" + core::kCalcSettingsFileName,
                         &calcFileRead);

  if (RunBatchMode(info)) return false;

  // A hand-off that fails (nobody read it, or it could not be written) goes on to the window, so
  // that no file list is lost.
  const std::wstring ipcId = info.Value(kKeyIpcId);
  const bool ipcUsable = !ipcId.empty() && PrepareIpcFolder();
  if (ipcUsable && ProbeIpcListener(ipcId) && SendFilesToIpcListener(info.m_files, info.m_update, ipcId))
    return false;

  // Only this road saves the settings, so only here must a user's file that could not be read
  // whole be kept aside before it is replaced; the warning is shown once the window can.
  if (!displayFileRead) KeepAndReportDamagedSettingsFile(displayFile);
  if (!calcFileRead && KeepAndReportDamagedSettingsFile(calcFile)) TakeOverReadableFavorites(calcFile);

  // Only this road saves the calculation settings, at each change of the favorites or macros and
  // at exit (batch mode and the hand-off leave the user's files alone).
  core::SetCalcRecordFile(calcFile);

  // Only this road has a display: batch mode and the hand-off never construct QApplication.
  QApplication application(m_argc, m_argv);
  application.setOrganizationName(QStringLiteral("Trelvo"));
  application.setApplicationName(QStringLiteral("Seriograph"));
  std::setlocale(LC_NUMERIC, "C");  // QApplication took the locale from the environment
  const auto qtTranslation = InstallQtTranslation(application, m_nLanguage);
  QtMessageSink messageSink;
  QtClipboardSink clipboardSink;
  platform::SetClipboardSink(&clipboardSink);
  // What start-up logged before the GUI existed went only to standard error so far.
  StartupMessages().ShowKept(messageSink);
  platform::SetMessageSink(&messageSink);

  TerminationSignals termination;
  {
    CSeriographDlg window(info.m_files, info.m_update);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, &CSeriographDlg::EndAsExit);
    // A value that is no number keeps the neutral scale or offset; the conversion logs its warning.
    if (!info.Value(kKeyXScale).empty()) {
      const auto scale = core::CStringToDouble(info.Value(kKeyXScale));
      if (scale.ok) window.m_xScale = scale.value;
    }
    if (!info.Value(kKeyXOffset).empty()) {
      const auto offset = core::CStringToDouble(info.Value(kKeyXOffset));
      if (offset.ok) window.m_xOffset = offset.value;
    }
    if (ipcUsable) StartIpcListener(&window, ipcId);
    window.OnInitDialog();  // places and shows the window, opens the files of the command line
    // Closed while the files of the command line were loading: the quit came before the loop ran.
    if (window.isVisible()) application.exec();

    // The listener may be showing a warning through the GUI thread: serve it while waiting.
    StopIpcListener([] { QCoreApplication::processEvents(); });
  }

  // Only this road saves: batch mode and the hand-off leave the user's settings files alone.
  // What another instance saved in the meantime stays; only this instance's changes are written.
  core::GetDisplayDataset().SaveChanges(displayFile);
  core::SaveCalcRecordNow();
  core::SetCalcRecordFile(L"");

  platform::SetMessageSink(nullptr);
  platform::SetClipboardSink(nullptr);
  return false;
}

int CSeriographApp::ExitInstance() { return m_exitCode; }
