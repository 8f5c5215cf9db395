// MAT names, the byte layout of both writers, and the readers' handling of the shapes they meet:
// matrices, bad names, other types and classes, structures, text fields, complex parts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/mat_file.h"
#include "platform/message_sink.h"
#include "platform/recording_message_sink.h"
#include "platform/text_codec.h"
#include "tests/support/mat_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// Collects the keys of the log lines shown as message boxes (errors and warnings).
class LogKeys {
 public:
  // The sink is installed for as long as this object lives, so a test declares it before the calls
  // whose messages it wants to count. The destructor sets the sink back to null, since the pointer
  // must not outlive sink_.
  LogKeys() { platform::SetMessageSink(&sink_); }
  ~LogKeys() { platform::SetMessageSink(nullptr); }
  // The key is what follows the first ": " of a message's instruction, so messages are expected to
  // carry a prefix that ends that way. The order is that of logging, which lets tests compare
  // whole lists.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& m : sink_.Messages()) {
      const std::string s = platform::EncodeNarrowText(m.instruction);
      keys.push_back(s.substr(s.find(": ") + 2));
    }
    return keys;
  }
  // Compares whole keys, not prefixes: "load:matv5:struct:name:field:invalid:size" does not count
  // towards "load:matv5:struct:name:field:invalid".
  size_t Count(const std::string& key) const {
    const auto keys = Keys();
    return static_cast<size_t>(std::count(keys.begin(), keys.end(), key));
  }
  std::string Contents() const {
    std::string all;
    for (const auto& m : sink_.Messages()) all += platform::EncodeNarrowText(m.content) + "\n";
    return all;
  }

 private:
  platform::RecordingMessageSink sink_;
};

