// The level-5 reader. Top-level double arrays become series; 1x1 structures give parameters (scalar
// double fields) and texts (character fields). Everything else is reported and skipped by its own
// size, so that the elements after it are still read. Sizes are checked against the rest of the
// file before anything is allocated.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include <zlib.h>

#include "core/data_file_memory.h"
#include "core/log.h"
#include "core/mat_file.h"
#include "core/mat_file_source.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace core {
namespace {

using mat_detail::FileCursor;
using mat_detail::MatCursor;
using mat_detail::MemoryCursor;

// Data types and array classes of the published format.
constexpr uint32_t miINT8 = 1;
constexpr uint32_t miUINT8 = 2;
constexpr uint32_t miUINT16 = 4;
constexpr uint32_t miINT32 = 5;
constexpr uint32_t miDOUBLE = 9;
constexpr uint32_t miMATRIX = 14;
constexpr uint32_t miCOMPRESSED = 15;
constexpr uint32_t miUTF8 = 16;
constexpr uint32_t miUTF16 = 17;
constexpr unsigned mxSTRUCT_CLASS = 2;
constexpr unsigned mxCHAR_CLASS = 4;
constexpr unsigned mxDOUBLE_CLASS = 6;

uint32_t LittleUint32(const unsigned char* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

// The tag of an element or sub-element. Small form: the upper 16 bits of the first word hold the
// size (at most 4) and the data sit in the tag's second word.
struct Tag {
  uint64_t start = 0;
  uint32_t word = 0;
  uint32_t type = 0;
  uint64_t size = 0;
  bool small = false;
  unsigned char smallData[4] = {};

  uint64_t ExactEnd() const { return small ? start + 8 : start + 8 + size; }
  uint64_t PaddedEnd() const { return small ? start + 8 : start + 8 + ((size + 7) & ~uint64_t{7}); }
};

struct CharData {
  uint32_t type = miINT8;
  std::string bytes;
};

// Characters of UTF-16 little-endian code units, up to the first zero unit, as UTF-8 text.
std::string Utf16ToNarrow(const std::string& bytes) {
  std::wstring text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit == 0) break;
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    text.push_back(static_cast<wchar_t>(unit));
  }
  return platform::EncodeNarrowText(text);
}

