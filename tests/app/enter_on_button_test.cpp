// Enter (Return or the keypad's Enter) on a focused push button presses that button and no other,
// in every dialog of the program; a held Enter presses it once, as a held Space does. What each
// button then does is tested with its dialog.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <functional>
#include <map>
#include <memory>

#include "app/about_dialog.h"
#include "app/calculation_dialog.h"
#include "app/edit_labels_dialog.h"
#include "app/export_dialog.h"
#include "app/macro_dialog.h"
#include "app/manage_favorites_dialog.h"
#include "app/new_series_dialog.h"
#include "app/options_dialog.h"
#include "app/rename_tab_dialog.h"
#include "tests/app/focus_keys.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::ProcessEvents;

class EnterOnButtonTest : public main_window_testing::MainWindowTest {
 protected:
  using Make = std::function<std::unique_ptr<QDialog>()>;
  // Factories instead of dialogs, since a pressed button may close or change its dialog and the
  // test builds a new one for each press. The keys are const char*, so the map is ordered by
  // pointer and not by text: the names serve the failure messages, and nothing may rely on their
  // order.
  std::map<const char*, Make> Dialogs() {
    return {
        {"options", [] { return std::make_unique<CSGOptionsDlg>(); }},
        {"manage favorites", [this] { return std::make_unique<CSGManageFavoritesDialog>(nullptr, ui_); }},
        {"rename tab", [] { return std::make_unique<CSGRenameTabDialog>(L"Datensatz 1"); }},
        {"about", [] { return std::make_unique<CSGAboutDlg>(); }},
        {"edit labels", [] { return std::make_unique<CSGEditLabelsDialog>(); }},
        {"export", [] { return std::make_unique<CSGExportDlg>(); }},
        {"new series", [] { return std::make_unique<SGNewSeriesDlg>(); }},
        {"macro", [] {
           auto d = std::make_unique<CSGProcedureDialog>();
           d->OnInitDialog();
           return d;
         }},
        {"calculation", [] {
           auto d = std::make_unique<CSGCalculationDlg>();
           // Steps and selection are set before OnInitDialog runs. The selected step, index 1, is
           // the middle one of three and so has a neighbour on both sides.
           d->m_seriesSteps = {{0, L"1;+;", L""}, {1, L"", L""}, {0, L"2;+;", L""}};
           d->m_selectedStep = 1;
           d->OnInitDialog();
           return d;
         }},
    };
  }
};

TEST_F(EnterOnButtonTest, EnterOnAFocusedButtonPressesThatButtonOnly) {
  for (const auto& [what, make] : Dialogs()) {
    // The buttons of a fresh dialog, each pressed in a dialog of its own.
    int buttons = 0;
    {
      // Used for counting only. Its block destroys it before the first dialog under test is shown,
      // so it cannot keep the focus.
      const std::unique_ptr<QDialog> probe = make();
      probe->show();
      ProcessEvents();
      for (QPushButton* b : probe->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled() && b->focusPolicy() & Qt::TabFocus) ++buttons;
    }
    // Without this check a dialog that shows no buttons would pass, as the loop below would not
    // run.
    EXPECT_GT(buttons, 0) << what;
    for (int i = 0; i < buttons; ++i) {
      for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        const std::unique_ptr<QDialog> dialog = make();
        dialog->show();
        ProcessEvents();
        std::vector<QPushButton*> all;
        // The filter must stay the same as the probe's: i picks a button by its position among
        // those that pass it.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
          if (b->isVisible() && b->isEnabled() && b->focusPolicy() & Qt::TabFocus) all.push_back(b);
        ASSERT_EQ(static_cast<int>(all.size()), buttons) << what;
        QPushButton* target = all[static_cast<size_t>(i)];
        SCOPED_TRACE(std::string(what) + ": " + target->text().toStdString() + (key == Qt::Key_Enter ? ", keypad" : ""));
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        // Each button is watched, not just the target, and from before Tab is pressed, so a click
        // set off while the focus moves is counted too.
        for (QPushButton* b : all) spies.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
        ASSERT_TRUE(focus_keys::TabTo(target));
        // A held key repeats: only its first press counts.
        focus_keys::PressEnter(key);
        // The first Enter may have closed the dialog or moved the focus; a repeat would then no
        // longer go to this button. The final true below marks the event as an auto-repeat.
        if (target->hasFocus()) {
          QKeyEvent repeated(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier,
                             QString(), true);
          QCoreApplication::sendEvent(target, &repeated);
        }
        ProcessEvents();
        // With three buttons and i = 1 the counts must be 0, 1, 0; a repeat that pressed again
        // would make the middle one 2.
        for (size_t b = 0; b < all.size(); ++b)
          EXPECT_EQ(spies[b]->count(), static_cast<int>(b) == i ? 1 : 0) << all[b]->text().toStdString();
        dialog->hide();
      }
    }
  }
}

}  // namespace
