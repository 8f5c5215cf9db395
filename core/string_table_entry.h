#pragma once
// One entry of the compiled string table (generated from resources/strings).

namespace core {

struct StringTableEntry {
  int id;
  const char* utf8;
};

// Sorted by id.
extern const StringTableEntry kStringTable[];
extern const unsigned kStringTableSize;

}  // namespace core