// Little byte builders for hand-made files.
void I32(std::string& s, int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
// The builders copy numbers in the byte order of the host. The level 5 header below declares
// little-endian data, so the hand-made files are right on a little-endian machine.
void I16(std::string& s, int16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void F64(std::string& s, double v) { s.append(reinterpret_cast<const char*>(&v), 8); }
// The outer remainder keeps a string that is already aligned unchanged: 5 bytes get 3 more, 8
// bytes get none.
std::string Pad8(std::string s) { return s.append((8 - s.size() % 8) % 8, '\0'); }

// Five 32-bit integers (20 bytes), the name with its NUL, then the values. The number of values is
// not checked against mrows and ncols: a complex item passes its imaginary part as further values.
// The name is not padded, unlike in the files of our writer, so the values may start at an
// unaligned offset.
std::string V4Item(int32_t type, int32_t mrows, int32_t ncols, int32_t imagf, const std::string& name,
                   const std::vector<double>& values) {
  std::string s;
  I32(s, type);
  I32(s, mrows);
  I32(s, ncols);
  I32(s, imagf);
  I32(s, static_cast<int32_t>(name.size() + 1));
  s += name;
  s.push_back('\0');
  for (double v : values) F64(s, v);
  return s;
}

// 124 bytes of text filled up with blanks, two for the version and two for the byte order mark
// make the 128 bytes before the first element.
std::string V5Header() {
  std::string s = "MATLAB 5.0 MAT-file, hand-made";
  s.resize(124, ' ');
  I16(s, 0x0100);
  return s + "IM";
}
// The size in the tag is that of the data without padding: 12 bytes of data give a tag that says
// 12 and an element of 8 + 12 + 4 = 24 bytes.
std::string Element(int32_t type, const std::string& data) {
  std::string s;
  I32(s, type);
  I32(s, static_cast<int32_t>(data.size()));
  return Pad8(s + data);
}
// The compact form: type and size share the first four bytes and the data sits in the other four.
// The data must not exceed 4 bytes, otherwise the padding length wraps around.
std::string SmallElement(int16_t type, const std::string& data) {
  std::string s;
  I16(s, type);
  I16(s, static_cast<int16_t>(data.size()));
  s += data;
  return s.append(8 - s.size(), '\0');
}
std::string Ints(std::initializer_list<int32_t> values) {
  std::string s;
  for (int32_t v : values) I32(s, v);
  return s;
}
std::string Doubles(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) F64(s, v);
  return s;
}
// The class is in the low byte of the first word and 0x800 marks a complex array, so a complex
// double array has 0x806. The second word stays 0 here, whereas our writer puts 1 there.
std::string Flags(int cls, bool complex = false) {
  std::string s;
  I32(s, cls | (complex ? 0x800 : 0));
  I32(s, 0);
  return Element(6, s);
}
std::string Matrix(const std::string& body) { return Element(14, body); }
// The values and the imaginary part are complete elements with their own tags, so a test can hand
// in data of a wrong type or size. A non-empty imaginary part also sets the complex flag.
std::string DoubleArray(const std::string& name, std::initializer_list<int32_t> dims, const std::string& values,
                        const std::string& imaginary = "") {
  return Matrix(Flags(6, !imaginary.empty()) + Element(5, Ints(dims)) + Element(1, name) + values + imaginary);
}
// A 1 x 1 structure: flags, dimensions, its name, the slot length, all field names in one element,
// then the field arrays. Names and arrays belong together by position, so both are collected in
// the same pass. Each name is filled with NULs, or cut, to exactly the slot length; four fields
// with the default slot give 128 bytes of names.
std::string Struct(const std::vector<std::pair<std::string, std::string>>& fields, int32_t slot = 32) {
  std::string names;
  std::string elements;
  for (const auto& [name, element] : fields) {
    std::string n = name;
    n.resize(static_cast<size_t>(slot), '\0');
    names += n;
    elements += element;
  }
  return Matrix(Flags(2) + Element(5, Ints({1, 1})) + Element(1, "s") + SmallElement(5, Ints({slot})) +
                Element(1, names) + elements);
}

// The outcome of one reader run. ReadV4 returns it as well, so the tests of both levels look at
// results in the same way.
struct V5 {
  bool ok = false;
  core::MatFileData data;
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : data.series()) n.push_back(e.name);
    return n;
  }
  // Throws for an index past the last series, so a test with too few series fails instead of
  // reading beyond the vector.
  std::vector<double> values(size_t i) const { return data.series().at(i).ownedValues; }
};
// Tests usually pass a temporary string that is gone once the statement ends. They therefore look
// at ownedValues afterwards and not at anything that points into the bytes.
V5 ReadV5(const std::string& bytes) {
  V5 r;
  r.ok = core::ReadMatV5Bytes({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, "t.mat", r.data);
  return r;
}
V5 ReadV4(const std::string& bytes) {
  V5 r;
  r.ok = core::ReadMatV4Bytes({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, r.data);
  return r;
}

TEST(MatNames, RuleAndRepair) {
  struct Case {
    std::string name;
    bool valid;
    std::string repaired;
  };
  // A bad first character is replaced by x, not preceded by one: "1st" keeps three characters, and
  // "_x" becomes "xx" because a name may not begin with an underscore. Later bad characters become
  // underscores. A two-byte UTF-8 letter counts as one character, so it yields one underscore, the
  // same as the single Windows-1252 byte. The empty name stays empty; a replacement for it is
  // found in MakeMatNamesForWriting.
  const Case cases[] = {
      {"abc_1", true, "abc_1"},   {"1st", false, "xst"},      {"a-b", false, "a_b"},
      {"", false, ""},            {"_x", false, "xx"},        {"H\xC3\xB6he", false, "H_he"},
      {"\xC3\x84rger", false, "xrger"},  {"H\xF6he", false, "H_he"},  // Windows-1252 bytes
      {"Z9", true, "Z9"},         {"%%", false, "x_"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::IsValidMatName(c.name), c.valid) << c.name;
    EXPECT_EQ(core::MakeValidMatName(c.name), c.repaired) << c.name;
  }
}

TEST(MatNames, NamesForWriting) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    Names labels, names;
  };
  // Repair comes first and numbering second, so "a-b" and "a_b" collide and the later one gets a
  // suffix. A suffix that is in use is passed over: with "h_2" taken, the second "h" becomes
  // "h_3". An empty label takes its position counted from 1, and that name can collide too: "x2"
  // at position 2 turns into "x2_2".
  const Case cases[] = {
      {"valid names stay", {"a", "b"}, {"a", "b"}},
      {"repaired first", {"2nd", "H\xC3\xB6he"}, {"xnd", "H_he"}},
      {"empty by position", {"", "a", ""}, {"x1", "a", "x3"}},
      {"repeats numbered", {"h", "h", "g", "h"}, {"h", "h_2", "g", "h_3"}},
      {"equal after repair", {"a-b", "a_b"}, {"a_b", "a_b_2"}},
      {"suffix already taken", {"h_2", "h", "h"}, {"h_2", "h", "h_3"}},
      {"empty meets a label", {"x2", ""}, {"x2", "x2_2"}},
      {"no labels", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(core::MakeMatNamesForWriting(c.labels), c.names) << c.what;
}

// Both helpers write to the same out.mat, so a second call replaces the first file. The returned
// bytes are a copy and stay valid; a test that reopens out.mat gets the latest one.
class MatWriter : public testing::Test {
 protected:
  std::string WriteV4(const core::MatFileData& data) {
    const std::string path = folder_ / "out.mat";
    EXPECT_TRUE(core::WriteMatV4File(path, data));
    return ReadFileBytes(path);
  }
  std::string WriteV5(const core::MatFileData& data) {
    const std::string path = folder_ / "out.mat";
    EXPECT_TRUE(core::WriteMatV5File(path, data));
    return ReadFileBytes(path);
  }
  TempFolder folder_;
};

TEST_F(MatWriter, Level4Items) {
  const std::vector<double> abValues = {1, 2, 3};
  const std::vector<double> eightValues = {4.5};
  core::MatFileData data;
  data.AddSeries("ab", "", "", abValues);
  data.AddSeries("eightchr", "", "", eightValues);
  data.AddSeries("none", "", "", {});
  // The empty series counts as well.
  EXPECT_EQ(data.seriesCounter(), 3);
  std::string expected;
  // The item header in order: type 0, three rows, one column, no imaginary part, and a name field
  // of 12 bytes.
  I32(expected, 0);
  I32(expected, 3);
  I32(expected, 1);
  I32(expected, 0);
  I32(expected, 12);
  expected += std::string("ab") + std::string(10, '\0');
  expected += Doubles({1, 2, 3});
  // 20 bytes of header, 12 of name and 3 x 8 of values.
  ASSERT_EQ(expected.size(), 56u);
  std::string eight;
  // Eight characters and their NUL would fit in 12 bytes, but the writer uses 20. With either
  // length the values start at a multiple of 8: 20 + 12 = 32 and 20 + 20 = 40.
  for (int32_t v : {0, 1, 1, 0, 20}) I32(eight, v);
  eight += std::string("eightchr") + std::string(12, '\0');
  ASSERT_EQ(eight.size(), 40u);  // the values start 40 bytes after the item's start
  eight += Doubles({4.5});
  std::string none;
  // An empty series is written as 0 rows by 1 column: a header and a name with no values, so its
  // name survives a round trip.
  for (int32_t v : {0, 0, 1, 0, 12}) I32(none, v);
  none += std::string("none") + std::string(8, '\0');
  EXPECT_EQ(WriteV4(data), expected + eight + none);
}

TEST_F(MatWriter, Level5SeriesParamsAndStrings) {
  const std::vector<double> x = {1, 2};
  core::MatFileData series;
  series.AddSeries("x", "", "", x);
  const std::string only = WriteV5(series);
  // File header, matrix tag and a body of 64 bytes: flags 16, dimensions 16, the one-letter name
  // in compact form 8, and the values 8 + 16.
  ASSERT_EQ(only.size(), 128u + 8 + 64);
  EXPECT_EQ(only.substr(0, 22), "MATLAB 5.0 MAT - file\n");
  // The length is given for the second string because it begins with a NUL, at which a plain
  // literal would end.
  EXPECT_EQ(only.substr(116, 12), std::string(8, '\0') + std::string("\x00\x01IM", 4));
  const std::string seriesElement =
      Matrix(Flags(6) + Element(5, Ints({2, 1})) + SmallElement(1, "x") + Element(9, Doubles({1, 2})));
  // The array flags as written carry 1 in their second word.
  std::string flags6;
  I32(flags6, 6);
  I32(flags6, 8);
  I32(flags6, 6);
  I32(flags6, 1);
  // The flags element follows the 8-byte matrix tag and is 16 bytes long, so replacing that range
  // leaves the sizes and the rest of the element as they were.
  std::string expectedSeries = seriesElement;
  expectedSeries.replace(8, 16, flags6);
  EXPECT_EQ(only.substr(128), expectedSeries);

  core::MatFileData params;
  params.parameters["a"] = 1.5;
  params.AddSeries("x", "", "", x);
  const std::string withParams = WriteV5(params);
  int32_t tag[2];
  std::memcpy(tag, withParams.data() + 128, 8);
  EXPECT_EQ(tag[0], 14);
  // The 96 bytes are a name slot of 32 and a scalar array of 64 (tag 8, flags 16, dimensions 16,
  // empty name 8, value 16). The 48 are the structure's flags 16, dimensions 16, slot length 8 and
  // the tag of the field names 8.
  EXPECT_EQ(tag[1], 160);  // 96 per field + 48 + 16 for the name "params"
  EXPECT_EQ(withParams.substr(128 + 8 + 160), expectedSeries);  // the series follows
  EXPECT_NE(withParams.find(std::string("params\0\0", 8)), std::string::npos);

  core::MatFileData texts;
  texts.texts["t"] = "twelve bytes";
  const std::string withText = WriteV5(texts);
  std::memcpy(tag, withText.data() + 128, 8);
  // Matrix tag, flags, dimensions, empty name, and the text as 8 bytes of tag, 12 of characters
  // and 4 of padding.
  const int32_t fieldElement = 8 + 16 + 16 + 8 + 24;  // 72 bytes with its tag
  EXPECT_EQ(tag[1], 48 + 16 + 32 + fieldElement);
  EXPECT_EQ(withText.size(), 128u + 8 + static_cast<size_t>(tag[1]));
  // The only field is the last thing in the file, so it can be cut off from the end.
  const std::string field = withText.substr(withText.size() - fieldElement);
  std::memcpy(tag, field.data(), 8);
  EXPECT_EQ(tag[0], 14);
  // The size in a tag leaves out the tag itself: 72 - 8.
  EXPECT_EQ(tag[1], 64);
  EXPECT_EQ(field.substr(field.size() - 24), Element(1, "twelve bytes"));
}

TEST_F(MatWriter, LongFieldNameIsCutWithAWarning) {
  LogKeys log;
  core::MatFileData data;
  const std::string longName(40, 'p');
  data.parameters[longName] = 2.0;
  const std::string bytes = WriteV5(data);
  EXPECT_EQ(log.Count("save:matv5:struct:fieldname:too:long"), 1u);
  // A slot of 32 bytes holds 31 characters and the closing NUL. The next check makes sure that the
  // full name is not written elsewhere either.
  EXPECT_NE(bytes.find(std::string(31, 'p') + '\0'), std::string::npos);
  EXPECT_EQ(bytes.find(std::string(32, 'p')), std::string::npos);
  core::MatFileData back;
  EXPECT_TRUE(core::ReadMatV5File(folder_ / "out.mat", back));
  EXPECT_EQ(back.parameters, (std::map<std::string, double>{{std::string(31, 'p'), 2.0}}));
}

TEST_F(MatWriter, RoundTripAndParametersThroughLoad) {
  // Values are stored as raw doubles, so even 1e300 must come back equal to the last bit, and an
  // empty series must come back as an empty one.
  const std::vector<double> a = {0.25, -7, 1e300}, b = {};
  core::MatFileData data;
  data.AddSeries("b_first", "", "", a);
  data.AddSeries("a", "", "", b);
  data.AddSeries("a", "", "", a);  // names are not made unique
  data.parameters = {{"gain", 3}, {"zero", 0}};
  data.texts = {{"note", "H\xC3\xB6he"}, {"e", ""}};
  for (const bool level5 : {false, true}) {
    const std::string path = folder_ / (level5 ? "v5.mat" : "v4.mat");
    ASSERT_TRUE(level5 ? core::WriteMatV5File(path, data) : core::WriteMatV4File(path, data));
    EXPECT_EQ(core::IsMatV4File(path), !level5);
    std::vector<std::vector<double>> series;
    std::vector<std::string> names;
    // An entry from before the call shows whether loading replaces the map or leaves it alone.
    std::map<std::string, double> parameters = {{"stale", 1}};
    EXPECT_TRUE(core::LoadMatFile(platform::DecodeNarrowText(path), series, names, parameters));
    EXPECT_EQ(names, (std::vector<std::string>{"b_first", "a", "a"}));
    EXPECT_EQ(series, (std::vector<std::vector<double>>{a, b, a}));
    // Level 5 replaces the parameters with the file's ("strings" are not among them); level 4
    // leaves them alone.
    EXPECT_EQ(parameters, level5 ? data.parameters : (std::map<std::string, double>{{"stale", 1}}));
  }
  // LoadMatFile does not hand out text fields, so the level 5 file is read once more with the
  // reader itself.
  core::MatFileData back;
  core::ReadMatV5File(folder_ / "v5.mat", back);
  EXPECT_EQ(back.texts, data.texts);
}

TEST_F(MatWriter, FailureIsReportedAndLeavesNoFile) {
  LogKeys log;
  const std::vector<double> x = {1};
  core::MatFileData data;
  data.AddSeries("x", "", "", x);
  // The folder "missing" does not exist, so the file cannot be created at all. Each writer reports
  // this once, under its own key.
  EXPECT_FALSE(core::WriteMatV4File(folder_ / "missing/out.mat", data));
  EXPECT_FALSE(core::WriteMatV5File(folder_ / "missing/out.mat", data));
  EXPECT_EQ(log.Count("save:matv4:write:failed"), 1u);
  EXPECT_EQ(log.Count("save:matv5:write:failed"), 1u);
  // A folder in the way of the target: nothing is renamed over it, no temporary file stays.
  ASSERT_EQ(mkdir((folder_ / "taken.mat").c_str(), 0755), 0);
  // This third failure comes after the counts above, which would otherwise be two for level 5.
  EXPECT_FALSE(core::WriteMatV5File(folder_ / "taken.mat", data));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_.path())) ++entries;
  // The one entry is the folder taken.mat itself, so the earlier failures left nothing behind
  // either.
  EXPECT_EQ(entries, 1u);
}

