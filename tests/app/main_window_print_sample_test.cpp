// Sample dataset I printed to PDF from the main window, with an R-profile step on its first
// series, read back with poppler's pdftotext: the x texts under the plot are those of the screen,
// and every line of the step's output reaches the paper whole.
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

#include <filesystem>
#include <sstream>

#include "app/main_window.h"
#include "calc/roughness_kit_modules.h"
#include "core/localized_string.h"
#include "tab/print_layout.h"
#include "tab/widgets/print_worker.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/run_program.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;

constexpr int kRoughnessRProfile = 48;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class PrintSampleTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The print ends within the wait for it however busy the machine.
    SetPrintWorkerWaitForTests(std::chrono::seconds(120));
  }
  void TearDown() override {
    WaitForPrintWorkers();
    SetPrintWorkerWaitForTests(std::chrono::milliseconds(2000));
    SetPrintDialogForTests(nullptr);
    calc::SetRoughnessModuleFolder("");
    MainWindowTest::TearDown();
  }
};

TEST_F(PrintSampleTest, SampleOneWithAnRProfileStepPrintsTheScreensXTextsAndWholeOutputLines) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  core::SetCurrentLanguage(core::kLanguageGerman);
  calc::SetRoughnessModuleFolder(SG_BIN_DIR);
  CSeriographDlg window({CSeriographDlg::SampleDatasetPath(1)}, false);
  window.OnInitDialog();
  window.resize(1280, 800);
  ProcessEvents();
  CSGTabDialog* tab = window.TabPage(0);
  ASSERT_NE(tab, nullptr);
  tab::SGTabModel& model = tab->Model();
  ASSERT_EQ(model.m_sampleCount, 4000);
  model.m_steps[0] = {{kRoughnessRProfile, L"1;0.8;0.8;0.8", L""}};
  model.RecalculateSeries(0);
  model.m_selectedSeries = 0;
  model.UpdateRoughnessMarks();
  tab->Redraw();
  ProcessEvents();
  const std::wstring output = model.m_steps[0][0].output;
  ASSERT_GT(output.size(), 100u);

  const std::string pdf = temp_ / "sample.pdf";
  SetPrintDialogForTests([pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  });
  tab->StartPrint();
  ASSERT_EQ(tab->StopPrintThread(), 0u);
  const auto r = testing_support::RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"}, {}, 60);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> printed = Words(r.output);
  auto printedHas = [&](const std::string& word) { return std::find(printed.begin(), printed.end(), word) != printed.end(); };

  // The x texts of the screen: the range edits and every x grid label.
  std::vector<std::string> screen{tab->RangeEdit(tab::RangeEdit::XMin)->text().toStdString(),
                                  tab->RangeEdit(tab::RangeEdit::XMax)->text().toStdString()};
  for (const QLabel* label : tab->XGridLabels()) screen.push_back(label->text().toStdString());
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[0], "1");
  EXPECT_EQ(screen[1], "4000");
  for (const std::string& text : screen) EXPECT_TRUE(printedHas(text)) << text;
  EXPECT_FALSE(printedHas("4001"));

  // Every output line, tooltip and unit included, in the order of the output tree: read from the
  // output column alone (from its heading's left edge on every page), where a wrapped line goes on
  // in the rows below.
  const auto boxes = testing_support::RunProgram("/usr/bin/pdftotext", {"-bbox", pdf, "-"}, {}, 60);
  ASSERT_EQ(boxes.exitCode, 0);
  const std::string heading = ">" + QString::fromStdWString(core::LoadLocalizedString(1021)).toStdString() + "</word>";
  const size_t at = boxes.output.find(heading);
  ASSERT_NE(at, std::string::npos);
  const size_t xMin = boxes.output.rfind("xMin=\"", at);
  ASSERT_NE(xMin, std::string::npos);
  const int left = static_cast<int>(std::stod(boxes.output.substr(xMin + 6))) - 2;
  const auto column = testing_support::RunProgram(
      "/usr/bin/pdftotext", {"-layout", "-x", std::to_string(left), "-y", "0", "-W", "2000", "-H", "2000", pdf, "-"}, {}, 60);
  ASSERT_EQ(column.exitCode, 0);
  auto withoutBlanks = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f' || c == '\r'; });
    return text;
  };
  const std::string printedColumn = withoutBlanks(column.output);
  const std::vector<tab::OutputLine> lines = tab::PrintedOutputLines(output, kRoughnessRProfile, {});
  ASSERT_GT(lines.size(), 10u);
  size_t from = 0;
  for (const tab::OutputLine& line : lines) {
    const std::string text = withoutBlanks(QString::fromStdWString(line.text).toStdString());
    const size_t found = printedColumn.find(text, from);
    EXPECT_NE(found, std::string::npos) << text;
    if (found != std::string::npos) from = found + text.size();
  }
  EXPECT_EQ(r.output.find("..."), std::string::npos);
}

}  // namespace
