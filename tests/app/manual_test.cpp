// The manual beside the built program: both PDFs exist, their text (pdftotext) holds every chapter
// title of their source, every operation and option name of the catalogue in their language and
// every key the program answers to; no page ends with a heading, and only the DejaVu fonts that
// the manual names are embedded (no font that happens to be installed); the Documentation command
// opens the PDF of the current language, and that file exists.
#include <QAction>
#include <QUrl>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "app/main_window.h"
#include "calc/operation_catalogue.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "platform/text_codec.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/run_program.h"

namespace {

using main_window_testing::MainWindowTest;
using Call = RecordingUiServices::Call;

struct Manual {
  int language;
  const char* source;
  const char* pdf;
};
constexpr Manual kManuals[] = {
    {core::kLanguageEnglish, "manual_en.html", "Seriograph - Documentation.pdf"},
    {core::kLanguageGerman, "manual_de.html", "Seriograph - Dokumentation.pdf"},
};

void PrintTo(const Manual& manual, std::ostream* out) { *out << manual.pdf; }

const std::filesystem::path kSourceFolder = std::filesystem::path(SG_TEST_DATA_DIR) / "../../resources/Documentation";
const std::filesystem::path kProgramFolder = SG_BIN_DIR;

// Runs of white space become one blank, so that a name broken over two lines still matches; a
// line break after a hyphen goes (the manual's layout breaks lines after hyphens, never inside words).
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t' || ch == '\f';
    if (blank) {
      if (ch == '\n' && !out.empty() && out.back() == '-') continue;
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += ch;
    }
  }
  return out;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!Squeezed(line).empty()) lines.push_back(line);
  return lines;
}

// The text lines of every page, without the page number under them.
std::vector<std::vector<std::string>> PdfPages(const std::filesystem::path& pdf) {
  const auto result = testing_support::RunProgram("/usr/bin/pdftotext", {"-raw", "-enc", "UTF-8", pdf.string(), "-"}, {}, 120);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::vector<std::string>> pages;
  std::istringstream in(result.output);
  for (std::string page; std::getline(in, page, '\f');) {
    std::vector<std::string> lines = Lines(page);
    if (lines.empty()) continue;
    const std::string number = std::to_string(pages.size() + 1);
    EXPECT_EQ(Squeezed(lines.back()), number) << "page " << number << " ends without its number";
    if (Squeezed(lines.back()) == number) lines.pop_back();
    pages.push_back(lines);
  }
  return pages;
}

// The whole text with its line and page breaks joined, so that a name that the layout breaks is
// still found.
std::string PdfText(const std::filesystem::path& pdf) {
  std::string text;
  for (const auto& page : PdfPages(pdf))
    for (const std::string& line : page) text += line + '\n';
  return Squeezed(text);
}

// The texts between <h1> and </h1> of a manual source.
std::vector<std::string> ChapterTitles(const std::string& html) {
  std::vector<std::string> titles;
  const std::regex heading("<h1>([^<]*)</h1>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), heading); it != std::sregex_iterator(); ++it)
    titles.push_back(Squeezed((*it)[1].str()));
  return titles;
}

std::string Utf8(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

struct ProgramTexts {
  std::vector<std::string> names;     // operations, then options
  std::vector<std::string> packages;  // the operations chapter's headings
};

// The operation, option and package names in a language. The catalogue and the option table are
// built once per process in the language of that moment, so each language is asked in a child
// process.
ProgramTexts ProgramNames(int language) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    core::SetCurrentLanguage(language);
    std::string names;
    for (const calc::OperationDescriptor& op : calc::GetOperationCatalogue().descriptors()) names += "n" + Utf8(op.name) + '\n';
    for (int id = 1; id <= 11; ++id) names += "n" + Utf8(core::SGOptions::GetDescriptor(id).name) + '\n';
    for (const calc::OperationPackage& package : calc::GetOperationCatalogue().packages())
      names += "p" + Utf8(package.name) + '\n';
    const ssize_t written = write(pipeEnds[1], names.data(), names.size());
    _exit(written == static_cast<ssize_t>(names.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string all;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ProgramTexts texts;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);)
    (line.starts_with('p') ? texts.packages : texts.names).push_back(Squeezed(line.substr(1)));
  return texts;
}

class ManualPdfTest : public testing::TestWithParam<Manual> {};

TEST_P(ManualPdfTest, HoldsEveryChapterOperationOptionAndKey) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const Manual manual = GetParam();
  const std::filesystem::path pdf = kProgramFolder / "Documentation" / manual.pdf;
  ASSERT_TRUE(std::filesystem::is_regular_file(pdf)) << pdf;
  const std::string text = PdfText(pdf);

  const std::vector<std::string> titles = ChapterTitles(ReadText(kSourceFolder / manual.source));
  // The languages follow each other chapter for chapter.
  EXPECT_EQ(titles.size(), ChapterTitles(ReadText(kSourceFolder / kManuals[0].source)).size());
  EXPECT_GE(titles.size(), 10u);
  for (const std::string& title : titles) EXPECT_NE(text.find(title), std::string::npos) << "chapter " << title;

  const std::vector<std::string> names = ProgramNames(manual.language).names;
  ASSERT_EQ(names.size(), static_cast<size_t>(calc::kOperationCount + 11));
  for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << "name " << name;

  // Keys are named as the keyboards of the manual's language label them (Strg, Umschalt in German).
  const bool german = manual.language == core::kLanguageGerman;
  for (std::string key : {"F5", "F6", "Ctrl+O", "Ctrl+A", "Ctrl+C", "Ctrl+V", "Enter", "Ctrl+Tab", "Ctrl+Shift+Tab",
                          "Ctrl+T", "Ctrl+1", "Ctrl+9", "Ctrl+0", "Ctrl+Z", "Ctrl+Y"}) {
    if (german) {
      if (key.starts_with("Ctrl+")) key.replace(0, 4, "Strg");
      if (const size_t shift = key.find("Shift"); shift != std::string::npos) key.replace(shift, 5, "Umschalt");
    }
    EXPECT_NE(text.find(key), std::string::npos) << "key " << key;
  }
  if (german) {
    EXPECT_EQ(text.find("Ctrl"), std::string::npos) << "the German manual names the Strg key";
  }
  // The samples that the first chapter walks through lie beside the manual.
  for (const char* sample : {"profile.txt", "phase.csv"}) {
    EXPECT_NE(text.find(sample), std::string::npos) << sample;
    EXPECT_TRUE(std::filesystem::is_regular_file(kProgramFolder / "Documentation" / sample)) << sample;
  }
}

