// Batch mode against inputs that are legal names but hostile files: special files behind a data or
// favorites name, sizes beyond the memory, zero-filled and empty files, an output that names an
// input, and names that are not UTF-8. Each run must end within seconds, with its exit code, one
// log line naming the cause, and no output where none belongs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "app/batch_mode.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/favorites_file.h"
#include "platform/text_codec.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::kSeriographProgram;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

constexpr double kSecondsPerRun = 120;  // a hang, not a slow answer, however busy the machine

// The lines that the log writes for its entries ("<time> <pid> error:key: text").
std::vector<std::string> LogLines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (line.find(" error:") != std::string::npos || line.find(" warning:") != std::string::npos)
      lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The names in a folder; the program's own settings and log folders are left out.
std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      names.insert(entry->d_name);
    closedir(dir);
  }
  for (const char* own : {".", "..", "appdata", "docs"}) names.erase(own);
  return names;
}

// A sparse file: its size without its blocks.
void MakeSparseFile(const std::string& path, const std::string& head, off_t size) {
  WriteFileBytes(path, head);
  ASSERT_EQ(truncate(path.c_str(), size), 0) << path;
}

// The start of a level-5 MAT file: 116 bytes of text, 8 of subsystem offset, version, "IM".
std::string MatV5Header() {
  std::string header(128, ' ');
  std::memset(header.data() + 116, 0, 8);
  header[124] = 0x00;
  header[125] = 0x01;
  header[126] = 'I';
  header[127] = 'M';
  return header;
}

class BatchHostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calc::InstallOperationIdMapping();
    core::SeriographCalcDataset record;
    record.GetFavorites() = {{{{calc::FindOperationIndexById(0), L"5;+", L""}}, L"A"}};
    ASSERT_TRUE(core::WriteFavoritesFile(platform::DecodePath(temp_ / "fav.sgf"), record));
    WriteFileBytes(temp_ / "s.txt", "1\n2\n3\n");
  }

  testing_support::ProgramResult Batch(const std::string& data, const std::string& favorites, const std::string& names,
                                       const std::string& output) {
    return RunProgram(kSeriographProgram, {"-p", temp_ / data, temp_ / favorites, names, temp_ / output}, Environment(),
                      kSecondsPerRun);
  }
  std::map<std::string, std::string> Environment() const {
    return {{"DISPLAY", ""},         {"WAYLAND_DISPLAY", ""},         {"QT_QPA_PLATFORM", ""},
            {"TR_LOGLEVEL", ""},     {"APPDATA", temp_ / "appdata"}, {"TR_PERSONAL_FOLDER", temp_ / "docs"}};
  }

  TempFolder temp_;
};

