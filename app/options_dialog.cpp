#include "app/options_dialog.h"

#include <QPushButton>
#include <algorithm>

#include "app/enter_presses_button.h"
#include "app/option_property_grid.h"
#include "app/text_fit.h"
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

  m_grid = new CSGOptionPropertyGridCtrl(this);
  m_grid->expandAll();

  m_reset = new QPushButton(Localized(kStringReset), this);
  m_reset->setAutoDefault(false);
  connect(m_reset, &QPushButton::clicked, this, &CSGOptionsDlg::OnBnClickedReset);

  m_close = new QPushButton(Localized(kStringClose), this);
  m_close->setAutoDefault(false);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

  // The template's sizes, widened where the texts of the loaded language need more: the grid's
  // name column (two thirds of its width) and its value column hold every name and choice, the
  // buttons sit at its right end.
  const int buttonWidth = std::max({units.X(52), text_fit::PushButtonTextWidth(*m_reset, m_reset->text()),
                                    text_fit::PushButtonTextWidth(*m_close, m_close->text())});
  const auto [names, values] = m_grid->RowNeeds();
  const int gridWidth = std::max({units.X(312), m_grid->WidthFor(names, values),
                                  2 * buttonWidth + units.X(4) + units.X(56),
                                  text_fit::TitleBarWidth(*this, windowTitle()) - units.X(9)});
  const int left = units.X(4);
  const int buttonTop = units.Y(152);
  m_grid->setGeometry(left, units.Y(4), gridWidth, units.Y(144));
  m_close->setGeometry(left + gridWidth - buttonWidth, buttonTop, buttonWidth, units.Y(12));
  m_reset->setGeometry(left + gridWidth - 2 * buttonWidth - units.X(4), buttonTop, buttonWidth, units.Y(12));
  setFixedSize(gridWidth + units.X(9), units.Y(168));
  MakeEnterPressFocusedButtons(*this);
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
