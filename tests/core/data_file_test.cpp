// The text and CSV readers' rules (header line, labels, decimal comma, time of day, ragged rows),
// the line splitting, and LoadDataFile's choice of reader, results and end position.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/data_file.h"
#include "core/data_file_lines.h"
#include "core/localized_string.h"
#include "core/mat_file.h"
#include "core/utilities.h"
#include "platform/text_codec.h"
#include "tests/support/temp_folder.h"

namespace {

using core::LoadDataFile;
using core::ParseCsvColumns;
using core::ParseTextColumns;
using Columns = std::vector<std::vector<double>>;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

struct Loaded {
  bool ok = false;
  Columns series;
  std::vector<std::wstring> labels;
  std::vector<int> kinds;
  int64_t end = -99;
  std::map<std::string, double> parameters;
};

Loaded Load(const std::string& path) {
  Loaded r;
  r.ok = LoadDataFile(platform::DecodeNarrowText(path), r.series, r.labels, r.kinds, r.end, r.parameters);
  return r;
}

Columns Text(const std::vector<std::wstring>& lines, std::vector<std::wstring>* labels = nullptr, bool* ok = nullptr) {
  std::vector<std::wstring> l;
  bool result = true;
  Columns c = ParseTextColumns(lines, labels ? *labels : l, result);
  if (ok) *ok = result;
  return c;
}

Columns Csv(const std::vector<std::wstring>& lines, std::vector<int>* kinds = nullptr,
            std::vector<std::wstring>* labels = nullptr, bool* ok = nullptr) {
  std::vector<std::wstring> l;
  std::vector<int> k;
  bool result = true;
  Columns c = ParseCsvColumns(lines, labels ? *labels : l, kinds ? *kinds : k, result);
  if (ok) *ok = result;
  return c;
}

TEST(DataFileHeader, LettersOtherThanExponentMarkHeader) {
  struct Case {
    std::wstring first;
    bool header;
  };
  const Case cases[] = {
      {L"1.5e-3 2.0E4", false},  // exponent notation is data
      {L"x y", true},
      {L"NaN 1", true},
      {L"1 2 \u00A7", true},  // "§"
      {L"-1 +2", false},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> labels;
    bool ok = true;
    const Columns columns = Text({c.first, L"3 4", L"5 6"}, &labels, &ok);
    ASSERT_TRUE(ok) << std::string(c.first.begin(), c.first.end());
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].size(), c.header ? 2u : 3u) << std::string(c.first.begin(), c.first.end());
  }
  // The exponent-notation line was read as data.
  const Columns data = Text({L"1.5e-3 2.0E4", L"1 2"});
  EXPECT_DOUBLE_EQ(data[0][0], 1.5e-3);
  EXPECT_DOUBLE_EQ(data[1][0], 2.0e4);
}

