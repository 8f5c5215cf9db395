// The element codec of the settings records: every element form round trips, the stored bytes are
// the documented ones, an early end yields empty values, and counts and lengths that the bytes
// left cannot hold mark the payload damaged.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/calc_dataset.h"
#include "core/display_dataset_collapse_nodes.h"
#include "core/serialize_dataset_codec.h"

namespace {

using core::CollapsedNode;
using core::SerializeCursor;
using core::SerializePayload;
using core::SerializeRead;
using core::SerializeWrite;
using core::SGProcedureStep;

// Takes int so that character literals and values above 127 can stand in one list; the cast keeps
// the low eight bits of each.
SerializePayload Bytes(std::initializer_list<int> values) {
  SerializePayload out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Goes through the codec's own writer, so the hand-built payloads below rest on the byte order
// that StoredBytesAreLittleEndianWithByteCountedTexts pins down.
SerializePayload Int32(int32_t v) {
  SerializePayload out;
  SerializeWrite(out, v);
  return out;
}

SerializePayload Concat(std::initializer_list<SerializePayload> parts) {
  SerializePayload out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// All forms share one payload, so a read that takes a few bytes too many or too few also spoils
// the elements after it.
TEST(SettingsCodec, EveryElementFormRoundTrips) {
  const int32_t number = -123456789;
  const CollapsedNode node{7, -2};
  const SGProcedureStep step{3, -1, 2.5e-7};
  // Eleven characters become 18 bytes in UTF-8, so a length counted in characters would cut the
  // text short and shift the following reads.
  const std::wstring text = L"Höhe µm \u20ac \U0001F600";  // 1-, 2-, 3- and 4-byte UTF-8
  const std::vector<int32_t> ints = {1, -1, INT32_MAX, INT32_MIN};
  const std::vector<std::wstring> texts = {L"", L"a", L"\u00e4\u00f6\u00fc"};
  const std::deque<std::wstring> textDeque = {L"x", L"yy"};
  const std::vector<CollapsedNode> nodes = {{1, 2}, {3, 4}};
  const std::vector<SGProcedureStep> steps = {{0, 1, -3.0}, {5, -1, 1e300}};
  const std::map<int32_t, int32_t> map = {{-5, 1}, {2, 3}, {11, -7}};

  SerializePayload p;
  SerializeWrite(p, number);
  SerializeWrite(p, node);
  SerializeWrite(p, step);
  SerializeWrite(p, text);
  SerializeWrite(p, ints);
  SerializeWrite(p, texts);
  SerializeWrite(p, textDeque);
  SerializeWrite(p, nodes);
  SerializeWrite(p, steps);
  SerializeWrite(p, map);

  // The stored bytes carry no type or field marks: the reads must come in exactly the order of the
  // writes above.
  SerializeCursor c(p);
  int32_t number2 = 0;
  CollapsedNode node2;
  SGProcedureStep step2;
  std::wstring text2;
  std::vector<int32_t> ints2;
  std::vector<std::wstring> texts2;
  std::deque<std::wstring> textDeque2;
  std::vector<CollapsedNode> nodes2;
  std::vector<SGProcedureStep> steps2;
  std::map<int32_t, int32_t> map2;
  SerializeRead(c, number2);
  SerializeRead(c, node2);
  SerializeRead(c, step2);
  SerializeRead(c, text2);
  SerializeRead(c, ints2);
  SerializeRead(c, texts2);
  SerializeRead(c, textDeque2);
  SerializeRead(c, nodes2);
  SerializeRead(c, steps2);
  SerializeRead(c, map2);

  EXPECT_FALSE(c.IsDamaged());
  // Equal values alone would not show bytes left over behind the last element, here the map.
  EXPECT_EQ(c.GetBytesLeft(), 0u);
  EXPECT_EQ(number2, number);
  EXPECT_EQ(node2, node);
  EXPECT_EQ(step2, step);
  EXPECT_EQ(text2, text);
  EXPECT_EQ(ints2, ints);
  EXPECT_EQ(texts2, texts);
  EXPECT_EQ(textDeque2, textDeque);
  EXPECT_EQ(nodes2, nodes);
  EXPECT_EQ(steps2, steps);
  EXPECT_EQ(map2, map);
}

// A round trip would still pass if writer and reader shared the same mistake; comparing with
// literal bytes fixes the format itself, on which existing settings files depend.
TEST(SettingsCodec, StoredBytesAreLittleEndianWithByteCountedTexts) {
  SerializePayload p;
  SerializeWrite(p, int32_t{0x01020304});
  SerializeWrite(p, std::wstring(L"abc"));
  SerializeWrite(p, std::wstring(L"\u00e4"));  // two bytes in UTF-8: the count is of bytes
  SerializeWrite(p, std::map<int32_t, int32_t>{{9, 1}, {2, 5}});  // ascending keys
  SerializeWrite(p, SGProcedureStep{1, -1, 0.0});
  // In order: the int32 with its lowest byte first, "abc" behind its length 3, the two-byte text
  // behind its length 2, the map as count 2 and the pairs (2,5) and (9,1), then the step as two
  // int32 and an eight-byte double, 16 bytes without padding.
  EXPECT_EQ(p, Bytes({4, 3, 2, 1, 3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0, 0xC3, 0xA4,  //
                      2, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0,       //
                      1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The length 5 covers a, b, the zero byte, c and d. The text stops at "ab", but the cursor moves 4
// + 5 = 9 bytes; had it stopped at the zero, the next int32 would start inside the rest of the
// text.
TEST(SettingsCodec, TextEndsAtFirstZeroByteButCursorPassesAllBytes) {
  const SerializePayload p = Concat({Bytes({5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'}), Int32(42)});
  SerializeCursor c(p);
  std::wstring text;
  int32_t after = 0;
  SerializeRead(c, text);
  SerializeRead(c, after);
  EXPECT_EQ(text, L"ab");
  EXPECT_EQ(after, 42);
}

TEST(SettingsCodec, TextFromWindowsCodePageIsDecoded) {
  // 0xE4 opens a three-byte UTF-8 sequence, but 0xDF cannot continue one, which makes the text
  // invalid as UTF-8. 0x80 is the euro sign in Windows-1252 and a control character in Latin-1, so
  // it tells these two apart.
  const SerializePayload p = Bytes({4, 0, 0, 0, 'M', 0xE4, 0xDF, 0x80});  // not valid UTF-8
  SerializeCursor c(p);
  std::wstring text;
  SerializeRead(c, text);
  EXPECT_EQ(text, L"M\u00e4\u00df\u20ac");
}

TEST(SettingsCodec, MapKeepsFirstEntryOfRepeatedKey) {
  // Count 2, then the pairs (3,1) and (3,2). The map may therefore end up smaller than its stored
  // count without this being damage.
  const SerializePayload p = Concat({Int32(2), Int32(3), Int32(1), Int32(3), Int32(2)});
  SerializeCursor c(p);
  std::map<int32_t, int32_t> map;
  SerializeRead(c, map);
  EXPECT_FALSE(c.IsDamaged());
  EXPECT_EQ(map, (std::map<int32_t, int32_t>{{3, 1}}));
}

TEST(SettingsCodec, ElementsThatNoLongerFitYieldEmptyValuesAndConsumeNothing) {
  const SerializePayload p = Bytes({1, 2, 3});  // fewer than 4 bytes
  SerializeCursor c(p);
  // The targets start with other values than the expected ones, so the test also shows that a read
  // which finds too few bytes clears its target instead of leaving it alone.
  int32_t number = 99;
  CollapsedNode node{1, 1};
  SGProcedureStep step{1, 1, 1.0};
  std::wstring text = L"old";
  std::vector<int32_t> list = {1};
  std::map<int32_t, int32_t> map = {{1, 1}};
  SerializeRead(c, number);
  SerializeRead(c, node);
  SerializeRead(c, step);
  SerializeRead(c, text);
  SerializeRead(c, list);
  SerializeRead(c, map);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(node, CollapsedNode{});
  EXPECT_EQ(step, (SGProcedureStep{0, 0, 0.0}));  // a record of zeros
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(c.IsDamaged());
  // Since no read moved the cursor, each of the six met the same three bytes.
  EXPECT_EQ(c.GetPosition(), 0u);

  // Eight bytes are not enough for a 16-byte record: zeros, and the int32s are still there.
  const SerializePayload eight = Concat({Int32(4), Int32(5)});
  // The step read must not take the eight bytes that are there: the int32 read after it still gets
  // 4, the first value.
  SerializeCursor c8(eight);
  SerializeRead(c8, step);
  EXPECT_EQ(step, (SGProcedureStep{0, 0, 0.0}));
  SerializeRead(c8, number);
  EXPECT_EQ(number, 4);
}

// Which element a damage case reads.
enum class Form { kIntList, kTextList, kNodeList, kStepList, kMap, kText };

// The form selects the read, the bytes are its whole input, and the text names the case in a
// failure message.
struct DamageCase {
  const char* what;
  Form form;
  SerializePayload bytes;
};

// The SerializeRead overload is chosen by the static type of its target, so a table of cases needs
// this switch. The values read are dropped; callers look only at the state of the cursor.
void ReadOne(SerializeCursor& c, Form form) {
  std::vector<int32_t> ints;
  std::vector<std::wstring> texts;
  std::vector<CollapsedNode> nodes;
  std::vector<SGProcedureStep> steps;
  std::map<int32_t, int32_t> map;
  std::wstring text;
  switch (form) {
    case Form::kIntList: SerializeRead(c, ints); break;
    case Form::kTextList: SerializeRead(c, texts); break;
    case Form::kNodeList: SerializeRead(c, nodes); break;
    case Form::kStepList: SerializeRead(c, steps); break;
    case Form::kMap: SerializeRead(c, map); break;
    case Form::kText: SerializeRead(c, text); break;
  }
}

TEST(SettingsCodec, CountsAndLengthsThatCannotFitMarkTheCursorDamaged) {
  // A count is held against the bytes left behind it, divided by the smallest size of an element.
  // Three int32 need 12 bytes where 8 are left; two texts need at least 8 for their lengths where
  // 4 are left. In the last case the list count 1 is fine, but the text promises 8 bytes with 4
  // left, so damage inside an element marks the whole cursor.
  const std::vector<DamageCase> cases = {
      {"negative list count", Form::kIntList, Int32(-1)},
      {"int list count over bytes/4", Form::kIntList, Concat({Int32(3), Int32(1), Int32(2)})},
      {"text list count over bytes/4", Form::kTextList, Concat({Int32(2), Int32(0)})},
      {"8-byte list count over bytes/8", Form::kNodeList, Concat({Int32(2), Int32(1), Int32(2), Int32(3)})},
      {"16-byte list count over bytes/16", Form::kStepList, Concat({Int32(1), Int32(0), Int32(0), Int32(0)})},
      {"map count over bytes/8", Form::kMap, Concat({Int32(2), Int32(1), Int32(1), Int32(2)})},
      {"negative map count", Form::kMap, Int32(INT32_MIN)},
      {"negative text length", Form::kText, Int32(-4)},
      {"text length over bytes left", Form::kText, Concat({Int32(5), Int32(0)})},
      {"huge text length", Form::kText, Int32(INT32_MAX)},
      {"text inside a list too long", Form::kTextList, Concat({Int32(1), Int32(8), Int32(0)})},
  };
  for (const auto& dc : cases) {
    SCOPED_TRACE(dc.what);
    SerializeCursor c(dc.bytes);
    ReadOne(c, dc.form);
    EXPECT_TRUE(c.IsDamaged());
    // Whatever follows reads empty.
    int32_t next = 7;
    // Damage is lasting: in the int list case the values 1 and 2 still lie behind the bad count,
    // yet the read gives 0.
    SerializeRead(c, next);
    EXPECT_EQ(next, 0);
  }

  // The boundary cases fit exactly and are not damage.
  const SerializePayload exactBytes = Concat({Int32(2), Int32(1), Int32(2)});
  // Two int32 need 8 bytes and exactly 8 are left, so a limit check that also refused equality
  // would fail here.
  SerializeCursor exact(exactBytes);
  std::vector<int32_t> ints;
  SerializeRead(exact, ints);
  EXPECT_FALSE(exact.IsDamaged());
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 2}));
}

}  // namespace
