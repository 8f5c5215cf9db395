/*
 * Checks the core helpers for formatting and parsing numbers, splitting paths and strings, reading
 * environment variables and files, and wording the cause of a failed write. Several helpers report
 * trouble as a warning to a process-wide message sink, so their tests share a fixture that
 * installs a recording sink and removes it afterwards. Reading the recorded warnings also empties
 * the sink, so each check sees what was raised since the previous one. The last test switches the
 * program's current language and has to put it back.
 */
#include "core/utilities.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <regex>

#include "core/atomic_file.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/write_failure_message.h"
#include "platform/recording_message_sink.h"
#include "platform/text_codec.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// The file readers take wide paths while the temporary folder gives narrow ones. This decodes them
// as platform text, not byte by byte.
std::wstring platform_path(const std::string& p) { return platform::DecodeNarrowText(p); }

// Records the warnings that a conversion raises.
class UtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetMessageSink(&sink_); }
  // sink_ dies with the fixture, so the global pointer to it must be taken back first.
  void TearDown() override { platform::SetMessageSink(nullptr); }
  std::vector<std::wstring> Warnings() {
    std::vector<std::wstring> out;
    for (const auto& m : sink_.Messages()) out.push_back(m.instruction);
    // Clearing makes each call return only the warnings since the last one. A test that needs both
    // their number and their text must therefore keep the result of a single call.
    sink_.Clear();
    return out;
  }
  platform::RecordingMessageSink sink_;
  TempFolder folder_;
};

// Plain numbers are rounded to at most eight significant digits and padded with zeros to nine
// characters, not counting a minus sign: 123.456 gives 123.45600. From 1e8 upwards, and for values
// as small as 2.34e-7, the form changes to an exponent of three digits with trailing zeros
// dropped: 123456789 gives 1.23e+008. Invalid, infinite, NaN and subnormal values give the
// caller's placeholder, and "--" stays unpadded because it has no point.
TEST(FormatNumber, Table) {
  struct Case {
    double x;
    const wchar_t* text;
  };
  const Case cases[] = {
      {2, L"2.0000000"},
      {-2, L"-2.0000000"},
      {123.456, L"123.45600"},
      {12345678.9, L"12345679."},
      {100000000, L"1.e+008"},
      {123456789, L"1.23e+008"},
      {0.5, L"0.5000000"},
      {-0.5, L"-0.5000000"},
      {1, L"1.0000000"},
      {0.000000234, L"2.34e-007"},
      {0, L"0.0000000"},
      {99999999.9, L"1.e+008"},  // eight significant digits round up to 1e8
      {1e-300, L"1.e-300"},
      {-1.5e12, L"-1.5e+012"},
      {1e-6, L"0.0000010"},
      {core::InvalidValue, L"--"},
      {-core::InvalidValue, L"--"},
      {std::numeric_limits<double>::quiet_NaN(), L"--"},
      {std::numeric_limits<double>::infinity(), L"--"},
      {1e-310, L"--"},  // subnormal
  };
  for (const auto& c : cases) EXPECT_EQ(core::FormatNumber(c.x, L"--"), c.text) << c.x;
  // The placeholder is padded like any text with a point.
  EXPECT_EQ(core::FormatNumber(core::InvalidValue, L"1."), L"1.0000000");
}

// The number ends at a space or tab and the rest is ignored, so "12 rest" gives 12. Any other
// character directly after the digits fails, as in "7a" and "3.5", with value 0 and one warning.
// Empty text counts as a valid 0, and values out of range are clamped to the int32 limits without
// a warning.
TEST_F(UtilitiesTest, StringToInt) {
  struct Case {
    const char* text;
    int value;
    bool ok;
  };
  const Case cases[] = {
      {" 7", 7, true},     {"12 rest", 12, true},       {"12\tx", 12, true},
      {"", 0, true},       {"-42", -42, true},          {"7a", 0, false},
      {"x", 0, false},     {"99999999999", INT32_MAX, true}, {"-99999999999", INT32_MIN, true},
      {"3.5", 0, false},
  };
  for (const auto& c : cases) {
    const auto r = core::StringToInt(c.text);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
    const auto warnings = Warnings();
    EXPECT_EQ(warnings.size(), c.ok ? 0u : 1u) << c.text;
    if (!c.ok && !warnings.empty()) {
      EXPECT_EQ(warnings[0], L"Warning: number:conversion:failed");
    }
  }
}

