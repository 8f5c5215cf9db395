// Batch mode through the real program, with no display and a private settings folder: it must
// write exactly the selected output or nothing, and tell its caller why it failed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "app/batch_mode.h"
#include "app/batch_output.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/favorites_file.h"
#include "core/mat_file.h"
#include "core/utilities.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "tab/tab_model.h"
#include "tests/support/damaged_favorites_files.h"
#include "tests/support/mat_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::kSeriographProgram;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;


std::wstring Wide(const std::string& s) { return platform::DecodeNarrowText(s); }

// Little-endian UTF-16 of an ASCII/Latin-1 text, "\n" as CR LF.
std::string Utf16(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c == L'\n') out += std::string("\r\0", 2);
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

class BatchModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calc::InstallOperationIdMapping();
    // Favorites: A adds 5, B takes absolute values, R makes a linear regression (writes an output).
    core::SeriographCalcDataset record;
    record.GetFavorites() = {
        {{{calc::FindOperationIndexById(0), L"5;+", L""}}, L"A"},
        {{{calc::FindOperationIndexById(1), L"", L""}}, L"B"},
        {{{calc::FindOperationIndexById(12), L"", L""}, {calc::FindOperationIndexById(0), L"1;+", L""}}, L"R"},
    };
    ASSERT_TRUE(core::WriteFavoritesFile(Wide(temp_ / "fav.sgf"), record));
    WriteFileBytes(temp_ / "three.txt", "a b c\n1 -2 3\n-4 5 -6\n");
    WriteFileBytes(temp_ / "two.txt", "x y\n1 -2\n3 4\n");
    WriteFileBytes(temp_ / "one.txt", "1\n-2\n3\n");
    WriteFileBytes(temp_ / "nolabels.txt", "1 2\n3 4\n");
  }

  testing_support::ProgramResult Batch(const std::string& data, const std::string& names, const std::string& output,
                                       const std::string& favorites = "fav.sgf") {
    return RunProgram(kSeriographProgram, {"-p", temp_ / data, temp_ / favorites, names, temp_ / output},
                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"TR_LOGLEVEL", ""},
                       {"APPDATA", temp_ / "appdata"}, {"TR_PERSONAL_FOLDER", temp_ / "docs"}},
                      60);
  }

  std::vector<double> RawDoubles(const std::string& name) {
    const std::string bytes = ReadFileBytes(temp_ / name);
    std::vector<double> values(bytes.size() / 8);
    std::memcpy(values.data(), bytes.data(), values.size() * 8);
    return values;
  }

  TempFolder temp_;
};

TEST_F(BatchModeTest, NamesWithAnEmptyOneInTheMiddle) {
  const auto r = Batch("three.txt", "A\u00A7\u00A7B", "out.txt");
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  const std::wstring expected = L"\uFEFFa\u00A7b\u00A7c\n"
                                L"6.000000000\t-2.000000000\t3.000000000\n"
                                L"1.000000000\t5.000000000\t6.000000000\n";
  EXPECT_EQ(ReadFileBytes(temp_ / "out.txt"), Utf16(expected));
}

TEST_F(BatchModeTest, TextTableWithoutHeaderWhenNoLabels) {
  const auto r = Batch("nolabels.txt", "\u00A7", "out.dat");
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  EXPECT_EQ(ReadFileBytes(temp_ / "out.dat"), Utf16(L"\uFEFF1.000000000\t2.000000000\n3.000000000\t4.000000000\n"));
}

TEST_F(BatchModeTest, RawDoublesOfOneSeries) {
  const auto r = Batch("one.txt", "B", "out.bin");
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  EXPECT_EQ(RawDoubles("out.bin"), (std::vector<double>{1, 2, 3}));
}

TEST_F(BatchModeTest, LevelFiveWithTextItemsFromTextInput) {
  const auto r = Batch("two.txt", "R\u00A7A", "out.mat");
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  EXPECT_FALSE(core::IsMatV4File(temp_ / "out.mat"));
  core::MatFileData data;
  ASSERT_TRUE(core::ReadMatV5File(temp_ / "out.mat", data));
  ASSERT_EQ(data.series().size(), 2u);
  EXPECT_EQ(data.series()[0].name, "x");
  const auto y = data.series()[1].Values();
  EXPECT_EQ(std::vector<double>(y.begin(), y.end()), (std::vector<double>{3, 9}));
  // The regression step leaves a formula; its braces and tooltip marks became ";".
  ASSERT_EQ(data.texts.count("Output 0-0"), 1u);
  const std::string& text = data.texts["Output 0-0"];
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("{}#"), std::string::npos) << text;
}

