// Damaged and hostile MAT files: every truncation of small valid files, corrupted bytes, and
// huge or negative sizes load without a crash and never allocate more than the file holds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/data_file.h"
#include "core/log.h"
#include "core/mat_file.h"
#include "platform/message_sink.h"
#include "platform/text_codec.h"
#include "tests/support/observed_allocation.h"
#include "tests/support/temp_folder.h"

// The largest single allocation while a reader runs (the global operator new of this test program).
namespace {
std::atomic<bool> g_tracking{false};
std::atomic<size_t> g_largest{0};
}  // namespace

void ObserveAllocation(size_t size) {
  if (g_tracking.load(std::memory_order_relaxed)) {
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
  }
}

namespace {

class SilentSink final : public platform::MessageSink {
 public:
  bool ShowLogMessage(const platform::LogMessage&) override { return false; }
  void ShowPlainError(const std::wstring&, const std::wstring&) override {}
};

class MatHostile : public testing::Test {
 protected:
  // Thousands of damaged files: no message boxes, and the log lines are not passed.
  void SetUp() override {
    platform::SetMessageSink(&sink_);
    setenv("TR_LOGLEVEL", "-9", 1);
    core::InitLogLevels();
  }
  void TearDown() override {
    unsetenv("TR_LOGLEVEL");
    core::InitLogLevels();
    platform::SetMessageSink(nullptr);
  }

  // Reads bytes with both readers; returns the largest allocation made.
  static size_t ReadBoth(const std::string& bytes, core::MatFileData* v5 = nullptr) {
    const std::span<const unsigned char> span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    g_largest = 0;
    g_tracking = true;
    {
      core::MatFileData a, b;
      core::ReadMatV4Bytes(span, a);
      core::ReadMatV5Bytes(span, "hostile.mat", b);
      if (v5) *v5 = std::move(b);
    }
    g_tracking = false;
    return g_largest;
  }
  // What a reader may allocate at most for a file of n bytes (plus the small change of messages).
  static size_t Bound(size_t n) { return n + 4096; }