// The point is the decimal sign whatever the locale, so "3,5" fails. Unlike StringToInt, empty
// text is a failure here. Hexadecimal input is accepted: "0x10" gives 16.
TEST_F(UtilitiesTest, StringToDoubleIgnoresTheLocale) {
  struct Case {
    const char* text;
    double value;
    bool ok;
  };
  const Case cases[] = {
      {"3.5 ", 3.5, true}, {" -1e3", -1000, true}, {"2.5\tx", 2.5, true},
      {"3,5", 0, false},   {"", 0, false},         {"1.5x", 0, false}, {"0x10", 16, true},
  };
  for (const auto& c : cases) {
    const auto r = core::StringToDouble(c.text);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r.value, c.value) << c.text;
    } else {
      // The failure value is a NaN, which compares unequal even to itself, so its exact bits are
      // copied out and compared instead.
      uint64_t bits;
      std::memcpy(&bits, &r.value, sizeof bits);
      EXPECT_EQ(bits, 0x7FF0000000000001ULL) << c.text;
    }
    EXPECT_EQ(Warnings().size(), c.ok ? 0u : 1u) << c.text;
  }
  EXPECT_TRUE(std::isinf(core::StringToDouble("inf").value));
  EXPECT_EQ(core::CStringToDouble(L"-2.5").value, -2.5);
}