TEST_F(BatchModeTest, LevelFourFromLevelFourInput) {
  core::MatFileData input;
  input.AddOwnedSeries("h", {1, -2, 3});
  ASSERT_TRUE(core::WriteMatV4File(temp_ / "in.mat", input));
  const auto r = Batch("in.mat", "B", "out.MAT");
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  EXPECT_TRUE(core::IsMatV4File(temp_ / "out.MAT"));
  core::MatFileData data;
  ASSERT_TRUE(core::ReadMatV4File(temp_ / "out.MAT", data));
  ASSERT_EQ(data.series().size(), 1u);
  EXPECT_EQ(data.series()[0].name, "h");
  const auto h = data.series()[0].Values();
  EXPECT_EQ(std::vector<double>(h.begin(), h.end()), (std::vector<double>{1, 2, 3}));
}

TEST_F(BatchModeTest, FavoriteWithStepCountBelowOneLeavesTheSeries) {
  // One favorite "A" whose step count is -1: it has no steps, and the file is not damaged.
  const std::string favorites = std::string("\x01\0\0\0\x01\0\0\0A\xFF\xFF\xFF\xFF", 13);
  WriteFileBytes(temp_ / "stepless.sgf", std::string("\x0D\0\0\0\0\0\0\0", 8) + favorites);
  const auto r = Batch("one.txt", "A", "out.bin", "stepless.sgf");
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  EXPECT_EQ(RawDoubles("out.bin"), (std::vector<double>{1, -2, 3}));
}

// Series names of MAT outputs: repaired, never empty, never repeated. Each case's series are
// listed as (expected name, values); the input is passed through unchanged (empty favorite names).
struct MatNamesCase {
  const char* what;
  std::string input;
  std::vector<std::pair<std::string, std::vector<double>>> series;
};

class BatchMatNamesTest : public BatchModeTest {
 protected:
  std::vector<MatNamesCase> WriteInputs() {
    WriteFileBytes(temp_ / "one_label.txt", "a\n1 2\n3 4\n");
    WriteFileBytes(temp_ / "umlaut.txt", "H\xC3\xB6he\n1\n2\n");
    WriteFileBytes(temp_ / "equal.txt", "h h g\n1 2 3\n4 5 6\n");
    WriteFileBytes(temp_ / "unlabelled.txt", "1 2 3\n4 5 6\n");
    WriteFileBytes(temp_ / "raw.bin", std::string("\0\0\0\0\0\0\xF0\x3F\0\0\0\0\0\0\0\x40", 16));  // 1, 2
    // CSV headers with an empty name: every name stays over its own column.
    WriteFileBytes(temp_ / "gap.csv", "a;;c\n1;;3\n4;;6\n");
    WriteFileBytes(temp_ / "lead.csv", ";b;c\n1;2;3\n4;5;6\n");
    WriteFileBytes(temp_ / "trail.csv", "a;b;\n1;2;3\n4;5;6\n");
    core::MatFileData five;
    five.AddOwnedSeries("2nd", {1, 2});
    five.AddOwnedSeries("ok", {3, 4});
    EXPECT_TRUE(core::WriteMatV5File(temp_ / "five.mat", five));
    core::MatFileData four;
    four.AddOwnedSeries("2nd", {1, 2});
    four.AddOwnedSeries("H\xC3\xB6he", {3, 4});
    four.AddOwnedSeries("h", {5, 6});
    four.AddOwnedSeries("h", {7, 8});
    EXPECT_TRUE(core::WriteMatV4File(temp_ / "four.mat", four));
    return {
        {"label missing (level 5)", "one_label.txt", {{"a", {1, 3}}, {"x2", {2, 4}}}},
        {"first character no letter (level 5)", "five.mat", {{"xnd", {1, 2}}, {"ok", {3, 4}}}},
        {"umlaut (level 5)", "umlaut.txt", {{"H_he", {1, 2}}}},
        {"two equal labels (level 5)", "equal.txt", {{"h", {1, 4}}, {"h_2", {2, 5}}, {"g", {3, 6}}}},
        {"three empty labels (level 5)", "unlabelled.txt", {{"x1", {1, 4}}, {"x2", {2, 5}}, {"x3", {3, 6}}}},
        {"raw doubles input (level 5)", "raw.bin", {{"x1", {1, 2}}}},
        {"CSV header a;;c (level 5)", "gap.csv", {{"a", {1, 4}}, {"x2", {0, 0}}, {"c", {3, 6}}}},
        {"CSV header ;b;c (level 5)", "lead.csv", {{"x1", {1, 4}}, {"b", {2, 5}}, {"c", {3, 6}}}},
        {"CSV header a;b; (level 5)", "trail.csv", {{"a", {1, 4}}, {"b", {2, 5}}, {"x3", {3, 6}}}},
        {"repaired and repeated names (level 4)", "four.mat",
         {{"xnd", {1, 2}}, {"H_he", {3, 4}}, {"h", {5, 6}}, {"h_2", {7, 8}}}},
    };
  }

