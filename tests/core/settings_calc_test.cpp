// The calculation settings: favorites stored with persistent operation ids, merged by exact name,
// damaged bytes changing nothing, and ten macro slots after any load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_dataset.h"
#include "tests/core/settings_fake_catalogue.h"
#include "tests/support/temp_folder.h"

namespace {

using core::CalcStep;
using core::Favorite;
using core::SeriographCalcDataset;
using core::SerializeCursor;
using core::SerializePayload;
using core::SerializeWrite;
using core::SGProcedureStep;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

Favorite MakeFavorite(const std::wstring& name, std::vector<std::pair<int, std::wstring>> steps) {
  Favorite f;
  f.name = name;
  for (auto& [index, parameters] : steps) f.steps.push_back(CalcStep{index, parameters, L""});
  return f;
}

// Favorites bytes as stored: ids, not indexes.
struct StoredFavorite {
  std::wstring name;
  std::vector<std::pair<int32_t, std::wstring>> steps;  // persistent id, parameters
};

SerializePayload FavoritesBytes(const std::vector<StoredFavorite>& favorites) {
  SerializePayload p;
  SerializeWrite(p, static_cast<int32_t>(favorites.size()));
  for (const auto& f : favorites) {
    SerializeWrite(p, f.name);
    SerializeWrite(p, static_cast<int32_t>(f.steps.size()));
    for (const auto& [id, parameters] : f.steps) {
      SerializeWrite(p, id);
      SerializeWrite(p, parameters);
    }
  }
  return p;
}

class SettingsCalcTest : public testing::Test {
 protected:
  void SetUp() override { settings_test::InstallFakeCatalogue(); }

  bool Read(const SerializePayload& bytes, core::FavoritesReadMode mode) {
    SerializeCursor cursor(bytes);
    return record.ReadFavorites(cursor, mode);
  }

