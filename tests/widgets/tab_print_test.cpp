// Printing a tab into PDF files (the print dialog replaced), read back with poppler's pdftotext and
// pdftoppm: pages, tables, footers, colours, and prints that the tab no longer disturbs.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "core/calc_step.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "core/version_line.h"
#include "core/write_failure_message.h"
#include "platform/text_codec.h"
#include "tab/series_colors.h"
#include "tab/widgets/print_pages.h"
#include "tab/widgets/print_worker.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using widget_test::Ramp;

// Runs whole prints through the tab and judges them by the PDF that comes out. The fixture builds
// a tab with known series, answers the print dialog with a PDF path, and then starts a print and
// waits for its worker. The finished file goes through poppler as plain text, as words with boxes
// or as an image, and the tests search the result. Tests about timing hold workers at a latch
// through the start hook, and tests about failure damage the temporary file through the file hook.
// These hooks are global to the process, so the fixture's destructor clears them after the last
// worker has ended.
bool HavePoppler() { return std::filesystem::exists("/usr/bin/pdftotext") && std::filesystem::exists("/usr/bin/pdftoppm"); }

// Goes through QString to get UTF-8, which is what the searches in pdftotext's output need; a
// plain narrowing of the wide characters would break umlauts.
std::string Localized(int id) {
  const std::wstring text = core::LoadLocalizedString(id);
  return QString::fromStdWString(text).toStdString();
}

// On failure the tool's output is returned as the text, so a search that expects a word fails and
// can show the reason. pdftotext ends each page with a form feed, which the tests use to count and
// split pages.
std::string PdfText(const std::string& pdf) {
  const auto r = testing_support::RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"}, {}, 60);
  return r.exitCode == 0 ? r.output : std::string("pdftotext failed: ") + r.output;
}

// A latch that holds print workers before they render until it is opened.
class Latch {
 public:
  // Counts the arrival before blocking, so WaitForArrivals can return while this thread is held.
  // The wait gives up the mutex, which lets further workers and Open in.
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    arrived_.notify_all();
    opened_.wait(lock, [this] { return open_; });
  }
  // The count of arrivals never goes down, so n means workers that have come since the latch was
  // made, not those held now: after a first held worker, a second print is awaited with 2.
  void WaitForArrivals(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait(lock, [&] { return waiting_ >= n; });
  }
  // Opening is final: the flag stays set, so workers that arrive later pass straight through.
  void Open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_, opened_;
  int waiting_ = 0;
  bool open_ = false;
};

// Fixture whose model covers the three cases the tables must tell apart: checked without steps,
// unchecked with a step, and checked with steps.
class TabPrintTest : public widget_test::WidgetTest {
 protected:
  TabPrintTest() {
    // A print that is waited for ends within the wait however busy the machine; the tests of the
    // worker that is let go set a short wait themselves.
    SetPrintWorkerWaitForTests(std::chrono::seconds(120));
    tab = std::make_unique<CSGTabDialog>(&host);
    tab->resize(1000, 700);
    // Three series; the second is unchecked and has a step, the third has two steps.
    tab->Model().AddSeriesSet({Ramp(50), Ramp(50, 20, -0.5), Ramp(50, 10, 0.2)}, {L"alpha", L"beta", L"gamma"});
    // Steps are stored by series index, so these belong to beta and must stay out of the print
    // while beta is unchecked.
    tab->Model().m_steps[1] = {core::CalcStep{0, L"1", L"hidden output"}};
    tab->Model().m_steps[2] = {core::CalcStep{0, L"2", L"Ra = 1#mean;Top{inner}"}, core::CalcStep{1, L"", L""}};
    tab->Model().SetSeriesChecked(1, false);
    tab->Model().m_title = L"Printed profile";
  }
  // The order matters: the tab goes first, as closing it may leave a worker running alone; then
  // all workers are awaited, while the hooks they may call and the folder they write to still
  // exist. Only then are the hooks cleared and the wait shortened for later tests.
  ~TabPrintTest() override {
    tab.reset();
    WaitForPrintWorkers();
    SetPrintDialogForTests(nullptr);
    SetPrintWorkerStartHookForTests(nullptr);
    SetPrintFileHookForTests(nullptr);
    SetPrintWorkerWaitForTests(std::chrono::milliseconds(2000));
  }