  // Runs batch mode on the case's input; returns the output path, empty on failure.
  std::string RunCase(const MatNamesCase& c, size_t index) {
    std::string names;
    for (size_t i = 1; i < c.series.size(); ++i) names += "\u00A7";
    const std::string output = "names" + std::to_string(index) + ".mat";
    const auto r = Batch(c.input, names, output);
    EXPECT_EQ(r.exitCode, kBatchSucceeded) << c.what << "\n" << r.output;
    return r.exitCode == kBatchSucceeded ? temp_ / output : std::string();
  }
};

TEST_F(BatchMatNamesTest, ReadBackByOurReader) {
  const auto cases = WriteInputs();
  for (size_t k = 0; k < cases.size(); ++k) {
    const MatNamesCase& c = cases[k];
    const std::string output = RunCase(c, k);
    if (output.empty()) continue;
    EXPECT_EQ(core::IsMatV4File(output), c.input == "four.mat") << c.what;
    std::vector<std::vector<double>> series;
    std::vector<std::string> names;
    std::map<std::string, double> parameters;
    ASSERT_TRUE(core::LoadMatFile(Wide(output), series, names, parameters)) << c.what;
    std::vector<std::pair<std::string, std::vector<double>>> read;
    for (size_t i = 0; i < series.size() && i < names.size(); ++i) read.emplace_back(names[i], series[i]);
    EXPECT_EQ(read, c.series) << c.what;
  }
}

TEST_F(BatchMatNamesTest, ReadBackByScipy) {
  // Prints "name=v1,v2" per array; 77 when scipy is missing.
  const std::string script =
      "import sys\n"
      "try:\n"
      "    import scipy.io\n"
      "except ImportError:\n"
      "    sys.exit(77)\n"
      "import warnings\n"
      "warnings.simplefilter('ignore')\n"
      "m = scipy.io.loadmat(sys.argv[1])\n"
      "for k in sorted(m):\n"
      "    if k not in ('__header__', '__version__', '__globals__'):\n"
      "        print(k + '=' + ','.join(repr(float(v)) for v in m[k].ravel()))\n";
  const auto cases = WriteInputs();
  for (size_t k = 0; k < cases.size(); ++k) {
    const MatNamesCase& c = cases[k];
    const std::string output = RunCase(c, k);
    if (output.empty()) continue;
    const auto r = RunProgram("/usr/bin/python3", {"-c", script, output}, {}, 60);
    if (r.exitCode == 77) GTEST_SKIP() << "scipy is not installed";
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.output;
    std::set<std::string> expected;
    for (const auto& [name, values] : c.series) {
      std::string line = name + "=";
      for (size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + platform::FormatC("%.1f", values[i]);
      expected.insert(line);
    }
    std::set<std::string> read;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) read.insert(line);
    EXPECT_EQ(read, expected) << c.what;
  }
}

