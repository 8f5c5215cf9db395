#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
  std::string bytes;
  std::wstring text;
};

TEST(TextCodec, DecodesUtf8AndFallsBackToWindows1252) {
  const DecodeCase cases[] = {
      {"plain", L"plain"},
      {"H\xC3\xB6he \xC2\xA7", L"H\u00F6he \u00A7"},        // valid UTF-8
      {"H\xF6he \xA7", L"H\u00F6he \u00A7"},                // the same text from a Windows machine
      {"\x80 \x9F \x81", L"\u20AC \u0178 \u0081"},           // the 0x80..0x9F block
      {"\xC0\xAF", L"\u00C0\u00AF"},                         // overlong UTF-8 is not UTF-8
      {"\xED\xA0\x80", L"\u00ED\u00A0\u20AC"},               // encoded surrogate is not UTF-8
      {"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DecodeNarrowText(c.bytes), c.text) << c.bytes;
}

TEST(TextCodec, EncodesUtf8AndRoundTrips) {
  const std::wstring text = L"\u00A7 H\u00F6he \u20AC \U0001F600";
  EXPECT_EQ(platform::EncodeNarrowText(text), "\xC2\xA7 H\xC3\xB6he \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(platform::DecodeNarrowText(platform::EncodeNarrowText(text)), text);
  EXPECT_EQ(platform::EncodeNarrowText(std::wstring(1, static_cast<wchar_t>(0xD800))), "?");
}

}  // namespace

namespace {

// File names are bytes: whatever they hold must come back unchanged from the wide form.
TEST(PathCodec, AnyBytesRoundTripAndUtf8DecodesAsText) {
  struct PathCase {
    std::string bytes;
    std::wstring wide;
  };
  const PathCase cases[] = {
      {"/data/plain.txt", L"/data/plain.txt"},
      {"/data/H\xC3\xB6he \xC2\xA7.txt", L"/data/H\u00F6he \u00A7.txt"},       // valid UTF-8 is text
      {"d\xff\xfe.txt", L"d\xDCFF\xDCFE.txt"},                                  // each stray byte escaped
      {"H\xF6he", L"H\xDCF6he"},                                               // Latin-1, not Windows-1252
      {"\xC3", L"\xDCC3"},                                                     // a sequence cut short
      {"\xED\xB2\x80", L"\xDCED\xDCB2\xDC80"},                                 // an encoded escape is no escape
      {"\xF0\x9F\x98\x80\x80", L"\U0001F600\xDC80"},                           // a stray byte after a valid one
      {"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DecodePath(c.bytes), c.wide) << c.bytes;
    EXPECT_EQ(platform::EncodePath(c.wide), c.bytes) << c.bytes;
  }
  // Every single byte and every pair of bytes survives.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(platform::EncodePath(platform::DecodePath(bytes)), bytes) << a << " " << b;
    }
  }
}

}  // namespace
