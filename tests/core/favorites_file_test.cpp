// The ".sgf" favorites file: exact bytes, round trip, the three results of reading, and files whose
// length field lies or whose favorites bytes are damaged changing nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/favorites_file.h"
#include "core/localized_string.h"
#include "tests/core/settings_fake_catalogue.h"
#include "tests/support/damaged_favorites_files.h"
#include "tests/support/temp_folder.h"

namespace {

using core::CalcStep;
using core::Favorite;
using core::FavoritesFileResult;
using core::SeriographCalcDataset;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// Each byte becomes one wide character, which gives the right path only while the temp folder and
// the test data folder have ASCII paths.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Builds the little-endian fields the expected files are made of, low byte first: Le(4, 8) is a
// byte 4 and seven zero bytes, Le(0xFFFFFFFF, 4) is -1 to a signed 32-bit reader. Fewer bytes cut
// the upper part off. At most 8 bytes may be asked for, since a shift by 64 is undefined.
std::string Le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

// Each test starts with its own empty folder and a record of two favorites, one with two steps and
// one with none, so the round trip covers both kinds.
class FavoritesFileTest : public testing::Test {
 protected:
  void SetUp() override {
    settings_test::InstallFakeCatalogue();
    // The record must not start empty: the tests for damaged files compare it before and after,
    // and an empty list could not show that it was cleared.
    record.GetFavorites() = {
        Favorite{{CalcStep{3, L"1;", L""}, CalcStep{40, L"0,5;", L""}}, L"Ebene + Filter"},
        Favorite{{}, L"leer"}};
  }
  // The hook is set through a free function and not held by the fixture, so it is removed here,
  // even after a failed ASSERT. Otherwise later tests would inherit the failing write.
  void TearDown() override { core::SetAtomicWriteBeforeRenameHook(nullptr); }

