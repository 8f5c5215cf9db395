/*
 * Checks the logging from the level text in the environment to the bytes in the file and the
 * message boxes. Start restarts logging with a given level text, a private folder and a recording
 * sink; a test then logs lines, calls EndLogging and reads the file and the sink. Levels below 0
 * also show a box, level 0 and above only write to the file. The application name picks the file,
 * so lines logged before it is set land in another one.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <thread>

#include "core/log_file.h"
#include "platform/recording_message_sink.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempFolder;

// Runs logging from a clean start with a private log folder and TR_LOGLEVEL as given.
class LogTest : public ::testing::Test {
 protected:
  // A null pointer removes TR_LOGLEVEL, which differs from passing a text. The variables are set
  // before the restart because the levels and the folder are taken up by the new start. The name
  // comes last, so the set-up lines of BeginLogging still go to Trelvo.log.
  void Start(const char* levels) {
    setenv("TR_PERSONAL_FOLDER", folder_.path().c_str(), 1);
    if (levels)
      setenv("TR_LOGLEVEL", levels, 1);
    else
      unsetenv("TR_LOGLEVEL");
    // Set before the restart, so that a warning about the level text itself is recorded too.
    platform::SetMessageSink(&sink_);
    core::EndLogging();
    core::BeginLogging();
    core::SetLogApplicationName("Seriograph");
  }
  void TearDown() override {
    core::EndLogging();
    core::BeginLogging();
    // sink_ ends with the fixture, so the pointer must be taken back, and only after the restart
    // above, which may still log.
    platform::SetMessageSink(nullptr);
    unsetenv("TR_LOGLEVEL");
  }
  std::string LogFile() { return ReadFileBytes(folder_ / "Seriograph.log"); }
  // Splits at CR LF only: a bare line feed inside a message stays in its line, and bytes behind
  // the last CR LF are left out.
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    const std::string bytes = LogFile();
    size_t start = 0, end;
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  TempFolder folder_;
  platform::RecordingMessageSink sink_;
};

const std::string kStamp = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})";

TEST_F(LogTest, LevelTableFromEnvironment) {
  struct Case {
    const char* value;
    const char* key;
    int level;
    bool passes;
  };
  // A line passes when its level is not above the level of its key, or the global one if the key
  // has none: with "-3", -3 passes and -2 does not. "file:remove" at 2 fails because the global 1
  // applies, not the 4 of "file".
  const Case cases[] = {
      {nullptr, "any", 0, true},
      {nullptr, "any", 1, false},
      {"4", "any", 4, true},
      {"-3", "any", -2, false},
      {"-3", "any", -3, true},
      {"1,file=4,logging:setup:threading=4", "file", 4, true},
      {"1,file=4,logging:setup:threading=4", "file:remove", 2, false},  // no prefix matching
      {"1,file=4,logging:setup:threading=4", "other", 1, true},
      {"file=x,2", "file", 1, false},  // "x" becomes level 0 after a warning
      {"file=x,2", "other", 2, true},
      {"abc", "any", 0, true},
      {"abc", "any", 1, false},
      {",,2,", "any", 2, true},
      {" 2", "any", 2, true},
      {"__all__=3", "any", 1, false},  // an ordinary key, not the global level
  };
  for (const auto& c : cases) {
    Start(c.value);
    core::Log(c.key, c.level) << "probe" << std::endl;
    core::EndLogging();
    const bool found = LogFile().find("probe") != std::string::npos;
    EXPECT_EQ(found, c.passes) << (c.value ? c.value : "(unset)") << " key " << c.key << " level " << c.level;
    // Emptied so that the "probe" of this case cannot be found by the next one.
    testing_support::WriteFileBytes(folder_ / "Seriograph.log", "");
  }
}

TEST_F(LogTest, ConversionWarningOfTheLevelTextIsLogged) {
  Start("file=x,2");
  core::EndLogging();
  const auto messages = sink_.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().instruction, L"Warning: number:conversion:failed");
}

TEST_F(LogTest, StartLineAndLineLayout) {
  Start("1,file=4,logging:setup:threading=4");
  core::Log("logging:close:log", 0) << "plain" << std::endl;
  core::Log("file:remove:failed", -2) << "warned" << std::endl;
  core::Log("file", 4) << "dbg" << std::endl;
  core::EndLogging();
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 4u);
  // The start line lists the global level first and then the keys with their own level, with a
  // colon where the environment has an equals sign.
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(kStamp + ": Log Seriograph started, log level 1, slot levels: "
                                                             "file:4, logging:setup:threading:4")))
      << lines[0];
  const std::string tid = R"( *\d+ )";
  bool plain = false, warned = false, debug = false;
  // Other lines, such as the set-up line let through by level 4, may stand between these three, so
  // each is searched for and not expected at an index.
  for (const auto& line : lines) {
    // The key field is 25 wide; "warning:file:remove:failed: " is longer and written whole.
    plain |= std::regex_match(line, std::regex(kStamp + " " + tid + "logging:close:log:       plain"));
    warned |= std::regex_match(line, std::regex(kStamp + " " + tid + "warning:file:remove:failed: warned"));
    // The level prefix counts towards the field: "debug:file:" has 11 characters, so 14 spaces
    // follow.
    debug |= std::regex_match(line, std::regex(kStamp + " " + tid + "debug:file:              dbg"));
  }
  EXPECT_TRUE(plain && warned && debug) << LogFile();
  // The thread id is right-aligned in five places, or written whole where it is longer.
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("^" + kStamp + " ( {4}\\d| {3}\\d{2}| {2}\\d{3}| \\d{4}|\\d{5,}) ")));
}

TEST_F(LogTest, FilteredLineProducesNothing) {
  Start(nullptr);
  core::Log("quiet", 1) << "never" << std::endl;
  core::EndLogging();
  EXPECT_EQ(LogFile(), "");  // not even the start line: the file is opened by the first passing line
}

TEST_F(LogTest, SectionSignBreaksLinesInFileAndBox) {
  Start(nullptr);
  core::Log("key", 0) << "first\u00A7second" << std::endl;
  core::Log("box:key", -2) << "one\u00A7two" << std::endl;
  core::Log("cr", 0) << "ends in cr\r" << std::endl;
  core::EndLogging();
  const std::string file = LogFile();
  // The section sign becomes a bare line feed, while the line itself ends in CR LF.
  EXPECT_NE(file.find("first\nsecond\r\n"), std::string::npos);
  EXPECT_NE(file.find("ends in cr\r\n"), std::string::npos);
  // A message that already ends in CR gets no second one.
  EXPECT_EQ(file.find("ends in cr\r\r"), std::string::npos);
  const auto messages = sink_.Messages();
  // Only the line at level -2 shows a box; the two at level 0 do not.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].content, L"one\ntwo");
  EXPECT_EQ(messages[0].instruction, L"Warning: box:key");
  EXPECT_EQ(messages[0].title, L"Seriograph");
}

TEST_F(LogTest, MessageBoxesByLevelAndSuppression) {
  Start(nullptr);
  // The sink answers the first box with this heading as if its check box had been ticked, which
  // suppresses later boxes of the same key.
  sink_.TickCheckBoxFor(L"Error: silenced");
  core::Log("silenced", -3) << "a" << std::endl;
  core::Log("silenced", -3) << "b" << std::endl;
  core::Log("note", -1) << "c" << std::endl;
  core::Log("normal", 0) << "d" << std::endl;
  core::EndLogging();
  const auto messages = sink_.Messages();
  // One box for the first "silenced" line and one for the note; the second "silenced" line is
  // suppressed and level 0 shows none.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(messages[1].instruction, L"Note: note");
  EXPECT_EQ(messages[1].icon, platform::MessageIcon::Information);
  // The silenced key's lines still reach the file.
  EXPECT_NE(LogFile().find("error:silenced:"), std::string::npos);
  // "error:silenced:" has 15 characters and is padded to 25, so spaces stand in front of the "b".
  EXPECT_NE(LogFile().find("  b\r\n"), std::string::npos);
}

TEST_F(LogTest, TwoThreadsWriteWholeLinesAndLogClosedFollows) {
  Start(nullptr);
  core::Log("main", 0) << "from main" << std::endl;
  auto worker = [](int id) {
    // Each line is put together from five pieces, so if pieces went to the file one by one, the
    // two threads would mix and the pattern below would fail.
    for (int i = 0; i < 200; ++i) core::Log("worker", 0) << "thread " << id << " line " << i << " end" << std::endl;
  };
  std::thread a(worker, 1), b(worker, 2);
  // Both threads must have ended before EndLogging, or the count of 2 * 200 lines and the closing
  // line at the end would depend on timing.
  a.join();
  b.join();
  core::EndLogging();
  const auto lines = LogLines();
  int workerLines = 0;
  for (const auto& line : lines) {
    if (line.find("worker:") == std::string::npos) continue;
    ++workerLines;
    EXPECT_TRUE(std::regex_match(line, std::regex(kStamp + R"( +\d+ worker: +thread [12] line \d+ end)"))) << line;
  }
  EXPECT_EQ(workerLines, 400);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("logging:close:log:       Log closed."), std::string::npos);
  // One start line: only the first logging thread writes it.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("Log Seriograph started") != std::string::npos; }), 1);
}

TEST_F(LogTest, NoLogClosedWhenOnlyTheStartupThreadLogged) {
  Start(nullptr);
  core::Log("main", 0) << "alone" << std::endl;
  core::EndLogging();
  // The closing line appears only when further threads have logged, as in the test above.
  EXPECT_EQ(LogFile().find("Log closed."), std::string::npos);
}

TEST_F(LogTest, NameChangeOpensNewFileWithStartLine) {
  Start(nullptr);
  // Start has already set Seriograph, but no line was logged under that name, so the first file
  // opened is Trelvo.log.
  core::SetLogApplicationName("Trelvo");
  core::Log("a", 0) << "early" << std::endl;
  core::SetLogApplicationName("Seriograph");
  core::Log("a", 0) << "late" << std::endl;
  core::EndLogging();
  const std::string early = ReadFileBytes(folder_ / "Trelvo.log");
  EXPECT_NE(early.find("Log Trelvo started"), std::string::npos);
  EXPECT_NE(early.find("early"), std::string::npos);
  EXPECT_NE(LogFile().find("Log Seriograph started"), std::string::npos);
  EXPECT_EQ(LogFile().find("early"), std::string::npos);
}

TEST_F(LogTest, SecondSetupOnAThreadOnlyWarns) {
  // Level 4 for this one key lets the set-up line through, while other keys stay at level 0.
  Start("logging:setup:threading=4");
  { core::ThreadLogSetup again; }
  // The second object is already destroyed here, and its end must not take down the logging that
  // the thread had before.
  core::Log("after", 0) << "still logging" << std::endl;
  core::EndLogging();
  EXPECT_NE(LogFile().find("are initialized already, the ThreadLogSetup object is created too late"), std::string::npos);
  // The start-up thread's set-up line was logged before the name changed.
  EXPECT_NE(ReadFileBytes(folder_ / "Trelvo.log").find("have been initialized."), std::string::npos);
  EXPECT_NE(LogFile().find("still logging"), std::string::npos);
}

TEST_F(LogTest, SameFileSharedBetweenThreadsIsOpenedOnce) {
  Start(nullptr);
  core::Log("a", 0) << "main" << std::endl;
  std::thread t([] { core::Log("a", 0) << "worker" << std::endl; });
  t.join();
  // The second user of the file got the same id; the entry stays until both are released.
  const int id = core::OpenLogFile(L"Seriograph");
  EXPECT_EQ(core::OpenLogFile(L"Seriograph"), id);
  // Two releases for the two opens above; one more would take away the hold of a logger.
  core::ReleaseLogFile(id);
  core::ReleaseLogFile(id);
  EXPECT_FALSE(core::GetLogFilePathById(id).empty());  // both loggers still hold it
  core::EndLogging();
  // With the loggers released as well, the id no longer has a path; a hold left over anywhere
  // would keep it.
  EXPECT_TRUE(core::GetLogFilePathById(id).empty());
}

}  // namespace
