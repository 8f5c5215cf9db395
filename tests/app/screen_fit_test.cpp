// Windows stay whole on small and large screens: the calculation dialog keeps its own width
// whatever the length of a favorite name (a longer name is cut with "..." in its box and shows
// whole as a tool tip), the macro dialog likewise, and a window size stored on a larger screen is
// cut to the screen it opens on. Each screen size runs in a child process on the offscreen
// platform configured to that size, since a process's platform has one screen size.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/calculation_dialog.h"
#include "app/macro_dialog.h"
#include "app/main_window.h"
#include "core/calc_dataset.h"
#include "core/display_dataset.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using main_window_testing::ProcessEvents;

constexpr char kScreenVariable[] = "SG_SCREEN_FIT_SIZE";  // "1024x768": the child's screen
constexpr int kFavoritesPackage = 6;

// --- the parent: one child process per screen size ---

TEST(ScreenFit, DialogsAndTheWindowStayOnEveryScreen) {
  if (std::getenv(kScreenVariable)) GTEST_SKIP() << "the child's own run";
  const struct {
    int width, height;
  } screens[] = {{1024, 768}, {1600, 1000}};
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  testing_support::TempFolder folder;
  for (const auto& s : screens) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    SCOPED_TRACE(size);
    const std::string config = folder / (size + ".json");
    testing_support::WriteFileBytes(
        config, "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " + std::to_string(s.width) +
                    ", \"height\": " + std::to_string(s.height) + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    const testing_support::ProgramResult run =
        testing_support::RunProgram(self, {"--gtest_filter=OnOneScreen.*"},
                                    {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config}, {kScreenVariable, size}}, 120);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 3 tests"), std::string::npos) << run.output;
  }
}

// --- the child: the checks on one screen ---

// A name of the given length; with spaces, as names are typed, or one run without any.
QString LongName(int length, bool spaces) {
  const QString words = spaces ? QStringLiteral("Rauheit nach Gauß-Filter λc 0,8 mm und Ausreißer entfernt; ")
                               : QStringLiteral("Rauheit_nach_Gauß-Filter_λc_0,8mm_");
  QString name;
  while (name.size() < length) name += words;
  return name.left(length);
}

QString WithoutBreakChances(QString tip) { return tip.remove(QChar(0x200B)); }

class OnOneScreen : public main_window_testing::MainWindowTest {
 protected:
  void SetUp() override {
    const char* size = std::getenv(kScreenVariable);
    if (!size) GTEST_SKIP() << "runs in the child process of ScreenFit";
    MainWindowTest::SetUp();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(std::to_string(screen.width()) + "x" + std::to_string(screen.height()), size);
    area = QGuiApplication::primaryScreen()->availableGeometry();
  }
  void TearDown() override {
    if (!std::getenv(kScreenVariable)) return;
    core::GetCalcDataset().GetFavorites().clear();
    MainWindowTest::TearDown();
  }
  // The window and each of its buttons lie on the screen's available area.
  void ExpectWhole(const QWidget& window) {
    EXPECT_TRUE(area.contains(window.frameGeometry())) << Text(window.frameGeometry());
    for (const QPushButton* b : window.findChildren<QPushButton*>()) {
      if (!b->isVisible()) continue;
      const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
      EXPECT_TRUE(area.contains(onScreen)) << b->text().toStdString() << " " << Text(onScreen);
    }
  }
  // The tip shows the name whole, and the tip itself fits the screen.
  void ExpectWholeTip(const QString& tip, const QString& name, QWidget* over) {
    EXPECT_EQ(WithoutBreakChances(tip), name);
    QToolTip::showText(over->mapToGlobal(over->rect().center()), tip, over);
    const QWidget* label = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("QTipLabel") && w->isVisible()) label = w;
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->width(), area.width());
    QToolTip::hideText();
  }
  static std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  }

  QRect area;
};