  // The print dialog answered with PDF output into path at dpi.
  static void PrintInto(const std::string& path, int dpi = 600) {
    // The path and resolution are captured by value because the hook outlives this call: it
    // answers every later print until it is replaced or cleared.
    SetPrintDialogForTests([path, dpi](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(path));
      printer.setResolution(dpi);
      printer.setPageSize(QPageSize(QPageSize::A4));
      return true;
    });
  }
  // Waits for the worker before returning, so the file can be read at once. The result is checked
  // with EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string PrintNow(const std::string& name) {
    const std::string path = folder / name;
    PrintInto(path);
    tab->StartPrint();
    EXPECT_EQ(tab->StopPrintThread(), 0u);
    return path;
  }

  // Declared before the tab, and therefore destroyed after it, as is the host the tab points to.
  testing_support::TempFolder folder;
  widget_test::RecordingWindowHost host;
  std::unique_ptr<CSGTabDialog> tab;
};

TEST_F(TabPrintTest, PagesShowTablesOfCheckedSeriesAndTheFooter) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string text = PdfText(PrintNow("print.pdf"));
  EXPECT_NE(text.find("Printed profile"), std::string::npos) << text;
  EXPECT_NE(text.find(Localized(1017)), std::string::npos);
  EXPECT_NE(text.find("alpha"), std::string::npos);
  EXPECT_NE(text.find("gamma"), std::string::npos);
  EXPECT_EQ(text.find("beta"), std::string::npos);  // unchecked: in neither table
  EXPECT_EQ(text.find("hidden output"), std::string::npos);
  EXPECT_NE(text.find(Localized(1018)), std::string::npos);
  // The step's output is "Ra = 1#mean;Top{inner}": the part after # up to the semicolon must
  // appear in brackets.
  EXPECT_NE(text.find("Ra = 1 (mean)"), std::string::npos);
  const std::wstring version = core::ProgramVersionLine();
  // Copies the version character by character, which is right for ASCII text only.
  EXPECT_NE(text.find("- " + std::string(version.begin(), version.end()) + " - trelvo GmbH - " + Localized(1156) + " 1 -"),
            std::string::npos);
}

TEST_F(TabPrintTest, LongStepListsBreakIntoPages) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  // Replaces the two steps of gamma, a checked series, with 120 so that its table cannot fit on
  // one page.
  tab->Model().m_steps[2].assign(120, core::CalcStep{0, L"3", L"out"});
  const std::string text = PdfText(PrintNow("long.pdf"));
  const size_t pages = static_cast<size_t>(std::count(text.begin(), text.end(), '\f'));
  EXPECT_GE(pages, 3u);
  for (size_t page = 1; page <= pages; ++page)
    EXPECT_NE(text.find("trelvo GmbH - " + Localized(1156) + " " + std::to_string(page) + " -"), std::string::npos) << page;
}