// The last slash or backslash ends the folder, which is returned without it. The extension starts
// at the last point of the file name and keeps that point, so archive.tar.gz splits into
// archive.tar and .gz. A point in a folder name does not count: /a.b/c has no extension.
TEST(SplitPath, Cases) {
  struct Case {
    const char* path;
    const char* folder;
    const char* stem;
    const char* extension;
  };
  const Case cases[] = {
      {"/data/archive.tar.gz", "/data", "archive.tar", ".gz"},
      {"C:\\m\\profile.txt", "C:\\m", "profile", ".txt"},
      {"dir/sub\\name", "dir/sub", "name", ""},
      {"plain", "", "plain", ""},
      {"/a.b/c", "/a.b", "c", ""},
  };
  for (const auto& c : cases) {
    std::string folder, stem, extension;
    core::SplitPath(c.path, folder, stem, extension);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(stem, c.stem) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
}

// The second argument is a set of single separator characters, not one separator string: in the
// last case both the section sign and the space split. Empty pieces are dropped, so text made only
// of separators gives an empty list.
TEST(SplitString, Cases) {
  using V = std::vector<std::wstring>;
  EXPECT_EQ(core::SplitString(L";;a;;b;", L";"), (V{L"a", L"b"}));
  EXPECT_EQ(core::SplitString(L"", L";"), V{});
  EXPECT_EQ(core::SplitString(L";;;", L";"), V{});
  EXPECT_EQ(core::SplitString(L"a\u00A7b c", L"\u00A7 "), (V{L"a", L"b", L"c"}));
}

TEST(MakeTimestampedPath, Layout) {
  // The path contains the current time, so only its shape can be checked. The extension is passed
  // without its point, which the function adds.
  const std::wstring path = core::MakeTimestampedPath(L"/out", L"name", L"txt");
  const std::string narrow = core::NativePath(path);
  // Year without minimum width, the rest in two digits.
  EXPECT_TRUE(std::regex_match(narrow, std::regex(R"(/out/name\d{0,2}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.txt)"))) << narrow;
}

TEST_F(UtilitiesTest, EnvironmentLimits) {
  // 2047 characters is the longest value returned. One more gives an empty string and a warning,
  // not a shortened value.
  setenv("SG_TEST_VALUE", std::string(2047, 'a').c_str(), 1);
  EXPECT_EQ(core::GetEnvironmentString("SG_TEST_VALUE").size(), 2047u);
  EXPECT_TRUE(Warnings().empty());
  setenv("SG_TEST_VALUE", std::string(2048, 'a').c_str(), 1);
  EXPECT_EQ(core::GetEnvironmentString("SG_TEST_VALUE"), "");
  EXPECT_EQ(Warnings(), std::vector<std::wstring>{L"Warning: envvar:get"});
  unsetenv("SG_TEST_VALUE");
  // An unset variable also gives an empty string, but silently: a warning raised here would still
  // be in the sink at the first row below, which expects none.
  EXPECT_EQ(core::GetEnvironmentString("SG_TEST_VALUE"), "");

  struct Case {
    const char* value;
    int result;
    bool present;
    size_t warnings;
  };
  // Unset and empty both count as absent and give 5 without a warning. Text that is not a number
  // gives 5 as well, but raises two warnings.
  const Case cases[] = {{nullptr, 5, false, 0}, {"", 5, false, 0}, {"12", 12, true, 0}, {"1x", 5, false, 2}};
  for (const auto& c : cases) {
    // setenv must not be given a null value, so the null row removes the variable instead.
    if (c.value)
      setenv("SG_TEST_INT", c.value, 1);
    else
      unsetenv("SG_TEST_INT");
    const auto r = core::GetEnvironmentInt("SG_TEST_INT");
    EXPECT_EQ(r.value, c.result);
    EXPECT_EQ(r.present, c.present);
    EXPECT_EQ(Warnings().size(), c.warnings);
  }
}

TEST_F(UtilitiesTest, FoldersFromEnvironmentAreTakenAsBytes) {
  // A path that is not valid UTF-8 must still name the same folder.
  const std::string latin1 = folder_.path() + "/H\xF6he";
  setenv("APPDATA", latin1.c_str(), 1);
  // Converting to wide text and back must give the same bytes. A decoder that replaced the lone F6
  // byte would name a different folder.
  EXPECT_EQ(core::NativePath(core::GetAppDataFolder()), latin1);
  setenv("TR_PERSONAL_FOLDER", folder_.path().c_str(), 1);
  EXPECT_EQ(core::NativePath(core::GetPersonalFolder()), folder_.path());
}

TEST(ExeFile, NameFolderAndVersion) {
  // The expected name is that of this test program, so renaming the build target means changing it
  // here.
  EXPECT_EQ(core::GetExeFileName(), L"core_utilities_test");  // a name without "." stays whole
  EXPECT_FALSE(core::GetExeFolder().empty());
  EXPECT_TRUE(std::regex_match(core::NativePath(core::GetExeVersion()), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
}

TEST_F(UtilitiesTest, ReadTextFileLinesKeepsLongLinesWhole) {
  const std::string path = folder_ / "lines.txt";
  // The first line is far longer than a typical line buffer, the second holds only blanks, and the
  // third has no line end but still counts. Blanks, tabs and the carriage return are trimmed from
  // the ends.
  WriteFileBytes(path, std::string(2500, 'x') + "\r\n  \r\n\tlast line \xF6  ");
  std::vector<std::wstring> lines;
  ASSERT_TRUE(core::ReadTextFileLines(platform_path(path), lines, false));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 2500u);
  EXPECT_EQ(lines[1], L"");
  EXPECT_EQ(lines[2], L"last line \u00F6");  // Windows-1252 bytes decode
  lines.clear();
  // With the flag set, the line that is empty after trimming is left out, so three lines become
  // two.
  ASSERT_TRUE(core::ReadTextFileLines(platform_path(path), lines, true));
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_FALSE(core::ReadTextFileLines(platform_path(folder_ / "missing.txt"), lines, true));
}

TEST_F(UtilitiesTest, ReadBinaryDoubles) {
  const std::string path = folder_ / "values.bin";
  const double values[2] = {1.5, -2.25};
  std::string bytes(reinterpret_cast<const char*>(values), 16);
  WriteFileBytes(path, bytes + "\x01");  // 17 bytes: the last one is ignored
  // Starts with two old series, so the single series afterwards shows that the content is
  // replaced, not appended to.
  std::vector<std::vector<double>> series{{9.0}, {8.0}};
  ASSERT_TRUE(core::ReadBinaryDoubles(platform_path(path), series));
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0], (std::vector<double>{1.5, -2.25}));
  EXPECT_TRUE(Warnings().empty());

  // A failed read also empties the output, so values of the previous file cannot be taken for new
  // ones.
  EXPECT_FALSE(core::ReadBinaryDoubles(platform_path(folder_ / "missing.bin"), series));
  EXPECT_TRUE(series.empty());
  EXPECT_EQ(Warnings(), std::vector<std::wstring>{L"Warning: filehandling:read:bin:failed"});
}

