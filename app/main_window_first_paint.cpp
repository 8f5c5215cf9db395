#include "app/main_window_first_paint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {

// A window system that does not show the window by then is not waited for any longer.
constexpr qint64 kExposeWaitMs = 500;

}  // namespace

void PaintBeforeOpeningFiles(QWidget* window) {
  if (!window || !window->isVisible()) return;
  QElapsedTimer waited;
  waited.start();
  const auto exposed = [window] { return window->windowHandle() && window->windowHandle()->isExposed(); };
  while (!exposed() && waited.elapsed() < kExposeWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!exposed()) QThread::msleep(2);
  }
  window->repaint();
}
