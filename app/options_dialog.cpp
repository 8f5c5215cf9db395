#include "app/options_dialog.h"

#include <QPushButton>

#include "app/option_property_grid.h"
#include "app/ui_services.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "tab/widgets/dialog_units.h"

namespace {

constexpr int kStringClose = 1122;
constexpr int kStringResetQuestion = 1337;
constexpr int kStringResetCaption = 1338;
constexpr int kStringTitle = 1339;
constexpr int kStringReset = 1340;

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

CSGOptionsDlg::CSGOptionsDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Localized(kStringTitle));
  const DialogUnits units(font());
  setFixedSize(units.X(321), units.Y(168));

  m_grid = new CSGOptionPropertyGridCtrl(this);
  m_grid->setGeometry(units(4, 4, 312, 144));
  m_grid->expandAll();

  m_reset = new QPushButton(Localized(kStringReset), this);
  m_reset->setGeometry(units(208, 152, 52, 12));
  m_reset->setAutoDefault(false);
  connect(m_reset, &QPushButton::clicked, this, &CSGOptionsDlg::OnBnClickedReset);

  m_close = new QPushButton(Localized(kStringClose), this);
  m_close->setGeometry(units(264, 152, 52, 12));
  m_close->setAutoDefault(false);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void CSGOptionsDlg::OnBnClickedReset() {
  // A value still being edited belongs to the options before the reset.
  m_grid->CommitOpenEditor();
  if (!CurrentUiServices().AskYesNo(core::LoadLocalizedString(kStringResetCaption),
                                    core::LoadLocalizedString(kStringResetQuestion)))
    return;
  core::GetDisplayDataset().ResetOptions();
  m_grid->RemoveAll();
  m_grid->BuildGrid();
  m_grid->expandAll();
}

void RunOptionsDialog(QWidget* owner) {
  CSGOptionsDlg dialog(owner);
  dialog.exec();
}
