// A settings file that cannot be read whole is never replaced unseen: before a save writes over
// it, its bytes are kept beside it as <name>.damaged.<extension> (an older copy replaced). Before,
// a calculation record cut short or with a huge length in a favorite was read as nothing and
// written back as an empty record of 48 bytes: favorites and macros gone, no copy left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/calc_record_store.h"
#include "core/damaged_settings_file.h"
#include "tests/core/settings_fake_catalogue.h"
#include "tests/support/temp_folder.h"

namespace {

using core::DamagedFileKeeping;
using core::SeriographCalcDataset;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

TEST(DamagedSettingsFileTest, TheCopyIsNamedBesideTheFile) {
  EXPECT_EQ(core::DamagedSettingsCopyPath(L"/a/Seriograph/SeriographCalc.dat"),
            L"/a/Seriograph/SeriographCalc.damaged.dat");
  EXPECT_EQ(core::DamagedSettingsCopyPath(L"/a.b/settings"), L"/a.b/settings.damaged");
  EXPECT_EQ(core::DamagedSettingsCopyPath(L"/a/.hidden"), L"/a/.hidden.damaged");
}

class DamagedCalcRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    settings_test::InstallFakeCatalogue();
    SeriographCalcDataset record;
    record.Load(File());
    for (const wchar_t* name : {L"First", L"Second", L"Third"})
      record.GetFavorites().push_back({{core::CalcStep{3, L"5;", L""}}, name});
    std::vector<core::SGProcedureStep> steps{{4, -1, 2.5}};
    record.SetMacroSteps(9, steps);
    ASSERT_TRUE(record.Save(File()));
    whole_ = ReadFileBytes(path_);
  }
  std::wstring File() const { return Wide(path_); }
  std::string Copy() const { return ReadFileBytes(folder_ / "SeriographCalc.damaged.dat"); }

  // The third favorite's name length, found after the first two favorites.
  std::string WithHugeThirdNameLength() const {
    std::string bytes = whole_;
    const size_t third = bytes.find("Third") - 4;
    bytes.replace(third, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    return bytes;
  }

  TempFolder folder_;
  std::string path_ = folder_ / "SeriographCalc.dat";
  std::string whole_;
};

TEST_F(DamagedCalcRecordTest, ARecordThatCannotBeReadWholeIsKeptBeforeTheSaveReplacesIt) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the last 20 bytes cut", whole_.substr(0, whole_.size() - 20)},
      {"a huge length in the third favorite", WithHugeThirdNameLength()},
  };
  WriteFileBytes(folder_ / "SeriographCalc.damaged.dat", "an older copy");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(path_, c.bytes);
    SeriographCalcDataset instance;
    EXPECT_FALSE(instance.Load(File()));
    instance.GetFavorites().push_back({{}, L"New"});
    ASSERT_TRUE(core::SaveCalcRecordChanges(instance, File()));
    EXPECT_EQ(Copy(), c.bytes) << "the older copy replaced";
    SeriographCalcDataset next;
    ASSERT_TRUE(next.Load(File()));
    ASSERT_EQ(next.GetFavorites().size(), 1u);
    EXPECT_EQ(next.GetFavorites()[0].name, L"New");
  }
}

// What a damaged record still holds whole is taken over, up to the first favorite that is not.
TEST_F(DamagedCalcRecordTest, TheFavoritesThatAreStillWholeCanBeTakenOver) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::wstring> names;
  } cases[] = {
      {"the last 20 bytes cut", whole_.substr(0, whole_.size() - 20), {L"Mine", L"First", L"Second", L"Third"}},
      {"a huge length in the third favorite", WithHugeThirdNameLength(), {L"Mine", L"First", L"Second"}},
      {"no payload at all", whole_.substr(0, 3), {L"Mine"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(path_, c.bytes);
    SeriographCalcDataset instance;
    EXPECT_FALSE(instance.Load(File()));
    instance.GetFavorites().push_back({{}, L"Mine"});  // as from the default copy beside the program
    instance.TakeOverReadableFavorites(core::ReadDamagedSettingsPayload(File()));
    std::vector<std::wstring> names;
    for (const auto& f : instance.GetFavorites()) names.push_back(f.name);
    EXPECT_EQ(names, c.names);
    if (names.size() > 1) {
      EXPECT_EQ(instance.GetFavorites()[1].steps.size(), 1u);
    }
  }
}

TEST_F(DamagedCalcRecordTest, AWholeRecordIsMergedAndNoCopyIsMade) {
  SeriographCalcDataset instance;
  ASSERT_TRUE(instance.Load(File()));
  ASSERT_TRUE(core::SaveCalcRecordChanges(instance, File()));
  EXPECT_EQ(ReadFileBytes(path_), whole_);
  struct stat info {};
  EXPECT_NE(::stat((folder_ / "SeriographCalc.damaged.dat").c_str(), &info), 0);
}

TEST_F(DamagedCalcRecordTest, ARecordThatCannotBeKeptIsNotReplaced) {
  const std::string cut = whole_.substr(0, whole_.size() - 20);
  WriteFileBytes(path_, cut);
  // The copy's name is taken by a folder: no copy can be made there.
  ASSERT_EQ(::mkdir((folder_ / "SeriographCalc.damaged.dat").c_str(), 0700), 0);
  int error = 0;
  EXPECT_EQ(core::KeepDamagedSettingsFile(File(), &error), DamagedFileKeeping::kNotKept);
  EXPECT_NE(error, 0);
  SeriographCalcDataset instance;
  EXPECT_FALSE(instance.Load(File()));
  instance.GetFavorites().push_back({{}, L"New"});
  EXPECT_FALSE(core::SaveCalcRecordChanges(instance, File()));
  EXPECT_EQ(ReadFileBytes(path_), cut);
}

TEST_F(DamagedCalcRecordTest, NothingIsKeptWhereThereIsNoFileAndTheSameBytesAreKeptOnce) {
  EXPECT_EQ(core::KeepDamagedSettingsFile(Wide(folder_ / "missing.dat")), DamagedFileKeeping::kNothingToKeep);
  EXPECT_EQ(core::KeepDamagedSettingsFile(Wide(folder_.path())), DamagedFileKeeping::kNothingToKeep);
  WriteFileBytes(path_, "cut");
  ASSERT_EQ(core::KeepDamagedSettingsFile(File()), DamagedFileKeeping::kKept);
  struct stat first {}, second {};
  ASSERT_EQ(::stat((folder_ / "SeriographCalc.damaged.dat").c_str(), &first), 0);
  ASSERT_EQ(core::KeepDamagedSettingsFile(File()), DamagedFileKeeping::kKept);
  ASSERT_EQ(::stat((folder_ / "SeriographCalc.damaged.dat").c_str(), &second), 0);
  EXPECT_EQ(first.st_ino, second.st_ino) << "a copy of the same bytes is left as it is";
  EXPECT_EQ(Copy(), "cut");
}

}  // namespace