// A heading at the foot of a page, alone, with the first part of its words or with one line under
// it (a table's header row), leaves its text to the next page; the layout moves such a heading
// over with its first lines.
TEST_P(ManualPdfTest, NoPageEndsWithAHeading) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const Manual manual = GetParam();
  std::vector<std::string> headings = ChapterTitles(ReadText(kSourceFolder / manual.source));
  const std::vector<std::string> packages = ProgramNames(manual.language).packages;
  ASSERT_EQ(packages.size(), static_cast<size_t>(calc::kPackageCount));
  headings.insert(headings.end(), packages.begin(), packages.end());

  const auto pages = PdfPages(kProgramFolder / "Documentation" / manual.pdf);
  ASSERT_GE(pages.size(), 10u);
  for (size_t page = 0; page < pages.size(); ++page) {
    ASSERT_FALSE(pages[page].empty()) << "page " << page + 1 << " holds no text";
    const auto& lines = pages[page];
    for (size_t line = lines.size() >= 2 ? lines.size() - 2 : 0; line < lines.size(); ++line) {
      const std::string text = Squeezed(lines[line]);
      const bool hasWord = std::any_of(text.begin(), text.end(), [](unsigned char ch) { return std::isalpha(ch) || ch >= 0x80; });
      for (const std::string& heading : headings) {
        const bool wholeOrStart = heading == text || (hasWord && heading.starts_with(text + " "));
        EXPECT_FALSE(wholeOrStart) << "page " << page + 1 << " ends with the heading \"" << heading << "\"";
      }
    }
  }
}