  SilentSink sink_;
};

void I32(std::string& s, int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
void F64(std::string& s, double v) { s.append(reinterpret_cast<const char*>(&v), 8); }

std::string ValidV5() {
  core::MatFileData data;
  const std::vector<double> x = {1, 2, 3}, y = {4};
  data.AddSeries("x", "", "", x);
  data.AddSeries("long_series_name", "", "", y);
  data.parameters = {{"a", 1.5}, {"b", -2}};
  data.texts = {{"t", "text of the struct"}};
  testing_support::TempFolder folder;
  EXPECT_TRUE(core::WriteMatV5File(folder / "v.mat", data));
  std::string bytes = testing_support::ReadFileBytes(folder / "v.mat");
  // A complex scalar at the end: its imaginary part is a 16-byte element.
  const std::string z = std::string("\x0e\0\0\0\x48\0\0\0" "\x06\0\0\0\x08\0\0\0" "\x06\x08\0\0\0\0\0\0"
                                    "\x05\0\0\0\x08\0\0\0" "\x01\0\0\0\x01\0\0\0" "\x01\0\x01\0z\0\0\0"
                                    "\x09\0\0\0\x08\0\0\0", 56);
  bytes += z;
  F64(bytes, 2);
  bytes += std::string("\x09\0\0\0\x08\0\0\0", 8);
  F64(bytes, 3);
  return bytes;
}

std::string ValidV4() {
  core::MatFileData data;
  const std::vector<double> x = {1, 2, 3}, y = {4, 5};
  data.AddSeries("first", "", "", x);
  data.AddSeries("second_name", "", "", y);
  testing_support::TempFolder folder;
  EXPECT_TRUE(core::WriteMatV4File(folder / "v.mat", data));
  return testing_support::ReadFileBytes(folder / "v.mat");
}

TEST_F(MatHostile, EveryTruncationOfValidFiles) {
  for (const std::string& full : {ValidV5(), ValidV4()}) {
    for (size_t n = 0; n <= full.size(); ++n) {
      const std::string prefix = full.substr(0, n);
      EXPECT_LE(ReadBoth(prefix), Bound(n)) << n;
    }
  }
  // The tracking sees what a reader allocates for the values of a valid file.
  core::MatFileData big;
  const std::vector<double> values(1000, 1.0);
  big.AddSeries("big", "", "", values);
  testing_support::TempFolder folder;
  ASSERT_TRUE(core::WriteMatV4File(folder / "big.mat", big));
  EXPECT_GE(ReadBoth(testing_support::ReadFileBytes(folder / "big.mat")), 8000u);

  core::MatFileData whole;
  ReadBoth(ValidV5(), &whole);
  ASSERT_EQ(whole.series().size(), 3u);
  EXPECT_EQ(whole.series()[2].ownedValues, (std::vector<double>{2}));
  EXPECT_EQ(whole.texts.at("t"), "text of the struct");
}

TEST_F(MatHostile, CorruptedBytesAtEveryPosition) {
  for (const std::string& full : {ValidV5(), ValidV4()}) {
    for (size_t pos = 0; pos < full.size(); ++pos) {
      for (const char value : {'\x00', '\xFF', '\x7F', '\x80', '\x01'}) {
        std::string bytes = full;
        bytes[pos] = value;
        EXPECT_LE(ReadBoth(bytes), Bound(bytes.size())) << pos << " " << int(value);
      }
    }
  }
}

TEST_F(MatHostile, HugeAndNegativeSizes) {
  std::vector<std::string> files;
  // Level 4: name lengths and dimensions beyond the file, negative or overflowing.
  for (const auto& header : std::vector<std::vector<int32_t>>{{0, 1, 1, 0, 0x7FFFFFFF},
                                                              {0, 1, 1, 0, -8},
                                                              {0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 2},
                                                              {0, -1, 5, 0, 2},
                                                              {0, 0x40000000, 4, 0, 2},
                                                              {0, 1, 1, 1, 2}}) {
    std::string s;
    for (int32_t v : header) I32(s, v);
    s += std::string("a\0", 2);
    F64(s, 1);
    files.push_back(s);
  }
  // Level 5: sizes of elements and sub-elements far beyond the file.
  std::string header(124, ' ');
  header += std::string("\x00\x01IM", 4);
  const auto element = [](int32_t type, int32_t size, const std::string& rest) {
    std::string s;
    I32(s, type);
    I32(s, size);
    return s + rest;
  };
  const std::string flags6 = element(6, 8, std::string("\x06\0\0\0\0\0\0\0", 8));
  const std::string flags2 = element(6, 8, std::string("\x02\0\0\0\0\0\0\0", 8));
  const std::string dims = element(5, 8, std::string("\x01\0\0\0\x01\0\0\0", 8));
  const std::string name = element(1, 1, std::string("v\0\0\0\0\0\0\0", 8));
  for (const int32_t huge : {int32_t(0x7FFFFFF8), int32_t(0xFFFFFFF0), int32_t(-8), 8, 0}) {
    files.push_back(header + element(14, huge, flags6 + dims + name + element(9, 8, std::string(8, '\0'))));
    files.push_back(header + element(14, 64, flags6 + element(5, huge, "") + name));
    files.push_back(header + element(14, 64, flags6 + dims + element(1, huge, "v")));
    files.push_back(header + element(14, 64, flags6 + dims + name + element(9, huge, std::string(16, '\0'))));
    // A structure with a huge field-name length, or a huge name block.
    std::string length = element(5, 4, "");
    I32(length, huge);
    I32(length, 0);
    files.push_back(header + element(14, 200, flags2 + dims + name + length + element(1, 64, std::string(64, 'f'))));
    files.push_back(header + element(14, 200, flags2 + dims + name + std::string("\x05\0\x04\0\x01\0\0\0", 8) +
                                              element(1, huge, std::string(16, 'f'))));
  }
  // Small elements claiming up to 65535 bytes.
  files.push_back(header + element(14, 64, flags6 + std::string("\x05\0\xFF\xFF\x01\0\0\0", 8) + name));
  // Many one-byte field names and no fields behind them.
  files.push_back(header + element(14, 4000, flags2 + dims + name + std::string("\x05\0\x04\0\x01\0\0\0", 8) +
                                             element(1, 4000, std::string(4000, 'f'))));
  for (const std::string& bytes : files) {
    core::MatFileData data;
    EXPECT_LE(ReadBoth(bytes, &data), Bound(bytes.size()));
  }
}

TEST_F(MatHostile, ThroughTheFileReaders) {
  testing_support::TempFolder folder;
  const std::string full = ValidV5();
  for (size_t n : {size_t{0}, size_t{3}, size_t{4}, size_t{100}, size_t{128}, size_t{200}, full.size() - 9}) {
    const std::string path = folder / ("cut" + std::to_string(n) + ".mat");
    testing_support::WriteFileBytes(path, full.substr(0, n));
    std::vector<std::vector<double>> series;
    std::vector<std::wstring> labels;
    std::vector<int> kinds;
    int64_t end = 0;
    std::map<std::string, double> parameters;
    g_largest = 0;
    g_tracking = true;
    const bool ok = core::LoadDataFile(platform::DecodeNarrowText(path), series, labels, kinds, end, parameters);
    g_tracking = false;
    EXPECT_LE(g_largest.load(), Bound(n));
    EXPECT_EQ(ok, n >= 128) << n;
    EXPECT_EQ(labels.size(), series.size());
  }
}

}  // namespace
