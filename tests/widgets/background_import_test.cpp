// A large import runs off the user-interface thread: the window keeps painting while the tab
// waits for its series (busy cursor, busy progress bar), the load is still one call that returns
// complete, a second load of the same tab during it is refused, and a page closed during it
// stays until its load has ended. The import is a slow seam, so nothing here depends on disk speed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "tab/widgets/background_import.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using widget_test::PaintCounter;
using widget_test::Ramp;

constexpr auto kSlowImport = std::chrono::milliseconds(400);

class BackgroundImportTest : public widget_test::WidgetTest {
 protected:
  BackgroundImportTest() {
    // Every file off the user-interface thread; the import takes kSlowImport and gives two
    // columns of 50 samples.
    tab_widgets::SetImportSeamForTesting(
        [this](const std::wstring&) {
          importing = true;
          std::this_thread::sleep_for(kSlowImport);
          tab::ImportedFile file;
          file.ok = true;
          file.columns = {Ramp(50), Ramp(50, 100)};
          file.names = {L"a", L"b"};
          file.kinds = {0, 0};
          importing = false;
          return file;
        },
        0);
  }
  ~BackgroundImportTest() override { tab_widgets::SetImportSeamForTesting(nullptr, tab_widgets::kBackgroundImportBytes); }

  // Calls during every 20 ms while the import runs.
  void WhileImporting(std::function<void()> during) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [this, during] {
      if (importing) during();
    });
    timer->start(20);
    timers.emplace_back(timer);
  }

  std::atomic<bool> importing{false};
  std::vector<std::unique_ptr<QTimer>> timers;
  widget_test::RecordingWindowHost host;
};

TEST_F(BackgroundImportTest, WindowPaintsWhileTheTabWaitsForItsSeries) {
  CSGTabDialog tab(&host);
  tab.resize(800, 600);
  tab.show();
  PaintCounter counter(tab.Plot());
  int paintsDuring = -1;
  bool busyBarShown = false, waitCursor = false;
  QElapsedTimer started;
  WhileImporting([&] {
    if (paintsDuring < 0) paintsDuring = counter.paints;
    tab.Plot()->update();  // as an uncovered window asks for its pixels
    const QProgressBar* bar = tab.findChild<QProgressBar*>();
    busyBarShown = busyBarShown || (bar && bar->isVisible() && bar->maximum() == 0);
    waitCursor = waitCursor || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
  });
  started.start();
  ASSERT_TRUE(tab.LoadFile(L"/slow/import.txt"));
  paintsDuring = counter.paints - paintsDuring;

  EXPECT_GE(started.elapsed(), 300);  // the call returned complete, not early
  EXPECT_GE(paintsDuring, 3) << "the plot was not painted while the import ran";
  EXPECT_TRUE(busyBarShown);
  EXPECT_TRUE(waitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(tab.findChild<QProgressBar*>()->isVisible());
  // The series were set on this thread when the import ended, shared between raw and displayed.
  ASSERT_EQ(tab.Model().m_rawSeries.size(), 2u);
  EXPECT_EQ(tab.Model().m_rawSeries[1][0], 100);
  EXPECT_TRUE(tab.Model().m_rawSeries[0].SharesStorageWith(tab.Model().m_displayedSeries[0]));
  EXPECT_EQ(tab.Model().m_fileName, L"/slow/import.txt");
}

TEST_F(BackgroundImportTest, SecondLoadOfTheTabDuringTheImportIsRefused) {
  CSGTabDialog tab(&host);
  tab.show();
  int refused = 0, accepted = 0;
  WhileImporting([&] { (tab.LoadFile(L"/other.txt") ? accepted : refused) += 1; });
  ASSERT_TRUE(tab.LoadFile(L"/first.txt"));
  EXPECT_GE(refused, 1);
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(tab.Model().m_fileName, L"/first.txt");
}

TEST_F(BackgroundImportTest, PageClosedDuringTheImportGoesWhenTheLoadHasEnded) {
  QPointer<CSGTabDialog> tab = new CSGTabDialog(&host);
  tab->show();
  bool closeAsked = false;
  WhileImporting([&] {
    if (!closeAsked && tab) tab->deleteLater();
    closeAsked = true;
  });
  ASSERT_TRUE(tab->LoadFile(L"/slow.txt"));
  ASSERT_TRUE(closeAsked);
  ASSERT_FALSE(tab.isNull());  // still there for the rest of its load
  EXPECT_EQ(tab->Model().m_rawSeries.size(), 2u);
  QElapsedTimer waited;
  waited.start();
  while (tab && waited.elapsed() < 2000) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(tab.isNull()) << "the close was lost";
}

}  // namespace
