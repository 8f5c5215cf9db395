// Session files and the undo list without windows: files written and read back, every damaged
// form refused without touching the session, lengths beyond the int32 frame, and the undo list's
// order of snapshots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>

#include "app/session_file.h"
#include "app/undo_list.h"
#include "core/atomic_file.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Builds session files field by field and hands them to the reader, next to round trips through
// the real writer. Raw fields make up a tab's record, records make up a payload between its header
// and its counter, and an outer length completes the file, so a case can falsify one field and
// leave the others right. Each test has its own folder, and the write hook is cleared after it.
// The undo tests at the end need no files and use snapshots that differ only in their counter.
struct Bytes {
  std::string b;
  // Copies the four bytes as they lie in memory, so the fields have the byte order of the machine
  // running the test.
  Bytes& I(int32_t v) {
    b.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Bytes& D(double v) {
    b.append(reinterpret_cast<const char*>(&v), 8);
    return *this;
  }
  // The length counts bytes, not characters, and there is no terminator: an empty text is four
  // zero bytes, "f" takes five bytes.
  Bytes& T(const std::string& s) {
    I(static_cast<int32_t>(s.size()));
    b += s;
    return *this;
  }
  Bytes& Raw(const std::string& s) {
    b += s;
    return *this;
  }
};

// A record of one series "s" of two samples, without view.
std::string SmallRecord(double first = 1) {
  // 74 bytes in all. The pair (first, 2) comes twice, once for the loaded and once for the
  // displayed values.
  return Bytes().T("").T("").T("").T("f").I(1).I(2).T("s").I(1).D(first).D(2).D(first).D(2).I(0).I(0).b;
}

// n tabs, each a caption and SmallRecord, the selected item and the counter.
std::string Payload(int32_t n, int32_t selected, int32_t counter, bool withCounter = true) {
  // The tab's index is the first sample of its record, so a test can tell the tabs apart by their
  // data. Two tabs give 8 + 2 * (9 + 4 + 74) + 4 = 186 bytes.
  Bytes p;
  p.I(n).I(selected);
  for (int32_t i = 0; i < n; ++i) {
    const std::string record = SmallRecord(i);
    p.T("Tab " + std::to_string(i)).I(static_cast<int32_t>(record.size())).Raw(record);
  }
  if (withCounter) p.I(counter);
  return p.b;
}

// The outer length doesn't count its own four bytes: a payload of 186 bytes makes a file of 190.
std::string File(const std::string& payload) { return Bytes().I(static_cast<int32_t>(payload.size())).Raw(payload).b; }

class SessionFileTest : public testing::Test {
 protected:
  // The hook is shared by all atomic writes of the process; left set, it would make the writes of
  // later tests fail. TearDown also runs after a failed ASSERT.
  void TearDown() override { core::SetAtomicWriteBeforeRenameHook(nullptr); }

  // Writes the bytes directly, past the session writer, so that damaged forms can reach the
  // reader. The session is the caller's, who can preset it and see whether a refused file changed
  // it.
  SessionFileResult Read(const std::string& bytes, SessionSnapshot& session) {
    WriteFileBytes(temp_ / "s.sgs", bytes);
    return ReadSessionFromFile(temp_ / "s.sgs", session);
  }

