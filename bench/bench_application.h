#pragma once
// The one QApplication of a benchmark that paints: offscreen unless the caller chose a platform,
// with number conversion back in the "C" locale as the program keeps it.
#include <QApplication>

#include <clocale>
#include <cstdlib>

namespace bench_support {

inline QApplication& BenchApplication() {
  static int argc = 1;
  static char name[] = "seriograph_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return a;
  }();
  return *app;
}

}  // namespace bench_support
