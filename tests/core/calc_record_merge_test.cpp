// Saving the calculation record keeps what another instance saved: only the favorites (by name)
// and macro slots (by index) that this instance changed replace the file's, and what this
// instance deleted stays deleted. Two records on one folder saving in turn lose nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/calc_record_merge.h"
#include "core/calc_record_store.h"
#include "tests/core/settings_fake_catalogue.h"
#include "tests/support/temp_folder.h"

namespace {

using core::CalcRecordContent;
using core::CalcStep;
using core::Favorite;
using core::SeriographCalcDataset;
using core::SGProcedureStep;
using testing_support::TempFolder;

// A favorite whose one step carries the version as its parameters.
Favorite Fav(const std::wstring& name, const std::wstring& version) { return {{CalcStep{3, version, L""}}, name}; }

std::vector<SGProcedureStep> Macro(double zoom) { return {SGProcedureStep{4, -1, zoom}}; }

// Favorites as "name=version", slots as their zoom values (0 for an empty slot).
std::vector<std::wstring> Names(const CalcRecordContent& c) {
  std::vector<std::wstring> out;
  for (const Favorite& f : c.favorites) out.push_back(f.name + L"=" + (f.steps.empty() ? L"" : f.steps[0].parameters));
  return out;
}
std::vector<double> Slots(const CalcRecordContent& c) {
  std::vector<double> out;
  for (const auto& slot : c.macroSlots) out.push_back(slot.empty() ? 0.0 : slot[0].parameter2);
  return out;
}
std::vector<std::vector<SGProcedureStep>> SlotsOf(std::vector<double> zooms) {
  std::vector<std::vector<SGProcedureStep>> slots(core::kMacroSlotCount);
  for (size_t i = 0; i < zooms.size(); ++i)
    if (zooms[i] != 0.0) slots[i] = Macro(zooms[i]);
  return slots;
}

TEST(CalcRecordMergeTest, OnlyThisInstancesChangesReplaceWhatTheFileHolds) {
  const CalcRecordContent baseline{{Fav(L"A", L"1"), Fav(L"B", L"1"), Fav(L"C", L"1")}, SlotsOf({1, 1, 1})};
  const struct {
    const char* what;
    CalcRecordContent stored;   // the file now, after the other instance's saves
    CalcRecordContent current;  // this instance now
    std::vector<std::wstring> favorites;
    std::vector<double> slots;
  } cases[] = {
      {"nothing changed anywhere", baseline, baseline, {L"A=1", L"B=1", L"C=1"}, {1, 1, 1}},
      {"other added a favorite and filled a slot",
       {{Fav(L"A", L"1"), Fav(L"B", L"1"), Fav(L"C", L"1"), Fav(L"X", L"1")}, SlotsOf({1, 1, 1, 7})},
       baseline,
       {L"A=1", L"B=1", L"C=1", L"X=1"},
       {1, 1, 1, 7}},
      {"other changed and deleted, this one untouched",
       {{Fav(L"A", L"2"), Fav(L"C", L"1")}, SlotsOf({2, 0, 1})},
       baseline,
       {L"A=2", L"C=1"},
       {2, 0, 1}},
      {"this one added, changed and deleted; other added",
       {{Fav(L"A", L"1"), Fav(L"B", L"1"), Fav(L"C", L"1"), Fav(L"X", L"1")}, SlotsOf({1, 1, 1})},
       {{Fav(L"A", L"3"), Fav(L"C", L"1"), Fav(L"N", L"1")}, SlotsOf({1, 5, 0, 0, 0, 6})},
       {L"A=3", L"C=1", L"X=1", L"N=1"},
       {1, 5, 0, 0, 0, 6}},
      {"both changed different favorites and slots",
       {{Fav(L"A", L"2"), Fav(L"B", L"1"), Fav(L"C", L"1")}, SlotsOf({2, 1, 1})},
       {{Fav(L"A", L"1"), Fav(L"B", L"3"), Fav(L"C", L"1")}, SlotsOf({1, 3, 1})},
       {L"A=2", L"B=3", L"C=1"},
       {2, 3, 1}},
      {"both changed the same favorite and slot: this save's version wins",
       {{Fav(L"A", L"2"), Fav(L"B", L"1"), Fav(L"C", L"1")}, SlotsOf({2, 1, 1})},
       {{Fav(L"A", L"3"), Fav(L"B", L"1"), Fav(L"C", L"1")}, SlotsOf({3, 1, 1})},
       {L"A=3", L"B=1", L"C=1"},
       {3, 1, 1}},
      {"deleted here and changed elsewhere stays deleted",
       {{Fav(L"A", L"1"), Fav(L"B", L"2"), Fav(L"C", L"1")}, SlotsOf({1, 1, 1})},
       {{Fav(L"A", L"1"), Fav(L"C", L"1")}, SlotsOf({1, 1, 1})},
       {L"A=1", L"C=1"},
       {1, 1, 1}},
      {"changed here and deleted elsewhere comes back at the end",
       {{Fav(L"A", L"1"), Fav(L"C", L"1")}, SlotsOf({1, 1, 1})},
       {{Fav(L"A", L"1"), Fav(L"B", L"4"), Fav(L"C", L"1")}, SlotsOf({1, 1, 1})},
       {L"A=1", L"C=1", L"B=4"},
       {1, 1, 1}},
      {"both added the same name: this save's version",
       {{Fav(L"A", L"1"), Fav(L"B", L"1"), Fav(L"C", L"1"), Fav(L"N", L"other")}, SlotsOf({1, 1, 1})},
       {{Fav(L"A", L"1"), Fav(L"B", L"1"), Fav(L"C", L"1"), Fav(L"N", L"mine")}, SlotsOf({1, 1, 1})},
       {L"A=1", L"B=1", L"C=1", L"N=mine"},
       {1, 1, 1}},
      {"the file is empty (replaced elsewhere): unchanged favorites stay gone, changes go in",
       {{}, SlotsOf({})},
       {{Fav(L"A", L"1"), Fav(L"B", L"5"), Fav(L"C", L"1")}, SlotsOf({1, 1, 1})},
       {L"B=5"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CalcRecordContent merged = core::MergeCalcRecordChanges(c.stored, baseline, c.current);
    EXPECT_EQ(Names(merged), c.favorites);
    std::vector<double> slots = c.slots;
    slots.resize(core::kMacroSlotCount, 0.0);
    EXPECT_EQ(Slots(merged), slots);
  }
}

// The outputs of a favorite's last run are never stored, so they are no change of the favorite.
TEST(CalcRecordMergeTest, StepOutputsAreNoChange) {
  CalcRecordContent baseline{{Fav(L"A", L"1")}, SlotsOf({})};
  CalcRecordContent current = baseline;
  current.favorites[0].steps[0].output = L"Ra;1.0";
  const CalcRecordContent stored{{Fav(L"A", L"2")}, SlotsOf({})};
  EXPECT_EQ(Names(core::MergeCalcRecordChanges(stored, baseline, current)), (std::vector<std::wstring>{L"A=2"}));
}

class CalcRecordStoreTest : public testing::Test {
 protected:
  void SetUp() override { settings_test::InstallFakeCatalogue(); }
  std::wstring File() const {
    const std::string path = folder_ / "SeriographCalc.dat";
    return std::wstring(path.begin(), path.end());
  }
  // An instance as start-up makes it: the record loaded from the file (or empty when missing).
  void Start(SeriographCalcDataset& instance) { instance.Load(File()); }
  static void SaveFavorite(SeriographCalcDataset& instance, const std::wstring& name) {
    instance.GetFavorites().push_back(Fav(name, L"1"));
  }
  static void SaveSlot(SeriographCalcDataset& instance, int slot, double zoom) {
    std::vector<SGProcedureStep> steps = Macro(zoom);
    instance.SetMacroSteps(slot, steps);
  }
  CalcRecordContent OnDisk() const {
    SeriographCalcDataset stored;
    EXPECT_TRUE(stored.Load(File()));
    return {stored.GetFavorites(), stored.GetMacroSlots()};
  }

  TempFolder folder_;
};

// A saves FAVA and slot 1, B saves FAVB and slot 2, each written at once; then they exit in
// either order. Both favorites and both slots are kept, after every save.
TEST_F(CalcRecordStoreTest, TwoInstancesOnOneFolderKeepEachOthersFavoritesAndSlots) {
  for (const bool aExitsFirst : {true, false}) {
    SCOPED_TRACE(aExitsFirst ? "A exits first" : "B exits first");
    std::remove((folder_ / "SeriographCalc.dat").c_str());
    SeriographCalcDataset a, b;
    Start(a);
    Start(b);
    SaveFavorite(a, L"FAVA");
    SaveSlot(a, 1, 1.5);
    ASSERT_TRUE(core::SaveCalcRecordChanges(a, File()));
    SaveFavorite(b, L"FAVB");
    SaveSlot(b, 2, 2.5);
    ASSERT_TRUE(core::SaveCalcRecordChanges(b, File()));
    EXPECT_EQ(Names(OnDisk()), (std::vector<std::wstring>{L"FAVA=1", L"FAVB=1"}));

    SeriographCalcDataset& first = aExitsFirst ? a : b;
    SeriographCalcDataset& last = aExitsFirst ? b : a;
    ASSERT_TRUE(core::SaveCalcRecordChanges(first, File()));
    ASSERT_TRUE(core::SaveCalcRecordChanges(last, File()));
    EXPECT_EQ(Names(OnDisk()), (std::vector<std::wstring>{L"FAVA=1", L"FAVB=1"}));
    EXPECT_EQ(Slots(OnDisk()), (std::vector<double>{0, 1.5, 2.5, 0, 0, 0, 0, 0, 0, 0}));
    // Each instance keeps its own view until it starts again.
    EXPECT_EQ(a.GetFavorites().size(), 1u);
    EXPECT_EQ(b.GetFavorites().size(), 1u);
  }
}

// A favorite that one instance deletes stays deleted when the other, which still shows it
// unchanged, saves later; one that the other had changed meanwhile is not brought back either.
TEST_F(CalcRecordStoreTest, DeletedByOneInstanceStaysDeletedWhenTheOtherSaves) {
  {
    SeriographCalcDataset first;
    Start(first);
    SaveFavorite(first, L"OLD");
    SaveFavorite(first, L"KEEP");
    ASSERT_TRUE(core::SaveCalcRecordChanges(first, File()));
  }
  SeriographCalcDataset a, b;
  Start(a);
  Start(b);
  a.GetFavorites().erase(a.GetFavorites().begin());
  ASSERT_TRUE(core::SaveCalcRecordChanges(a, File()));
  SaveSlot(b, 0, 9.0);
  ASSERT_TRUE(core::SaveCalcRecordChanges(b, File()));
  EXPECT_EQ(Names(OnDisk()), (std::vector<std::wstring>{L"KEEP=1"}));
  EXPECT_EQ(Slots(OnDisk())[0], 9.0);
}

// No file yet (start-up read the copy beside the program, or nothing): the record is written as
// it is. A damaged file is replaced the same way; a folder in its place is never replaced.
TEST_F(CalcRecordStoreTest, MissingOrDamagedFileGivesWayToTheRecord) {
  SeriographCalcDataset instance;
  Start(instance);
  SaveFavorite(instance, L"DEFAULT");
  instance.MarkSaved();  // as if read from the copy beside the program
  ASSERT_TRUE(core::SaveCalcRecordChanges(instance, File()));
  EXPECT_EQ(Names(OnDisk()), (std::vector<std::wstring>{L"DEFAULT=1"}));

  testing_support::WriteFileBytes(folder_ / "SeriographCalc.dat", std::string("\x40\0\0\0damaged", 11));
  ASSERT_TRUE(core::SaveCalcRecordChanges(instance, File()));
  EXPECT_EQ(Names(OnDisk()), (std::vector<std::wstring>{L"DEFAULT=1"}));

  std::remove((folder_ / "SeriographCalc.dat").c_str());
  ASSERT_EQ(::mkdir((folder_ / "SeriographCalc.dat").c_str(), 0700), 0);
  SaveFavorite(instance, L"NEW");
  EXPECT_FALSE(core::SaveCalcRecordChanges(instance, File()));
  // Not saved: the change is still this instance's own at the next try.
  ::rmdir((folder_ / "SeriographCalc.dat").c_str());
  ASSERT_TRUE(core::SaveCalcRecordChanges(instance, File()));
  EXPECT_EQ(Names(OnDisk()), (std::vector<std::wstring>{L"DEFAULT=1", L"NEW=1"}));
}

}  // namespace