// A large file written as batch outputs are (in pieces whose write-back starts at once) and read
// back in pieces on several threads, with a partial last piece each way: every value lands at its
// own place.
TEST_F(UtilitiesTest, ReadBinaryDoublesOfALargeFile) {
  const std::string path = folder_ / "large.bin";
  const size_t n = (size_t{11} << 20) / 2 + 3;  // 44 MB and 24 bytes: 5.5 read pieces, 1.4 written
  std::vector<double> values(n);
  // Each value differs from all the others and is exact in a double (-7, -6.5, -6, ...), so a
  // piece placed wrongly or read twice cannot go unnoticed.
  for (size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i) * 0.5 - 7.0;
  // The two extra bytes make no whole double and must be ignored, which here also falls into the
  // partial last piece.
  const std::string bytes = std::string(reinterpret_cast<const char*>(values.data()), n * 8) + "\x02\x03";
  ASSERT_TRUE(core::WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
  std::vector<std::vector<double>> series;
  ASSERT_TRUE(core::ReadBinaryDoubles(platform_path(path), series));
  ASSERT_EQ(series.size(), 1u);
  EXPECT_TRUE(series[0] == values);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(UtilitiesTest, RemoveFileAndByteSize) {
  const std::string path = folder_ / "gone.txt";
  WriteFileBytes(path, "abc");
  EXPECT_EQ(core::GetFileByteSize(path), 3u);
  EXPECT_EQ(core::RemoveFile(path), 0);
  // A missing file gives UINT64_MAX, not 0, which keeps it distinct from an empty file.
  EXPECT_EQ(core::GetFileByteSize(path), UINT64_MAX);
  EXPECT_NE(core::RemoveFile(path), 0);
  // The sink has not been read since the test began, so this one warning also shows that the
  // successful removal and both size queries raised none.
  EXPECT_EQ(Warnings(), std::vector<std::wstring>{L"Warning: file:remove:failed"});
}

}  // namespace

// The cause of a failed write reads in the program's language, whatever the locale's messages: in
// English as the system words it, in German in German; a cause without a text of its own stays the
// system's.
TEST(LocalizedErrorText, NamesTheCauseInTheProgramsLanguage) {
  // Null texts mark an error without wording of its own, for which the system's text is expected
  // in both languages.
  const struct {
    int error;
    const wchar_t* english;
    const wchar_t* german;
  } cases[] = {
      {core::kErrorNotRegularFile, L"not a regular file", L"keine reguläre Datei"},
      {ENOSPC, L"No space left on device", L"Auf dem Gerät ist kein Speicherplatz mehr frei"},
      {EROFS, L"Read-only file system", L"Das Dateisystem ist schreibgeschützt"},
      {EACCES, L"Permission denied", L"Keine Berechtigung"},
      {EISDIR, L"Is a directory", L"Ist ein Ordner"},
      {EDQUOT, L"Disk quota exceeded", L"Das Speicherkontingent ist überschritten"},
      {EAGAIN, nullptr, nullptr},
  };
  // The language is a global setting, so it is saved here and restored after the loop. The loop
  // uses EXPECT, not ASSERT, so a mismatch does not skip the restore.
  const int language = core::CurrentLanguage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const std::wstring system = platform::DecodeNarrowText(core::ErrorText(c.error));
    core::SetCurrentLanguage(core::kLanguageEnglish);
    EXPECT_EQ(core::LocalizedErrorText(c.error), c.english ? std::wstring(c.english) : system);
    core::SetCurrentLanguage(core::kLanguageGerman);
    EXPECT_EQ(core::LocalizedErrorText(c.error), c.german ? std::wstring(c.german) : system);
  }
  core::SetCurrentLanguage(language);
}
