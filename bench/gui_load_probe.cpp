// Offscreen probe of the GUI road for bench/series_memory_compare.py.
//   gui_load_probe write FILE      writes a level-5 MAT file of 8 series of 10^7 samples
//   gui_load_probe open FILE T0    starts the main window as the program does, with FILE on the
//                                  command line, and prints the seconds from T0 (a CLOCK_MONOTONIC
//                                  time taken by the caller just before it started this process)
//                                  to the first painted main window and to the first painted plot
//                                  of the loaded series, and the peak RSS; then quits.
// Run it with QT_QPA_PLATFORM=offscreen.
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/main_window.h"
#include "calc/operation_catalogue.h"
#include "core/mat_file.h"
#include "core/mat_file_write.h"
#include "platform/text_codec.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/tab_dialog.h"

namespace {

constexpr size_t kSeries = 8;
constexpr size_t kSamples = 10'000'000;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Write(const std::string& path) {
  core::MatFileData data;
  for (size_t s = 0; s < kSeries; ++s) {
    std::vector<double> values(kSamples);
    for (size_t i = 0; i < kSamples; ++i)
      values[i] = std::sin(static_cast<double>(i) * 1e-4 * static_cast<double>(s + 1)) + 1e-6 * static_cast<double>(i);
    data.AddOwnedSeries("s" + std::to_string(s + 1), std::move(values));
  }
  return core::WriteMatV5File(path, data) ? 0 : 1;
}

// Watches paint events: the main window's first, and the first of a plot whose tab holds series.
class PaintProbe : public QObject {
 public:
  PaintProbe(CSeriographDlg* window, double start) : window_(window), start_(start) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (watched == window_ && windowPainted_ < 0) {
      // Queued: the time after this paint has been handled.
      QTimer::singleShot(0, this, [this] { if (windowPainted_ < 0) windowPainted_ = Now() - start_; });
    }
    auto* plot = dynamic_cast<SGDataPictureControl*>(watched);
    const CSGTabDialog* tab = window_->TabPage(0);
    if (plot && tab && !tab->Model().m_loading && !tab->Model().m_rawSeries.empty() && !plotSeen_) {
      plotSeen_ = true;
      QTimer::singleShot(0, this, [this] { Finish(Now() - start_); });
    }
    return false;
  }

 private:
  void Finish(double plotPainted) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("window_painted_s=%.4f plot_painted_s=%.4f peak_rss_bytes=%lld\n", windowPainted_, plotPainted,
                static_cast<long long>(usage.ru_maxrss) * 1024);
    std::fflush(stdout);
    std::_Exit(0);  // the figures are taken; tearing down 640 MB is not part of them
  }

  CSeriographDlg* window_;
  double start_;
  double windowPainted_ = -1;
  bool plotSeen_ = false;
};

int Open(int argc, char** argv, const std::string& path, double start) {
  calc::InstallOperationIdMapping();
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  CSeriographDlg window({platform::DecodeNarrowText(path)}, false);
  PaintProbe probe(&window, start);
  application.installEventFilter(&probe);
  window.OnInitDialog();
  if (window.isVisible()) application.exec();
  std::fprintf(stderr, "the plot was never painted\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "write") return Write(argv[2]);
  if (mode == "open" && argc > 3) return Open(argc, argv, argv[2], std::strtod(argv[3], nullptr));
  std::fprintf(stderr, "usage: gui_load_probe write FILE | open FILE T0\n");
  return 2;
}
