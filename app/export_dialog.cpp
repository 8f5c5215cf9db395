/*
 * Lets the user choose what to do with a tab's view and leaves the choice in m_mode and
 * m_targetTab for the caller. RunModal stores the tab, OnInitDialog resets the choices and places
 * the dialog, and the signal handlers then keep the two values current. OK goes through
 * OnBnClickedOk, which may run the label editor on top and copy its values into the tab's model
 * before the dialog ends.
 */
#include "app/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialog_placement.h"
#include "app/edit_labels_dialog.h"
#include "app/enter_presses_button.h"
#include "app/long_name_combo.h"
#include "app/text_fit.h"
#include "core/localized_string.h"
#include "tab/widgets/tab_dialog.h"

namespace {

constexpr int kStringCaption = 1154;
constexpr int kStringPrint = 1109;
constexpr int kStringToFile = 1110;
constexpr int kStringToNewTab = 1111;
constexpr int kStringToExistingTab = 1112;
constexpr int kStringEditLabels = 1124;
constexpr int kStringDataset = 1125;

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

CSGExportDlg::CSGExportDlg(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  // Radio buttons in the template's order: Print, file, new tab, existing tab.
  const int order[] = {3, 0, 1, 2};
  for (int mode : order) {
    m_modeButtons[mode] = new QRadioButton(this);
    connect(m_modeButtons[mode], &QRadioButton::clicked, this, [this, mode] { m_mode = mode; });
    layout->addWidget(m_modeButtons[mode]);
    if (mode == 2) {
      m_targetList = new LongNameComboBox(this);  // tab names may be long
      connect(m_targetList, &QComboBox::currentIndexChanged, this, [this](int index) { m_targetTab = index; });
      layout->addWidget(m_targetList);
    }
  }
  m_editLabels = new QCheckBox(this);
  layout->addWidget(m_editLabels);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnBnClickedOk(); });
  layout->addWidget(buttons);
  MakeEnterPressFocusedButtons(*this);
}

int CSGExportDlg::RunModal(CSGTabDialog& tab) {
  m_tab = &tab;
  OnInitDialog();
  // Escape gives 0 and a cancelled label editor gives 2; both reach the caller as 2.
  return exec() == 1 ? 1 : 2;
}

void CSGExportDlg::OnInitDialog() {
  // setChecked does not emit clicked, so m_mode has to be set beside it.
  m_modeButtons[3]->setChecked(true);
  m_mode = 3;

  setWindowTitle(Localized(kStringCaption));
  m_modeButtons[3]->setText(Localized(kStringPrint));
  m_modeButtons[0]->setText(Localized(kStringToFile));
  m_modeButtons[1]->setText(Localized(kStringToNewTab));
  m_modeButtons[2]->setText(Localized(kStringToExistingTab));
  m_editLabels->setText(Localized(kStringEditLabels));

  m_targetList->clear();
  // Stays -1 when there is no tab, no window host or no caption, so a caller must check it before
  // using it as an index.
  m_targetTab = -1;
  if (m_tab && m_tab->WindowHost()) {
    // Adding the first item would already select it and signal; with signals blocked, m_targetTab
    // is set by hand below.
    const QSignalBlocker block(m_targetList);
    for (const std::wstring& caption : m_tab->WindowHost()->TabCaptions())
      m_targetList->addItem(QString::fromStdWString(caption));
    if (m_targetList->count() > 0) {
      m_targetList->setCurrentIndex(0);
      m_targetTab = 0;
    }
  }
  // Labels as a new tab has them: offer to edit them before the first print.
  const bool fresh = m_tab && m_tab->Model().m_xAxisLabel.empty() && m_tab->Model().m_yAxisLabel.empty() &&
                     m_tab->Model().m_title == core::LoadLocalizedString(kStringDataset);
  m_editLabels->setChecked(fresh);

  // Placed at the size that its texts give it.
  adjustSize();
  text_fit::FitWidthToTitle(*this);
  // A stored placement wins over the anchor and also replaces the size just computed from the
  // texts.
  if (!m_placementRect.isNull()) {
    setGeometry(m_placementRect);
    KeepOnScreen(*this);  // the place may be kept from a larger screen
  } else {
    // Without an anchor the dialog's own frame serves as one: if its size stays the same, it moves
    // 10 pixels left and 180 up, then back onto the screen where needed.
    PlaceAgainstAnchor(*this, m_anchorRect.isNull() ? frameGeometry() : m_anchorRect);
  }
}

int CSGExportDlg::RunLabelEditor(CSGEditLabelsDialog& editor) { return editor.RunModal(); }

void CSGExportDlg::OnBnClickedOk() {
  // The dialog stays visible meanwhile: a hidden dialog would end its own exec().
  if (m_mode == 3 && m_editLabels->isChecked() && m_tab) {
    tab::SGTabModel& model = m_tab->Model();
    CSGEditLabelsDialog editor(this);
    editor.m_xLabelText = model.m_xAxisLabel;
    editor.m_yLabelText = model.m_yAxisLabel;
    editor.m_titleLabelText = model.m_title;
    editor.m_skipSteps = model.m_skipStepsInPrint;
    // The editor works on copies, so leaving here keeps the model's labels as they were.
    if (RunLabelEditor(editor) != 1) {
      done(2);
      return;
    }
    // Stored before done(1), so that the caller finds the new labels in the model when RunModal
    // returns.
    model.m_xAxisLabel = editor.m_xLabelText;
    model.m_yAxisLabel = editor.m_yLabelText;
    model.m_title = editor.m_titleLabelText;
    model.m_skipStepsInPrint = editor.m_skipSteps;
  }
  done(1);
}