// The words of each page as pdftotext -bbox gives them: text and box (points, y downwards).
struct PdfWord {
  std::string text;
  double xMin, yMin, xMax, yMax;
};
// Gives one list per page, in page order. If the tool fails the result is empty, so callers must
// compare the number of pages before they trust a check over the words.
std::vector<std::vector<PdfWord>> PdfWords(const std::string& pdf) {
  const auto r = testing_support::RunProgram("/usr/bin/pdftotext", {"-bbox", pdf, "-"}, {}, 60);
  std::vector<std::vector<PdfWord>> pages;
  if (r.exitCode != 0) return pages;
  const QString html = QString::fromStdString(r.output);
  // One pattern matches either a page's start or a whole word, so the matches come in document
  // order and each word belongs to the page last opened. Groups 1 to 4 are the box, group 5 the
  // text.
  const QRegularExpression page(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                               "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  for (auto it = page.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      // A page gets its list even when it has no words, which keeps the index equal to the page
      // number minus one.
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().push_back({m.captured(5).toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
  }
  return pages;
}

// Words that the footer line of their page covers (the footer line itself excepted), or that lie
// below it; and pages without a footer.
std::vector<std::string> WordsUnderTheFooter(const std::vector<std::vector<PdfWord>>& pages) {
  std::vector<std::string> found;
  for (size_t p = 0; p < pages.size(); ++p) {
    // Marks a page without a footer; the pattern in PdfWords admits no minus sign, so no real
    // position is negative.
    double footerTop = -1;
    for (const PdfWord& w : pages[p])
      if (w.text == "trelvo") footerTop = w.yMin;
    if (footerTop < 0) {
      found.push_back("page " + std::to_string(p + 1) + " has no footer");
      continue;
    }
    // Words whose top is within one point of the footer's count as the footer line itself. With
    // the footer at 800, a word from 795 to 803 is reported, one from 780 to 790 is not, and one
    // starting at 800.4 is excepted.
    for (const PdfWord& w : pages[p])
      if (std::abs(w.yMin - footerTop) > 1.0 && w.yMax > footerTop)
        found.push_back("page " + std::to_string(p + 1) + ": '" + w.text + "' at " + std::to_string(w.yMin) + ".." +
                        std::to_string(w.yMax) + ", footer at " + std::to_string(footerTop));
  }
  return found;
}

TEST_F(TabPrintTest, EightySeriesGoOnOverPagesEachNameOnceAndNothingUnderTheFooter) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  // Replaces the fixture's tab so that the overview holds the eighty series alone.
  tab = std::make_unique<CSGTabDialog>(&host);
  std::vector<std::vector<double>> series;
  std::vector<std::wstring> names;
  for (int i = 1; i <= 80; ++i) {
    series.push_back(Ramp(200, i, 0.01 * i));
    // The zero keeps every name at two digits, so none is the beginning of another: a search for
    // "Kanal1" would also hit "Kanal10" and spoil the count below.
    names.push_back((i < 10 ? L"Kanal0" : L"Kanal") + std::to_wstring(i));
  }
  tab->Model().AddSeriesSet(series, names);
  const std::string pdf = PrintNow("eighty.pdf");
  const std::string text = PdfText(pdf);
  std::vector<std::string> pages;
  // Each form feed closes a page, so whatever follows the last one is dropped and is not taken for
  // a page.
  for (size_t start = 0, end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
    pages.push_back(text.substr(start, end - start));
  ASSERT_GE(pages.size(), 2u) << text;
  const std::string heading = Localized(1004);  // the name column's heading
  for (int i = 1; i <= 80; ++i) {
    const std::string name = (i < 10 ? "Kanal0" : "Kanal") + std::to_string(i);
    // Exactly one hit is wanted over all pages: none means a row was lost at a page break, two
    // that it was printed on both sides of it.
    int found = 0;
    for (const std::string& page : pages)
      for (size_t at = page.find(name); at != std::string::npos; at = page.find(name, at + 1)) ++found;
    EXPECT_EQ(found, 1) << name;
  }
  // Every page that goes on with the overview repeats its heading row.
  for (size_t p = 0; p < pages.size(); ++p) {
    if (pages[p].find("Kanal") == std::string::npos) continue;
    EXPECT_NE(pages[p].find(heading), std::string::npos) << "page " << p + 1;
    EXPECT_NE(pages[p].find(Localized(1156) + " " + std::to_string(p + 1) + " -"), std::string::npos) << p + 1;
  }
  const auto words = PdfWords(pdf);
  // Without this check a failed -bbox run would give no pages and the footer check would pass with
  // nothing examined.
  EXPECT_EQ(words.size(), pages.size());
  for (const std::string& w : WordsUnderTheFooter(words)) ADD_FAILURE() << w;
}

// With a time-of-day index the extremes read "(X = 08:15:18.450)"; the names still print whole.
TEST_F(TabPrintTest, NamesOfATimeIndexTabPrintWhole) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  SetOption(core::SGOptions::eIndexSeries, 1);
  SetOption(core::SGOptions::eIndexFormat, 1);
  std::string file = "Zeit Druck_Einlass_links Druck_Auslass_rechts Temperatur_Gehaeuse\n";
  for (int i = 0; i < 2000; ++i) {
    char line[128];
    // 29700 seconds are 08:15:00, and 1999 steps of 0.05 s end at 08:16:39.950, so every index
    // value starts with "08:". The decimal point relies on the "C" numeric locale set with the
    // application.
    std::snprintf(line, sizeof line, "%.3f %.7f %.7f %.7f\n", 29700.0 + 0.05 * i, -0.001 * i, 0.002 * (i % 700),
                  1.5 - 0.0001 * i);
    file += line;
  }
  const std::string path = folder / "time.txt";
  testing_support::WriteFileBytes(path, file);
  tab = std::make_unique<CSGTabDialog>(&host);
  ASSERT_TRUE(tab->LoadFile(QString::fromStdString(path).toStdWString()));
  // Four columns give three series, as the first one becomes the index.
  ASSERT_EQ(tab->Model().m_seriesList.size(), 3u);
  // Makes sure the extremes really carry times; with plain numbers the texts would be shorter and
  // the test would prove nothing about the names.
  ASSERT_NE(tab->Model().m_seriesList[0].texts[tab::eColumnMinimum].find(L":"), std::wstring::npos);
  const std::string text = PdfText(PrintNow("time.pdf"));
  for (const char* name : {"Druck_Einlass_links", "Druck_Auslass_rechts", "Temperatur_Gehaeuse"})
    EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
  EXPECT_EQ(text.find("..."), std::string::npos) << text;
  EXPECT_NE(text.find("(X = 08:"), std::string::npos) << text;
}

TEST_F(TabPrintTest, SeriesColoursAppearOnlyForCheckedSeries) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string pdf = PrintNow("colours.pdf");
  // Only the first page is rendered, at 100 dpi, where A4 is about 827 by 1169 pixels. The tool
  // adds a page number to the name it is given, so the image is found by its extension.
  const auto r = testing_support::RunProgram("/usr/bin/pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", pdf,
                                                                   folder / "page"}, {}, 60);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string png;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    if (e.path().extension() == ".png") png = e.path();
  QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  auto count = [&](size_t series) {
    const tab::RgbColor c = tab::SeriesColor(series);
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor p = page.pixelColor(x, y);
        // Adds one when the three channel differences sum to less than 30, which admits slightly
        // blended pixels: 10 + 10 + 9 counts, 10 + 10 + 10 does not.
        n += std::abs(p.red() - c.red) + std::abs(p.green() - c.green) + std::abs(p.blue() - c.blue) < 30;
      }
    return n;
  };
  EXPECT_GT(count(0), 50);
  EXPECT_GT(count(2), 50);
  EXPECT_EQ(count(1), 0);
}