TEST(MatV4Reader, ItemsInFileOrder) {
  // "b" stands before "a" so that a reader which sorted by name would be noticed.
  const V5 r = ReadV4(V4Item(0, 2, 1, 0, "b", {1, 2}) + V4Item(0, 1, 1, 0, "a", {3}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(r.values(0), (std::vector<double>{1, 2}));
}

TEST(MatV4Reader, NamesTypesMatricesAndImaginaryParts) {
  {
    LogKeys log;
    // "2nd" is repaired without a message, but "%%" ends the reading: "c" behind it is not
    // returned, although it is a valid item.
    const V5 r = ReadV4(V4Item(0, 1, 1, 0, "2nd", {1}) + V4Item(0, 1, 1, 0, "%%", {2}) + V4Item(0, 1, 1, 0, "c", {3}));
    EXPECT_EQ(r.names(), (std::vector<std::string>{"xnd"}));
    EXPECT_EQ(log.Keys(), (std::vector<std::string>{"matv4:read:illegalName"}));
  }
  {
    LogKeys log;
    // An item of type 10 ends the reading too, so "late" is missing while the matrix before it is
    // kept, as one flat series of six values.
    const V5 r = ReadV4(V4Item(0, 3, 2, 0, "m", {1, 2, 3, 4, 5, 6}) + V4Item(10, 1, 1, 0, "t", {1}) +
                        V4Item(0, 1, 1, 0, "late", {1}));
    EXPECT_EQ(r.names(), (std::vector<std::string>{"m"}));
    EXPECT_EQ(r.values(0).size(), 6u);
    // The matrix is noted for the caller's warning, which names it; the reader shows no box of its own.
    EXPECT_EQ(log.Keys(), (std::vector<std::string>{"matv4:read:type:notsupported"}));
    ASSERT_EQ(r.data.matrices.size(), 1u);
    EXPECT_EQ(r.data.matrices[0].name, "m");
    EXPECT_EQ(r.data.matrices[0].dims, (std::vector<int64_t>{3, 2}));
    EXPECT_EQ(r.data.matrices[0].values, 6u);
  }
  {
    LogKeys log;
    // With the imaginary flag set, two more values follow the two real ones. They have to be
    // passed over, or the header of "next" would be read from the bytes of 10 and 20.
    const V5 r = ReadV4(V4Item(0, 2, 1, 1, "z", {1, 2, 10, 20}) + V4Item(0, 1, 1, 0, "next", {5}));
    EXPECT_EQ(r.names(), (std::vector<std::string>{"z", "next"}));
    EXPECT_EQ(r.values(0), (std::vector<double>{1, 2}));
    EXPECT_EQ(r.values(1), (std::vector<double>{5}));
    EXPECT_EQ(log.Keys(), (std::vector<std::string>{"matv4:read:imag:notsupported"}));
  }
  {
    LogKeys log;
    std::string noName;
    // The last integer is the length of the name. Zero leaves not even room for the NUL, and the
    // read fails instead of returning what it has.
    for (int32_t v : {0, 1, 1, 0, 0}) I32(noName, v);
    EXPECT_FALSE(ReadV4(noName).ok);
    EXPECT_EQ(log.Keys(), (std::vector<std::string>{"matv4:read:noName"}));
  }
}

TEST(MatV5Reader, BigEndianFileIsInvalid) {
  LogKeys log;
  std::string bytes = V5Header() + DoubleArray("x", {1, 1}, Element(9, Doubles({1})));
  // Turning the last two header bytes round marks the file as big-endian. The data after them
  // stays little-endian, so the header alone must lead to the refusal.
  bytes[126] = 'M';
  bytes[127] = 'I';
  const V5 r = ReadV5(bytes);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.data.series().empty());
  EXPECT_EQ(log.Keys(), (std::vector<std::string>{"load:matv5:invalid"}));
  EXPECT_NE(log.Contents().find("invalid format"), std::string::npos);
}

TEST(MatV5Reader, CompressedElementIsSkipped) {
  LogKeys log;
  std::string compressed;  // compressed elements carry no padding
  I32(compressed, 15);
  I32(compressed, 25);
  compressed += std::string(25, 'z');
  // The compressed element takes 8 + 25 = 33 bytes and "b" starts right behind it, at an odd
  // offset. A reader that rounded the size up to a multiple of 8 would miss it.
  const V5 r = ReadV5(V5Header() + DoubleArray("a", {1, 1}, Element(9, Doubles({1}))) + compressed +
                      DoubleArray("b", {2, 1}, Element(9, Doubles({2, 3}))));
  EXPECT_EQ(r.names(), (std::vector<std::string>{"a", "b"}));
  // Only logged: the caller tells the user, in the user's language.
  EXPECT_TRUE(log.Keys().empty());
  // Counted, so that the import can name the cause when nothing else was read; the name of this
  // one cannot be told (it inflates to nothing).
  EXPECT_EQ(r.data.compressedElements, 1);
  // An unknown name is kept as an empty entry, so the list stays as long as the count.
  EXPECT_EQ(r.data.compressedNames, std::vector<std::string>{""});
}

// Compressed variables as MATLAB and scipy write them: skipped, each with its name, the plain
// ones read as before.
TEST_F(MatWriter, CompressedVariablesAreNamed) {
  // Plain and compressed variables alternate, so a wrong skip would lose "after". The name of 60
  // letters covers one far too long for a compact element.
  const std::string bytes = testing_support::MatFileWithCompressedVariables(
      folder_ / "scratch.mat", {{"plain", {1, 2}, false},
                                {"Hoehe", {3, 4, 5}, true},
                                {"after", {6}, false},
                                {std::string(60, 'n'), {7}, true}});
  ASSERT_FALSE(bytes.empty());
  testing_support::WriteFileBytes(folder_ / "mixed.mat", bytes);
  // Installed after the file has been built, so that it records the messages of the reading alone.
  LogKeys log;
  core::MatFileData data;
  ASSERT_TRUE(core::ReadMatV5File(folder_ / "mixed.mat", data));
  std::vector<std::string> names;
  for (const auto& s : data.series()) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"plain", "after"}));
  EXPECT_EQ(data.compressedElements, 2);
  EXPECT_EQ(data.compressedNames, (std::vector<std::string>{"Hoehe", std::string(60, 'n')}));
  EXPECT_TRUE(log.Keys().empty());
}