TEST(DataFileHeader, TooFewDataLinesGiveNothing) {
  for (const auto& lines : std::vector<std::vector<std::wstring>>{{}, {L"x y"}, {L"x y", L"1 2"}, {L"1 2"}}) {
    std::vector<std::wstring> labels;
    std::vector<int> kinds;
    bool ok = true;
    EXPECT_TRUE(Text(lines, &labels, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(labels.empty());
    ok = true;
    EXPECT_TRUE(Csv(lines, &kinds, &labels, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(kinds.empty());
  }
  std::vector<std::wstring> labels;
  bool ok = true;
  const Columns c = Text({L"time force", L"1 2", L"3 4"}, &labels, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(c, (Columns{{1, 3}, {2, 4}}));
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"time", L"force"}));
}

TEST(DataFileHeader, LabelRules) {
  struct Case {
    std::vector<std::wstring> lines;
    bool csv;
    std::vector<std::wstring> labels;
  };
  const Case cases[] = {
      {{L"#Height", L"1", L"2"}, false, {L"Height"}},
      {{L"# Height", L"1", L"2"}, false, {L" Height"}},  // the blank after "#" stays
      {{L"#Height in um", L"1", L"2"}, false, {L"Height in um"}},  // one column takes the whole line
      {{L"left side\u00A7right side", L"1 2", L"3 4"}, false, {L"left side", L"right side"}},
      {{L"a b c", L"1 2", L"3 4"}, false, {L"a", L"b"}},  // extra names ignored
      {{L"a", L"1 2 3", L"3 4 5"}, false, {L"a", L"", L""}},  // one name, three columns
      {{L"x;y z", L"1;2", L"3;4"}, true, {L"x", L"y z"}},
      // A CSV header is cut like its data lines: an empty name keeps the names after it in place.
      {{L"#x;;y", L"1;2", L"3;4"}, true, {L"x", L""}},
      {{L"a;;c", L"1;;3", L"4;;6"}, true, {L"a", L"", L"c"}},
      {{L";b;c", L"1;2;3", L"4;5;6"}, true, {L"", L"b", L"c"}},
      {{L"a;b;", L"1;2;3", L"4;5;6"}, true, {L"a", L"b", L""}},
      {{L"a;b;;;", L"1;2", L"4;5"}, true, {L"a", L"b"}},
      {{L"a;;b;c", L"1;2", L"4;5"}, true, {L"a", L""}},  // extra names ignored
      {{L"a\u00A7\u00A7c;x", L"1;2;3", L"4;5;6"}, true, {L"a", L"c;x", L""}},  // "§" as before
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> labels;
    std::vector<int> kinds;
    if (c.csv) {
      Csv(c.lines, &kinds, &labels);
    } else {
      Text(c.lines, &labels);
    }
    EXPECT_EQ(labels, c.labels) << std::string(c.lines[0].begin(), c.lines[0].end());
  }
}

TEST(DataFileCells, DecimalCommaAndNumberPrefixes) {
  EXPECT_EQ(Text({L"1,5 2,5", L"1 2"}), (Columns{{1.5, 1}, {2.5, 2}}));
  EXPECT_EQ(Csv({L"1,5;2,5", L"1;2"}), (Columns{{1.5, 1}, {2.5, 2}}));
  EXPECT_EQ(Text({L"1,2,3", L"4"}), (Columns{{1.2, 4}}));  // one cell

  struct Case {
    const char* cell;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"1.5", 1.5},       {"+2", 2},         {"-3e2", -300},     {"1e", 1},        {".5", 0.5},
      {"abc", 0},         {"12abc", 12},     {"  7", 7},         {"+-1", 0},       {"-", 0},
      {"inf", inf},       {"-Infinity", -inf}, {"1e400", inf},   {"-1e400", -inf}, {"1e-400", 0},
      {"4.9e-324", 4.9e-324}, {"1,5e1", 15}, {"0x10", 0},       {"2.5\xC2\xB5m", 2.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::ParseCellNumber(std::string_view(c.cell)), c.value) << c.cell;
    const std::string s(c.cell);
    if (s.find('\xC2') == std::string::npos) {
      EXPECT_EQ(core::ParseCellNumber(std::wstring_view(std::wstring(s.begin(), s.end()))), c.value) << c.cell;
    }
  }
  EXPECT_TRUE(std::isnan(core::ParseCellNumber(std::string_view("nan"))));
  EXPECT_TRUE(std::isnan(core::ParseCellNumber(std::wstring_view(L"-NaN"))));
  EXPECT_EQ(core::ParseCellNumber(std::wstring_view(L"3\u00B5")), 3.0);
}

TEST(DataFileCells, TimeOfDay) {
  struct Case {
    const wchar_t* cell;
    double seconds;
  };
  const Case cases[] = {
      {L"7:05:30.25", 7 * 3600 + 5 * 60 + 30 + 0.25},
      {L"7:05.5", 7 * 3600 + 5.5 * 60},
      {L"12:00:01", 12 * 3600 + 1},
      {L"0:0:0.5", 0.5},
      {L"::3:4", 3 * 3600 + 4 * 60},  // runs of ":" count as one
      // Fewer than two parts: missing parts count 0.
      {L"5:", 5 * 3600},
      {L":", 0},
      {L":::", 0},
      {L":7", 7 * 3600},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(core::ParseTimeOfDay(std::wstring_view(c.cell)), c.seconds);
    const std::wstring w(c.cell);
    EXPECT_DOUBLE_EQ(core::ParseTimeOfDay(std::string_view(std::string(w.begin(), w.end()))), c.seconds);
  }
}

TEST(DataFileCsv, TimeColumnIsMarkedByTheFirstDataLineOnly) {
  std::vector<int> kinds;
  const Columns c = Csv({L"12:00:01;5;1", L"12:00:02;6;0:01:00"}, &kinds);
  EXPECT_EQ(kinds, (std::vector<int>{core::kColumnTimeOfDay, core::kColumnNumber, core::kColumnNumber}));
  EXPECT_EQ(c[0], (std::vector<double>{43201, 43202}));
  EXPECT_EQ(c[2], (std::vector<double>{1, 60}));  // converted, but the kind stays 0
}

TEST(DataFileCsv, EmptyCellKeepsItsColumn) {
  const Columns c = Csv({L"1;2;3", L"1;;3", L";5", L"7;8;9;10"});
  EXPECT_EQ(c, (Columns{{1, 1, 0, 7}, {2, 0, 5, 8}, {3, 3, 0, 9}}));
  // Trailing separators make no extra column; a leading one keeps column 0 empty.
  EXPECT_EQ(Csv({L"1;2;", L"3;4;;"}), (Columns{{1, 3}, {2, 4}}));
  EXPECT_EQ(Csv({L";2;3", L"4;5;6"}), (Columns{{0, 4}, {2, 5}, {3, 6}}));
}

TEST(DataFileRagged, TextSeriesDifferInLengthCsvFillsZero) {
  const Columns text = Text({L"1 2 3", L"4 5", L"6", L"7 8 9 10"});
  EXPECT_EQ(text, (Columns{{1, 4, 6, 7}, {2, 5, 8}, {3, 9}}));
  const Columns csv = Csv({L"1;2;3", L"4;5", L"6", L"7;8;9;10"});
  EXPECT_EQ(csv, (Columns{{1, 4, 6, 7}, {2, 5, 0, 8}, {3, 0, 0, 9}}));
}

TEST(DataFileLines, SplitLikeTheTextReaders) {
  std::vector<std::string_view> lines;
  const std::string longLine(2500, 'x');
  const std::string bytes = "\xEF\xBB\xBF" "1 2\r\n   \r\n\t3 4 \n" + longLine + "\n\n5 6";
  core::SplitDataLines(bytes, lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "1 2");  // no byte-order mark, no CR
  EXPECT_EQ(lines[1], "3 4");
  EXPECT_EQ(lines[2], longLine);  // a long physical line is one line
  EXPECT_EQ(lines[3], "5 6");  // no final line end
}

class DataFileLoad : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ / name;
    WriteFileBytes(path, bytes);
    return path;
  }
  TempFolder folder_;
};

