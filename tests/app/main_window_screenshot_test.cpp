// The main window with the sample datasets, painted for real. On the offscreen platform (ctest)
// the window is rendered into an image and must show the plotted series; under an X server with
// SG_SCREENSHOT_DIR set (scripts/screenshots.sh, Xvfb at 1280x800) the screen area of each window
// is saved there as PNG.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>

#include <cstdlib>

#include "app/about_dialog.h"
#include "app/calc_detail_dialog.h"
#include "app/calculation_dialog.h"
#include "app/output_tree.h"
#include "calc/roughness_kit_modules.h"
#include "app/main_window.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;

QString ScreenshotFolder() { return QString::fromLocal8Bit(std::getenv("SG_SCREENSHOT_DIR")); }

// Sample I as the picture shows it: from SG_SCREENSHOT_SAMPLE (a copy in a neutral folder, so that
// the file label shows no build path) when set, else from beside the program.
std::wstring ProfileSamplePath() {
  const char* copy = std::getenv("SG_SCREENSHOT_SAMPLE");
  if (copy && *copy) return QString::fromLocal8Bit(copy).toStdWString();
  return CSeriographDlg::SampleDatasetPath(1);
}

// The window as the screen shows it under an X server; its own rendering elsewhere.
QImage Capture(QWidget& window) {
  ProcessEvents();
  if (QGuiApplication::platformName() == QStringLiteral("xcb") && window.screen()) {
    const QRect frame = window.frameGeometry();
    return window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
  }
  return window.grab().toImage();
}

void Save(const QImage& image, const char* name) {
  const QString folder = ScreenshotFolder();
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + QLatin1String(name);
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// Pixels of the plot area that are neither white nor the grid's greys: the drawn series.
int ColouredPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - c.green()) > 60 || std::abs(c.green() - c.blue()) > 60) ++count;
    }
  return count;
}

class MainWindowScreenshot : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    core::SetCurrentLanguage(core::kLanguageGerman);  // as the program runs
  }
};

TEST_F(MainWindowScreenshot, SampleDatasetsArePlotted) {
  CSeriographDlg window({ProfileSamplePath()}, false);
  window.OnInitDialog();
  ASSERT_EQ(window.TabPageCount(), 1);
  ASSERT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 3u);
  const QImage profile = Capture(window);
  Save(profile, "main_window_profile.png");
  const QImage plot = window.TabPage(0)->Plot()->grab().toImage();
  EXPECT_GT(ColouredPixels(plot), 200) << "the waviness and roughness series should be drawn in colour";

  window.OnOpenPendingFiles({CSeriographDlg::SampleDatasetPath(2)}, false);
  ASSERT_EQ(window.TabPageCount(), 2);
  Save(Capture(window), "main_window_phase.png");
  EXPECT_GT(ColouredPixels(window.TabPage(1)->Plot()->grab().toImage()), 200);
}

TEST_F(MainWindowScreenshot, FileMenuWithRecentFiles) {
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "menus are captured only for screenshots";
  CSeriographDlg window({CSeriographDlg::SampleDatasetPath(2), CSeriographDlg::SampleDatasetPath(1)}, false);
  window.OnInitDialog();
  QMenu* file = window.menuBar()->actions().front()->menu();
  QImage shot;
  QTimer::singleShot(300, [&] {
    window.Menu().recentFiles->popup(file->mapToGlobal(QPoint(file->width(), 0)));
    QTimer::singleShot(300, [&] {
      shot = Capture(window);
      window.Menu().recentFiles->close();
      file->close();
    });
  });
  window.menuBar()->setActiveAction(window.menuBar()->actions().front());
  file->exec(window.menuBar()->mapToGlobal(QPoint(0, window.menuBar()->height())));
  ProcessEvents();
  Save(shot, "main_window_file_menu.png");
}

TEST_F(MainWindowScreenshot, AboutDialog) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  CSGAboutDlg about(&window);
  about.show();
  Save(Capture(about), "about_dialog.png");
  EXPECT_GT(about.width(), 0);
}

TEST_F(MainWindowScreenshot, HelpDialog) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  CSGCalcDetailDlg help(&window);
  help.m_language = core::kLanguageGerman;
  help.m_abbottPage = false;  // the page of the R-profile and the other roughness operations
  help.show();
  Save(Capture(help), "help_dialog.png");
  EXPECT_TRUE(help.Browser()->toPlainText().contains(QStringLiteral("Filter-ID")));
}

TEST_F(MainWindowScreenshot, CalculationDialogWithAnRProfileStep) {
  calc::SetRoughnessModuleFolder(SG_BIN_DIR);
  CSeriographDlg window({CSeriographDlg::SampleDatasetPath(1)}, false);
  window.OnInitDialog();
  CSGTabDialog* tab = window.TabPage(0);
  ASSERT_NE(tab, nullptr);
  tab->Model().m_steps[0] = {{48, L"1;0.8;0.8;0.8", L""}};  // Roughness (R-Profile) with its defaults
  tab->Model().RecalculateSeries(0);
  tab->Model().m_selectedSeries = 0;
  tab->Model().UpdateRoughnessMarks();
  tab->Redraw();

  int treeItems = 0;
  // Captured as soon as the dialog runs, however long it takes to open.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<CSGCalculationDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    treeItems = dialog->OutputTree()->topLevelItemCount();
    Save(Capture(*dialog), "calculation_dialog.png");
    dialog->reject();
  });
  poll.start(20);
  tab->OnEditSteps(0);
  poll.stop();
  calc::SetRoughnessModuleFolder("");
  EXPECT_GT(treeItems, 0);
}

}  // namespace