TEST(MatV5Reader, StructScalarFieldsAndSizeError) {
  LogKeys log;
  // Field arrays carry an empty name of their own; the name of a field comes from the structure's
  // list.
  const auto scalar = [](double v) { return DoubleArray("", {1, 1}, Element(9, Doubles({v}))); };
  const V5 r = ReadV5(V5Header() + Struct({{"a", scalar(1)},
                                           {"b", scalar(2)},
                                           {"c", DoubleArray("", {1, 3}, Element(9, Doubles({1, 2, 3})))},
                                           {"d", DoubleArray("named", {1, 1}, Element(9, Doubles({4})))}}));
  EXPECT_TRUE(r.ok);
  // "c" is left out because it holds three values. "d" is kept under its name in the structure,
  // not under the "named" of its array, and that difference is what the second message is about.
  EXPECT_EQ(r.data.parameters, (std::map<std::string, double>{{"a", 1}, {"b", 2}, {"d", 4}}));
  EXPECT_EQ(log.Keys(), (std::vector<std::string>{"load:matv5:struct:name:field:invalid:size",
                                                  "load:matv5:struct:name:field:invalid"}));
  EXPECT_NE(log.Contents().find("Field c must be of scalar value"), std::string::npos);
}

TEST(MatV5Reader, FieldOfAnotherClassIsSkippedBySize) {
  LogKeys log;
  // A 1 x 2 array of 32-bit integers, a class that is not taken over as a parameter.
  const std::string int32Field = Matrix(Flags(12) + Element(5, Ints({1, 2})) + Element(1, "") + Element(5, Ints({7, 8})));
  const std::string nested = Struct({{"inner", DoubleArray("", {1, 1}, Element(9, Doubles({9})))}});
  const V5 r = ReadV5(V5Header() +
                      Struct({{"n", int32Field},
                              {"s", nested},
                              {"k", DoubleArray("", {1, 1}, Element(9, Doubles({5})))},
                              {"t", Matrix(Flags(4) + Element(5, Ints({1, 2})) + Element(1, "") + Element(1, "ok"))}}) +
                      DoubleArray("after", {1, 1}, Element(9, Doubles({6}))));
  // "k" stands behind both skipped fields, so finding it with 5 shows that each skip ended at the
  // right byte. "inner" must not turn up among the parameters.
  EXPECT_EQ(r.data.parameters, (std::map<std::string, double>{{"k", 5}}));
  EXPECT_EQ(r.data.texts, (std::map<std::string, std::string>{{"t", "ok"}}));
  EXPECT_EQ(r.names(), (std::vector<std::string>{"after"}));
  EXPECT_EQ(log.Count("load:matv5:struct:name:length:inconsistent"), 2u);  // class 12 and the nested struct
}