TEST_F(DataFileLoad, TextAndCsvByExtension) {
  const std::string content = "x;y\n1;2\n3;4\n";
  Loaded csv = Load(Write("a.CSV", content));
  EXPECT_TRUE(csv.ok);
  EXPECT_EQ(csv.series, (Columns{{1, 3}, {2, 4}}));
  EXPECT_EQ(csv.labels, (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_EQ(csv.kinds, (std::vector<int>{0, 0}));
  EXPECT_EQ(csv.end, static_cast<int64_t>(content.size()));

  // Any other extension reads whitespace columns: ";" is then part of one cell.
  Loaded text = Load(Write("run.1", content));
  EXPECT_TRUE(text.ok);
  EXPECT_EQ(text.series, (Columns{{1, 3}}));
  EXPECT_EQ(text.kinds, (std::vector<int>{0}));
  EXPECT_TRUE(text.parameters.empty());

  Loaded german = Load(Write("h\xC3\xB6he.txt", "H\xC3\xB6he\xC2\xA7" "Weg\n1,5 2\n3 4,25\n"));
  EXPECT_EQ(german.labels, (std::vector<std::wstring>{L"H\u00F6he", L"Weg"}));
  EXPECT_EQ(german.series, (Columns{{1.5, 3}, {2, 4.25}}));
  // The same label written by a Windows program (Windows-1252).
  Loaded ansi = Load(Write("ansi.txt", "H\xF6he\xA7Weg\n1 2\n3 4\n"));
  EXPECT_EQ(ansi.labels, (std::vector<std::wstring>{L"H\u00F6he", L"Weg"}));
}

// The labels of a CSV file land on the columns of their data: a = 1,4, an unnamed column that is
// empty in every row, c = 3,6.
TEST_F(DataFileLoad, CsvHeaderWithEmptyNamesKeepsItsColumns) {
  Loaded r = Load(Write("gap.csv", "a;;c\n1;;3\n4;;6\n"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.labels, (std::vector<std::wstring>{L"a", L"", L"c"}));
  EXPECT_EQ(r.series, (Columns{{1, 4}, {0, 0}, {3, 6}}));
  r = Load(Write("lead.csv", ";b;c\n1;2;3\n4;5;6\n"));
  EXPECT_EQ(r.labels, (std::vector<std::wstring>{L"", L"b", L"c"}));
  EXPECT_EQ(r.series, (Columns{{1, 4}, {2, 5}, {3, 6}}));
}

// A ".csv" written with another separator is read with ";" all the same (each line one value),
// and the caller learns which separator most lines point to, so that it can warn. A file that ";"
// divides into columns, or whose lines no other separator divides alike, gets no notice.
TEST_F(DataFileLoad, CsvWithAnotherSeparatorIsReportedToTheCaller) {
  struct Case {
    const char* name;
    const char* content;
    char separator;  // 0: no notice
    size_t cells;
    Columns series;
  };
  const Case cases[] = {
      {"comma.csv", "time,height\n0,1.5\n1,2.5\n", ',', 2, {{0.1, 1.2}}},
      {"comma_nolabel.CSV", "0,1.5\r\n1,2.5\r\n", ',', 2, {{0.1, 1.2}}},
      {"tab.csv", "x\ty\n1.5\t2\n3.5\t4\n", '\t', 2, {{1.5, 3.5}}},
      {"tab_runs.csv", "1\t\t2\t3\n4\t5\t6\n7\t8\t9\n", '\t', 3, {{1, 4, 7}}},
      {"stray_semicolon.csv", "t,h,v\n0,1,2\n1;2\n3,4,5\n", ',', 3, {{0.1, 1, 3.4}}},
      {"semicolon.csv", "time;height\n0,5;1,5\n1;2,5\n", 0, 0, {{0.5, 1}, {1.5, 2.5}}},
      {"first_line_semicolon.csv", "t,h\n0;1\n1,2\n", 0, 0, {{0, 1.2}, {1, 0}}},
      {"half_without_comma.csv", "t,h\n0,1\n2\n3\n", 0, 0, {{0.1, 2, 3}}},
      {"cells_differ.csv", "a,b\n1,2,3\n4,5,6,7\n8\n", 0, 0, {{1.2, 4.5, 8}}},
      // One column of decimal commas under a header that "," does not divide: no other separator;
      // a header that "," divides like the values, or none at all, leaves the two readings open.
      {"decimal_comma.csv", "H\xC3\xB6he\n1,5\n2,25\n-3,125\n", 0, 0, {{1.5, 2.25, -3.125}}},
      {"decimal_comma_more_cells.csv", "H\xC3\xB6he\n1,5,3\n2,25,4\n-3,125,5\n", ',', 3, {{1.5, 2.25, -3.125}}},
      {"decimal_comma_divided_header.csv", "a,b\n1,5\n2,25\n-3,125\n", ',', 2, {{1.5, 2.25, -3.125}}},
      {"decimal_comma_no_header.csv", "1,5\n2,25\n-3,125\n", ',', 2, {{1.5, 2.25, -3.125}}},
      {"tab_under_one_name.csv", "H\xC3\xB6he\n1\t2\n3\t4\n", '\t', 2, {{1, 3}}},
      {"comma.txt", "time,height\n0,1.5\n1,2.5\n", 0, 0, {{0.1, 1.2}}},  // text reader: no CSV
  };
  for (const Case& c : cases) {
    Loaded r;
    core::DataFileNotices notices;
    notices.csvSeparator = 'x';
    core::DataFileFailure failure = core::DataFileFailure::kNotFound;
    r.ok = LoadDataFile(platform::DecodeNarrowText(Write(c.name, c.content)), r.series, r.labels, r.kinds, r.end,
                        r.parameters, &failure, false, &notices);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(failure, core::DataFileFailure::kNone) << c.name;
    EXPECT_EQ(notices.csvSeparator, c.separator) << c.name;
    EXPECT_EQ(notices.csvSeparatorCells, c.cells) << c.name;
    EXPECT_EQ(r.series, c.series) << c.name;
  }
  // Too few lines to read: a failure, no notice.
  core::DataFileNotices notices;
  notices.csvSeparator = 'x';
  Loaded few;
  EXPECT_FALSE(LoadDataFile(platform::DecodeNarrowText(Write("few.csv", "t,h\n0,1\n")), few.series, few.labels,
                            few.kinds, few.end, few.parameters, nullptr, false, &notices));
  EXPECT_EQ(notices.csvSeparator, 0);
}

// The warning's words: the file, the separator and the cells per line, in either language.
TEST(DataFileNotices, SeparatorMessageNamesTheSeparator) {
  core::DataFileNotices tab;
  tab.csvSeparator = '\t';
  tab.csvSeparatorCells = 2;
  auto messages = core::DataFileNoticeMessages(L"/d/x.csv", tab, core::kLanguageGerman);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_STREQ(messages[0].key, "load:csv:commaSeparated");
  EXPECT_EQ(messages[0].message,
            L"Die Datei \"/d/x.csv\" ergibt mit \";\" zwischen den Werten (und \",\" als Dezimalkomma) gelesen nur "
            L"eine Spalte, doch die meisten ihrer Zeilen werden durch Tabulatorzeichen gleich in 2 Zellen geteilt: "
            L"Jede Zeile wurde als ein Wert gelesen.");
  core::DataFileNotices comma;
  comma.csvSeparator = ',';
  comma.csvSeparatorCells = 3;
  messages = core::DataFileNoticeMessages(L"/d/x.csv", comma, core::kLanguageEnglish);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message,
            L"The file \"/d/x.csv\" gives one column when read with \";\" between the values (and \",\" as the decimal "
            L"comma), but most of its lines are divided alike by \",\" into 3 cells: each line has been read as one "
            L"value.");
}

// UTF-16 text and CSV files, told by their byte-order mark in either byte order, read as their
// UTF-8 form would be: labels (with "§" and letters beyond ASCII), values, and the end position in
// bytes of the file.
TEST_F(DataFileLoad, Utf16FilesWithAByteOrderMark) {
  const auto utf16 = [](const std::wstring& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const wchar_t c : text) {
      const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
  };
  const std::wstring table = L"H\u00F6he\u00A7x \u00B5m\r\n1.250000000\t-2.000000000\r\n3.500000000\t4.125000000\r\n";
  const std::wstring csv = L"a;\u00DF\r\n1,5;2\r\n3;4,25\r\n";
  for (const bool bigEndian : {false, true}) {
    const std::string order = bigEndian ? "BE" : "LE";
    const std::string tableBytes = utf16(table, bigEndian);
    Loaded t = Load(Write("table" + order + ".txt", tableBytes));
    EXPECT_TRUE(t.ok) << order;
    EXPECT_EQ(t.labels, (std::vector<std::wstring>{L"H\u00F6he", L"x \u00B5m"})) << order;
    EXPECT_EQ(t.series, (Columns{{1.25, 3.5}, {-2, 4.125}})) << order;
    EXPECT_EQ(t.kinds, (std::vector<int>{0, 0})) << order;
    EXPECT_EQ(t.end, static_cast<int64_t>(tableBytes.size())) << order;

    Loaded c = Load(Write("table" + order + ".csv", utf16(csv, bigEndian)));
    EXPECT_TRUE(c.ok) << order;
    EXPECT_EQ(c.labels, (std::vector<std::wstring>{L"a", L"\u00DF"})) << order;
    EXPECT_EQ(c.series, (Columns{{1.5, 3}, {2, 4.25}})) << order;

    // A load that follows the file takes whole lines: the last one, still being written, waits.
    const std::string growing = utf16(table + L"5.0\t6", bigEndian);
    Loaded g;
    ASSERT_TRUE(LoadDataFile(platform::DecodeNarrowText(Write("growing" + order + ".txt", growing)), g.series, g.labels,
                             g.kinds, g.end, g.parameters, nullptr, true));
    EXPECT_EQ(g.series, (Columns{{1.25, 3.5}, {-2, 4.125}})) << order;
    EXPECT_EQ(g.end, static_cast<int64_t>(tableBytes.size())) << order;
  }
  // A mark alone is a file without data lines; a lone surrogate reads as U+FFFD, not as garbage.
  EXPECT_FALSE(Load(Write("mark.txt", "\xFF\xFE")).ok);
  Loaded lone = Load(Write("lone.txt", utf16(L"a\xD800" L"b\n1\n2\n", false)));
  EXPECT_TRUE(lone.ok);
  EXPECT_EQ(lone.labels, std::vector<std::wstring>{L"a\uFFFDb"});
}

TEST_F(DataFileLoad, TextFailures) {
  Loaded missing = Load(folder_ / "missing.txt");
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.series.empty());
  EXPECT_EQ(missing.end, -99);  // untouched

  const std::string oneLine = "x y\n1 2\n";
  Loaded few = Load(Write("few.txt", oneLine));
  EXPECT_FALSE(few.ok);
  EXPECT_TRUE(few.series.empty());
  EXPECT_TRUE(few.labels.empty());
  EXPECT_EQ(few.end, static_cast<int64_t>(oneLine.size()));  // set all the same
}

// A long line is one row, however long and wherever it lies: also across the 8 MB reads of the
// file. The line carries the row's two values and then cells beyond the column count.
TEST_F(DataFileLoad, LongLinesAreOneRow) {
  constexpr size_t kReadChunk = size_t{8} << 20;
  struct Case {
    const char* what;
    size_t lineBytes;
    size_t bytesBefore;  // where the long line starts (about)
  };
  const Case cases[] = {
      {"2403 bytes", 2403, 100},
      {"2403 bytes across a read", 2403, kReadChunk - 1200},
      {"5 MB", 5u << 20, 100},
      {"5 MB across a read", 5u << 20, kReadChunk - (1u << 20)},
  };
  for (const bool csv : {false, true}) {
    const char sep = csv ? ';' : ' ';
    for (const Case& c : cases) {
      const std::string header = std::string("a") + sep + "b\n";
      const std::string shortRow = std::string("1") + sep + "2\n";
      const size_t before = (c.bytesBefore - header.size()) / shortRow.size();
      std::string line = std::string("3") + sep + "4";
      while (line.size() + 2 <= c.lineBytes - 1) line += std::string(1, sep) + "7";
      line.resize(c.lineBytes - 1, '7');
      line += '\n';
      std::string content = header;
      content.reserve(header.size() + before * shortRow.size() + line.size() + 4);
      for (size_t i = 0; i < before; ++i) content += shortRow;
      content += line + "5" + sep + "6\n";

      const Loaded r = Load(Write(csv ? "long.csv" : "long.txt", content));
      const std::string what = std::string(c.what) + (csv ? " (csv)" : " (text)");
      ASSERT_TRUE(r.ok) << what;
      ASSERT_EQ(r.series.size(), 2u) << what;
      for (size_t k = 0; k < 2; ++k) {
        const std::vector<double>& column = r.series[k];
        ASSERT_EQ(column.size(), before + 2) << what;
        EXPECT_EQ(std::count(column.begin(), column.end(), k + 1.0), static_cast<long>(before)) << what;
        EXPECT_EQ(column[before], k + 3.0) << what;
        EXPECT_EQ(column[before + 1], k + 5.0) << what;
      }
      EXPECT_EQ(r.end, static_cast<int64_t>(content.size())) << what;
    }
  }
}

TEST_F(DataFileLoad, ReadOnlyFileAndEndPositionOfWhatWasRead) {
  const std::string content = "1 2\n3 4\n5 6";  // the last line not yet ended
  const std::string path = Write("ro.txt", content);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  Loaded r = Load(path);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.series, (Columns{{1, 3, 5}, {2, 4, 6}}));
  EXPECT_EQ(r.end, static_cast<int64_t>(content.size()));
}

