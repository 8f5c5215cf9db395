// The framed settings file shared by both records: what loads, what counts as damaged (and then
// changes nothing), and that a save replaces the file as a whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/calc_dataset.h"
#include "core/display_dataset.h"
#include "core/serialize_dataset.h"
#include "tests/support/temp_folder.h"

namespace {

using core::SeriographDisplayDataset;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// Widens byte by byte without decoding, so the result names the same path only while the path is
// plain ASCII.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Gives the four bytes of v, lowest first, as the file's length field expects: 100 becomes 64 00
// 00 00 and -1 becomes FF FF FF FF. The shift works on the unsigned value, so a negative v keeps
// its bit pattern.
std::string Int32Bytes(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  return s;
}

// A record with a little of everything, so that "unchanged" means something.
void Fill(SeriographDisplayDataset& record) {
  record.AddRecentFile(L"/data/one.txt");
  record.AddCollapsedNode(4, 1);
  record.SetSplitterPosition(321);
  record.SetOption(2, 12);
}

class SettingsFileTest : public testing::Test {
 protected:
  // The hook is shared by the whole process. A failed ASSERT leaves a test body early but still
  // runs TearDown, so a hook left installed there cannot make the saves of later tests fail.
  void TearDown() override { core::SetAtomicWriteBeforeRenameHook(nullptr); }
  TempFolder folder;
};

// A length of 0 with nothing behind it is a valid file, not a damaged one: Load succeeds and
// resets the record. The record is filled first, because on a fresh one the checks would pass even
// if Load did nothing.
TEST_F(SettingsFileTest, FourZeroBytesLoadAsAnEmptyRecord) {
  const std::string path = folder / "zero.dat";
  WriteFileBytes(path, Int32Bytes(0));
  SeriographDisplayDataset record;
  Fill(record);
  EXPECT_TRUE(record.Load(Wide(path)));
  EXPECT_TRUE(record.GetRecentFiles().empty());
  EXPECT_EQ(record.GetCollapsedNodeCount(), 0);
  EXPECT_EQ(record.GetSplitterPosition(), 0);
  EXPECT_TRUE(record.GetStoredOptions().empty());
}

TEST_F(SettingsFileTest, BytesAfterThePayloadAreIgnored) {
  SeriographDisplayDataset source;
  source.AddRecentFile(L"/x");
  const core::SerializePayload payload = source.Serialize();
  const std::string path = folder / "trailing.dat";
  // The length counts the payload alone. Load has to stop there and still succeed, although seven
  // more bytes follow.
  WriteFileBytes(path, Int32Bytes(static_cast<int32_t>(payload.size())) +
                           std::string(payload.begin(), payload.end()) + "garbage");
  SeriographDisplayDataset record;
  EXPECT_TRUE(record.Load(Wide(path)));
  EXPECT_EQ(record.GetRecentFiles(), std::vector<std::wstring>{L"/x"});
}

TEST_F(SettingsFileTest, MissingOrDamagedFilesLoadNothingAndChangeNothing) {
  SeriographDisplayDataset source;
  source.AddRecentFile(L"/x");
  const core::SerializePayload payload = source.Serialize();
  std::string validPayload(payload.begin(), payload.end());
  // The recent-files count (after 2 empty lists, 5 int32s and an empty text) raised past the bytes.
  std::string badCount = validPayload;
  // Each empty list and the empty text take one 4-byte count, so the recent-files count starts at
  // 8 + 20 + 4 = 32. Its lowest byte comes first, so this one write turns the count from 1 into
  // 100. A field added to the payload before the list moves this offset.
  badCount[8 + 20 + 4] = 100;

  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first five rows break the frame: too few bytes for a length, a negative length, or a
  // length beyond the bytes that follow. In the last row the length is right and only the content
  // is wrong, so the damage shows up while the payload is being read. The three zero bytes need
  // their explicit size, as a string built from the literal alone would end at the first zero.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"three bytes", std::string("\0\0\0", 3)},
      {"negative length", Int32Bytes(-1)},
      {"length 100, 50 bytes follow", Int32Bytes(100) + std::string(50, '\0')},
      {"length INT32_MAX", Int32Bytes(INT32_MAX) + validPayload},
      {"list count larger than the bytes", Int32Bytes(static_cast<int32_t>(badCount.size())) + badCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "damaged.dat";
    WriteFileBytes(path, c.bytes);
    SeriographDisplayDataset record;
    Fill(record);
    // The serialized form serves as the snapshot. Comparing it after the failed Load covers every
    // field that is stored, so a Load that had filled in part of the record before it met the
    // damage would be noticed.
    const core::SerializePayload before = record.Serialize();
    EXPECT_FALSE(record.Load(Wide(path)));
    EXPECT_EQ(record.Serialize(), before);
  }

  SeriographDisplayDataset record;
  Fill(record);
  const core::SerializePayload before = record.Serialize();
  EXPECT_FALSE(record.Load(Wide(folder / "missing.dat")));
  EXPECT_FALSE(record.Load(Wide(folder.path())));  // a folder is not a settings file
  EXPECT_EQ(record.Serialize(), before);
}

TEST_F(SettingsFileTest, SaveWritesTheLengthThenThePayload) {
  SeriographDisplayDataset record;
  Fill(record);
  const std::string path = folder / "saved.dat";
  ASSERT_TRUE(record.Save(Wide(path)));
  const core::SerializePayload payload = record.Serialize();
  // Compares the whole file, so a stray byte after the payload fails as well. The expected length
  // is built by Int32Bytes, which fixes the byte order independently of Save.
  EXPECT_EQ(ReadFileBytes(path), Int32Bytes(static_cast<int32_t>(payload.size())) +
                                     std::string(payload.begin(), payload.end()));
}

TEST_F(SettingsFileTest, InterruptedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
  const std::string path = folder / "settings.dat";
  SeriographDisplayDataset record;
  Fill(record);
  ASSERT_TRUE(record.Save(Wide(path)));
  const std::string old = ReadFileBytes(path);

  std::string seenTemporary;
  // The hook runs once the temporary file is written and before it is renamed over the target;
  // returning false abandons the save at that point. It stays installed for both saves below, and
  // seenTemporary keeps the path of the latest one.
  core::SetAtomicWriteBeforeRenameHook([&](const std::string& temporaryPath) {
    seenTemporary = temporaryPath;
    // The new content is complete beside the target, and the target is still the old one.
    EXPECT_EQ(ReadFileBytes(path), old);
    return false;  // the process "dies" here
  });
  record.AddRecentFile(L"/data/two.txt");  // an immediate save, interrupted
  // Saves again under the same hook, because the outcome of the save inside AddRecentFile is not
  // visible here.
  EXPECT_FALSE(record.Save(Wide(path)));
  core::SetAtomicWriteBeforeRenameHook(nullptr);

  EXPECT_EQ(ReadFileBytes(path), old);
  // The temporary file has to lie in the target's folder, since a rename is atomic only within one
  // file system. This also proves that the hook ran: an empty seenTemporary has an empty parent
  // path and would not match.
  EXPECT_EQ(std::filesystem::path(seenTemporary).parent_path(), std::filesystem::path(folder.path()));
  EXPECT_FALSE(std::filesystem::exists(seenTemporary));
  // Counts the folder's entries. Only settings.dat may remain, so a leftover under any other name
  // is found too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()), 1);

  // The record in memory already holds two.txt, so a fresh one is loaded to see what is on disk.
  SeriographDisplayDataset reread;
  ASSERT_TRUE(reread.Load(Wide(path)));
  EXPECT_EQ(reread.GetRecentFiles(), std::vector<std::wstring>{L"/data/one.txt"});
}

TEST_F(SettingsFileTest, SaveThatCannotWriteReportsFailureAndKeepsPermissionsOfReplacedFile) {
  SeriographDisplayDataset record;
  EXPECT_FALSE(record.Save(Wide(folder / "no-such-folder/settings.dat")));
  EXPECT_FALSE(record.Save(Wide(folder.path())));  // never replaces a folder
  EXPECT_TRUE(std::filesystem::is_directory(folder.path()));

  const std::string path = folder / "private.dat";
  WriteFileBytes(path, Int32Bytes(0));
  // A save puts a new file in the old one's place, so the old mode is lost unless it is carried
  // over. Without that, a file readable by its owner alone could become readable by others.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(record.Save(Wide(path)));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file-type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A settings file kept as a link into another folder (a dotfiles folder) stays a link: the save
// replaces the file it points to.
TEST_F(SettingsFileTest, SaveThroughALinkReplacesTheFileItPointsTo) {
  std::filesystem::create_directories(folder / "dotfiles");
  std::filesystem::create_directories(folder / "Seriograph");
  const std::string link = folder / "Seriograph/SeriographCalc.dat";
  const std::string kept = folder / "dotfiles/SeriographCalc.dat";
  // The link's target is relative and counts from the link's own folder, Seriograph, not from the
  // working directory. Save must resolve it that way to reach dotfiles/SeriographCalc.dat.
  ASSERT_EQ(::symlink("../dotfiles/SeriographCalc.dat", link.c_str()), 0);
  WriteFileBytes(kept, Int32Bytes(0));
  core::SeriographCalcDataset record;
  record.GetFavorites() = {{{}, L"Kept"}};
  ASSERT_TRUE(record.Save(Wide(link)));
  // A rename onto the link's own path would turn it into a regular file and leave the file in
  // dotfiles as it was. The check here excludes the first, and loading from kept instead of link
  // excludes the second.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  core::SeriographCalcDataset reread;
  ASSERT_TRUE(reread.Load(Wide(kept)));
  ASSERT_EQ(reread.GetFavorites().size(), 1u);
  EXPECT_EQ(reread.GetFavorites()[0].name, L"Kept");
}

TEST_F(SettingsFileTest, FallbackReadsTheCopyOnlyWhenTheUsersFileFails) {
  SeriographDisplayDataset user;
  user.AddRecentFile(L"/user");
  SeriographDisplayDataset copy;
  copy.AddRecentFile(L"/copy");
  const std::string userPath = folder / "user.dat";
  const std::string copyPath = folder / "copy.dat";
  ASSERT_TRUE(user.Save(Wide(userPath)));
  ASSERT_TRUE(copy.Save(Wide(copyPath)));

  SeriographDisplayDataset fromUser;
  EXPECT_TRUE(core::LoadWithFallback(fromUser, Wide(userPath), Wide(copyPath)));
  EXPECT_EQ(fromUser.GetRecentFiles(), std::vector<std::wstring>{L"/user"});

  // Two bytes are fewer than the 4-byte length, so this load fails and the copy is read. Above,
  // both files were valid and the user's one won.
  WriteFileBytes(userPath, "xx");  // damaged
  SeriographDisplayDataset fromCopy;
  EXPECT_TRUE(core::LoadWithFallback(fromCopy, Wide(userPath), Wide(copyPath)));
  EXPECT_EQ(fromCopy.GetRecentFiles(), std::vector<std::wstring>{L"/copy"});

  // With neither file there, the result is false and the record stays empty, so a caller can go on
  // with it.
  SeriographDisplayDataset fromNone;
  EXPECT_FALSE(core::LoadWithFallback(fromNone, Wide(folder / "a"), Wide(folder / "b")));
  EXPECT_TRUE(fromNone.GetRecentFiles().empty());
}

}  // namespace