TEST(MatV5Reader, TextFieldEncodings) {
  std::string utf16;
  // The last character lies outside the 16-bit range and takes two units, so the text has 6 units
  // in 12 bytes, and 6 is also the dimension given below.
  for (char16_t c : std::u16string(u"H\u00f6he\U0001F600")) I16(utf16, static_cast<int16_t>(c));
  const auto text = [](int16_t type, int32_t n, const std::string& bytes) {
    return Matrix(Flags(4) + Element(5, Ints({1, n})) + Element(1, "") + Element(type, bytes));
  };
  LogKeys log;
  // For UTF-8 the dimension counts characters: "H\xC3\xB6he" has 4 characters but 5 bytes, so the
  // number of bytes must come from the element's tag. Plain 16-bit integers (type 4) are decoded
  // as UTF-16 too.
  const V5 r = ReadV5(V5Header() + Struct({{"int8", text(1, 4, "abcd")},
                                           {"utf8", text(16, 4, "H\xC3\xB6he")},
                                           {"utf16", text(17, 6, utf16)},
                                           {"uint16", text(4, 6, utf16)}}));
  EXPECT_EQ(r.data.texts, (std::map<std::string, std::string>{{"int8", "abcd"},
                                                              {"utf8", "H\xC3\xB6he"},
                                                              {"utf16", "H\xC3\xB6he\xF0\x9F\x98\x80"},
                                                              {"uint16", "H\xC3\xB6he\xF0\x9F\x98\x80"}}));
  EXPECT_TRUE(log.Keys().empty()) << log.Contents();
}