TEST_F(BatchModeTest, FailuresEndWithTheirCodeAndNoOutput) {
  WriteFileBytes(temp_ / "damaged.sgf", std::string("\x40\0\0\0\0\0\0\0abc", 11));
  WriteFileBytes(temp_ / "ragged.txt", "1 2\n3\n4 5\n");
  struct Case {
    const char* what;
    std::string data, names, output, favorites;
    int code;
  };
  const Case cases[] = {
      {"missing data file", "none.txt", "A", "o1.txt", "fav.sgf", kBatchDataFileUnreadable},
      {"ragged series", "ragged.txt", "A\u00A7A", "o2.txt", "fav.sgf", kBatchSeriesLengthsDiffer},
      {"missing favorites file", "two.txt", "A\u00A7A", "o3.txt", "none.sgf", kBatchFavoritesFileNotOpened},
      {"damaged favorites file", "two.txt", "A\u00A7A", "o4.txt", "damaged.sgf", kBatchFavoritesFileDamaged},
      {"one empty name, two series", "two.txt", "", "o5.txt", "fav.sgf", kBatchNameCountMismatch},
      {"name differs in case", "two.txt", "a\u00A7A", "o6.txt", "fav.sgf", kBatchUnknownFavorite},
      {"raw output of two series", "two.txt", "A\u00A7A", "o7.bin", "fav.sgf", kBatchRawOutputNeedsOneSeries},
      {"output folder missing", "two.txt", "A\u00A7A", "nofolder/o8.txt", "fav.sgf", kBatchOutputNotWritten},
  };
  for (const auto& c : cases) {
    const auto r = Batch(c.data, c.names, c.output, c.favorites);
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.exitCode, c.code) << c.what << "\n" << r.output;
    EXPECT_EQ(core::GetFileByteSize(temp_ / c.output), UINT64_MAX) << c.what;
    EXPECT_NE(r.output.find("Error: batch:"), std::string::npos) << c.what;  // the cause, on standard error
  }
}

// A favorites file short of what its own fields promise (8 bytes of zeros among them) is damaged,
// not a file without the favorite named.
TEST_F(BatchModeTest, FavoritesFilesShortOfWhatTheyPromiseAreDamaged) {
  for (const auto& c : testing_support::DamagedFavoritesFiles()) {
    WriteFileBytes(temp_ / "short.sgf", c.bytes);
    const auto r = Batch("two.txt", "A\u00A7A", "short.txt", "short.sgf");
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.exitCode, kBatchFavoritesFileDamaged) << c.what << "\n" << r.output;
    EXPECT_EQ(core::GetFileByteSize(temp_ / "short.txt"), UINT64_MAX) << c.what;
  }
}

// A step that takes the failure path (its parameters rejected) leaves its series unprocessed:
// nothing is written, an older output stays as it was, and the line on standard error names the
// favorite, the step and its operation.
TEST_F(BatchModeTest, FailedStepWritesNothingAndNamesTheStep) {
  const int movingAverage = calc::FindOperationIndexById(7);
  const int addConstant = calc::FindOperationIndexById(0);
  struct Case {
    const char* parameters;
    bool second;  // the failing step follows a step that works
  };
  const Case cases[] = {{"-5;", false}, {"0;", false}, {"nan;", false}, {"", false}, {";;;;;;;;", false}, {"-5;", true}};
  core::SeriographCalcDataset record;
  for (size_t k = 0; k < std::size(cases); ++k) {
    core::Favorite favorite{{}, L"Smooth " + std::to_wstring(k)};
    if (cases[k].second) favorite.steps.push_back({addConstant, L"1;+", L""});
    favorite.steps.push_back({movingAverage, Wide(cases[k].parameters), L""});
    record.GetFavorites().push_back(favorite);
  }
  ASSERT_TRUE(core::WriteFavoritesFile(Wide(temp_ / "failing.sgf"), record));
  WriteFileBytes(temp_ / "ten.txt", "h\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::string what = std::string("parameters \"") + cases[k].parameters + "\"" + (cases[k].second ? " as step 2" : "");
    for (const std::string output : {"new.txt", "old.txt", "old.bin", "old.mat"}) {
      const bool old = output.rfind("old", 0) == 0;
      if (old) WriteFileBytes(temp_ / output, "an older output");
      else std::remove((temp_ / output).c_str());
      const auto r = Batch("ten.txt", "Smooth " + std::to_string(k), output, "failing.sgf");
      EXPECT_EQ(r.exitCode, kBatchStepFailed) << what << " " << output << "\n" << r.output;
      if (old)
        EXPECT_EQ(ReadFileBytes(temp_ / output), "an older output") << what << " " << output;
      else
        EXPECT_EQ(core::GetFileByteSize(temp_ / output), UINT64_MAX) << what;
      const std::string line = "Error: batch:step:failed\nStep " + std::string(cases[k].second ? "2" : "1") +
                               " (Moving Average (Uniform), parameters \"" + cases[k].parameters +
                               "\") of the favorite \"Smooth " + std::to_string(k) + "\" failed on series 1; nothing is written\n";
      EXPECT_NE(r.output.find(line), std::string::npos) << what << "\n" << r.output;
    }
  }
  // The same favorites with a length the step accepts work as before.
  record.GetFavorites().front().steps.front().parameters = L"3";
  ASSERT_TRUE(core::WriteFavoritesFile(Wide(temp_ / "failing.sgf"), record));
  const auto r = Batch("ten.txt", "Smooth 0", "new.txt", "failing.sgf");
  EXPECT_EQ(r.exitCode, kBatchSucceeded) << r.output;
}