// Only the fonts that the manual names are embedded: a family that fontconfig offers in their
// place changes the lines and pages from machine to machine.
TEST_P(ManualPdfTest, EmbedsTheDejaVuFontsOnly) {
  if (!std::filesystem::exists("/usr/bin/pdffonts")) GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
  const std::filesystem::path pdf = kProgramFolder / "Documentation" / GetParam().pdf;
  const auto result = testing_support::RunProgram("/usr/bin/pdffonts", {pdf.string()}, {}, 120);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // A table under two heading lines; a font's name is the first word of its row, after the
  // "ABCDEF+" of a subset.
  const std::vector<std::string> rows = Lines(result.output);
  ASSERT_GT(rows.size(), 2u) << result.output;
  bool text = false, monospaced = false;
  for (size_t row = 2; row < rows.size(); ++row) {
    std::string name = rows[row].substr(0, rows[row].find(' '));
    if (const size_t plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    EXPECT_TRUE(name.starts_with("DejaVuSans")) << name;
    (name.starts_with("DejaVuSansMono") ? monospaced : text) |= name.starts_with("DejaVuSans");
  }
  EXPECT_TRUE(text) << result.output;
  EXPECT_TRUE(monospaced) << "the command lines are set in DejaVu Sans Mono\n" << result.output;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ManualPdfTest, testing::ValuesIn(kManuals),
                         [](const testing::TestParamInfo<Manual>& info) {
                           return info.param.language == core::kLanguageGerman ? "German" : "English";
                         });

// The build runs the tool for each manual; a manual that cannot be made whole, or only with a font
// that it does not name, must stop the build (a non-zero exit) and leave no PDF behind, also not a
// blank one.
TEST(ManualTool, FailsWithoutAWholeManualAndLeavesNoFile) {
  struct Case {
    const char* what;
    const char* html;  // nullptr: no source file
    bool made;
  };
  const Case cases[] = {
      {"complete", "<h1>A</h1><!--operations--><!--options-->", true},
      {"no source", nullptr, false},
      {"no operations marker", "<h1>A</h1><!--options-->", false},
      {"no options marker", "<h1>A</h1><!--operations-->", false},
      {"image missing", "<img src=\"absent.png\"><!--operations--><!--options-->", false},
      // The manual's fonts have no CJK glyphs; another font would change the pages from machine to machine.
      {"a character that the fonts lack", "<h1>A \xE6\xBC\xA2</h1><!--operations--><!--options-->", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempFolder folder;
    const std::filesystem::path source = std::filesystem::path(folder.path()) / "manual.html";
    const std::filesystem::path pdf = std::filesystem::path(folder.path()) / "manual.pdf";
    if (c.html) testing_support::WriteFileBytes(source.string(), c.html);
    const auto result = testing_support::RunProgram((kProgramFolder / "sg_manual_pdf").string(), {"0", source.string(), pdf.string()},
                                                    {}, 120);
    EXPECT_EQ(result.exitCode == 0, c.made) << result.output;
    EXPECT_EQ(std::filesystem::exists(pdf), c.made);
  }
}

// The manual's pages do not depend on the other fonts of the machine: made again where fontconfig
// sees the DejaVu fonts alone, each page holds the same lines as the built one.
TEST(ManualTool, GivesTheSamePagesWhenOnlyTheDejaVuFontsAreInstalled) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu";
  ASSERT_TRUE(std::filesystem::is_directory(dejaVu)) << "fonts-dejavu-core is not installed";
  testing_support::TempFolder folder;
  const std::filesystem::path config = std::filesystem::path(folder.path()) / "fonts.conf";
  testing_support::WriteFileBytes(config.string(), "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + dejaVu.string() +
                                                       "</dir>\n<cachedir>" + folder.path() + "/cache</cachedir>\n"
                                                       "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                                                       "</fontconfig>\n");
  for (const Manual& manual : kManuals) {
    SCOPED_TRACE(manual.pdf);
    const std::filesystem::path pdf = std::filesystem::path(folder.path()) / manual.pdf;
    const auto result = testing_support::RunProgram(
        (kProgramFolder / "sg_manual_pdf").string(),
        {std::to_string(manual.language), (kSourceFolder / manual.source).string(), pdf.string()},
        {{"FONTCONFIG_FILE", config.string()}, {"ASAN_OPTIONS", "detect_leaks=0"}}, 120);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(PdfPages(pdf), PdfPages(kProgramFolder / "Documentation" / manual.pdf));
  }
}

// A fresh main window in the manual's language, its Documentation command given; the window stays
// open while the caller looks at what the program did.
std::unique_ptr<CSeriographDlg> TriggerDocumentation(const Manual& manual, RecordingUiServices& ui) {
  core::SetCurrentLanguage(manual.language);
  ui.records.clear();
  auto window = std::make_unique<CSeriographDlg>(std::vector<std::wstring>{}, false);
  window->OnInitDialog();
  window->Menu().actions.at(kCmdDocumentation)->trigger();
  return window;
}

TEST_F(MainWindowTest, DocumentationOpensTheManualOfTheCurrentLanguage) {
  for (const Manual& manual : kManuals) {
    SCOPED_TRACE(manual.pdf);
    const auto window = TriggerDocumentation(manual, ui_);
    const auto urls = ui_.Calls(Call::Url);
    ASSERT_EQ(urls.size(), 1u);
    const QUrl url(QString::fromStdWString(urls[0].text));
    ASSERT_TRUE(url.isLocalFile()) << urls[0].text;
    const std::filesystem::path opened = url.toLocalFile().toStdString();
    EXPECT_EQ(opened.filename(), manual.pdf);
    EXPECT_TRUE(std::filesystem::is_regular_file(opened)) << opened;
    // No message when the desktop takes the file.
    EXPECT_TRUE(ui_.Calls(Call::Message).empty());
  }
}

TEST_F(MainWindowTest, AManualThatCannotBeOpenedIsNamedInAMessage) {
  // Without a registered PDF viewer the command once did nothing visible.
  ui_.openUrlResult = false;
  for (const Manual& manual : kManuals) {
    SCOPED_TRACE(manual.pdf);
    const auto window = TriggerDocumentation(manual, ui_);
    const auto messages = ui_.Calls(Call::Message);
    ASSERT_EQ(messages.size(), 1u);
    const std::string text = platform::EncodeNarrowText(messages[0].text);
    const std::string path = platform::EncodeNarrowText(core::GetExeFolder()) + "/Documentation/" + manual.pdf;
    EXPECT_NE(text.find(path), std::string::npos) << text;
  }
}

}  // namespace