TEST_F(DataFileLoad, RawDoubles) {
  std::string bytes(20, '\0');
  const double values[2] = {1.25, -3.5};
  std::memcpy(bytes.data(), values, 16);
  Loaded r = Load(Write("data.BIN", bytes));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.series, (Columns{{1.25, -3.5}}));
  EXPECT_EQ(r.labels, (std::vector<std::wstring>{L""}));
  EXPECT_EQ(r.kinds, (std::vector<int>{0}));
  EXPECT_EQ(r.end, 16);

  // A path that does not open still gives one empty column; the result is that of the utility.
  std::vector<std::vector<double>> direct;
  const std::string missing = folder_ / "missing.bin";
  const bool utilityResult = core::ReadBinaryDoubles(platform::DecodeNarrowText(missing), direct);
  Loaded m = Load(missing);
  EXPECT_EQ(m.ok, utilityResult);
  EXPECT_EQ(m.series, (Columns{{}}));
  EXPECT_EQ(m.labels.size(), 1u);
  EXPECT_EQ(m.end, 0);
}

TEST_F(DataFileLoad, UnreadableMatFileIsAFailure) {
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"text.mat", "1 2\n3 4\n5 6\n"}, {"empty.mat", ""}, {"short.MAT", "MATL"}}) {
    Loaded r = Load(Write(name, bytes));
    EXPECT_FALSE(r.ok) << name;
    EXPECT_TRUE(r.series.empty()) << name;
    EXPECT_EQ(r.end, -99) << name;  // a MAT file leaves the end position alone
  }
  EXPECT_FALSE(Load(folder_ / "missing.mat").ok);
}