  testing_support::TempFolder temp_;
};

TEST_F(SessionFileTest, WrittenSessionReadsBackTheSame) {
  SessionSnapshot session;
  session.selected = 1;
  session.tabCounter = 7;
  for (int i = 0; i < 3; ++i) {
    SessionTab t;
    // The middle caption has characters of two and three bytes in UTF-8, so a length counted in
    // characters would not read back.
    t.caption = i == 1 ? "\xC2\xB5m \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC" : "Dataset " + std::to_string(i);
    t.state.sampleCount = 3;
    t.state.series.push_back({"a", i != 2, std::vector<double>{1, 2, 3.5}, std::vector<double>{0, 0, 0}, {}});
    t.state.selectedSeries = 0;
    session.tabs.push_back(std::move(t));
  }
  ASSERT_EQ(WriteSessionToFile(temp_ / "w.sgs", session), SessionFileResult::Ok);
  const std::string bytes = ReadFileBytes(temp_ / "w.sgs");
  // The computed size must match what is really written, since the length at the start of the file
  // and the size limit depend on it.
  EXPECT_EQ(bytes.size(), 4 + SessionPayloadSize(session));

  SessionSnapshot back;
  ASSERT_EQ(ReadSessionFromFile(temp_ / "w.sgs", back), SessionFileResult::Ok);
  EXPECT_TRUE(SameSession(back, session));
  EXPECT_EQ(back.tabs[1].caption, session.tabs[1].caption);
}

// A session of tens of megabytes goes to the disk in writes of many megabytes that split inside an
// array, the last one short: the file holds exactly the payload's bytes, reads back the same, and a
// write stopped before the rename still keeps the old file.
TEST_F(SessionFileTest, LargeSessionIsWrittenByteForByte) {
  SessionSnapshot session;
  session.tabCounter = 2;
  // The odd count gives arrays of 10,400,024 bytes, which end on no round boundary.
  const int32_t n = 1'300'003;  // 4 arrays of about 10 MB: pieces split inside an array
  SessionTab big;
  big.caption = "Dataset 1";
  big.state.sampleCount = n;
  for (int k = 0; k < 2; ++k) {
    std::vector<double> loaded(n), displayed(n);
    for (int32_t i = 0; i < n; ++i) {
      // Neighbouring samples differ and the displayed values run the other way, so a piece written
      // twice, left out or shifted shows in the comparison.
      loaded[i] = i * 0.5 + k;
      displayed[i] = -i * 0.25 - k;
    }
    big.state.series.push_back({"s" + std::to_string(k), true, std::move(loaded), std::move(displayed), {}});
  }
  session.tabs.push_back(std::move(big));
  SessionTab small;
  small.caption = "Dataset 2";
  small.state.sampleCount = 3;
  small.state.series.push_back({"a", true, std::vector<double>{1, 2, 3}, std::vector<double>{1, 2, 3}, {}});
  session.tabs.push_back(std::move(small));

  // The same payload collected in memory is the reference, so a difference can only come from the
  // way the bytes go to the disk.
  core::VectorByteSink expected;
  expected.WriteInt32(static_cast<int32_t>(SessionPayloadSize(session)));
  WriteSessionPayload(session, expected);
  ASSERT_EQ(WriteSessionToFile(temp_ / "big.sgs", session), SessionFileResult::Ok);
  const std::string bytes = ReadFileBytes(temp_ / "big.sgs");
  ASSERT_EQ(bytes.size(), expected.bytes.size());
  // The sizes were asserted equal above, which this form of std::equal needs. The cast matters
  // where char is signed: byte 0x80 would otherwise compare as -128 with 128.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.bytes.begin(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
  SessionSnapshot back;
  ASSERT_EQ(ReadSessionFromFile(temp_ / "big.sgs", back), SessionFileResult::Ok);
  EXPECT_TRUE(SameSession(back, session));

  core::SetAtomicWriteBeforeRenameHook([](const std::string&) { return false; });
  session.tabCounter = 3;
  EXPECT_EQ(WriteSessionToFile(temp_ / "big.sgs", session), SessionFileResult::WriteFailed);
  EXPECT_EQ(ReadFileBytes(temp_ / "big.sgs").size(), expected.bytes.size());
  // The one entry is big.sgs itself: the stopped write has left no temporary file in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path()), std::filesystem::directory_iterator()), 1);
}

// Checks the layout independently of the writer; a mistake made alike in writer and reader would
// pass the round trips.
TEST_F(SessionFileTest, HandBuiltPayloadReads) {
  SessionSnapshot session;
  ASSERT_EQ(Read(File(Payload(2, 1, 5)), session), SessionFileResult::Ok);
  ASSERT_EQ(session.tabs.size(), 2u);
  EXPECT_EQ(session.tabs[1].caption, "Tab 1");
  EXPECT_EQ(session.tabs[1].state.series[0].loaded[0], 1.0);
  EXPECT_EQ(session.selected, 1);
  EXPECT_EQ(session.tabCounter, 5);
}

TEST_F(SessionFileTest, EveryShorterPrefixOfATwoTabFileIsDamaged) {
  const std::string whole = File(Payload(2, 0, 2));
  // Cuts below 4 lack part of the outer length; from 4 on, the length says 186 while fewer bytes
  // follow. Cut 0, an empty file, is damaged too, not missing.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SessionSnapshot session;
    session.tabCounter = 99;
    EXPECT_EQ(Read(whole.substr(0, cut), session), SessionFileResult::Damaged) << cut;
    EXPECT_EQ(session.tabCounter, 99);  // untouched
    EXPECT_TRUE(session.tabs.empty());
  }
}

