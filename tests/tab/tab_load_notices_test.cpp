// What a tab tells the user, in German, about a file that it read otherwise than it was written or
// only in part: a ".csv" with another separator, MAT variables that are compressed or matrices.
// One message box per fact, naming the file, and no technical box besides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/localized_string.h"
#include "core/mat_file.h"
#include "tests/support/mat_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/tab/tab_test_support.h"

namespace {

using testing::ElementsAre;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// Ends in a slash, so a test appends a fixture's bare file name.
const std::string kFixtures = std::string(SG_TEST_DATA_DIR) + "/mat/";
// Shared by two messages that end differently: the box about skipped variables adds a full stop
// after this text, the box about the failed load does not. The text therefore carries no full stop
// of its own.
const std::wstring kCompressedCause =
    L"sie enth\u00E4lt komprimierte MAT-Daten, die nicht gelesen werden; speichern Sie sie unkomprimiert "
    L"(MATLAB: save mit -v6; scipy: savemat mit do_compression=False)";

// Turns each byte into one wide character, which matches the path in the message only while the
// path is ASCII.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Runs each test in German and puts the former language back afterwards. The tests compare the
// complete list of boxes, so a second or technical box fails them as surely as a wrong text.
class TabLoadNoticesTest : public tab_test::TabModelTest {
 protected:
  // The language is a program-wide setting and would otherwise stay German for the tests that run
  // next in the same process.
  ~TabLoadNoticesTest() override { core::SetCurrentLanguage(previousLanguage_); }
  bool Load(const std::string& path) { return model.LoadFile(Wide(path), false); }
  // Every box of the load, as "instruction / content".
  std::vector<std::wstring> Boxes() const {
    std::vector<std::wstring> boxes;
    for (const auto& m : sink.Messages()) boxes.push_back(m.instruction + L" / " + m.content);
    return boxes;
  }

  TempFolder folder;
  // The initialiser does the switch, so German is set before a test body runs. The old language
  // has to be read first, or the destructor would "restore" German.
  const int previousLanguage_ = [] {
    const int previous = core::CurrentLanguage();
    core::SetCurrentLanguage(core::kLanguageGerman);
    return previous;
  }();
};

TEST_F(TabLoadNoticesTest, CsvWithAnotherSeparator) {
  struct Case {
    const char* name;
    const char* content;
    // Goes into the message as it stands: the tab is spelled out as a word, while the comma brings
    // its own quotation marks.
    std::wstring separator;
    const char* cells;
  };
  // In tab.csv all three lines split at the tab into 2 cells. In stray.csv three of the four lines
  // split at the comma into 3 cells and "1;2" does not, so the notice needs only a majority of the
  // lines.
  const Case cases[] = {
      {"tab.csv", "x\ty\n1.5\t2\n3.5\t4\n", L"Tabulatorzeichen", "2"},
      {"stray.csv", "t,h,v\n0,1,2\n1;2\n3,4,5\n", L"\",\"", "3"},
  };
  for (const Case& c : cases) {
    // Both cases share one sink; without this the first file's box would still be listed when the
    // second is checked.
    sink.Clear();
    const std::string path = folder / c.name;
    WriteFileBytes(path, c.content);
    ASSERT_TRUE(Load(path)) << c.name;
    EXPECT_EQ(model.m_rawSeries.size(), 1u) << c.name;  // read as before, each line one value
    EXPECT_THAT(Boxes(), ElementsAre(L"Warning: load:csv:commaSeparated / Die Datei \"" + Wide(path) +
                                     L"\" ergibt mit \";\" zwischen den Werten (und \",\" als Dezimalkomma) gelesen "
                                     L"nur eine Spalte, doch die meisten ihrer Zeilen werden durch " +
                                     c.separator + L" gleich in " + Wide(c.cells) +
                                     L" Zellen geteilt: Jede Zeile wurde als ein Wert gelesen."))
        << c.name;
  }
}

TEST_F(TabLoadNoticesTest, MatFileWithPlainAndCompressedVariables) {
  const std::string path = folder / "mixed.mat";
  // The last value of each entry marks a compressed variable. Only a is plain, so it loads, and b
  // and c share one box instead of getting one each.
  WriteFileBytes(path, testing_support::MatFileWithCompressedVariables(
                           folder / "scratch.mat",
                           {{"a", {1, 2, 3}, false}, {"b", {4, 5, 6}, true}, {"c", {7, 8, 9}, true}}));
  ASSERT_TRUE(Load(path));
  EXPECT_THAT(model.m_names, ElementsAre(L"a"));
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(1, 2, 3)));
  EXPECT_THAT(Boxes(), ElementsAre(L"Warning: load:mat:compressed:skipped / Aus der Datei \"" + Wide(path) +
                                   L"\" wurden die Variablen \"b\", \"c\" nicht gelesen: " + kCompressedCause + L"."));
}