  TempFolder folder;
  SeriographCalcDataset record;
};

TEST_F(FavoritesFileTest, EmptyListExportsAsTwelveBytes) {
  SeriographCalcDataset empty;
  const std::string path = folder / "empty.sgf";
  ASSERT_TRUE(core::WriteFavoritesFile(Wide(path), empty));
  // Eight bytes of length with the value 4, then the four bytes of the favorite count 0: 8 + 4 =
  // 12.
  EXPECT_EQ(ReadFileBytes(path), Le(4, 8) + Le(0, 4));
}

TEST_F(FavoritesFileTest, ExportThenReplaceGivesTheSameFavoritesInTheSameOrder) {
  const std::string path = folder / "fav.sgf";
  ASSERT_TRUE(core::WriteFavoritesFile(Wide(path), record));
  const core::SerializePayload bytes = record.WriteFavorites();
  // The length counts only the favorites bytes behind it, not its own eight.
  EXPECT_EQ(ReadFileBytes(path), Le(bytes.size(), 8) + std::string(bytes.begin(), bytes.end()));

  SeriographCalcDataset other;
  // This entry has to vanish, which tells replacing from adding.
  other.GetFavorites() = {Favorite{{}, L"gone"}};
  EXPECT_EQ(core::ReadFavoritesFile(Wide(path), core::kFavoritesReplace, other), FavoritesFileResult::kRead);
  EXPECT_EQ(other.GetFavorites(), record.GetFavorites());
}

TEST_F(FavoritesFileTest, FileFromAnotherInstallationAddsByName) {
  // Written by an independent encoder; its second favorite holds an unknown id and id 52.
  record.GetFavorites().push_back(Favorite{{CalcStep{1, L"", L""}}, L"Level and filter"});
  // SG_TEST_DATA_DIR has to be a string literal, because it is joined with the path behind it at
  // compile time.
  EXPECT_EQ(core::ReadFavoritesFile(Wide(SG_TEST_DATA_DIR "/settings/two_favorites.sgf"),
                                    core::kFavoritesAdd, record),
            FavoritesFileResult::kRead);
  // "Level and filter" is in the record and in the file but is listed once, with the file's steps
  // 3 and 30 in place of step 1. The name new to the record comes last. Of its two steps only id
  // 52 is left; the unknown id is dropped without the file counting as damaged.
  const std::vector<Favorite> expected = {
      Favorite{{CalcStep{3, L"1;", L""}, CalcStep{40, L"0,5;", L""}}, L"Ebene + Filter"},
      Favorite{{}, L"leer"},
      Favorite{{CalcStep{3, L"1;", L""}, CalcStep{30, L"0,8;2;", L""}}, L"Level and filter"},
      Favorite{{CalcStep{52, L"", L""}}, L"Unbekannt \u00fc"}};
  EXPECT_EQ(record.GetFavorites(), expected);
}

TEST_F(FavoritesFileTest, FileThatDoesNotOpenChangesNothing) {
  const std::vector<Favorite> before = record.GetFavorites();
  // Replace mode is the stricter check here, since a reader that cleared the list before opening
  // the file would lose both favorites.
  EXPECT_EQ(core::ReadFavoritesFile(Wide(folder / "missing.sgf"), core::kFavoritesReplace, record),
            FavoritesFileResult::kNotOpened);
  EXPECT_EQ(record.GetFavorites(), before);
}

TEST_F(FavoritesFileTest, CountsBelowOneAreNoDamage) {
  // A favorite "F" with the given step count and no step bytes.
  const auto stepless = [](uint32_t steps) { return Le(1, 4) + Le(1, 4) + "F" + Le(steps, 4); };
  struct Case {
    const char* what;
    std::string favorites;
    std::vector<Favorite> read;  // in replace mode
  };
  // 0xFFFFFFFF is read as the signed count -1 and treated like 0: no favorites, or a favorite
  // without steps.
  const Case cases[] = {
      {"favorite count 0", Le(0, 4), {}},
      {"favorite count -1", Le(0xFFFFFFFF, 4), {}},
      {"step count 0", stepless(0), {Favorite{{}, L"F"}}},
      {"step count -1", stepless(0xFFFFFFFF), {Favorite{{}, L"F"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "counts.sgf";
    // The length field is right in each case, 4 for the bare counts and 4 + 4 + 1 + 4 = 13 for the
    // stepless favorite, so only the count inside is on trial.
    WriteFileBytes(path, Le(c.favorites.size(), 8) + c.favorites);
    EXPECT_EQ(core::ReadFavoritesFile(Wide(path), core::kFavoritesReplace, record), FavoritesFileResult::kRead);
    EXPECT_EQ(record.GetFavorites(), c.read);
  }
}

TEST_F(FavoritesFileTest, DamagedAndHostileFilesChangeNothing) {
  const std::string valid = ReadFileBytes(SG_TEST_DATA_DIR "/settings/two_favorites.sgf");
  // More than 20 bytes leave a body of more than 12, so the size minus 10 used for the cut case
  // below cannot wrap around.
  ASSERT_GT(valid.size(), 20u);
  const std::string body = valid.substr(8);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first six cases are wrong in the length field or in what follows it, the last four have a
  // fitting length and damage inside. With 2^32 + 4, a reader that kept only the low 32 bits would
  // see 4 and accept an empty list.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"length field cut short", Le(4, 5)},
      {"length but no favorites bytes", Le(4, 8)},
      {"length one more than the bytes", Le(body.size() + 1, 8) + body},
      {"length of all bits set", Le(~0ull, 8) + body},
      {"length 2^32 + 4 (4 in its low half)", Le((1ull << 32) + 4, 8) + Le(0, 4)},
      {"favorites bytes cut inside", Le(body.size() - 10, 8) + body.substr(0, body.size() - 10)},
      {"favorite count INT32_MAX", Le(4, 8) + Le(0x7FFFFFFF, 4)},
      {"negative name length", Le(12, 8) + Le(1, 4) + Le(0xFFFFFFFF, 4) + Le(0, 4)},
      {"name length over the bytes", Le(12, 8) + Le(1, 4) + Le(1000, 4) + Le(0, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "bad.sgf";
    WriteFileBytes(path, c.bytes);
    // The modes fail in different ways: replacing could clear the list before the damage is found,
    // adding could keep the favorites read in front of it. Neither may happen, so the new
    // favorites must be complete before the record is touched.
    for (auto mode : {core::kFavoritesReplace, core::kFavoritesAdd}) {
      const std::vector<Favorite> before = record.GetFavorites();
      EXPECT_EQ(core::ReadFavoritesFile(Wide(path), mode, record), FavoritesFileResult::kDamaged);
      EXPECT_EQ(record.GetFavorites(), before);
    }
  }
  for (const auto& c : testing_support::DamagedFavoritesFiles()) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "short.sgf";
    WriteFileBytes(path, c.bytes);
    for (auto mode : {core::kFavoritesReplace, core::kFavoritesAdd}) {
      const std::vector<Favorite> before = record.GetFavorites();
      // Had an earlier round emptied the record, the comparison below would hold for any result
      // that leaves it empty.
      ASSERT_FALSE(before.empty());
      EXPECT_EQ(core::ReadFavoritesFile(Wide(path), mode, record), FavoritesFileResult::kDamaged);
      EXPECT_EQ(record.GetFavorites(), before);
    }
  }
  // A folder is no file to read: it does not open.
  EXPECT_EQ(core::ReadFavoritesFile(Wide(folder.path()), core::kFavoritesReplace, record),
            FavoritesFileResult::kNotOpened);
}

TEST_F(FavoritesFileTest, LengthAboveInt32MaxIsDamagedEvenWhenTheFileHoldsThatMuch) {
  // A sparse file of 2^31 + 8 bytes: the length fits the file but not the 32-bit favorites reader.
  const std::string path = folder / "huge.sgf";
  // The length 2^31 is one more than INT32_MAX. Only these twelve bytes are written; the rest
  // comes from growing the file.
  WriteFileBytes(path, Le(1ull << 31, 8) + Le(0, 4));
  // Opened without O_TRUNC, so the length field just written stays.
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Growing adds zeros that need no disk blocks on a file system with sparse files. The size is 8
  // bytes of length field plus 2^31, so the length does not claim more than is there. The ll
  // suffix is needed because 2^31 does not fit an int.
  const bool grown = ::ftruncate(fd, (1ll << 31) + 8) == 0;
  ::close(fd);
  if (!grown) GTEST_SKIP() << "the file system cannot hold a sparse file of 2 GiB";
  const std::vector<Favorite> before = record.GetFavorites();
  EXPECT_EQ(core::ReadFavoritesFile(Wide(path), core::kFavoritesReplace, record),
            FavoritesFileResult::kDamaged);
  EXPECT_EQ(record.GetFavorites(), before);
}

TEST_F(FavoritesFileTest, ExportThatCannotBeWrittenReportsItAndKeepsTheOldFile) {
  EXPECT_FALSE(core::WriteFavoritesFile(Wide(folder / "no-such-folder/fav.sgf"), record));

  const std::string path = folder / "fav.sgf";
  SeriographCalcDataset empty;
  ASSERT_TRUE(core::WriteFavoritesFile(Wide(path), empty));
  // Returning false stops the write just before the rename, when the new content has not yet taken
  // the place of the old.
  core::SetAtomicWriteBeforeRenameHook([](const std::string&) { return false; });
  EXPECT_FALSE(core::WriteFavoritesFile(Wide(path), record));
  // Still the twelve bytes of the empty export, although the failed write had two favorites to
  // store.
  EXPECT_EQ(ReadFileBytes(path), Le(4, 8) + Le(0, 4));
  EXPECT_EQ(core::LoadLocalizedString(core::kFileAccessFailedStringId, core::kLanguageEnglish),
            L"File could not be read/written. File might be opened in another programm or access "
            L"rights are not sufficient.");
}

}  // namespace