TEST_F(TabPrintTest, ChangesAfterTheStartDoNotReachThePages) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string reference = PdfText(PrintNow("reference.pdf"));

  Latch latch;
  // The hook holds a reference to the local latch, so all workers must have ended before the test
  // returns; WaitForPrintWorkers below sees to that.
  SetPrintWorkerStartHookForTests([&latch] { latch.Wait(); });
  const std::string path = folder / "disturbed.pdf";
  PrintInto(path);
  tab->StartPrint();
  // From here the worker is known to be running but has not rendered, so the changes below fall
  // between the start of the print and its drawing.
  latch.WaitForArrivals(1);
  tab->Model().RemoveSeries(0);
  SetOption(core::SGOptions::eGridSectionsX, 3);
  tab->Model().m_title = L"Changed";
  // Must come before the tab is closed: with the fixture's 120 seconds the closing would wait that
  // long for a worker that is freed only afterwards.
  SetPrintWorkerWaitForTests(std::chrono::milliseconds(20));
  tab.reset();  // closing the tab lets the worker go on alone
  latch.Open();
  WaitForPrintWorkers();
  EXPECT_EQ(PdfText(path), reference);
}

TEST_F(TabPrintTest, SecondPrintWhileTheFirstIsHeldLeavesTwoWholeFiles) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  Latch latch;
  SetPrintWorkerStartHookForTests([&latch] { latch.Wait(); });
  SetPrintWorkerWaitForTests(std::chrono::milliseconds(20));
  PrintInto(folder / "first.pdf");
  tab->StartPrint();
  latch.WaitForArrivals(1);
  PrintInto(folder / "second.pdf");
  tab->StartPrint();  // waits 20 ms for the first, then lets it go on alone
  // The first worker is still held, so two arrivals mean that both prints are under way at once
  // when the latch opens.
  latch.WaitForArrivals(2);
  latch.Open();
  WaitForPrintWorkers();
  for (const char* name : {"first.pdf", "second.pdf"})
    EXPECT_NE(PdfText(folder / name).find("trelvo GmbH - " + Localized(1156) + " 1 -"), std::string::npos) << name;
}

