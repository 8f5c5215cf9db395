// The level-5 writer: the file header, the structure "params" (when there are parameters), the
// structure "strings" (when there are texts), then one double array per series.
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "core/log.h"
#include "core/mat_file.h"
#include "core/atomic_file.h"
#include "core/mat_file_write.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace core {
namespace mat_detail {

constexpr int32_t miINT8 = 1;
constexpr int32_t miINT32 = 5;
constexpr int32_t miUINT32 = 6;
constexpr int32_t miDOUBLE = 9;
constexpr int32_t miMATRIX = 14;
constexpr uint32_t mxSTRUCT_CLASS = 2;
constexpr uint32_t mxCHAR_CLASS = 4;
constexpr uint32_t mxDOUBLE_CLASS = 6;
constexpr size_t kFieldNameSlot = 32;  // bytes per structure field name, the zero byte included

// Copies the value's bytes in the machine's own order, which agrees with the header's byte-order
// mark on a little-endian machine.
void AppendInt16(std::string& out, int16_t value) { out.append(reinterpret_cast<const char*>(&value), 2); }
void AppendInt32(std::string& out, int32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }
void AppendUint32(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }

namespace {

// Adding 7 and clearing the low three bits rounds up to a multiple of 8: 5 becomes 12, then 8; 8
// becomes 15, then 8.
uint64_t Padded8(uint64_t n) { return (n + 7) & ~uint64_t{7}; }
// Must agree with what WriteMatV5Int8Element emits, tag included, because MatV5DoubleArrayHead
// states its size before that element is built: 4 bytes take 8, 5 bytes take 8 + 8 = 16.
uint64_t Int8ElementSize(uint64_t length) { return length <= 4 ? 8 : 8 + Padded8(length); }

void AppendMatrixTag(std::string& out, uint64_t size) {
  AppendInt32(out, miMATRIX);
  AppendUint32(out, static_cast<uint32_t>(size));
}

}  // namespace

std::string WriteMatV5Int8Element(const std::string& bytes) {
  std::string out;
  // Type and length shrink to 16 bits each, which leaves 4 of the 8 bytes for data. An empty
  // string gives the same bytes as a long tag of length 0.
  if (bytes.size() <= 4) {
    AppendInt16(out, miINT8);
    AppendInt16(out, static_cast<int16_t>(bytes.size()));
    out += bytes;
    out.append(4 - bytes.size(), '\0');
    return out;
  }
  AppendInt32(out, miINT8);
  AppendUint32(out, static_cast<uint32_t>(bytes.size()));
  out += bytes;
  // The tag states the unpadded length: 5 bytes are stated as 5 and followed by 3 zeros, so the
  // next element starts on a multiple of 8.
  out.append(Padded8(bytes.size()) - bytes.size(), '\0');
  return out;
}

// Always 16 bytes, an 8-byte tag and two 32-bit words; the fixed 40 in the array sizes relies on
// this and on the equal length of MatV5Dimensions.
std::string MatV5ArrayFlags(uint32_t arrayClass) {
  std::string out;
  AppendInt32(out, miUINT32);
  AppendInt32(out, 8);
  AppendUint32(out, arrayClass);
  AppendUint32(out, 1);
  return out;
}

std::string MatV5Dimensions(int32_t rows, int32_t columns) {
  std::string out;
  AppendInt32(out, miINT32);
  AppendInt32(out, 8);
  AppendInt32(out, rows);
  AppendInt32(out, columns);
  return out;
}

std::string MatV5DoubleArrayHead(const std::string& name, uint64_t count) {
  // The 40 is flags 16, dimensions 16 and values tag 8. The name "abc" with 2 values gives 40 + 8
  // + 16 = 64; the tag of the whole array is not counted.
  const uint64_t size = 40 + Int8ElementSize(name.size()) + 8 * count;
  // For a huge count, 8 * count can wrap and make size look small; the separate test on count
  // catches that and also keeps the row number within int32_t.
  if (count > INT32_MAX || name.size() > UINT32_MAX || size > UINT32_MAX) return std::string();
  std::string out;
  AppendMatrixTag(out, size);
  out += MatV5ArrayFlags(mxDOUBLE_CLASS);
  out += MatV5Dimensions(static_cast<int32_t>(count), 1);
  out += WriteMatV5Int8Element(name);
  if (count == 0) {
    AppendInt16(out, miDOUBLE);  // an empty real part in the small form
    AppendInt16(out, 0);
    AppendInt32(out, 0);
  } else {
    AppendInt32(out, miDOUBLE);
    AppendUint32(out, static_cast<uint32_t>(8 * count));
  }
  return out;
}

std::string WriteMatV5CharArray(const std::string& text) {
  const std::string data = WriteMatV5Int8Element(text);
  std::string out;
  // Here the 40 is flags 16, dimensions 16 and the empty name 8, while data brings its own tag:
  // "hello" gives 40 + 16 = 56.
  AppendMatrixTag(out, 40 + data.size());
  out += MatV5ArrayFlags(mxCHAR_CLASS);
  out += MatV5Dimensions(static_cast<int32_t>(text.size()), 1);
  out += WriteMatV5Int8Element(std::string());
  out += data;
  return out;
}

namespace {

// A 1x1 structure of the given fields (name order), each field's element already formed.
template <class Map, class FieldElement>
std::string WriteMatV5Struct(const std::string& structName, const Map& fields, FieldElement fieldElement) {
  std::string names;
  std::string elements;
  for (const auto& [name, value] : fields) {
    std::string slot = name;
    if (slot.size() >= kFieldNameSlot) {
      Log("save:matv5:struct:fieldname:too:long", LOG_WARNING)
          << "The fieldname " << name << " is too long to be saved as a struct field in MATv5 file: "
          << name.size() << std::endl;
      // Cutting to 31 bytes leaves room for at least one closing zero when the slot is filled up
      // to 32.
      slot.resize(kFieldNameSlot - 1);
    }
    slot.resize(kFieldNameSlot, '\0');
    names += slot;
    // Appended in the same pass as the name slot, because names and elements are matched by
    // position alone.
    elements += fieldElement(value);
  }
  std::string body = MatV5ArrayFlags(mxSTRUCT_CLASS);
  body += MatV5Dimensions(1, 1);
  body += WriteMatV5Int8Element(structName);
  AppendInt16(body, miINT32);  // the field-name length as a small element
  AppendInt16(body, 4);
  AppendInt32(body, static_cast<int32_t>(kFieldNameSlot));
  // No field count is stored; it follows from this element's length divided by the slot size, 96
  // bytes meaning 3 fields.
  body += WriteMatV5Int8Element(names);
  body += elements;
  std::string out;
  AppendMatrixTag(out, body.size());
  return out + body;
}

}  // namespace

std::string WriteMatV5Params(const std::map<std::string, double>& parameters) {
  return WriteMatV5Struct("params", parameters, [](double value) {
    // The array stays unnamed because the field's name is in the structure's name list. The head's
    // stated size, 56, already includes the 8 value bytes appended next.
    std::string element = MatV5DoubleArrayHead(std::string(), 1);
    element.append(reinterpret_cast<const char*>(&value), 8);
    return element;
  });
}

std::string WriteMatV5Strings(const std::map<std::string, std::string>& texts) {
  return WriteMatV5Struct("strings", texts, [](const std::string& text) { return WriteMatV5CharArray(text); });
}

}  // namespace mat_detail