  TempFolder folder;
  SeriographCalcDataset record;
};

TEST_F(SettingsCalcTest, RecordRoundTripsWithPersistentIdsAndWithoutOutputTexts) {
  record.GetFavorites() = {MakeFavorite(L"Ebene", {{3, L"1;"}, {30, L"0,8;2;"}, {52, L""}}),
                           MakeFavorite(L"", {})};
  record.GetFavorites()[0].steps[0].output = L"Rz;1.2";
  std::vector<SGProcedureStep> slot3 = {{1, -1, 0.5}, {4, 2, -1e9}};
  record.SetMacroSteps(3, slot3);
  EXPECT_TRUE(slot3.empty());

  // Index 30 is stored as its id 1030, never as 30.
  const SerializePayload bytes = record.WriteFavorites();
  EXPECT_EQ(bytes, FavoritesBytes({{L"Ebene", {{3, L"1;"}, {1030, L"0,8;2;"}, {52, L""}}}, {L"", {}}}));

  const std::string path = folder / "SeriographCalc.dat";
  ASSERT_TRUE(record.Save(Wide(path)));
  SeriographCalcDataset copy;
  ASSERT_TRUE(copy.Load(Wide(path)));
  ASSERT_EQ(copy.GetFavorites().size(), 2u);
  EXPECT_EQ(copy.GetFavorites()[0].steps[1].operation, 30);
  EXPECT_EQ(copy.GetFavorites()[0].steps[0].output, L"");
  record.GetFavorites()[0].steps[0].output.clear();
  EXPECT_EQ(copy.GetFavorites(), record.GetFavorites());
  ASSERT_EQ(copy.GetMacroSlots().size(), 10u);
  EXPECT_EQ(copy.GetMacroSlots()[3], (std::vector<SGProcedureStep>{{1, -1, 0.5}, {4, 2, -1e9}}));
  EXPECT_EQ(copy.Serialize(), record.Serialize());
}

TEST_F(SettingsCalcTest, ReplaceAndAddMergeByExactName) {
  record.GetFavorites() = {MakeFavorite(L"A", {{1, L"a;"}}), MakeFavorite(L"B", {{2, L"b;"}})};

  // Add: an equal name takes the new steps in place, a name differing in case is appended.
  EXPECT_TRUE(Read(FavoritesBytes({{L"A", {{5, L"new;"}}}, {L"b", {{6, L""}}}}), core::kFavoritesAdd));
  EXPECT_EQ(record.GetFavorites(),
            (std::vector<Favorite>{MakeFavorite(L"A", {{5, L"new;"}}), MakeFavorite(L"B", {{2, L"b;"}}),
                                   MakeFavorite(L"b", {{6, L""}})}));

  // Count 0: add changes nothing, replace empties the list.
  EXPECT_TRUE(Read(FavoritesBytes({}), core::kFavoritesAdd));
  EXPECT_EQ(record.GetFavorites().size(), 3u);
  EXPECT_TRUE(Read(FavoritesBytes({}), core::kFavoritesReplace));
  EXPECT_TRUE(record.GetFavorites().empty());

  // Two favorites of one name in one block: one favorite, first place, second one's steps.
  EXPECT_TRUE(Read(FavoritesBytes({{L"X", {{1, L"1;"}}}, {L"Y", {}}, {L"X", {{2, L"2;"}}}}),
                   core::kFavoritesReplace));
  EXPECT_EQ(record.GetFavorites(),
            (std::vector<Favorite>{MakeFavorite(L"X", {{2, L"2;"}}), MakeFavorite(L"Y", {})}));
}

TEST_F(SettingsCalcTest, AddReplacesTheFirstOfTwoEqualNamesInTheList) {
  // The list itself may hold a name twice (edited in memory); a search finds the first one.
  record.GetFavorites() = {MakeFavorite(L"A", {{1, L"1;"}}), MakeFavorite(L"A", {{2, L"2;"}})};
  EXPECT_TRUE(Read(FavoritesBytes({{L"A", {{5, L"5;"}}}}), core::kFavoritesAdd));
  EXPECT_EQ(record.GetFavorites(),
            (std::vector<Favorite>{MakeFavorite(L"A", {{5, L"5;"}}), MakeFavorite(L"A", {{2, L"2;"}})}));
}

TEST_F(SettingsCalcTest, UnknownOperationIdDropsOnlyItsStep) {
  // 30 is no persistent id in this catalogue (index 30 has id 1030); 9999 is none at all.
  EXPECT_TRUE(Read(FavoritesBytes({{L"F", {{4, L"a;"}, {30, L"b;"}, {1051, L"c;"}}},
                                   {L"G", {{9999, L"x;"}}}}),
                   core::kFavoritesReplace));
  EXPECT_EQ(record.GetFavorites(),
            (std::vector<Favorite>{MakeFavorite(L"F", {{4, L"a;"}, {51, L"c;"}}), MakeFavorite(L"G", {})}));
}

// Counts below 1 mean none: not damage.
TEST_F(SettingsCalcTest, FavoriteAndStepCountsBelowOneMeanNone) {
  const std::vector<Favorite> before = {MakeFavorite(L"keep", {{1, L"1;"}})};
  for (const int32_t count : {0, -1}) {
    SerializePayload favoriteCount;
    SerializeWrite(favoriteCount, count);
    record.GetFavorites() = before;
    EXPECT_TRUE(Read(favoriteCount, core::kFavoritesAdd)) << count;
    EXPECT_EQ(record.GetFavorites(), before) << count;
    EXPECT_TRUE(Read(favoriteCount, core::kFavoritesReplace)) << count;
    EXPECT_TRUE(record.GetFavorites().empty()) << count;

    // A favorite without steps, then one with a step, which is read on from the right place.
    SerializePayload stepCount = FavoritesBytes({{L"none", {}}, {L"one", {{2, L"2;"}}}});
    stepCount[4 + 4 + 4] = static_cast<uint8_t>(count);  // the step count of "none"
    stepCount[4 + 4 + 4 + 1] = stepCount[4 + 4 + 4 + 2] = stepCount[4 + 4 + 4 + 3] = count < 0 ? 0xFF : 0;
    EXPECT_TRUE(Read(stepCount, core::kFavoritesReplace)) << count;
    EXPECT_EQ(record.GetFavorites(),
              (std::vector<Favorite>{MakeFavorite(L"none", {}), MakeFavorite(L"one", {{2, L"2;"}})}))
        << count;
  }
}

TEST_F(SettingsCalcTest, DamagedFavoritesBytesLeaveTheListAsItWas) {
  record.GetFavorites() = {MakeFavorite(L"keep", {{1, L"1;"}})};
  const std::vector<Favorite> before = record.GetFavorites();

  SerializePayload hugeFavoriteCount;
  SerializeWrite(hugeFavoriteCount, INT32_MAX);
  SerializePayload negativeTextLength = FavoritesBytes({{L"n", {{1, L""}}}});
  negativeTextLength[4] = 0xFF;  // name length -1
  negativeTextLength[5] = negativeTextLength[6] = negativeTextLength[7] = 0xFF;
  SerializePayload stepCountTooLarge = FavoritesBytes({{L"n", {{1, L""}}}});
  stepCountTooLarge[4 + 4 + 1] = 2;  // two steps, the bytes of one
  SerializePayload textTooLong = FavoritesBytes({{L"n", {{1, L"abc"}}}});
  textTooLong[4 + 4 + 1 + 4 + 4] = 4;  // parameter length 4, 3 bytes left
  // The first favorite is fine and would already be merged; the second is cut short.
  SerializePayload cutShort = FavoritesBytes({{L"keep", {{7, L"7;"}}}, {L"second", {{1, L"1;"}}}});
  cutShort.resize(cutShort.size() - 2);

  for (const SerializePayload* bytes : {&hugeFavoriteCount, &negativeTextLength, &stepCountTooLarge,
                                        &textTooLong, &cutShort}) {
    for (auto mode : {core::kFavoritesReplace, core::kFavoritesAdd}) {
      EXPECT_FALSE(Read(*bytes, mode));
      EXPECT_EQ(record.GetFavorites(), before);
    }
  }
}

TEST_F(SettingsCalcTest, EveryLoadLeavesTenMacroSlots) {
  // Missing file: a new record gets 10 empty slots.
  EXPECT_FALSE(record.Load(Wide(folder / "missing.dat")));
  EXPECT_EQ(record.GetMacroSlots(), std::vector<std::vector<SGProcedureStep>>(10));

  // A payload ending right after the favorites bytes: 10 empty slots, favorites read.
  const SerializePayload favorites = FavoritesBytes({{L"F", {{2, L""}}}});
  SerializePayload file;
  SerializeWrite(file, static_cast<int32_t>(favorites.size()));
  file.insert(file.end(), favorites.begin(), favorites.end());
  const std::string shortPath = folder / "short.dat";
  WriteFileBytes(shortPath, std::string(file.begin(), file.end()));
  std::vector<SGProcedureStep> steps = {{0, 1, 2.0}};
  record.SetMacroSteps(0, steps);
  EXPECT_TRUE(record.Load(Wide(shortPath)));
  EXPECT_EQ(record.GetMacroSlots(), std::vector<std::vector<SGProcedureStep>>(10));
  EXPECT_EQ(record.GetFavorites(), std::vector<Favorite>{MakeFavorite(L"F", {{2, L""}})});
}

TEST_F(SettingsCalcTest, DamagedFileChangesNeitherFavoritesNorSlots) {
  record.GetFavorites() = {MakeFavorite(L"keep", {{1, L"1;"}})};
  std::vector<SGProcedureStep> steps = {{5, 0, 3.0}};
  record.SetMacroSteps(9, steps);
  const SerializePayload before = record.Serialize();

  // Readable favorites, then a slot count that the bytes cannot hold.
  SerializePayload payload = FavoritesBytes({{L"other", {}}});
  SerializeWrite(payload, 0);
  SerializeWrite(payload, 2);  // slot 1: two 16-byte steps promised
  payload.resize(payload.size() + 16);
  SerializePayload file;
  SerializeWrite(file, static_cast<int32_t>(payload.size()));
  file.insert(file.end(), payload.begin(), payload.end());
  const std::string path = folder / "damaged.dat";
  WriteFileBytes(path, std::string(file.begin(), file.end()));

  EXPECT_FALSE(record.Load(Wide(path)));
  EXPECT_EQ(record.Serialize(), before);
  EXPECT_EQ(record.GetMacroSlots().size(), 10u);
}

TEST_F(SettingsCalcTest, SetMacroStepsIgnoresSlotsOutsideTheTen) {
  std::vector<SGProcedureStep> steps = {{1, 1, 1.0}};
  record.SetMacroSteps(10, steps);
  record.SetMacroSteps(-1, steps);
  EXPECT_EQ(steps.size(), 1u);
  for (const auto& slot : record.GetMacroSlots()) EXPECT_TRUE(slot.empty());
}

}  // namespace