TEST(MatV5Reader, SubElementOfUnexpectedTypeIsSkippedByItsSize) {
  LogKeys log;
  // The real part stored as singles: reported, passed over, and the next array is read.
  const V5 r = ReadV5(V5Header() + DoubleArray("s", {1, 2}, Element(7, std::string(8, '\0'))) +
                      DoubleArray("next", {1, 1}, Element(9, Doubles({1}))));
  // The array with unusable data keeps its place and its name, with no values.
  EXPECT_EQ(r.names(), (std::vector<std::string>{"s", "next"}));
  EXPECT_TRUE(r.values(0).empty());
  EXPECT_EQ(r.values(1), (std::vector<double>{1}));
  EXPECT_EQ(log.Count("load:matv5:block:type:invalid"), 1u);
}

TEST(MatV5Reader, ComplexScalarImaginaryPartIsPassedExactly) {
  LogKeys log;
  // The imaginary part of a complex scalar is a 16-byte element; skipping it must land on the
  // next array, also when it is the last element of the file.
  const std::string z = DoubleArray("z", {1, 1}, Element(9, Doubles({2})), Element(9, Doubles({3})));
  const V5 r = ReadV5(V5Header() + z + DoubleArray("y", {1, 1}, Element(9, Doubles({4}))) + z);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"z", "y", "z"}));
  EXPECT_EQ(r.values(1), (std::vector<double>{4}));
  // One message for each of the two imaginary parts; "y" between them causes none.
  EXPECT_EQ(log.Keys(), (std::vector<std::string>(2, "load:matv5:invalid")));
  // Skipping the last imaginary part ends exactly at the end of the file, which must not be taken
  // for a truncated file.
  EXPECT_EQ(log.Contents().find("abort"), std::string::npos);
}

