// Offscreen probe of many tabs for bench/many_tabs_compare.py.
//   many_tabs_probe session FILE N   writes a session of N empty dataset tabs
//   many_tabs_probe folder DIR N     writes N small text files (3 columns, 20 lines) into DIR
//   many_tabs_probe open PATH T0     starts the main window as the program does, with PATH (a
//                                    session or a folder) on the command line, and prints the
//                                    seconds from T0 (a CLOCK_MONOTONIC time taken by the caller
//                                    just before it started this process) until the window, with
//                                    every tab opened, has been painted and its event loop answers,
//                                    the processor time spent until then (on a busy machine the
//                                    steadier figure), the number of tabs, the number of visible
//                                    pages and the peak RSS; then undoes the load (every tab
//                                    closed, the one tab before it back) and redoes it (every
//                                    tab built again from the snapshot), deferred deletions
//                                    included, and prints the processor time of each; then quits.
// Settings live under APPDATA, which the caller points at a fresh folder; run it with
// QT_QPA_PLATFORM=offscreen.
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "app/session_file.h"
#include "calc/operation_catalogue.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "platform/text_codec.h"
#include "tab/tab_model.h"
#include "tab/tab_state.h"
#include "tab/widgets/tab_dialog.h"

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int WriteSession(const std::string& path, int count) {
  tab::SGTabModel empty;
  const tab::TabState state = tab::SerializeState(empty);
  SessionSnapshot session;
  for (int i = 0; i < count; ++i) session.tabs.push_back({"Datensatz " + std::to_string(i + 1), state});
  session.selected = count / 2;
  session.tabCounter = count;
  return WriteSessionToFile(path, session) == SessionFileResult::Ok ? 0 : 1;
}

int WriteFolder(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  for (int f = 0; f < count; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "/m%05d.txt", f);
    std::ofstream out(folder + name);
    for (int line = 0; line < 20; ++line) out << line << ' ' << (f + line) * 0.5 << ' ' << (line % 7) * 0.25 - f << '\n';
    if (!out) return 1;
  }
  return 0;
}

int Open(int argc, char** argv, const std::string& path, double start) {
  core::SetCurrentLanguage(1);
  calc::InstallOperationIdMapping();
  const std::wstring settingsFolder = core::GetAppDataFolder() + L"/Seriograph";
  std::filesystem::create_directories(core::NativePath(settingsFolder));
  core::GetDisplayDataset().Load(settingsFolder + L"/" + core::kDisplaySettingsFileName);
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  CSeriographDlg window({platform::DecodePath(path)}, false);
  window.OnInitDialog();
  // Queued behind the paint that the opening asked for: the first moment the loop answers.
  QTimer::singleShot(0, &window, [&] {
    window.repaint();
    const double responsive = Now() - start;
    int visible = 0;
    for (int i = 0; i < window.TabPageCount(); ++i) visible += window.TabPage(i)->isVisible() ? 1 : 0;
    const double cpu = ProcessorSeconds();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const int tabs = window.TabPageCount();
    // Undo and redo of the load: every tab closed and deleted, then every tab built again.
    const auto settle = [&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      window.repaint();
    };
    const double beforeUndo = ProcessorSeconds();
    window.OnEditUndo();
    settle();
    const double undo = ProcessorSeconds() - beforeUndo;
    const double beforeRedo = ProcessorSeconds();
    window.OnEditRedo();
    settle();
    const double redo = ProcessorSeconds() - beforeRedo;
    std::printf("responsive_s=%.4f cpu_s=%.4f tabs=%d visible_pages=%d peak_rss_bytes=%lld undo_cpu_s=%.4f "
                "redo_cpu_s=%.4f redo_tabs=%d\n",
                responsive, cpu, tabs, visible, static_cast<long long>(usage.ru_maxrss) * 1024, undo, redo,
                window.TabPageCount());
    std::fflush(stdout);
    std::_Exit(0);  // the figures are taken; tearing down thousands of tabs is not part of them
  });
  application.exec();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 3 ? argv[1] : "";
  if (mode == "session") return WriteSession(argv[2], std::atoi(argv[3]));
  if (mode == "folder") return WriteFolder(argv[2], std::atoi(argv[3]));
  if (mode == "open") return Open(argc, argv, argv[2], std::strtod(argv[3], nullptr));
  std::fprintf(stderr, "usage: many_tabs_probe session FILE N | folder DIR N | open PATH T0\n");
  return 2;
}