// The number of characters that character data hold (for the dimension check).
uint64_t CharacterCount(const CharData& data) {
  if (data.type == miUINT16 || data.type == miUTF16) return data.bytes.size() / 2;
  if (data.type == miUTF8) {
    return static_cast<uint64_t>(std::count_if(data.bytes.begin(), data.bytes.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  }
  return data.bytes.size();
}

std::string CharDataText(const CharData& data) {
  if (data.type == miUINT16 || data.type == miUTF16) return Utf16ToNarrow(data.bytes);
  return data.bytes.substr(0, data.bytes.find('\0'));
}

class MatV5Reader {
 public:
  MatV5Reader(MatCursor& in, const std::string& path, MatFileData& data) : in_(in), path_(path), data_(data) {}

  bool Run() {
    unsigned char header[128];
    if (!in_.Read(header, sizeof header)) {
      Log("load:matv5:read:failed", LOG_ERROR)
          << "Failed to read file header from input stream: "
          << (in_.lastError() != 0 ? ErrorText(in_.lastError())
                                   : "the file holds only " + std::to_string(in_.size()) + " B")
          << std::endl;
      header[126] = header[127] = 0;
    }
    if (header[126] != 'I' || header[127] != 'M') {
      Log("load:matv5:invalid", LOG_ERROR) << "Cannot read the MATv5 file " << path_ << ": invalid format" << std::endl;
      return false;
    }
    while (!ended_ && in_.remaining() > 0) ReadTopLevelElement();
    return true;
  }

 private:
  void EndWithHeaderFailure() {
    Log("load:matv5:invalid", LOG_ERROR)
        << "Failed to read block header from MATv5 file " << path_ << ", abort reading" << std::endl;
    ended_ = true;
  }

  void LogInvalidHeader(eLogLevel level = LOG_ERROR) {
    Log("load:matv5:invalid", level)
        << "Invalid block header encountered in MATv5 file " << path_ << ", trying to skip" << std::endl;
  }

  // Moves to pos; a position past the end of the file ends the reading.
  void SkipTo(uint64_t pos) {
    if (!in_.Seek(pos)) ended_ = true;
  }

  bool ReadTag(Tag& tag) {
    unsigned char raw[8];
    tag.start = in_.position();
    if (!in_.Read(raw, sizeof raw)) {
      EndWithHeaderFailure();
      return false;
    }
    tag.word = LittleUint32(raw);
    tag.small = (tag.word >> 16) != 0;
    if (tag.small) {
      tag.type = tag.word & 0xFFFF;
      tag.size = tag.word >> 16;
      std::memcpy(tag.smallData, raw + 4, 4);
    } else {
      tag.type = tag.word;
      tag.size = LittleUint32(raw + 4);
    }
    return true;
  }

  // Reads a sub-element's tag and checks it. unitOf(type) is the element size of an accepted type
  // and 0 for any other type. On a wrong type or length the sub-element is reported and skipped by
  // its own size, and false comes back.
  template <class UnitOf>
  bool ReadSubElementTag(Tag& tag, UnitOf unitOf) {
    if (!ReadTag(tag)) return false;
    const uint32_t unit = unitOf(tag.type);
    if (unit == 0) {
      Log("load:matv5:block:type:invalid", LOG_ERROR) << "The block has an unexpected type " << tag.word << std::endl;
      SkipTo(tag.PaddedEnd());
      return false;
    }
    if (tag.size % unit != 0 || (tag.small && tag.size > 4)) {
      Log("load:matv5:block:length:invalid", LOG_ERROR) << "The block length " << tag.size << " is invalid" << std::endl;
      SkipTo(tag.PaddedEnd());
      return false;
    }
    if (!tag.small && tag.size > in_.remaining()) {
      Log("load:matv5:block:length:invalid", LOG_ERROR) << "The block length " << tag.size << " is invalid" << std::endl;
      ended_ = true;
      return false;
    }
    return true;
  }

  // The data of a checked sub-element into destination (size bytes), then past its padding.
  void ReadSubElementData(const Tag& tag, void* destination) {
    if (tag.small) {
      std::memcpy(destination, tag.smallData, tag.size);
      return;
    }
    if (!in_.Read(destination, tag.size)) {
      EndWithHeaderFailure();
      return;
    }
    in_.Seek(tag.PaddedEnd());  // padding cut off by the end of the file ends the next read
  }

  std::vector<int32_t> ReadInt32Element() {
    Tag tag;
    std::vector<int32_t> values;
    if (!ReadSubElementTag(tag, [](uint32_t type) { return type == miINT32 ? 4u : 0u; })) return values;
    values.resize(tag.size / 4);
    ReadSubElementData(tag, values.data());
    return values;
  }

  std::string ReadInt8Element() {
    Tag tag;
    std::string bytes;
    if (!ReadSubElementTag(tag, [](uint32_t type) { return type == miINT8 ? 1u : 0u; })) return bytes;
    bytes.resize(tag.size);
    ReadSubElementData(tag, bytes.data());
    return bytes;
  }

  std::vector<double> ReadDoubleElement() {
    Tag tag;
    std::vector<double> values;
    if (!ReadSubElementTag(tag, [](uint32_t type) { return type == miDOUBLE ? 8u : 0u; })) return values;
    data_file_detail::PopulateLargeColumn(values, tag.size / 8);
    values.resize(tag.size / 8);
    ReadSubElementData(tag, values.data());
    return values;
  }

  // Character data: bytes (int8, uint8, UTF-8) or UTF-16 code units (uint16, UTF-16), as the
  // program, MATLAB, scipy and Octave write them.
  CharData ReadCharElement() {
    Tag tag;
    CharData data;
    const auto unitOf = [](uint32_t type) {
      if (type == miINT8 || type == miUINT8 || type == miUTF8) return 1u;
      if (type == miUINT16 || type == miUTF16) return 2u;
      return 0u;
    };
    if (!ReadSubElementTag(tag, unitOf)) return data;
    data.type = tag.type;
    data.bytes.resize(tag.size);
    ReadSubElementData(tag, data.bytes.data());
    return data;
  }

  // The dimension checks of a vector; problems are reported, the values are kept. A matrix that the
  // caller reports to the user itself (matrixLevel) gives only a log line here; false for one.
  static bool CheckVectorDimensions(std::vector<int32_t> dims, uint64_t count, bool singleIsColumn,
                                    eLogLevel matrixLevel = LOG_ERROR) {
    if (dims.size() == 1 && singleIsColumn) dims.push_back(1);
    const bool vector = dims.size() == 2 && (dims[0] == 1 || dims[1] == 1);
    const bool matrix = !vector && dims.size() >= 2;
    if (!vector)
      Log("load:matv5:vector:dims:unexpected", matrix ? matrixLevel : LOG_ERROR) << "Expecting a vector" << std::endl;
    if (dims.empty()) return true;  // reported above; not a matrix to name
    bool match = true;
    uint64_t product = 1;
    for (const int32_t d : dims) {
      if (d < 0 || (d > 0 && product > count / static_cast<uint64_t>(d))) {
        match = false;  // negative, or a product beyond the values there are
        break;
      }
      product *= static_cast<uint64_t>(d);
    }
    if (!match || product != count) {
      Log("load:matv5:vector:dims:unexpected", LOG_ERROR) << "The stored array dimensions are wrong" << std::endl;
    }
    return !matrix;
  }

  // The rest of a double array after its flags: dimensions, name, real part. A variable (topLevel)
  // that is a matrix becomes one series all the same, and is noted for the user's warning.
  void ReadDoubleArray(std::string& name, std::vector<double>& values, bool topLevel = false) {
    const std::vector<int32_t> dims = ReadInt32Element();
    if (ended_) return;
    name = ReadInt8Element();
    if (ended_) return;
    values = ReadDoubleElement();
    if (ended_) return;
    if (!CheckVectorDimensions(dims, values.size(), true, topLevel ? LOG_NORMAL : LOG_ERROR) && topLevel)
      data_.matrices.push_back({name, std::vector<int64_t>(dims.begin(), dims.end()), values.size()});
  }

  // The variable name inside a compressed element (the cursor after its tag), read by inflating
  // no more than its first bytes; empty when it cannot be told.
  std::string PeekCompressedName(const Tag& tag) {
    constexpr uint64_t kMaxInput = 64 * 1024;
    std::string head(4096, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_out = reinterpret_cast<Bytef*>(head.data());
    z.avail_out = static_cast<uInt>(head.size());
    uint64_t left = std::min({tag.size, in_.remaining(), kMaxInput});
    unsigned char chunk[1024];
    int status = Z_OK;
    while (status == Z_OK && z.avail_out > 0 && left > 0) {
      const uint64_t n = std::min<uint64_t>(sizeof chunk, left);
      if (!in_.Read(chunk, n)) break;
      left -= n;
      z.next_in = chunk;
      z.avail_in = static_cast<uInt>(n);
      while (status == Z_OK && z.avail_in > 0 && z.avail_out > 0) status = inflate(&z, Z_NO_FLUSH);
    }
    head.resize(head.size() - z.avail_out);
    inflateEnd(&z);
    return ArrayNameOf(head);
  }

  // The name of a miMATRIX element held in bytes: its tag, the 16 bytes of its flags, its
  // dimensions, then its name.
  static std::string ArrayNameOf(std::string_view bytes) {
    const auto word = [&](size_t at) {
      return at + 4 <= bytes.size() ? LittleUint32(reinterpret_cast<const unsigned char*>(bytes.data() + at)) : 0u;
    };
    // The end of the sub-element that starts at, or 0 when it is cut off.
    const auto subElement = [&](size_t at, size_t& dataAt, size_t& size) -> size_t {
      if (at + 8 > bytes.size()) return 0;
      const uint32_t first = word(at);
      if ((first >> 16) != 0) {
        dataAt = at + 4;
        size = first >> 16;
        return size <= 4 ? at + 8 : 0;
      }
      dataAt = at + 8;
      size = word(at + 4);
      const uint64_t end = dataAt + ((uint64_t{size} + 7) & ~uint64_t{7});
      return end <= bytes.size() ? static_cast<size_t>(end) : 0;
    };
    if (word(0) != miMATRIX || bytes.size() < 24) return {};
    size_t dataAt = 0, size = 0;
    const size_t afterDims = subElement(24, dataAt, size);
    if (afterDims == 0 || subElement(afterDims, dataAt, size) == 0 || (word(afterDims) & 0xFFFF) != miINT8) return {};
    return std::string(bytes.substr(dataAt, size));
  }

  void ReadCharArray(std::string& name, std::string& text) {
    const std::vector<int32_t> dims = ReadInt32Element();
    if (ended_) return;
    name = ReadInt8Element();
    if (ended_) return;
    const CharData data = ReadCharElement();
    if (ended_) return;
    CheckVectorDimensions(dims, CharacterCount(data), false);
    text = CharDataText(data);
  }

  // Reads the 16 bytes of the array flags after a miMATRIX tag; false when they are not the
  // 8-byte flags sub-element. class is the flags' first byte.
  bool ReadArrayFlags(unsigned& arrayClass) {
    unsigned char flags[16];
    if (!in_.Read(flags, sizeof flags)) {
      EndWithHeaderFailure();
      return false;
    }
    const uint32_t word = LittleUint32(flags);
    if ((word >> 16) != 0 || LittleUint32(flags + 4) != 8) return false;
    arrayClass = flags[8];
    return true;
  }

  void ReadStructField(const std::string& fieldName) {
    Tag tag;
    if (!ReadTag(tag)) return;
    if (tag.type != miMATRIX || tag.small || tag.size < 16) {
      if (tag.type == miMATRIX && !tag.small && tag.size == 0) {
        // An empty array.
        Log("load:matv5:struct:name:field:invalid:size", LOG_ERROR)
            << "Field " << fieldName << " must be of scalar value" << std::endl;
      } else {
        LogInvalidHeader();
      }
      SkipTo(tag.PaddedEnd());
      return;
    }
    unsigned arrayClass = 0;
    if (!ReadArrayFlags(arrayClass)) {
      if (!ended_) {
        LogInvalidHeader();
        SkipTo(tag.ExactEnd());
      }
      return;
    }
    std::string arrayName;
    if (arrayClass == mxDOUBLE_CLASS) {
      std::vector<double> values;
      ReadDoubleArray(arrayName, values);
      if (ended_) return;
      if (!arrayName.empty()) {
        Log("load:matv5:struct:name:field:invalid", LOG_WARNING) << "The name field should be empty" << std::endl;
      }
      if (values.size() == 1) {
        data_.parameters[fieldName] = values.front();
      } else {
        Log("load:matv5:struct:name:field:invalid:size", LOG_ERROR)
            << "Field " << fieldName << " must be of scalar value" << std::endl;
      }
    } else if (arrayClass == mxCHAR_CLASS) {
      std::string text;
      ReadCharArray(arrayName, text);
      if (ended_) return;
      if (!arrayName.empty()) {
        Log("load:matv5:struct:name:field:invalid", LOG_WARNING) << "The name field should be empty" << std::endl;
      }
      data_.texts[fieldName] = std::move(text);
    } else {
      Log("load:matv5:struct:name:length:inconsistent", LOG_ERROR)
          << "The struct array field name length is not consistent" << std::endl;
    }
    // The next field starts where this one ends by its size (so an unread imaginary part or a
    // field of another class is passed over), unless the size claims less than was read.
    SkipTo(std::max(in_.position(), tag.ExactEnd()));
  }

  void ReadStruct(const Tag& element) {
    const std::vector<int32_t> dims = ReadInt32Element();
    if (!ended_) ReadInt8Element();  // the structure's name: every 1x1 structure is read
    const std::vector<int32_t> nameLength = ended_ ? std::vector<int32_t>() : ReadInt32Element();
    const std::string names = ended_ ? std::string() : ReadInt8Element();
    if (ended_) return;
    bool ok = false;
    if (dims.size() != 2) {
      Log("load:matv5:struct:dims:invalid", LOG_ERROR) << "The struct array dimension must be 2D" << std::endl;
    } else if (dims[0] != 1 || dims[1] != 1) {
      Log("load:matv5:struct:dims:invalid", LOG_ERROR) << "The struct array dimension must be 1x1" << std::endl;
    } else if (nameLength.size() != 1) {
      Log("load:matv5:struct:name:length:invalid", LOG_ERROR)
          << "The field name length must be a vector of length 1" << std::endl;
    } else if (nameLength[0] <= 0 || names.size() % static_cast<size_t>(nameLength[0]) != 0) {
      Log("load:matv5:struct:name:length:inconsistent", LOG_ERROR)
          << "The struct array field name length is not consistent" << std::endl;
    } else {
      ok = true;
    }
    if (!ok) {
      // The fields are not read; they are passed over as a whole, so that none of them is taken
      // for a top-level array.
      SkipTo(std::max(in_.position(), element.ExactEnd()));
      return;
    }
    const size_t length = static_cast<size_t>(nameLength[0]);
    for (size_t offset = 0; offset < names.size() && !ended_; offset += length) {
      const std::string slot = names.substr(offset, length);
      ReadStructField(slot.substr(0, slot.find('\0')));
    }
  }

  void ReadTopLevelElement() {
    Tag tag;
    if (!ReadTag(tag)) return;
    if (!tag.small && tag.type == 0 && tag.size == 0) {
      // Zero bytes where an element should begin: a file padded or cut off with zeros. Skipping 8
      // bytes at a time would log a line for every 8 bytes of a tail that may be gigabytes long.
      Log("load:matv5:invalid", LOG_ERROR) << "Empty block header (type 0, size 0) at byte " << tag.start
                                           << " of MATv5 file " << path_ << ", abort reading" << std::endl;
      ended_ = true;
      return;
    }
    if (tag.type == miMATRIX && !tag.small && tag.size >= 16) {
      unsigned arrayClass = 0;
      if (ReadArrayFlags(arrayClass)) {
        if (arrayClass == mxDOUBLE_CLASS) {
          std::string name;
          std::vector<double> values;
          ReadDoubleArray(name, values, true);
          // The position stays after the real part: an imaginary part is met as the next element.
          if (!ended_) data_.AddOwnedSeries(name, std::move(values));
        } else if (arrayClass == mxSTRUCT_CLASS) {
          ReadStruct(tag);
        } else {
          Log("load:matv5:invalid", LOG_ERROR) << "Cannot read block with class type " << arrayClass
                                               << " in MATv5 file " << path_ << ", trying to skip" << std::endl;
          SkipTo(tag.ExactEnd());
        }
        return;
      }
      if (ended_) return;
    }
    if (tag.type == miCOMPRESSED && !tag.small) {
      // Not read, by design; the user is told by the caller, naming the variables, so this line
      // is for the log only.
      LogInvalidHeader(LOG_NORMAL);
      ++data_.compressedElements;
      data_.compressedNames.push_back(PeekCompressedName(tag));
    } else {
      LogInvalidHeader();
    }
    // Compressed elements are not padded; everything else is, small elements take 8 bytes.
    SkipTo(tag.type == miCOMPRESSED ? tag.ExactEnd() : tag.PaddedEnd());
  }

  MatCursor& in_;
  const std::string& path_;
  MatFileData& data_;
  bool ended_ = false;
};

}  // namespace

bool ReadMatV5Bytes(std::span<const unsigned char> bytes, const std::string& path, MatFileData& data) {
  MemoryCursor in(bytes);
  return MatV5Reader(in, path, data).Run();
}

bool ReadMatV5File(const std::string& path, MatFileData& data) {
  FileCursor in = FileCursor::Open(path);
  if (!in.isOpen()) {
    Log("load:matv5:read:failed", LOG_ERROR)
        << "Failed to read file header from input stream: " << ErrorText(in.openError()) << std::endl;
    Log("load:matv5:invalid", LOG_ERROR) << "Cannot read the MATv5 file " << path << ": invalid format" << std::endl;
    return false;
  }
  return MatV5Reader(in, path, data).Run();
}

}  // namespace core