TEST(MatV5Reader, DimensionChecks) {
  struct Case {
    std::string dims;
    size_t values;
    std::vector<std::string> keys;
    std::vector<int64_t> matrix;  // noted for the caller's warning (no box of the reader's own)
  };
  const std::vector<std::string> one = {"load:matv5:vector:dims:unexpected"};
  // A matrix is an array with more than one dimension above 1, or with three dimensions, even 1 x
  // 1 x 2. That note and the message about the product are independent: 2 x 3 with a single value
  // gets both, and 1 x 4 with three values gets the message alone.
  const Case cases[] = {
      {Ints({3}), 3, {}, {}},             // one dimension d counts as d x 1
      {Ints({1, 3}), 3, {}, {}},
      {Ints({2, 2}), 4, {}, {2, 2}},  // not a vector
      {Ints({1, 1, 2}), 2, {}, {1, 1, 2}},  // three dimensions
      {Ints({1, 4}), 3, one, {}},         // product differs
      {Ints({1, -3}), 3, one, {}},        // negative
      {"", 1, one, {}},                   // no dimension
      {Ints({2, 3}), 1, one, {2, 3}},
  };
  for (const Case& c : cases) {
    LogKeys log;
    std::string values;
    for (size_t i = 0; i < c.values; ++i) F64(values, static_cast<double>(i));
    const V5 r = ReadV5(V5Header() + Matrix(Flags(6) + Element(5, c.dims) + Element(1, "v") + Element(9, values)));
    ASSERT_EQ(r.names(), (std::vector<std::string>{"v"}));
    EXPECT_EQ(r.values(0).size(), c.values);  // the values stay in every case
    EXPECT_EQ(log.Keys(), c.keys) << c.dims.size() << " " << c.values;
    if (c.matrix.empty()) {
      EXPECT_TRUE(r.data.matrices.empty());
    } else {
      ASSERT_EQ(r.data.matrices.size(), 1u);
      EXPECT_EQ(r.data.matrices[0].name, "v");
      EXPECT_EQ(r.data.matrices[0].dims, c.matrix);
      // The number of values read, not the product of the dimensions: 1 for the 2 x 3 case.
      EXPECT_EQ(r.data.matrices[0].values, c.values);
    }
  }
}