TEST_F(SessionFileTest, DamagedLengthsAndCountsAreRefused) {
  const std::string record = SmallRecord();
  const int32_t recordLength = static_cast<int32_t>(record.size());
  struct Case {
    const char* what;
    std::string file;
  };
  // Apart from the first two cases the outer length is right, so the refusal must come from the
  // inner field. For example, the record length 74 + 100 = 174 meets only 78 remaining bytes, and
  // the 28-byte record claims 1000 x 1000 samples.
  const Case cases[] = {
      {"negative payload length", Bytes().I(-4).Raw(Payload(0, 0, 0)).b},
      {"payload longer than the file", Bytes().I(1000).Raw(Payload(0, 0, 0)).b},
      {"negative tab count", File(Bytes().I(-1).I(0).I(0).b)},
      {"tab count beyond the bytes", File(Bytes().I(1 << 28).I(0).I(0).b)},
      {"negative caption length", File(Bytes().I(1).I(0).I(-3).I(recordLength).Raw(record).I(0).b)},
      {"caption past the end", File(Bytes().I(1).I(0).I(1 << 20).I(recordLength).Raw(record).I(0).b)},
      {"negative record length", File(Bytes().I(1).I(0).T("c").I(-1).Raw(record).I(0).b)},
      {"record length past the end", File(Bytes().I(1).I(0).T("c").I(recordLength + 100).Raw(record).I(0).b)},
      {"record shorter than its fields", File(Bytes().I(1).I(0).T("c").I(recordLength - 4).Raw(record).I(0).b)},
      {"N x S beyond the record",
       File(Bytes().I(1).I(0).T("c").I(28).T("").T("").T("").T("").I(1000).I(1000).I(-1).I(0).b)},
      {"missing counter", File(Payload(1, 0, 0, false))},
  };
  for (const Case& c : cases) {
    SessionSnapshot session;
    EXPECT_EQ(Read(c.file, session), SessionFileResult::Damaged) << c.what;
  }
}

TEST_F(SessionFileTest, SelectedItemOutsideTheTabsAndANegativeCounterAreRepaired) {
  struct Case {
    int32_t n, selected, counter;
    int32_t expectedSelected, expectedCounter;
  };
  // The selected item may equal the number of tabs: 2 of 2 stays 2. Beyond that range it becomes 0
  // and isn't clamped to the nearest tab, as 5 of 2 shows.
  const Case cases[] = {
      {2, -5, 3, 0, 3}, {2, 5, 3, 0, 3}, {2, 2, 3, 2, 3}, {0, 0, -1, 0, 0}, {1, 1, 4, 1, 4},
  };
  for (const Case& c : cases) {
    SessionSnapshot session;
    ASSERT_EQ(Read(File(Payload(c.n, c.selected, c.counter)), session), SessionFileResult::Ok);
    EXPECT_EQ(session.selected, c.expectedSelected) << c.selected;
    EXPECT_EQ(session.tabCounter, c.expectedCounter) << c.counter;
  }
}

TEST_F(SessionFileTest, BytesAfterThePayloadAndAfterARecordsFieldsAreIgnored) {
  // The reader must go on from the record's stated length, not from its last known field;
  // otherwise the counter would be taken from "later" instead of being 3.
  const std::string record = SmallRecord() + "later";
  const std::string payload =
      Bytes().I(1).I(0).T("c").I(static_cast<int32_t>(record.size())).Raw(record).I(3).b;
  SessionSnapshot session;
  ASSERT_EQ(Read(File(payload) + "trailing", session), SessionFileResult::Ok);
  EXPECT_EQ(session.tabCounter, 3);
  EXPECT_EQ(session.tabs.at(0).state.series.size(), 1u);
}

TEST_F(SessionFileTest, MissingFileIsNotFoundAndFolderCannotBeOpened) {
  SessionSnapshot session;
  EXPECT_EQ(ReadSessionFromFile(temp_ / "none.sgs", session), SessionFileResult::NotFound);
  EXPECT_EQ(ReadSessionFromFile(temp_.path(), session), SessionFileResult::CannotOpen);
}

