// The export dialog and the label editor: start-up choices, the tab list, OK with and without the
// label editor, and the editor's length limit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/edit_labels_dialog.h"
#include "app/export_dialog.h"
#include "app/ui_services_qt.h"
#include "core/localized_string.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/widgets/widget_test_support.h"

namespace {

// Supplies the tab captions that the dialog lists; a test fills them before it opens the dialog.
class TabsHost : public widget_test::RecordingWindowHost {
 public:
  std::vector<std::wstring> TabCaptions() const override { return captions; }
  std::vector<std::wstring> captions;
};

// The label editor answered by the test: its result, and the texts typed before OK.
class ScriptedExportDlg : public CSGExportDlg {
 public:
  // Starts the editor without showing it and types the title only after OnInitDialog, as a user
  // would. The returned value takes the place of the user's answer: 1 for OK, 2 for Cancel.
  int RunLabelEditor(CSGEditLabelsDialog& editor) override {
    ++editorRuns;
    editor.OnInitDialog();
    if (!typedTitle.empty()) editor.TitleEdit()->setText(QString::fromStdWString(typedTitle));
    return editorResult;
  }
  int editorRuns = 0;
  int editorResult = 1;
  // Left empty, it means that nothing is typed and the editor keeps the title it started with.
  std::wstring typedTitle;
};

class ExportDialogTest : public widget_test::WidgetTest {
 protected:
  ExportDialogTest() : tab(&host) {}
  // The tab has to be set before OnInitDialog, because the start-up choices depend on its labels
  // and title.
  void Open(ScriptedExportDlg& dialog) {
    dialog.m_tab = &tab;
    dialog.OnInitDialog();
  }
  // Declared before tab, which receives its address: host is constructed first and destroyed last.
  TabsHost host;
  CSGTabDialog tab;
};

TEST_F(ExportDialogTest, NewTabStartsWithPrintAndEditLabels) {
  struct Case {
    std::wstring x, y, title;
    bool editLabels;
  };
  const std::wstring dataset = core::LoadLocalizedString(1125);
  // Each later case differs from the first in one value only, which shows that a single axis label
  // or a title of its own is enough to clear the box.
  const Case cases[] = {
      {L"", L"", dataset, true},
      {L"mm", L"", dataset, false},
      {L"", L"um", dataset, false},
      {L"", L"", L"Profile", false},
  };
  for (const Case& c : cases) {
    tab.Model().m_xAxisLabel = c.x;
    tab.Model().m_yAxisLabel = c.y;
    tab.Model().m_title = c.title;
    ScriptedExportDlg dialog;
    Open(dialog);
    EXPECT_EQ(dialog.m_mode, 3);
    EXPECT_TRUE(dialog.ModeButton(3)->isChecked());
    EXPECT_EQ(dialog.EditLabelsBox()->isChecked(), c.editLabels) << c.title;
    EXPECT_EQ(dialog.windowTitle().toStdWString(), core::LoadLocalizedString(1154));
  }
}

TEST_F(ExportDialogTest, ListOffersTheTabsAndChoosesTheFirst) {
  ScriptedExportDlg none;
  Open(none);
  EXPECT_EQ(none.TargetList()->count(), 0);
  // With no tabs the target is -1, not 0, which would be the index of a first tab.
  EXPECT_EQ(none.m_targetTab, -1);

  host.captions = {L"Dataset 1", L"Dataset 2", L"Dataset 3"};
  ScriptedExportDlg dialog;
  Open(dialog);
  ASSERT_EQ(dialog.TargetList()->count(), 3);
  EXPECT_EQ(dialog.TargetList()->itemText(2), QStringLiteral("Dataset 3"));
  EXPECT_EQ(dialog.m_targetTab, 0);
  dialog.TargetList()->setCurrentIndex(2);
  // The member follows the list at once, without OK; the mode below does the same.
  EXPECT_EQ(dialog.m_targetTab, 2);
  dialog.ModeButton(2)->click();
  EXPECT_EQ(dialog.m_mode, 2);
}

TEST_F(ExportDialogTest, OkRunsTheLabelEditorOnlyForPrintWithEditLabels) {
  struct Case {
    int mode;
    int editorResult;
    int result;
    int editorRuns;
    std::wstring title;  // the tab's title afterwards
  };
  const std::wstring dataset = core::LoadLocalizedString(1125);
  const Case cases[] = {
      {3, 1, 1, 1, L"Typed"},
      {3, 2, 2, 1, dataset},  // cancelled editor: export cancelled, labels kept
      {0, 1, 1, 0, dataset},  // file export ends at once
  };
  for (const Case& c : cases) {
    // The tab is shared by the cases and the first one leaves "Typed" in it. Without this reset
    // the next dialog would start with Edit labels cleared and the ASSERT below would fail.
    tab.Model().m_title = dataset;
    ScriptedExportDlg dialog;
    Open(dialog);
    ASSERT_TRUE(dialog.EditLabelsBox()->isChecked());
    dialog.ModeButton(c.mode)->click();
    dialog.editorResult = c.editorResult;
    // Typed in the cancelled case too, so a title that is unchanged afterwards shows that the text
    // was dropped.
    dialog.typedTitle = L"Typed";
    dialog.OnBnClickedOk();
    EXPECT_EQ(dialog.result(), c.result) << c.mode;
    EXPECT_EQ(dialog.editorRuns, c.editorRuns) << c.mode;
    EXPECT_EQ(tab.Model().m_title, c.title) << c.mode;
  }
}

TEST_F(ExportDialogTest, ShownDialogSitsAgainstTheAnchor) {
  // Measured on the shown dialog: sized before its texts, it once opened further right and lower.
  for (int language : {0, 1}) {
    core::SetCurrentLanguage(language);
    ScriptedExportDlg dialog;
    // The opener lies on the 800-pixel screen (against one reaching past it, the dialog would be
    // pulled onto the screen).
    dialog.m_anchorRect = QRect(0, 50, 800, 600);
    // The anchor is set by now, ahead of both OnInitDialog and show.
    Open(dialog);
    dialog.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRect frame = dialog.frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. The anchor spans x 0 to 800 and y 50 to
    // 650, so the frame must end at 790 and 470 in either language, whatever size its texts give
    // it.
    EXPECT_EQ(frame.right() + 1, 800 - 10) << language;
    EXPECT_EQ(frame.bottom() + 1, 650 - 180) << language;
    dialog.hide();
  }
  // The language outlives the dialog, and other tests read localized strings. The loop uses
  // EXPECT, not ASSERT, so that a failed check still gets here.
  core::SetCurrentLanguage(0);
}

TEST_F(ExportDialogTest, LabelEditorKeepsAtMost998Characters) {
  CSGEditLabelsDialog editor;
  editor.m_titleLabelText = std::wstring(1200, L't');
  editor.m_xLabelText = L"x";
  editor.m_skipSteps = true;
  editor.OnInitDialog();
  // OnInitDialog shortens the member itself, not just the text shown: 1200 characters become 998.
  EXPECT_EQ(editor.m_titleLabelText, std::wstring(998, L't'));
  EXPECT_TRUE(editor.SkipStepsBox()->isChecked());
  // The limit also holds for text set later, and the member follows the field.
  editor.XLabelEdit()->setText(QString(1200, QLatin1Char('x')));
  EXPECT_EQ(editor.m_xLabelText.size(), 998u);
  editor.SkipStepsBox()->click();
  EXPECT_FALSE(editor.m_skipSteps);
}

TEST(SaveDialogSuffix, MatFilterAddsMat) {
  const QString filter = QtFileFilter(core::LoadLocalizedString(1013));
  const QStringList entries = filter.split(QStringLiteral(";;"));
  // An ASSERT, because the lines below index entries 0 to 2.
  ASSERT_GE(entries.size(), 3);
  // The suffix passed in is txt, yet the first filter gives mat; the other two give txt.
  EXPECT_EQ(DefaultSuffixForFilter(entries[0], QStringLiteral("txt")), QStringLiteral("mat"));
  EXPECT_EQ(DefaultSuffixForFilter(entries[1], QStringLiteral("txt")), QStringLiteral("txt"));
  EXPECT_EQ(DefaultSuffixForFilter(entries[2], QStringLiteral("txt")), QStringLiteral("txt"));
}

}  // namespace
