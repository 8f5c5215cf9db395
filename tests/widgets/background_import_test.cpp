// A large import runs off the user-interface thread: the window keeps painting while the tab
// waits for its series (busy cursor, busy progress bar), the load is still one call that returns
// complete, a second load of the same tab during it is refused, and a page closed during it
// stays until its load has ended. The import is a seam held until the test has seen what it waits
// for, so nothing here depends on the speed of the disk or of the machine.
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

// How long an import is held at most when the test never lets it go (a window that does not run
// its events during the import): a hang, not a slow answer.
constexpr auto kImportBound = std::chrono::seconds(120);

class BackgroundImportTest : public widget_test::WidgetTest {
 protected:
  BackgroundImportTest() {
    // Every file off the user-interface thread; the import lasts until the test lets it go and
    // gives two columns of 50 samples.
    tab_widgets::SetImportSeamForTesting(
        [this](const std::wstring&) {
          importing = true;
          const auto end = std::chrono::steady_clock::now() + kImportBound;
          while (!letGo && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          tab::ImportedFile file;
          file.ok = true;
          file.columns = {Ramp(50), Ramp(50, 100)};
          file.names = {L"a", L"b"};
          file.kinds = {0, 0};
          importing = false;
          imported = true;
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
  std::atomic<bool> letGo{false};     // ends the import
  std::atomic<bool> imported{false};  // an import has returned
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
  WhileImporting([&] {
    if (paintsDuring < 0) paintsDuring = counter.paints;
    tab.Plot()->update();  // as an uncovered window asks for its pixels
    const QProgressBar* bar = tab.findChild<QProgressBar*>();
    busyBarShown = busyBarShown || (bar && bar->isVisible() && bar->maximum() == 0);
    waitCursor = waitCursor || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    if (counter.paints - paintsDuring >= 3 && busyBarShown && waitCursor) letGo = true;
  });
  ASSERT_TRUE(tab.LoadFile(L"/slow/import.txt"));
  paintsDuring = counter.paints - paintsDuring;

  EXPECT_TRUE(imported);  // the call returned complete, not early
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
  WhileImporting([&] {
    (tab.LoadFile(L"/other.txt") ? accepted : refused) += 1;
    letGo = true;
  });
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
    letGo = true;
  });
  ASSERT_TRUE(tab->LoadFile(L"/slow.txt"));
  ASSERT_TRUE(closeAsked);
  ASSERT_FALSE(tab.isNull());  // still there for the rest of its load
  EXPECT_EQ(tab->Model().m_rawSeries.size(), 2u);
  QElapsedTimer waited;
  waited.start();
  while (tab && waited.elapsed() < 120000) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(tab.isNull()) << "the close was lost";
}

}  // namespace