TEST_F(TabPrintTest, HugeGridSectionsStillPrint) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  // A billion sections per axis: drawing a line for each would not end within the fixture's wait,
  // so this also checks that the work stays bounded.
  SetOption(core::SGOptions::eGridSectionsY, 1000000000);
  SetOption(core::SGOptions::eGridSectionsX, 1000000000);
  EXPECT_NE(PdfText(PrintNow("huge.pdf")).find(Localized(1017)), std::string::npos);
}

// Checks the shape of the name, not the time in it, and needs neither the fixture nor an
// application.
TEST(PrintDocumentNameTest, TitleAndLocalTime) {
  const QString name = QString::fromStdWString(PrintDocumentName(L"Dataset"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Dataset \\d{2}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}$")).match(name).hasMatch())
      << name.toStdString();
}

TEST_F(TabPrintTest, UnopenablePrinterFileShowsTheMessage) {
  // The host is handed over when a tab is made, so a test that records messages needs its own tab;
  // the host is declared first to outlive it.
  struct MessageHost : widget_test::RecordingWindowHost {
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    std::vector<std::wstring> messages;
  } messageHost;
  auto printing = std::make_unique<CSGTabDialog>(&messageHost);
  // The folders in this path do not exist, so the output file cannot be created.
  PrintInto(folder / "missing/folder/out.pdf");
  printing->StartPrint();
  EXPECT_EQ(printing->StopPrintThread(), 1u);
  QCoreApplication::processEvents();  // the message arrives by a queued call
  EXPECT_EQ(messageHost.messages.size(), 1u);
}

// The file names in the test's folder.
std::vector<std::string> FolderNames(const testing_support::TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A PDF that cannot be completed (a full disk: the writer ignores failed writes) shows the message
// with the cause
// and leaves the earlier file as it was and no partial file beside it.
TEST_F(TabPrintTest, OutputThatCannotBeCompletedShowsTheMessageAndLeavesNoPartialFile) {
  struct MessageHost : widget_test::RecordingWindowHost {
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    std::vector<std::wstring> messages;
  } messageHost;
  auto printing = std::make_unique<CSGTabDialog>(&messageHost);
  printing->Model().AddSeriesSet({Ramp(50)}, {L"alpha"});
  const std::string path = folder / "out.pdf";
  PrintInto(path);
  printing->StartPrint();
  ASSERT_EQ(printing->StopPrintThread(), 0u);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out.pdf"}) << "nothing left beside a whole print";
  const std::string whole = testing_support::ReadFileBytes(path);
  // Leaves room for the damage below: the piece taken out of the middle spans bytes 200 to 4295.
  ASSERT_GT(whole.size(), 8192u);

  const auto cut = [](size_t keep) {
    // The hook gets the name of the temporary file and returns an error number; 0 reports no
    // error, so the print must notice the missing bytes by itself.
    return [keep](const std::string& temporary) {
      std::filesystem::resize_file(temporary, keep);
      return 0;
    };
  };
  const struct {
    const char* what;
    std::function<int(const std::string&)> hook;
  } cases[] = {
      {"cut in half", cut(whole.size() / 2)},
      {"end marker lost", cut(whole.size() - 3)},
      {"empty", cut(0)},
      {"a piece lost in the middle",
       [&whole](const std::string& temporary) {
         // Takes out 4096 bytes but keeps the beginning and the end, so checking the header and
         // the end marker alone would not find the loss.
         testing_support::WriteFileBytes(temporary, whole.substr(0, 200) + whole.substr(4296));
         return 0;
       }},
      {"a failed write", [](const std::string&) { return ENOSPC; }},
  };
  // A PDF cut short names no cause of the system's (the disk has room): the input/output error.
  const auto causeOf = [](const char* what) { return std::string(what) == "a failed write" ? ENOSPC : EIO; };
  for (const auto& c : cases) {
    messageHost.messages.clear();
    // Known contents at the target show afterwards that a failed print did not replace the file.
    testing_support::WriteFileBytes(path, "earlier print");
    SetPrintFileHookForTests(c.hook);
    printing->StartPrint();
    EXPECT_EQ(printing->StopPrintThread(), 1u) << c.what;
    QCoreApplication::processEvents();  // the message arrives by a queued call
    // Comparing the whole list also checks that the message came exactly once.
    EXPECT_EQ(messageHost.messages,
              std::vector<std::wstring>{core::WriteFailureMessage(platform::DecodeNarrowText(path), causeOf(c.what))})
        << c.what;
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out.pdf"}) << c.what;
    EXPECT_EQ(testing_support::ReadFileBytes(path), "earlier print") << c.what;
  }
}

// Run by hand with SG_FULL_FOLDER naming a folder on a small file system that is (nearly) full,
// such as a tmpfs of 64 KB: the print fails as above.
TEST_F(TabPrintTest, PrintIntoAFullFileSystem) {
  const char* full = std::getenv("SG_FULL_FOLDER");
  if (!full) GTEST_SKIP() << "SG_FULL_FOLDER not set";
  struct MessageHost : widget_test::RecordingWindowHost {
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    std::vector<std::wstring> messages;
  } messageHost;
  auto printing = std::make_unique<CSGTabDialog>(&messageHost);
  // Two series of 5000 points make the output large enough to use up the little room left.
  printing->Model().AddSeriesSet({Ramp(5000), Ramp(5000, 3, 0.7)}, {L"alpha", L"beta"});
  const std::string path = std::string(full) + "/full.pdf";
  PrintInto(path);
  printing->StartPrint();
  EXPECT_EQ(printing->StopPrintThread(), 1u);
  QCoreApplication::processEvents();
  // No file hook is set here, so the cause must come from the file system's own failed write.
  EXPECT_EQ(messageHost.messages,
            std::vector<std::wstring>{core::WriteFailureMessage(platform::DecodeNarrowText(path), ENOSPC)});
  // Matches names that begin with "full.pdf", which covers the target and temporary names derived
  // from it, while other files that fill the folder are allowed.
  for (const auto& e : std::filesystem::directory_iterator(full))
    EXPECT_EQ(e.path().filename().string().rfind("full.pdf", 0), std::string::npos) << e.path();
}

}  // namespace
