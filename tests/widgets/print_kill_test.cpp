// A print into a PDF file ended by SIGKILL at spread moments of its writing: nothing is left beside
// the target, and the target is either the earlier PDF, whole, or the new one, whole. The print
// runs in a child process (this test program again, running the child test below), which the test
// kills while the child has its output file open, at growing sizes of what it has written.
#include <gtest/gtest.h>

#include <QPrinter>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tab/pdf_file_check.h"
#include "tab/widgets/print_worker.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/support/background_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"
#include "tests/widgets/widget_test_support.h"

namespace {

constexpr char kTargetVariable[] = "SG_PRINT_KILL_TARGET";

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

std::string OwnProgram() {
  char path[PATH_MAX] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The size of the file that process pid has open for its print into folder (named there or not
// yet), or -1 while it has none open.
long long OpenOutputSize(pid_t pid, const std::string& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(fds.c_str());
  if (!dir) return -1;
  long long size = -1;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string fd = fds + "/" + entry->d_name;
    char target[PATH_MAX] = {};
    const ssize_t length = ::readlink(fd.c_str(), target, sizeof target - 1);
    if (length <= 0 || std::string(target, static_cast<size_t>(length)).rfind(folder + "/", 0) != 0) continue;
    struct stat info {};
    if (::stat(fd.c_str(), &info) == 0 && S_ISREG(info.st_mode)) size = std::max<long long>(size, info.st_size);
  }
  ::closedir(dir);
  return size;
}

// The child: prints a tab of a long series into the target twice (the kill may come in either).
TEST(PrintKillChild, PrintsALongSeriesIntoTheTarget) {
  const char* target = std::getenv(kTargetVariable);
  if (!target) GTEST_SKIP() << "run by PrintKillTest only";
  widget_test::Application();
  SetPrintWorkerWaitForTests(std::chrono::seconds(600));
  widget_test::RecordingWindowHost host;
  CSGTabDialog tab(&host);
  tab.Model().AddSeriesSet({widget_test::Ramp(4000000, 0.0, 1e-6), widget_test::Ramp(4000000, 5.0, -1e-6)},
                           {L"up", L"down"});
  const std::string path = target;
  SetPrintDialogForTests([path](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setResolution(600);
    return true;
  });
  for (int i = 0; i < 2; ++i) {
    tab.StartPrint();
    EXPECT_EQ(tab.StopPrintThread(), 0u);
  }
  SetPrintDialogForTests(nullptr);
}

TEST(PrintKillTest, KilledPrintsLeaveNoTemporaryAndAWholeTarget) {
  const std::string program = OwnProgram();
  ASSERT_FALSE(program.empty());
  testing_support::TempFolder folder;
  testing_support::TempFolder scratch;  // the killed children's own temporary folders
  const std::string target = folder / "out.pdf";
  const std::map<std::string, std::string> environment = {
      {kTargetVariable, target}, {"QT_QPA_PLATFORM", "offscreen"}, {"TMPDIR", scratch.path()}};
  const std::vector<std::string> arguments = {"--gtest_filter=PrintKillChild.*"};

  // One whole run first: the earlier PDF, and the size that the kills are spread over.
  {
    testing_support::BackgroundProgram child(program, arguments, environment);
    ASSERT_TRUE(testing_support::WaitFor([&] { return !child.Running(); }));
    ASSERT_TRUE(WIFEXITED(child.Status()) && WEXITSTATUS(child.Status()) == 0);
  }
  ASSERT_EQ(tab::IncompletePdfReason(target), "");
  const long long whole = static_cast<long long>(std::filesystem::file_size(target));

  constexpr int kKills = 10;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const std::string before = testing_support::ReadFileBytes(target);
    testing_support::BackgroundProgram child(program, arguments, environment);
    // The moment: once the output file is open, when k tenths of a whole print are written (or the
    // file is closed again, or the child ended).
    ASSERT_TRUE(testing_support::WaitFor([&] { return OpenOutputSize(child.Pid(), folder.path()) >= 0 || !child.Running(); }));
    testing_support::WaitFor([&] {
      const long long size = OpenOutputSize(child.Pid(), folder.path());
      return size < 0 || size >= whole * k / kKills || !child.Running();
    });
    child.Kill(SIGKILL);
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"out.pdf"});
    EXPECT_EQ(tab::IncompletePdfReason(target), "");
    const std::string after = testing_support::ReadFileBytes(target);
    EXPECT_TRUE(after == before || after.size() > 1000) << "neither the earlier PDF nor a whole new one";
  }
}

}  // namespace