// Files from other tools: a level-5 file of two 1x4001 vectors and a 4001x2 matrix (the matrix
// keeps its 8002 values, so the series differ in length), the same file saved compressed (nothing
// is read, and the log line says why and how to save it), a file of plain and compressed
// variables (the plain ones are read, and the line names the others), and ".csv" files written with
// "," or TAB (read as one series with a warning naming the separator, then worked as usual). Each
// warning is one line on standard error and in the log file, in English like all of batch mode's.
TEST_F(BatchModeTest, FilesFromOtherToolsAndWhatTheLogSays) {
  const std::string fixtures = std::string(SG_TEST_DATA_DIR) + "/mat/";
  WriteFileBytes(temp_ / "comma.csv", "time,height\n0,1.5\n1,2.5\n");
  WriteFileBytes(temp_ / "tab.csv", "x\ty\n1.5\t2\n3.5\t4\n");
  WriteFileBytes(temp_ / "mixed.mat", testing_support::MatFileWithCompressedVariables(
                                          temp_ / "scratch.mat", {{"h", {1, -2, 3}, false}, {"raw", {4, 5, 6}, true}}));
  const std::string compressedCause =
      "it holds compressed MAT data, which is not read; save it uncompressed (MATLAB: save with -v6; scipy: savemat "
      "with do_compression=False)";
  struct Case {
    const char* what;
    std::string data, names, output;
    int code;
    std::vector<std::pair<std::string, std::string>> logged;  // key (with its level word) and text
  };
  const Case cases[] = {
      {"matrix", fixtures + "scipy_matrix_v5.mat", "\u00A7\u00A7", "matrix.mat", kBatchSeriesLengthsDiffer,
       {{"Warning: load:mat:matrix", "The variable \"m\" of the file \"" + fixtures +
                                         "scipy_matrix_v5.mat\" is a 4001 x 2 matrix, not a vector: it has been loaded "
                                         "as one data series of its 8002 values, column after column, so that its "
                                         "first column comes first."},
        {"Error: batch:data:lengths", "The series of \"" + fixtures + "scipy_matrix_v5.mat\" differ in length"}}},
      {"compressed", fixtures + "scipy_compressed_v5.mat", "\u00A7\u00A7", "compressed.mat", kBatchDataFileUnreadable,
       {{"Error: batch:data:failed",
         "Cannot load the file \"" + fixtures + "scipy_compressed_v5.mat\": " + compressedCause}}},
      {"plain and compressed", temp_ / "mixed.mat", "B", "mixed.txt", kBatchSucceeded,
       {{"Warning: load:mat:compressed:skipped", "Of the file \"" + temp_ / "mixed.mat" +
                                                     "\" the variables \"raw\" have not been read: " +
                                                     compressedCause + "."}}},
      {"comma CSV", temp_ / "comma.csv", "A", "comma.txt", kBatchSucceeded,
       {{"Warning: load:csv:commaSeparated",
         "The file \"" + temp_ / "comma.csv" +
             "\" gives one column when read with \";\" between the values (and \",\" as the decimal comma), but most "
             "of its lines are divided alike by \",\" into 2 cells: each line has been read as one value."}}},
      {"TAB CSV", temp_ / "tab.csv", "A", "tab.txt", kBatchSucceeded,
       {{"Warning: load:csv:commaSeparated",
         "The file \"" + temp_ / "tab.csv" +
             "\" gives one column when read with \";\" between the values (and \",\" as the decimal comma), but most "
             "of its lines are divided alike by tab characters into 2 cells: each line has been read as one value."}}},
  };
  for (const Case& c : cases) {
    std::remove((temp_ / "docs/Seriograph.log").c_str());
    const auto r = RunProgram(kSeriographProgram, {"-p", c.data, temp_ / "fav.sgf", c.names, temp_ / c.output},
                              {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"TR_LOGLEVEL", ""},
                               {"APPDATA", temp_ / "appdata"}, {"TR_PERSONAL_FOLDER", temp_ / "docs"}},
                              60);
    EXPECT_EQ(r.exitCode, c.code) << c.what << "\n" << r.output;
    const std::string log = ReadFileBytes(temp_ / "docs/Seriograph.log");
    for (const auto& [key, text] : c.logged) {
      EXPECT_NE(r.output.find(key + "\n" + text + "\n"), std::string::npos) << c.what << "\n" << r.output;
      // The log file's line: the level word in lower case, the key, the text.
      std::string lower = key;
      lower[0] = static_cast<char>(std::tolower(lower[0]));
      EXPECT_NE(log.find(lower.replace(lower.find(": "), 2, ":") + ": " + text + "\r\n"), std::string::npos)
          << c.what << "\n" << log;
    }
    // No technical box besides (batch mode's boxes go to standard error as "Error: " and the key;
    // the reader's technical lines are in the log only, at a level that shows no box).
    EXPECT_EQ(r.output.find("Error: load:matv5"), std::string::npos) << c.what << "\n" << r.output;
    EXPECT_EQ(core::GetFileByteSize(temp_ / c.output) != UINT64_MAX, c.code == kBatchSucceeded) << c.what;
  }
  // The comma file's one series (each line one value) with favorite A (+5); the mixed file's plain
  // variable with favorite B (absolute values).
  EXPECT_EQ(ReadFileBytes(temp_ / "comma.txt"), Utf16(L"\uFEFFtime,height\n5.100000000\n6.200000000\n"));
  EXPECT_EQ(ReadFileBytes(temp_ / "mixed.txt"), Utf16(L"\uFEFFh\n1.000000000\n2.000000000\n3.000000000\n"));
}

