/*
 * Edits a tab name in a small modal dialog and keeps m_name in step with the line edit. The
 * constructor cuts the name, fills the edit and then connects the signals; from there on each
 * change of the text is copied back by OnEditChanged.
 */
#include "app/rename_tab_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/enter_presses_button.h"
#include "app/text_fit.h"
#include "core/localized_string.h"

namespace {

constexpr int kStringRenameTitle = 1259;
constexpr int kStringNameOfTab = 1260;
// The Cancel button's text is the same in both languages.
constexpr wchar_t kCancelText[] = L"Abbrechen";

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

CSGRenameTabDialog::CSGRenameTabDialog(std::wstring name, QWidget* parent)
    : QDialog(parent), m_name(std::move(name)) {
  if (m_name.size() > kMaxNameLength) m_name.resize(kMaxNameLength);
  setWindowTitle(Localized(kStringRenameTitle));
  m_label = new QLabel(Localized(kStringNameOfTab) + QLatin1Char(':'), this);
  m_edit = new QLineEdit(this);
  m_edit->setMaxLength(kMaxNameLength);
  m_edit->setText(QString::fromStdWString(m_name));
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(QString::fromWCharArray(kCancelText), this);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the first setText, so filling the edit does not run OnEditChanged.
  connect(m_edit, &QLineEdit::textChanged, this, [this] { OnEditChanged(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_edit);
  layout->addLayout(buttons);
  setMinimumWidth(300);
  text_fit::FitWidthToTitle(*this);
  m_edit->selectAll();
  m_edit->setFocus();
  MakeEnterPressFocusedButtons(*this);
}

void CSGRenameTabDialog::showEvent(QShowEvent* event) {
  // Selection and focus are set again at each showing, so typing replaces the whole name even when
  // the dialog is shown a second time.
  QDialog::showEvent(event);
  m_edit->selectAll();
  m_edit->setFocus();
}

void CSGRenameTabDialog::OnEditChanged() {
  // This follows every change, not just OK: after Cancel, Name() still holds the edited text, so
  // callers must check the result of exec().
  m_name = m_edit->text().toStdWString();
  if (m_name.size() > kMaxNameLength) m_name.resize(kMaxNameLength);
}
