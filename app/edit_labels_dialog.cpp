/*
 * Runs a modal form whose fields write straight through to the dialog's public members while the
 * user edits. RunModal first copies the members into the controls, then runs the event loop and
 * reduces its result to 1 or 2. Because the members follow each edit at once, they hold changed
 * values even after a cancel, so the opener must take them back only on 1.
 */
#include "app/edit_labels_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/enter_presses_button.h"
#include "app/text_fit.h"
#include "core/localized_string.h"

namespace {

constexpr int kStringCaption = 1126;
constexpr int kStringXAxis = 1127;
constexpr int kStringYAxis = 1128;
constexpr int kStringTitle = 1129;
constexpr int kStringSkipSteps = 1312;

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

CSGEditLabelsDialog::CSGEditLabelsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Localized(kStringCaption));
  // The connection keeps a reference to the string it is given, so pass a member of this dialog,
  // not a local.
  auto makeEdit = [this](std::wstring& member) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(kMaxLabelLength);
    connect(edit, &QLineEdit::textChanged, this,
            [&member](const QString& text) { member = text.left(kMaxLabelLength).toStdWString(); });
    return edit;
  };
  m_xEdit = makeEdit(m_xLabelText);
  m_yEdit = makeEdit(m_yLabelText);
  m_titleEdit = makeEdit(m_titleLabelText);
  m_skipBox = new QCheckBox(Localized(kStringSkipSteps), this);
  // clicked comes from the user's clicks and not from setChecked, so code that sets the box must
  // set m_skipSteps itself.
  connect(m_skipBox, &QCheckBox::clicked, this, [this](bool checked) { m_skipSteps = checked; });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(1); });

  auto* form = new QFormLayout;
  form->addRow(Localized(kStringXAxis) + QLatin1Char(':'), m_xEdit);
  form->addRow(Localized(kStringYAxis) + QLatin1Char(':'), m_yEdit);
  form->addRow(Localized(kStringTitle) + QLatin1Char(':'), m_titleEdit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_skipBox);
  layout->addWidget(buttons);
  setMinimumWidth(360);
  text_fit::FitWidthToTitle(*this);
  // Comes after the button box is built, because it reaches only buttons that already exist.
  MakeEnterPressFocusedButtons(*this);
}

void CSGEditLabelsDialog::OnInitDialog() {
  // The edits cut what they receive to their length; the members follow through textChanged.
  const std::wstring x = m_xLabelText, y = m_yLabelText, title = m_titleLabelText;
  // In a fresh dialog a label of 1200 characters ends as 998 in both the edit and the member, even
  // if the user types nothing.
  m_xEdit->setText(QString::fromStdWString(x));
  m_yEdit->setText(QString::fromStdWString(y));
  m_titleEdit->setText(QString::fromStdWString(title));
  m_skipBox->setChecked(m_skipSteps);
}

int CSGEditLabelsDialog::RunModal() {
  OnInitDialog();
  // Escape (reject) ends with 2.
  return exec() == 1 ? 1 : 2;
}
