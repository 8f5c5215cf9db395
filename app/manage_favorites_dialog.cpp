#include "app/manage_favorites_dialog.h"

#include <QPushButton>
#include <ostream>

#include "app/ui_services.h"
#include "calc/operation_catalogue.h"
#include "core/favorites_file.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "tab/widgets/dialog_units.h"

namespace {

constexpr wchar_t kCaption[] = L"Seriograph";
constexpr int kStringTitle = 1074;
constexpr int kStringImportReplace = 1077;
constexpr int kStringImportAdd = 1086;
constexpr int kStringExport = 1121;
constexpr int kStringClose = 1122;
constexpr int kStringExportFilter = 1142;
constexpr wchar_t kImportFilter[] = L"*.sgf|*.sgf||";
constexpr wchar_t kExtension[] = L"sgf";

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

CSGManageFavoritesDialog::CSGManageFavoritesDialog(QWidget* owner, UiServices& ui) : QDialog(owner), m_ui(ui) {
  setWindowTitle(Localized(kStringTitle));
  const DialogUnits units(font());
  setFixedSize(units.X(186), units.Y(92));
  const QString more = QStringLiteral("...");

  m_replace = new QPushButton(Localized(kStringImportReplace) + more, this);
  m_replace->setGeometry(units(7, 7, 172, 14));
  connect(m_replace, &QPushButton::clicked, this, [this] { ImportFavorites(core::kFavoritesReplace); });

  m_add = new QPushButton(Localized(kStringImportAdd) + more, this);
  m_add->setGeometry(units(7, 26, 172, 14));
  connect(m_add, &QPushButton::clicked, this, [this] { ImportFavorites(core::kFavoritesAdd); });

  m_export = new QPushButton(Localized(kStringExport) + more, this);
  m_export->setGeometry(units(7, 45, 172, 14));
  connect(m_export, &QPushButton::clicked, this, &CSGManageFavoritesDialog::ExportFavorites);

  m_close = new QPushButton(Localized(kStringClose), this);
  m_close->setGeometry(units(129, 71, 50, 14));
  m_close->setDefault(true);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void CSGManageFavoritesDialog::ImportFavorites(core::FavoritesReadMode mode) {
  const std::optional<std::wstring> path = m_ui.ChooseOpenFile(L"", kImportFilter);
  if (!path) return;
  // Reading maps the stored operation ids to catalogue indexes.
  calc::InstallOperationIdMapping();
  switch (core::ReadFavoritesFile(*path, mode)) {
    case core::FavoritesFileResult::kRead:
      break;
    case core::FavoritesFileResult::kNotOpened:
      m_ui.ShowMessage(kCaption, core::LoadLocalizedString(core::kFileAccessFailedStringId), UiMessageKind::Warning);
      break;
    case core::FavoritesFileResult::kDamaged:
      core::Log("favorites:import:damaged", core::LOG_ERROR)
          << L"The favorites file \"" << *path << L"\" is damaged; the favorites are unchanged" << std::endl;
      break;
  }
  m_favoritesChanged = true;
}

void CSGManageFavoritesDialog::ExportFavorites() {
  const std::optional<std::wstring> path =
      m_ui.ChooseSaveFile(L"", core::LoadLocalizedString(kStringExportFilter), kExtension);
  if (!path) return;
  calc::InstallOperationIdMapping();
  if (!core::WriteFavoritesFile(*path, core::GetCalcDataset()))
    m_ui.ShowMessage(kCaption, core::LoadLocalizedString(core::kFileAccessFailedStringId), UiMessageKind::Warning);
}

bool RunManageFavoritesDialog(QWidget* owner, UiServices& ui) {
  CSGManageFavoritesDialog dialog(owner, ui);
  dialog.exec();
  return dialog.m_favoritesChanged;
}
