/*
 * Runs argument lists through ParseCommandLine and compares the files, the two flags and the
 * numbered values it leaves in a CSGCommandLineInfo. Then it checks how relative file arguments
 * are joined to a working folder. The two steps come in that order: MakeFileArgumentsAbsolute
 * works on the file list that parsing has filled. The lists hold no program name, so their first
 * element is already an argument.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
  // The defaults describe an empty command line, so a row spells out only what differs. They are
  // positional: {{L"x"}, true} sets files and update, while a row with values must write both
  // flags first.
  Parsed(std::vector<std::wstring> f = {}, bool u = false, bool b = false, std::map<int, std::wstring> v = {})
      : files(std::move(f)), update(u), batch(b), values(std::move(v)) {}
  std::vector<std::wstring> files;
  bool update;
  bool batch;
  // Keys stand as plain numbers: 1 for -i, 2 for -xscale, 3 for -xoffset, 4 to 7 for the values
  // after -p in order. A value not given has no entry at all, so three values after -p leave 4, 5
  // and 6 only.
  std::map<int, std::wstring> values;
};

struct Case {
  const char* what;
  std::vector<std::wstring> arguments;
  Parsed expected;
};

TEST(CommandLine, Grammar) {
  const Case cases[] = {
      {"no arguments", {}, {}},
      {"files in order", {L"a.txt", L"b.csv"}, {{L"a.txt", L"b.csv"}}},
      {"update flag", {L"-u", L"/u", L"x"}, {{L"x"}, true}},
      {"ipc id", {L"-i", L"42"}, {{}, false, false, {{1, L"42"}}}},
      {"ipc flag last: no id", {L"a", L"-i"}, {{L"a"}}},
      {"negative offset", {L"-xoffset", L"-2.5"}, {{}, false, false, {{3, L"-2.5"}}}},
      {"values stand as given", {L"-xscale", L"/3"}, {{}, false, false, {{2, L"/3"}}}},
      {"slash options", {L"/xscale", L"2", L"/i", L"7"}, {{}, false, false, {{2, L"2"}, {1, L"7"}}}},
      {"absolute path is a file", {L"/home/user/data.txt"}, {{L"/home/user/data.txt"}}},
      {"slash with other name is a file", {L"/U"}, {{L"/U"}}},
      {"upper case flags ignored", {L"-U", L"-XSCALE", L"3"}, {{L"3"}}},
      {"batch with four values", {L"-p", L"d.txt", L"f.sgf", L"A\u00A7B", L"o.mat"},
       {{}, false, true, {{4, L"d.txt"}, {5, L"f.sgf"}, {6, L"A\u00A7B"}, {7, L"o.mat"}}}},
      {"batch with three values", {L"-p", L"d", L"f", L"n"}, {{}, false, true, {{4, L"d"}, {5, L"f"}, {6, L"n"}}}},
      {"fifth value is a file", {L"-p", L"d", L"f", L"n", L"o", L"extra"},
       {{L"extra"}, false, true, {{4, L"d"}, {5, L"f"}, {6, L"n"}, {7, L"o"}}}},
      {"later value wins", {L"-i", L"1", L"-i", L"2"}, {{}, false, false, {{1, L"2"}}}},
      {"quoted folder loses the quote", {L"C:\\data\\\""}, {{L"C:\\data\\"}}},
      {"value that looks like a flag", {L"-i", L"-u"}, {{}, false, false, {{1, L"-u"}}}},
      {"unknown flag ignored", {L"-nologo", L"f"}, {{L"f"}}},
  };
  for (const auto& c : cases) {
    // A new info for each row keeps results of one row out of the next.
    CSGCommandLineInfo info;
    ParseCommandLine(c.arguments, info);
    EXPECT_EQ(info.m_files, c.expected.files) << c.what;
    EXPECT_EQ(info.m_update, c.expected.update) << c.what;
    EXPECT_EQ(info.m_batch, c.expected.batch) << c.what;
    EXPECT_EQ(info.m_values, c.expected.values) << c.what;
  }
}

TEST(CommandLine, MissingKeyReadsEmpty) {
  CSGCommandLineInfo info;
  ParseCommandLine({L"-p", L"d"}, info);
  EXPECT_EQ(info.Value(kKeyBatchOutputFile), L"");
  EXPECT_EQ(info.Value(kKeyBatchDataFile), L"d");
}

// An empty argument stays empty, whereas "." becomes the folder itself.
TEST(CommandLine, FileArgumentsBecomeAbsoluteWithTheirBytes) {
  const struct {
    const wchar_t* argument;
    const wchar_t* folder;
    const wchar_t* expected;
  } cases[] = {
      {L"g.txt", L"/home/u/work", L"/home/u/work/g.txt"},
      {L"walk/a.txt", L"/home/u/work/", L"/home/u/work/walk/a.txt"},
      {L"./walk/./a.txt", L"/home/u", L"/home/u/walk/a.txt"},  // "." steps are left out
      {L"../a.txt", L"/home/u", L"/home/u/../a.txt"},          // ".." stays: links may stand in the way
      {L"walk//a.txt", L"/", L"/walk/a.txt"},
      {L"walk/", L"/data", L"/data/walk/"},                     // a folder stays a folder
      {L".", L"/data", L"/data"},
      {L"/abs/a.txt", L"/home/u", L"/abs/a.txt"},
      {L"", L"/home/u", L""},
      {L"a.txt", L"", L"a.txt"},                               // no working folder: as given
      {L"Mess\xdcff\u00e9.txt", L"/h\xdce9", L"/h\xdce9/Mess\xdcff\u00e9.txt"},  // bytes that are no UTF-8 stay
  };
  for (const auto& c : cases) EXPECT_EQ(AbsoluteFileArgument(c.argument, c.folder), c.expected) << c.argument;

  CSGCommandLineInfo info;
  // Here 12 and 2 are consumed as option values, which leaves two files. Only g.txt gains the
  // folder; the id must not turn into /run/12.
  ParseCommandLine({L"-i", L"12", L"g.txt", L"-xscale", L"2", L"/x/h.txt"}, info);
  MakeFileArgumentsAbsolute(info, L"/run");
  EXPECT_EQ(info.m_files, (std::vector<std::wstring>{L"/run/g.txt", L"/x/h.txt"}));
  EXPECT_EQ(info.Value(kKeyIpcId), L"12");
}

}  // namespace