// A one-column ".csv" of decimal commas: a header that "," does not divide tells that each line is
// one number, so there is nothing to warn about. Where "," divides the header like the values, or
// there is no header, the file may as well be two columns written with "," and the warning stays.
// The values are the same in all three.
TEST_F(BatchModeTest, DecimalCommaColumnUnderAnUndividedHeaderIsNotWarnedAbout) {
  struct Case {
    const char* file;
    const char* content;
    bool warned;
    std::wstring output;
  };
  const Case cases[] = {
      {"hoehe.csv", "H\xC3\xB6he\n1,5\n2,25\n-3,125\n", false,
       L"\uFEFFH\u00F6he\n6.500000000\n7.250000000\n1.875000000\n"},
      {"divided_header.csv", "a,b\n1,5\n2,25\n-3,125\n", true, L"\uFEFFa,b\n6.500000000\n7.250000000\n1.875000000\n"},
      {"no_header.csv", "1,5\n2,25\n-3,125\n", true, L"\uFEFF6.500000000\n7.250000000\n1.875000000\n"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(temp_ / c.file, c.content);
    std::remove((temp_ / "docs/Seriograph.log").c_str());
    const std::string output = std::string(c.file) + ".txt";
    const auto r = Batch(c.file, "A", output);
    EXPECT_EQ(r.exitCode, kBatchSucceeded) << c.file << "\n" << r.output;
    const std::string log = ReadFileBytes(temp_ / "docs/Seriograph.log");
    EXPECT_EQ(r.output.find("load:csv:commaSeparated") != std::string::npos, c.warned) << c.file << "\n" << r.output;
    EXPECT_EQ(log.find("load:csv:commaSeparated") != std::string::npos, c.warned) << c.file << "\n" << log;
    EXPECT_EQ(ReadFileBytes(temp_ / output), Utf16(c.output)) << c.file;
  }
}

// Batch mode's own text tables (UTF-16 with a byte-order mark) read back as data files: by batch
// mode, which then writes the very same table, and by a tab, which gets the labels and the values
// as written (to their 9 decimals). A big-endian UTF-16 file is read alike.
TEST_F(BatchModeTest, TextTablesReadBack) {
  WriteFileBytes(temp_ / "measured.txt",
                 "H\xC3\xB6he \xC2\xB5m\xC2\xA7Weg\n0.1234567891234 -1e-10\n12345.6789 2.5\n-3.0000000004 7\n");
  ASSERT_EQ(Batch("measured.txt", "\u00A7", "first.txt").exitCode, kBatchSucceeded);
  const std::string first = ReadFileBytes(temp_ / "first.txt");
  const auto again = Batch("first.txt", "\u00A7", "second.txt");
  ASSERT_EQ(again.exitCode, kBatchSucceeded) << again.output;
  EXPECT_EQ(ReadFileBytes(temp_ / "second.txt"), first);

  // The same table in big-endian UTF-16.
  std::string bigEndian;
  for (size_t i = 0; i + 1 < first.size(); i += 2) bigEndian += std::string{first[i + 1], first[i]};
  WriteFileBytes(temp_ / "big.txt", bigEndian);
  const auto big = Batch("big.txt", "\u00A7", "third.txt");
  ASSERT_EQ(big.exitCode, kBatchSucceeded) << big.output;
  EXPECT_EQ(ReadFileBytes(temp_ / "third.txt"), first);

  const std::vector<std::vector<double>> written = {{0.123456789, 12345.6789, -3.0}, {-0.0, 2.5, 7.0}};
  for (const char* name : {"first.txt", "big.txt"}) {
    tab::SGTabModel model(nullptr);
    ASSERT_TRUE(model.LoadFile(Wide(temp_ / name), false)) << name;
    EXPECT_EQ(model.m_names, (std::vector<std::wstring>{L"H\u00F6he \u00B5m", L"Weg"})) << name;
    ASSERT_EQ(model.m_rawSeries.size(), 2u) << name;
    for (size_t k = 0; k < 2; ++k)
      EXPECT_EQ(std::vector<double>(model.m_rawSeries[k].begin(), model.m_rawSeries[k].end()), written[k]) << name;
  }
}

TEST_F(BatchModeTest, SettingsFilesAreNotWritten) {
  const auto r = Batch("two.txt", "A\u00A7B", "out.txt");
  ASSERT_EQ(r.exitCode, kBatchSucceeded) << r.output;
  EXPECT_EQ(core::GetFileByteSize(temp_ / "appdata/Seriograph/SeriographCalc.dat"), UINT64_MAX);
  EXPECT_EQ(core::GetFileByteSize(temp_ / "appdata/Seriograph/SeriographDisplay.dat"), UINT64_MAX);
}

TEST(BatchOutput, TextTableCellOfAShorterSeriesStaysEmpty) {
  const std::string table = BuildBatchTextTable({L"", L""}, {{1, 2}, {3}});
  EXPECT_EQ(table, Utf16(L"\uFEFF1.000000000\t3.000000000\n2.000000000\t\n"));
}

TEST(BatchOutput, FormatByExtension) {
  EXPECT_EQ(ChooseBatchOutputFormat(L"/o/x.bin", L"d.txt"), BatchOutputFormat::kRawDoubles);
  EXPECT_EQ(ChooseBatchOutputFormat(L"/o/x.Mat", L"d.txt"), BatchOutputFormat::kMatV5);
  EXPECT_EQ(ChooseBatchOutputFormat(L"/o.d/x", L"d.txt"), BatchOutputFormat::kTextTable);
}

}  // namespace