// Names of sessions that are no regular file: none may block (a FIFO without a writer), run
// forever (a device) or be taken for a session.
TEST_F(SessionFileTest, SpecialFilesNamedAsSessionsCannotBeOpened) {
  ASSERT_EQ(::mkfifo((temp_ / "fifo.sgs").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((temp_ / "folder.sgs").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("/dev/zero", (temp_ / "zero.sgs").c_str()), 0);
  ASSERT_EQ(::symlink((temp_ / "nowhere").c_str(), (temp_ / "dangling.sgs").c_str()), 0);
  // A link to itself: the system refuses to open it, as it refuses a file without read permission.
  ASSERT_EQ(::symlink((temp_ / "loop.sgs").c_str(), (temp_ / "loop.sgs").c_str()), 0);
  WriteFileBytes(temp_ / "real.sgs", File(Payload(1, 0, 1)));
  ASSERT_EQ(::symlink((temp_ / "real.sgs").c_str(), (temp_ / "link.sgs").c_str()), 0);
  // Links are followed before the kind of file is judged, so the dangling one counts as not found.
  // The loop stands in for a file without read permission because root could open such a file.
  const struct {
    const char* name;
    SessionFileResult result;
  } cases[] = {
      {"fifo.sgs", SessionFileResult::CannotOpen},    {"folder.sgs", SessionFileResult::CannotOpen},
      {"zero.sgs", SessionFileResult::CannotOpen},    {"dangling.sgs", SessionFileResult::NotFound},
      {"loop.sgs", SessionFileResult::CannotOpen},    {"link.sgs", SessionFileResult::Ok},  // a link to a session file is that file
  };
  for (const auto& c : cases) {
    SessionSnapshot session;
    session.tabCounter = 77;
    EXPECT_EQ(ReadSessionFromFile(temp_ / c.name, session), c.result) << c.name;
    if (c.result != SessionFileResult::Ok) {
      EXPECT_EQ(session.tabCounter, 77) << c.name;
    }
  }
}

TEST_F(SessionFileTest, FailedWriteKeepsTheOldFile) {
  WriteFileBytes(temp_ / "old.sgs", "old");
  core::SetAtomicWriteBeforeRenameHook([](const std::string&) { return false; });
  EXPECT_EQ(WriteSessionToFile(temp_ / "old.sgs", SessionSnapshot()), SessionFileResult::WriteFailed);
  EXPECT_EQ(ReadFileBytes(temp_ / "old.sgs"), "old");
}

TEST_F(SessionFileTest, PayloadBeyondTheInt32FrameIsRefusedWithoutWriting) {
  SessionSnapshot session;
  SessionTab t;
  // Each array would take 1 GiB. The vectors stay empty, as the size is computed from sampleCount,
  // so the test needs no such memory and the refusal must come before any sample is touched.
  t.state.sampleCount = 1 << 27;  // two series of 2^27 samples, twice: 4 GiB of samples
  t.state.series.resize(2);
  session.tabs.push_back(std::move(t));
  EXPECT_GT(SessionPayloadSize(session), uint64_t{std::numeric_limits<int32_t>::max()});
  EXPECT_EQ(WriteSessionToFile(temp_ / "big.sgs", session), SessionFileResult::TooLarge);
  EXPECT_EQ(ReadFileBytes(temp_ / "big.sgs"), "");
}

// --- undo list ---

SessionSnapshot State(int32_t counter) {
  SessionSnapshot s;
  s.tabCounter = counter;
  return s;
}

TEST(UndoListTest, KeepsTheLastFourAndSkipsRepeats) {
  SGUndoList list;
  EXPECT_FALSE(list.CanUndo());
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(list.StepBack(), nullptr);
  list.Push(State(1));
  EXPECT_TRUE(list.CanUndo());  // one snapshot: undo can return to it
  list.Push(State(1));
  EXPECT_EQ(list.Size(), 1u);
  // Pushing 5 drops snapshot 1, leaving 2, 3, 4, 5 with the position on 5. Stepping back therefore
  // starts at 4 and ends at 2.
  for (int32_t i = 2; i <= 5; ++i) list.Push(State(i));
  EXPECT_EQ(list.Size(), 4u);
  EXPECT_EQ(list.Newest()->tabCounter, 5);
  std::vector<int32_t> back;
  while (const SessionSnapshot* s = list.StepBack()) back.push_back(s->tabCounter);
  EXPECT_EQ(back, (std::vector<int32_t>{4, 3, 2}));
  EXPECT_FALSE(list.CanUndo());
  EXPECT_TRUE(list.CanRedo());
  EXPECT_EQ(list.StepForward()->tabCounter, 3);
  // A new change cuts what could be redone.
  list.Push(State(9));
  EXPECT_FALSE(list.CanRedo());
  // The position was on 3, so 4 and 5 were cut and 2, 3, 9 remain.
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.StepBack()->tabCounter, 3);
}

}  // namespace