std::array<char, 128> WriteMatV5Header() {
  std::array<char, 128> header{};
  std::string text = "MATLAB 5.0 MAT - file\n";
  text += "Written by " + platform::EncodeNarrowText(GetExeFileName()) + " " +
          platform::EncodeNarrowText(GetExeVersion()) + "\n";
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char stamp[64] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S %z", &local);
  text += stamp;
  text += "\n";
  // Longer text is cut at 116 bytes; bytes 116 to 123 stay zero from the initializer.
  std::memcpy(header.data(), text.data(), text.size() < 116 ? text.size() : 116);
  header[124] = 0x00;  // version 0x0100, little-endian
  header[125] = 0x01;
  header[126] = 'I';
  header[127] = 'M';
  return header;
}

bool WriteMatV5File(const std::string& path, const MatFileData& data, int* error) {
  AtomicFileWriter out(path);
  const std::array<char, 128> header = WriteMatV5Header();
  out.Write(header.data(), header.size());
  if (!data.parameters.empty()) out.Write(mat_detail::WriteMatV5Params(data.parameters));
  if (!data.texts.empty()) out.Write(mat_detail::WriteMatV5Strings(data.texts));
  for (const MatSeriesEntry& entry : data.series()) {
    const std::span<const double> values = entry.Values();
    const std::string head = mat_detail::MatV5DoubleArrayHead(entry.name, values.size());
    // A successful head holds at least its tag and flags, so an empty one can only mean that the
    // array was refused.
    if (head.empty()) {
      out.Fail(EOVERFLOW);  // too large for the format's 32-bit sizes
      break;
    }
    out.Write(head);
    // These 8n bytes complete the array that the head announced and need no padding.
    out.Write(values.data(), values.size_bytes());
  }
  const bool written = out.Commit();
  if (error) *error = out.error();
  if (written) return true;
  Log("save:matv5:write:failed", LOG_ERROR) << "Failed to write the MATv5 file " << path << ": "
                                            << ErrorText(out.error()) << std::endl;
  return false;
}

}  // namespace core
