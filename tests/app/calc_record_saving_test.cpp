// Every change of the favorites or macro slots that the user saves is on disk at once, so that a
// killed program or a lost display loses nothing: saving and deleting a favorite in the
// calculation dialog, importing favorites in the manager (add and replace), saving a macro slot.
// Each write keeps what another instance saved in the meantime.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/calculation_dialog.h"
#include "app/macro_dialog.h"
#include "app/manage_favorites_dialog.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/calc_record_store.h"
#include "core/favorites_file.h"
#include "core/localized_string.h"
#include "tests/app/main_window_test_support.h"

namespace {

using core::Favorite;
using core::SeriographCalcDataset;
using core::SGProcedureStep;
using main_window_testing::ProcessEvents;

std::vector<std::wstring> Names(const std::vector<Favorite>& favorites) {
  std::vector<std::wstring> names;
  for (const Favorite& f : favorites) names.push_back(f.name);
  return names;
}

class CalcRecordSavingTest : public main_window_testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    calc::InstallOperationIdMapping();
    Prepare();
  }
  void TearDown() override {
    core::SetCalcRecordFile(L"");
    SeriographCalcDataset& record = core::GetCalcDataset();
    record.GetFavorites().clear();
    std::vector<SGProcedureStep> none;
    for (int s = 0; s < core::kMacroSlotCount; ++s) record.SetMacroSteps(s, none);
    record.MarkSaved();
    MainWindowTest::TearDown();
  }
  // This instance as start-up left it, with the favorite "Mine"; the file as another instance
  // then saved it, with "Mine", "Other" and slot 5 filled.
  void Prepare() {
    SeriographCalcDataset& record = core::GetCalcDataset();
    record.GetFavorites() = {{{}, L"Mine"}};
    std::vector<SGProcedureStep> none;
    for (int s = 0; s < core::kMacroSlotCount; ++s) record.SetMacroSteps(s, none);
    record.MarkSaved();  // as start-up leaves it
    core::SetCalcRecordFile(File());
    // What another instance saved after this one started.
    SeriographCalcDataset other;
    other.GetFavorites() = {{{}, L"Mine"}, {{}, L"Other"}};
    std::vector<SGProcedureStep> otherSlot{{4, -1, 7.0}};
    other.SetMacroSteps(5, otherSlot);
    ASSERT_TRUE(other.Save(File()));
  }
  std::wstring File() const { return Wide(temp_ / "SeriographCalc.dat"); }
  static std::unique_ptr<SeriographCalcDataset> OnDisk(const std::wstring& file) {
    auto stored = std::make_unique<SeriographCalcDataset>();
    EXPECT_TRUE(stored->Load(file));
    return stored;
  }
};

TEST_F(CalcRecordSavingTest, EachSavedChangeIsOnDiskAtOnceBesideWhatAnotherInstanceSaved) {
  const std::wstring sgf = Wide(temp_ / "import.sgf");
  {
    SeriographCalcDataset exported;
    exported.GetFavorites() = {{{core::CalcStep{1, L"", L""}}, L"Imported"}};
    ASSERT_TRUE(core::WriteFavoritesFile(sgf, exported));
  }
  const struct {
    const char* what;
    std::function<void(RecordingUiServices&)> act;
    std::vector<std::wstring> favorites;  // in the file afterwards
    int slot;                             // filled by this instance, -1 for none
  } cases[] = {
      {"calculation dialog: Save",
       [](RecordingUiServices&) {
         CSGCalculationDlg dlg;
         dlg.m_seriesSteps = {core::CalcStep{1, L"", L""}};
         dlg.m_seriesName = L"height";
         dlg.m_seriesIndex = 0;
         dlg.m_seriesCount = 1;
         dlg.OnInitDialog();
         dlg.FavoriteCombo()->lineEdit()->setText(QStringLiteral("FAVA"));
         dlg.OnSaveFavorite();
       },
       {L"Mine", L"Other", L"FAVA"},
       -1},
      {"calculation dialog: Delete",
       [](RecordingUiServices&) {
         CSGCalculationDlg dlg;
         dlg.m_seriesName = L"height";
         dlg.m_seriesIndex = 0;
         dlg.m_seriesCount = 1;
         dlg.OnInitDialog();
         dlg.FavoriteCombo()->lineEdit()->setText(QStringLiteral("Mine"));
         dlg.OnDeleteFavorite();
       },
       {L"Other"},
       -1},
      {"favorites manager: import and add",
       [&sgf](RecordingUiServices& ui) {
         ui.openFiles.push_back(sgf);
         CSGManageFavoritesDialog dlg(nullptr, ui);
         dlg.ImportFavorites(core::kFavoritesAdd);
       },
       {L"Mine", L"Other", L"Imported"},
       -1},
      {"favorites manager: import and replace",
       [&sgf](RecordingUiServices& ui) {
         ui.openFiles.push_back(sgf);
         CSGManageFavoritesDialog dlg(nullptr, ui);
         dlg.ImportFavorites(core::kFavoritesReplace);
       },
       {L"Other", L"Imported"},
       -1},
      {"macro dialog: Save",
       [](RecordingUiServices&) {
         CSGProcedureDialog dlg;
         dlg.OnInitDialog();
         dlg.TypeCombo()->setCurrentIndex(4);
         dlg.OnTypeChanged();
         dlg.ValueField()->setEditText(QStringLiteral("3"));
         dlg.OnAdd();
         dlg.SlotCombo()->setCurrentIndex(1);
         dlg.OnSaveMacro();
       },
       {L"Mine", L"Other"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    c.act(ui_);
    ProcessEvents();
    const auto onDisk = OnDisk(File());
    const SeriographCalcDataset& stored = *onDisk;
    EXPECT_EQ(Names(stored.GetFavorites()), c.favorites);
    EXPECT_EQ(stored.GetMacroSlots()[5], (std::vector<SGProcedureStep>{{4, -1, 7.0}}));
    if (c.slot >= 0) {
      EXPECT_EQ(stored.GetMacroSlots()[static_cast<size_t>(c.slot)],
                core::GetCalcDataset().GetMacroSlots()[static_cast<size_t>(c.slot)]);
      EXPECT_FALSE(stored.GetMacroSlots()[static_cast<size_t>(c.slot)].empty());
    }
  }

  // A record that cannot be written (a folder stands in its place, whoever runs the test): the
  // change the user just saved would stay in this run only, so each save says so at once.
  const std::string blocked = temp_ / "Blocked.dat";
  std::filesystem::create_directories(blocked);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("unwritable: ") + c.what);
    Prepare();
    core::SetCalcRecordFile(Wide(blocked));
    ui_.records.clear();
    c.act(ui_);
    ProcessEvents();
    int shown = 0;
    for (const auto& record : ui_.records)
      if (record.call == RecordingUiServices::Call::Message &&
          record.text == core::LoadLocalizedString(core::kFileAccessFailedStringId))
        ++shown;
    EXPECT_EQ(shown, 1);
  }
}

}  // namespace