// A MAT file saved compressed (MATLAB's default, scipy's do_compression=True): its elements are
// skipped, and the cause of the empty result is named, unlike a MAT file that holds no array.
TEST_F(DataFileLoad, CompressedMatFileNamesItsCause) {
  const std::string fixtures = std::string(SG_TEST_DATA_DIR) + "/mat/";
  struct Case {
    std::string path;
    core::DataFileFailure failure;
  };
  core::MatFileData structOnly;
  structOnly.parameters["gain"] = 2.0;
  ASSERT_TRUE(core::WriteMatV5File(folder_ / "params.mat", structOnly));
  const Case cases[] = {
      {fixtures + "scipy_compressed_v5.mat", core::DataFileFailure::kCompressedMat},
      {folder_ / "params.mat", core::DataFileFailure::kNoData},
      {fixtures + "scipy_matrix_v5.mat", core::DataFileFailure::kNone},
  };
  for (const Case& c : cases) {
    Loaded r;
    core::DataFileFailure failure = core::DataFileFailure::kNotFound;
    r.ok = LoadDataFile(platform::DecodeNarrowText(c.path), r.series, r.labels, r.kinds, r.end, r.parameters,
                        &failure);
    EXPECT_TRUE(r.ok) << c.path;
    EXPECT_EQ(failure, c.failure) << c.path;
  }
  const std::wstring message = core::DataFileFailureMessage(L"/d/x.mat", core::DataFileFailure::kCompressedMat,
                                                            core::kLanguageEnglish);
  EXPECT_NE(message.find(L"compressed MAT data"), std::wstring::npos);
  EXPECT_NE(message.find(L"-v6"), std::wstring::npos);
  EXPECT_NE(message.find(L"do_compression=False"), std::wstring::npos);
}

}  // namespace