TEST_F(TabLoadNoticesTest, CompressedMatFileGivesOneGermanMessage) {
  const std::string path = kFixtures + "scipy_compressed_v5.mat";
  // Unlike the mixed file this one fails as a whole, so the cause stands in the general failure
  // message and no variables are listed.
  EXPECT_FALSE(Load(path));
  EXPECT_THAT(Boxes(), ElementsAre(L"Warning: seriograph:load:failed / Die Datei \"" + Wide(path) +
                                   L"\" kann nicht geladen werden: " + kCompressedCause));
}

TEST_F(TabLoadNoticesTest, MatrixVariableIsNamedWithWhatWasLoaded) {
  // a and b are 1 x 4001, m is 4001 x 2 (tests/fixtures/make_mat_fixtures.py).
  const std::string path = kFixtures + "scipy_matrix_v5.mat";
  ASSERT_TRUE(Load(path));
  EXPECT_THAT(model.m_names, ElementsAre(L"a", L"b", L"m"));
  // Only m is reported: a and b have a single row and count as vectors. The size and the count in
  // the text belong together, 4001 x 2 = 8002.
  EXPECT_THAT(Boxes(), ElementsAre(L"Warning: load:mat:matrix / Die Variable \"m\" der Datei \"" + Wide(path) +
                                   L"\" ist eine 4001 x 2-Matrix und kein Vektor: Sie wurde als eine Datenreihe aus "
                                   L"ihren 8002 Werten geladen, Spalte f\u00FCr Spalte, sodass ihre erste Spalte am "
                                   L"Anfang steht."));
  // Level 4 likewise.
  sink.Clear();
  core::MatFileData four;
  // Six values can be relabelled as 3 x 2 below without touching the data that follows the header.
  four.AddOwnedSeries("grid", {1, 2, 3, 4, 5, 6});
  const std::string fourPath = folder / "four.mat";
  ASSERT_TRUE(core::WriteMatV4File(fourPath, four));
  std::string bytes = testing_support::ReadFileBytes(fourPath);
  // 3 x 2 must equal the six values written, because the reader takes the length of the data from
  // these two numbers.
  const int32_t rows = 3, cols = 2;  // mrows and ncols of the one item
  // A level 4 header starts with 4-byte integers: the type at offset 0, the rows at 4 and the
  // columns at 8. Replacing exactly four bytes each time leaves everything behind them in place.
  bytes.replace(4, 4, reinterpret_cast<const char*>(&rows), 4);
  bytes.replace(8, 4, reinterpret_cast<const char*>(&cols), 4);
  WriteFileBytes(fourPath, bytes);
  ASSERT_TRUE(Load(fourPath));
  // The order in the file is kept: 1, 2, 3 are the first column and 4, 5, 6 the second.
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(1, 2, 3, 4, 5, 6)));
  EXPECT_THAT(Boxes(), ElementsAre(L"Warning: load:mat:matrix / Die Variable \"grid\" der Datei \"" + Wide(fourPath) +
                                   L"\" ist eine 3 x 2-Matrix und kein Vektor: Sie wurde als eine Datenreihe aus "
                                   L"ihren 6 Werten geladen, Spalte f\u00FCr Spalte, sodass ihre erste Spalte am "
                                   L"Anfang steht."));
}

}  // namespace
