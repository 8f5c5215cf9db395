/*
 * Lets the user import or export favorites through three buttons, with a fourth to close. Both
 * import buttons lead to one method and differ only in the read mode they pass. Choices of files
 * and most messages go through the UiServices reference taken at construction, while a damaged
 * file is reported through the log. Import and export each install the operation id mapping before
 * they touch a file. The result of a run is a flag on the dialog object, which the free function
 * at the end reads once the modal loop is over.
 */
#include "app/manage_favorites_dialog.h"

#include <QPushButton>
#include <algorithm>
#include <ostream>

#include "app/calc_record_saving.h"
#include "app/enter_presses_button.h"
#include "app/text_fit.h"
#include "app/ui_services.h"
#include "calc/operation_catalogue.h"
#include "core/data_file_failure.h"
#include "core/favorites_file.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/write_failure_message.h"
#include "tab/widgets/dialog_units.h"

namespace {

constexpr wchar_t kCaption[] = L"Seriograph";
constexpr int kStringTitle = 1074;
constexpr int kStringImportReplace = 1077;
constexpr int kStringImportAdd = 1086;
constexpr int kStringExport = 1121;
constexpr int kStringClose = 1122;
constexpr int kStringFavoritesFileDamaged = 9264;
constexpr int kStringExportFilter = 1142;
constexpr wchar_t kImportFilter[] = L"*.sgf|*.sgf||";
constexpr wchar_t kExtension[] = L"sgf";

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

// Keeps only a reference to ui, so ui must outlive the dialog. The buttons are children of the
// dialog and are deleted with it.
CSGManageFavoritesDialog::CSGManageFavoritesDialog(QWidget* owner, UiServices& ui) : QDialog(owner), m_ui(ui) {
  // Set before the layout below, which measures windowTitle() to find the width.
  setWindowTitle(Localized(kStringTitle));
  const DialogUnits units(font());
  const QString more = QStringLiteral("...");

  m_replace = new QPushButton(Localized(kStringImportReplace) + more, this);
  connect(m_replace, &QPushButton::clicked, this, [this] { ImportFavorites(core::kFavoritesReplace); });
  m_add = new QPushButton(Localized(kStringImportAdd) + more, this);
  connect(m_add, &QPushButton::clicked, this, [this] { ImportFavorites(core::kFavoritesAdd); });
  m_export = new QPushButton(Localized(kStringExport) + more, this);
  connect(m_export, &QPushButton::clicked, this, &CSGManageFavoritesDialog::ExportFavorites);
  m_close = new QPushButton(Localized(kStringClose), this);
  m_close->setDefault(true);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

  // The template's sizes, widened where the texts of the loaded language need more.
  int wide = std::max(units.X(172), text_fit::TitleBarWidth(*this, windowTitle()) - units.X(14));
  // The three upper buttons share the width of the longest text. The title bar counted 14 units
  // less because the dialog adds 7 units of margin on each side of the buttons.
  for (QPushButton* b : {m_replace, m_add, m_export}) wide = std::max(wide, text_fit::PushButtonTextWidth(*b, b->text()));
  const int closeWidth = std::max(units.X(50), text_fit::PushButtonTextWidth(*m_close, m_close->text()));
  const int left = units.X(7);
  m_replace->setGeometry(left, units.Y(7), wide, units.Y(14));
  m_add->setGeometry(left, units.Y(26), wide, units.Y(14));
  m_export->setGeometry(left, units.Y(45), wide, units.Y(14));
  // Close ends at the same right edge as the buttons above it, however wide its text makes it.
  m_close->setGeometry(left + wide - closeWidth, units.Y(71), closeWidth, units.Y(14));
  // The height is the last row's top at 71, its 14 units, and a bottom margin of 7.
  setFixedSize(wide + units.X(14), units.Y(92));
  MakeEnterPressFocusedButtons(*this);
}

void CSGManageFavoritesDialog::ImportFavorites(core::FavoritesReadMode mode) {
  const std::optional<std::wstring> path = m_ui.ChooseOpenFile(L"", kImportFilter);
  if (!path) return;
  // Reading maps the stored operation ids to catalogue indexes.
  calc::InstallOperationIdMapping();
  switch (core::ReadFavoritesFile(*path, mode)) {
    case core::FavoritesFileResult::kRead:
      // Only a complete read has new favorites to keep, so the other two results report and save
      // nothing.
      SaveCalcRecordOrTell(m_ui);
      break;
    case core::FavoritesFileResult::kNotOpened:
      m_ui.ShowMessage(kCaption, core::LoadLocalizedString(core::kFileAccessFailedStringId), UiMessageKind::Warning);
      break;
    case core::FavoritesFileResult::kDamaged:
      // The log's box shows the line, so it is in the program's language.
      core::Log("favorites:import:damaged", core::LOG_ERROR)
          << core::FillPlaceholders(core::LoadLocalizedString(kStringFavoritesFileDamaged), {*path}) << std::endl;
      break;
  }
  m_favoritesChanged = true;
}

void CSGManageFavoritesDialog::ExportFavorites() {
  const std::optional<std::wstring> path =
      m_ui.ChooseSaveFile(L"", core::LoadLocalizedString(kStringExportFilter), kExtension);
  if (!path) return;
  // Needed here too: an export can be the first action in the dialog, before an import has
  // installed the mapping.
  calc::InstallOperationIdMapping();
  // Carries the cause of a failed write into the message text.
  int error = 0;
  if (!core::WriteFavoritesFile(*path, core::GetCalcDataset(), &error))
    m_ui.ShowMessage(kCaption, core::WriteFailureMessage(*path, error), UiMessageKind::Warning);
}

// The result of exec() is not used, since closing the window by its frame must report a finished
// import just as the Close button does.
bool RunManageFavoritesDialog(QWidget* owner, UiServices& ui) {
  CSGManageFavoritesDialog dialog(owner, ui);
  dialog.exec();
  return dialog.m_favoritesChanged;
}