TEST_F(OnOneScreen, CalculationDialogKeepsItsWidthWithALongFavorite) {
  const CSGCalculationDlg::ScreenRect wholeArea = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  QSize usual;
  {
    CSGCalculationDlg plain;
    plain.m_anchorRect = wholeArea;
    plain.OnInitDialog();
    plain.show();
    ProcessEvents();
    usual = plain.size();
  }
  const struct {
    const char* what;
    int length;
    bool spaces;
    bool storedOnALargerScreen;
  } cases[] = {
      {"200 characters", 200, true, false},
      {"577 characters", 577, true, false},
      {"577 characters without a space", 577, false, false},
      {"577 characters, placed as on a larger screen", 577, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = LongName(c.length, c.spaces);
    core::GetCalcDataset().GetFavorites() = {{{{0, L"1;+;", L""}}, L"Glätten"}, {{{1, L"", L""}}, name.toStdWString()}};
    CSGCalculationDlg dialog;
    dialog.m_seriesSteps = {{0, L"3;+;", L""}};
    dialog.m_seriesIndex = 0;
    dialog.m_seriesCount = 1;
    dialog.m_anchorRect = wholeArea;
    if (c.storedOnALargerScreen) dialog.m_placementRect = {600, 400, 600 + 3200, 400 + 1900};
    dialog.OnInitDialog();
    dialog.show();
    ProcessEvents();
    if (!c.storedOnALargerScreen) {
      EXPECT_EQ(dialog.size(), usual);
    }
    ExpectWhole(dialog);

    // The favorite combo holds the long name: cut in the box, whole as the tip of the list's entry
    // and of the combo.
    QComboBox* favorite = dialog.FavoriteCombo();
    ASSERT_EQ(favorite->count(), 2);
    ExpectWholeTip(favorite->itemData(1, Qt::ToolTipRole).toString(), name, favorite);
    favorite->setCurrentIndex(1);
    emit favorite->activated(1);
    ExpectWholeTip(favorite->toolTip(), name, favorite);
    // Under the Favorites package the operation combo lists it too.
    dialog.PackageCombo()->setCurrentIndex(kFavoritesPackage);
    emit dialog.PackageCombo()->activated(kFavoritesPackage);
    QComboBox* operation = dialog.OperationCombo();
    operation->setCurrentIndex(1);
    emit operation->activated(1);
    ProcessEvents();
    ExpectWholeTip(operation->toolTip(), name, operation);
    ExpectWhole(dialog);
  }
}

TEST_F(OnOneScreen, MacroDialogKeepsItsWidthWithALongFavorite) {
  const QString name = LongName(577, true);
  core::GetCalcDataset().GetFavorites() = {{{}, L"Glätten"}, {{}, name.toStdWString()}};
  CSGProcedureDialog dialog;
  dialog.m_anchorRect = area;
  dialog.OnInitDialog();
  dialog.show();
  ProcessEvents();
  dialog.TypeCombo()->setCurrentIndex(3);  // Edit: its choices are the favorites
  dialog.OnTypeChanged();
  dialog.ChoiceCombo()->setCurrentIndex(1);
  dialog.OnChoiceChanged();
  dialog.ValueField()->setEditText(QStringLiteral("1"));
  dialog.OnAdd();
  ProcessEvents();
  ExpectWhole(dialog);
  ExpectWholeTip(dialog.ChoiceCombo()->itemData(1, Qt::ToolTipRole).toString(), name, dialog.ChoiceCombo());
}

// A size and place stored at 3840 x 2160 (3072 x 1728 at 384, 216).
TEST_F(OnOneScreen, MainWindowStoredOnALargerScreenLiesOnThisOne) {
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  settings.SetWindowSize(3072, 1728);
  settings.SetWindowPosition(384, 216);
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ProcessEvents();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << Text(window.frameGeometry());
  EXPECT_GE(window.width(), 640);
}

}  // namespace
