/*
 * Saves the calculation record and shows a warning if that fails; the overload without argument
 * uses the current user-interface services for the message.
 */
#include "app/calc_record_saving.h"

#include "app/ui_services.h"
#include "core/calc_record_store.h"
#include "core/favorites_file.h"
#include "core/localized_string.h"

bool SaveCalcRecordOrTell(UiServices& ui) {
  if (core::SaveCalcRecordNow()) return true;
  ui.ShowMessage(L"Seriograph", core::LoadLocalizedString(core::kFileAccessFailedStringId), UiMessageKind::Warning);
  return false;
}

bool SaveCalcRecordOrTell() { return SaveCalcRecordOrTell(CurrentUiServices()); }
