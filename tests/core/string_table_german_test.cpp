// The program speaks German: every English text of the string table (plain id) needs its German
// form at id + 10000, or the user sees English beside German. Checked per string file, against the
// compiled table that the program loads, so that a failure names the file to complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/string_table_entry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(SG_TEST_DATA_DIR).parent_path().parent_path();

// English texts that deliberately have no German form, each with its reason.
const std::map<int, const char*> kNoGermanForm = {
    {1280, "the update page's address: an address, the same in every language"},
    {1281, "the maker's web address"},
    {1282, "the maker's mail address"},
    {1333, "the documentation folder's name on disk beside the program, not a text"},
    {9031, "the maker's name, a proper name"},
    // Step output texts: batch mode writes them into its MAT outputs and sessions store them, and
    // those files stay as they were.
    {1094, "step output \"values filtered\": written into batch outputs and sessions"},
    {1243, "step output (invalid-value count): written into batch outputs and sessions"},
    {1320, "step output (phase jumps): written into batch outputs and sessions"},
    {1321, "step output (phase jumps): written into batch outputs and sessions"},
};

bool InTable(int id) {
  const core::StringTableEntry* end = core::kStringTable + core::kStringTableSize;
  const auto* it = std::lower_bound(core::kStringTable, end, id,
                                    [](const core::StringTableEntry& e, int v) { return e.id < v; });
  return it != end && it->id == id;
}

struct Line {
  int id;
  std::string text;
};

// The "id<TAB>text" lines of a string file; comments and blank lines skipped.
std::vector<Line> ReadStringFile(const fs::path& path) {
  std::vector<Line> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    lines.push_back({std::stoi(line.substr(0, tab)), line.substr(tab + 1)});
  }
  return lines;
}

std::vector<std::string> StringFileNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSourceDir / "resources" / "strings")) {
    if (entry.path().extension() == ".tsv") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GermanForms : public testing::TestWithParam<std::string> {};

TEST_P(GermanForms, EveryEnglishTextHasOne) {
  const std::vector<Line> lines = ReadStringFile(kSourceDir / "resources" / "strings" / GetParam());
  std::string missing;
  int count = 0;
  for (const Line& line : lines) {
    if (line.id >= 10000 || kNoGermanForm.count(line.id)) continue;
    ASSERT_TRUE(InTable(line.id)) << line.id << " is not in the compiled table";
    if (!InTable(line.id + 10000)) {
      ++count;
      missing += "\n  " + std::to_string(line.id) + "\t" + line.text;
    }
  }
  EXPECT_EQ(count, 0) << GetParam() << ": texts without German form (add id + 10000, or an exception with its reason):"
                      << missing;
}

std::string FileTestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(StringFiles, GermanForms, testing::ValuesIn(StringFileNames()), FileTestName);

TEST(GermanFormExceptions, AreEnglishTextsThatStillLackOne) {
  for (const auto& [id, reason] : kNoGermanForm) {
    EXPECT_TRUE(InTable(id)) << id << " (" << reason << ") is no text of the table: drop the exception";
    EXPECT_FALSE(InTable(id + 10000)) << id << " (" << reason << ") has a German form now: drop the exception";
  }
}

// A string-id constant in the code whose id the table lacks loads an empty text.
TEST(StringIdsInCode, AreInTheTable) {
  const std::regex constant(R"(\bk(?:String|Str)\w*\s*=\s*(\d{4,5})\b)");
  int seen = 0;
  for (const char* folder : {"app", "tab", "calc", "core", "platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path());
      const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator it(code.begin(), code.end(), constant), end; it != end; ++it) {
        ++seen;
        const int id = std::stoi((*it)[1].str());
        EXPECT_TRUE(InTable(id)) << entry.path().lexically_relative(kSourceDir).string() << ": " << (*it)[0].str();
      }
    }
  }
  EXPECT_GT(seen, 100) << "the scan found too few string ids: has the naming changed?";
}

}  // namespace