TEST(MatV5Reader, StructureChecks) {
  const std::string field = DoubleArray("", {1, 1}, Element(9, Doubles({1})));
  // Builds a structure with a single scalar field, where dimensions, slot length and size of the
  // name list can be set apart from each other. With a slot of 32, a list of 32 bytes fits that
  // one field.
  const auto structWith = [&](const std::string& dims, const std::string& length, size_t nameBytes) {
    return Matrix(Flags(2) + Element(5, dims) + Element(1, "s") + length + Element(1, std::string(nameBytes, 'f')) + field);
  };
  struct Case {
    std::string element;
    std::string key;
  };
  // Each case breaks one rule: two dimensions, a size of 1 x 1, a single slot length, a name list
  // that is a multiple of it (40 is not one of 32), and a positive slot length.
  const Case cases[] = {
      {structWith(Ints({1, 1, 1}), SmallElement(5, Ints({32})), 32), "load:matv5:struct:dims:invalid"},
      {structWith(Ints({1, 2}), SmallElement(5, Ints({32})), 32), "load:matv5:struct:dims:invalid"},
      {structWith(Ints({1, 1}), Element(5, Ints({32, 32})), 32), "load:matv5:struct:name:length:invalid"},
      {structWith(Ints({1, 1}), SmallElement(5, Ints({32})), 40), "load:matv5:struct:name:length:inconsistent"},
      {structWith(Ints({1, 1}), SmallElement(5, Ints({-1})), 32), "load:matv5:struct:name:length:inconsistent"},
  };
  for (const Case& c : cases) {
    LogKeys log;
    const V5 r = ReadV5(V5Header() + c.element + DoubleArray("after", {1, 1}, Element(9, Doubles({2}))));
    EXPECT_TRUE(r.data.parameters.empty());
    // The unread fields are passed over with the structure, not taken for top-level arrays.
    EXPECT_EQ(r.names(), (std::vector<std::string>{"after"}));
    // The list must hold this key alone: reading of the structure stops at the first failed check
    // and adds no further messages.
    EXPECT_EQ(log.Keys(), (std::vector<std::string>{c.key}));
  }
}

}  // namespace