// A data file name that points at a folder, a FIFO or an endless device is no data file, whichever
// reader its extension picks; a favorites name that does is no favorites file.
TEST_F(BatchHostileInputTest, SpecialFilesAreLoadFailuresForEveryReader) {
  struct Special {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Special specials[] = {
      {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
  };
  int n = 0;
  for (const Special& special : specials) {
    for (const char* extension : {".txt", ".csv", ".bin", ".mat"}) {
      SCOPED_TRACE(std::string(special.what) + " named " + extension);
      const std::string name = "d" + std::to_string(n++) + extension;
      special.make(temp_ / name);
      const auto r = Batch(name, "fav.sgf", "A", "out.txt");
      EXPECT_FALSE(r.timedOut);
      EXPECT_EQ(r.exitCode, kBatchDataFileUnreadable) << r.output;
      const auto lines = LogLines(r.output);
      ASSERT_EQ(lines.size(), 1u) << r.output;
      EXPECT_NE(lines[0].find("error:batch:data:failed"), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find("it is not a regular file"), std::string::npos) << lines[0];
    }
    SCOPED_TRACE(std::string(special.what) + " as favorites file");
    const std::string favorites = "f" + std::to_string(n++) + ".sgf";
    special.make(temp_ / favorites);
    const auto r = Batch("s.txt", favorites, "A", "out.txt");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, kBatchFavoritesFileNotOpened) << r.output;
    EXPECT_EQ(LogLines(r.output).size(), 1u) << r.output;
  }
  EXPECT_EQ(FolderNames(temp_.path()).count("out.txt"), 0u);
}

// Files that are regular but give nothing to work: each is a load failure (10), not an empty
// output or a complaint about the names.
TEST_F(BatchHostileInputTest, FilesWithoutSamplesOrBeyondTheMemoryAreLoadFailures) {
  MakeSparseFile(temp_ / "huge.bin", "", off_t{100} << 30);
  MakeSparseFile(temp_ / "zeros.mat", MatV5Header(), off_t{2} << 30);
  WriteFileBytes(temp_ / "empty.bin", "");
  WriteFileBytes(temp_ / "seven.bin", std::string(7, '\x01'));
  WriteFileBytes(temp_ / "header.mat", MatV5Header());
  struct Case {
    const char* data;
    const char* cause;
    const char* readerKey;  // a line of the reader that names the damage, or nullptr
  };
  const Case cases[] = {
      {"huge.bin", "it is too large for the memory", nullptr},
      {"zeros.mat", "it holds no data lines", "error:load:matv5:invalid"},
      {"empty.bin", "it holds no data lines", nullptr},
      {"seven.bin", "it holds no data lines", nullptr},
      {"header.mat", "it holds no data lines", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const auto r = Batch(c.data, "fav.sgf", "A", "out.bin");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, kBatchDataFileUnreadable) << r.output;
    const auto lines = LogLines(r.output);
    ASSERT_EQ(lines.size(), c.readerKey ? 2u : 1u) << r.output;
    EXPECT_NE(lines.back().find("error:batch:data:failed"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(c.cause), std::string::npos) << lines.back();
    if (c.readerKey) {
      EXPECT_NE(lines.front().find(c.readerKey), std::string::npos) << lines.front();
    }
  }
  EXPECT_EQ(FolderNames(temp_.path()).count("out.bin"), 0u);
}

TEST_F(BatchHostileInputTest, OutputThatNamesAnInputIsRefusedAndTheInputStays) {
  ASSERT_EQ(link((temp_ / "s.txt").c_str(), (temp_ / "hard.txt").c_str()), 0);
  ASSERT_EQ(symlink((temp_ / "fav.sgf").c_str(), (temp_ / "fav-link.txt").c_str()), 0);
  const std::string data = ReadFileBytes(temp_ / "s.txt");
  const std::string favorites = ReadFileBytes(temp_ / "fav.sgf");
  struct Case {
    const char* what;
    const char* output;
  };
  const Case cases[] = {
      {"the data file", "s.txt"},
      {"the favorites file", "fav.sgf"},
      {"a second name of the data file", "hard.txt"},
      {"a link to the favorites file", "fav-link.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = Batch("s.txt", "fav.sgf", "A", c.output);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, kBatchOutputNotWritten) << r.output;
    EXPECT_EQ(LogLines(r.output).size(), 1u) << r.output;
    EXPECT_EQ(ReadFileBytes(temp_ / "s.txt"), data);
    EXPECT_EQ(ReadFileBytes(temp_ / "fav.sgf"), favorites);
  }
  // The same data file with another output is worked as usual.
  EXPECT_EQ(Batch("s.txt", "fav.sgf", "A", "other.txt").exitCode, kBatchSucceeded);
}

TEST_F(BatchHostileInputTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string dataName = "d\xff\xfe.txt";
  const std::string outputName = "o\xff\xfe.txt";
  WriteFileBytes(temp_ / dataName, "1\n2\n3\n");
  const auto r = Batch(dataName, "fav.sgf", "A", outputName);
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  EXPECT_EQ(FolderNames(temp_.path()), (std::set<std::string>{"fav.sgf", "s.txt", dataName, outputName}));
  EXPECT_FALSE(ReadFileBytes(temp_ / outputName).empty());
}

// Runs the program and ends it with SIGTERM while its output is being written; the output is
// either complete (the write won the race) or absent, and no temporary file is left either way.
TEST_F(BatchHostileInputTest, TerminationDuringALargeWriteLeavesNoFile) {
  constexpr off_t kBytes = off_t{200} << 20;
  MakeSparseFile(temp_ / "big.bin", "", kBytes);  // 25 million zero samples
  const std::string output = temp_ / "o.bin";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (const auto& [name, value] : Environment()) value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string data = temp_ / "big.bin", favorites = temp_ / "fav.sgf";
    execl(kSeriographProgram.c_str(), kSeriographProgram.c_str(), "-p", data.c_str(), favorites.c_str(), "", output.c_str(), nullptr);
    _exit(127);
  }
  // Wait until the program holds a file open in the folder that is none of the inputs: the output
  // on its way (shown as "<folder>/#<inode> (deleted)" while it has no name).
  const std::string fdFolder = "/proc/" + std::to_string(pid) + "/fd";
  bool writing = false;
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!writing && !ended && std::chrono::steady_clock::now() < deadline) {
    for (const std::string& fd : FolderNames(fdFolder)) {
      char target[4096] = {};
      const ssize_t n = readlink((fdFolder + "/" + fd).c_str(), target, sizeof target - 1);
      const std::string link(target, n > 0 ? static_cast<size_t>(n) : 0);
      if (link.rfind(temp_.path() + "/", 0) != 0) continue;
      const std::string name = link.substr(temp_.path().size() + 1);
      if (name != "big.bin" && name != "fav.sgf" && name.rfind("docs", 0) != 0 && name.rfind("appdata", 0) != 0)
        writing = true;
    }
    if (!writing) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  // A program that ended before this process looked (a busy machine) must have written it whole.
  EXPECT_TRUE(writing || ended);
  EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == kBatchSucceeded) ||
              (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
      << status;
  // The signal may come just after the rename: then the output is there, and complete.
  std::set<std::string> names = FolderNames(temp_.path());
  if (ended) {
    EXPECT_EQ(names.count("o.bin"), 1u) << "the program ended by itself without its output";
  }
  if (names.erase("o.bin")) {
    struct stat written {};
    ASSERT_EQ(stat(output.c_str(), &written), 0);
    EXPECT_EQ(written.st_size, kBytes);
  }
  EXPECT_EQ(names, (std::set<std::string>{"big.bin", "fav.sgf", "s.txt"}));
}

}  // namespace
