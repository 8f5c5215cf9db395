/*
 * Finds interface texts by binary search in the compiled string table, which must be sorted by
 * ascending id, and decodes a match to wide text.
 */
#include "core/localized_string.h"

#include <algorithm>
#include <atomic>

#include "core/string_table_entry.h"
#include "platform/text_codec.h"

namespace core {
namespace {

std::atomic<int> g_language{kLanguageGerman};

const char* Find(int id) {
  const StringTableEntry* begin = kStringTable;
  const StringTableEntry* end = kStringTable + kStringTableSize;
  const auto* it = std::lower_bound(begin, end, id, [](const StringTableEntry& e, int v) { return e.id < v; });
  return it != end && it->id == id ? it->utf8 : nullptr;
}

}  // namespace

int CurrentLanguage() { return g_language.load(); }
void SetCurrentLanguage(int language) { g_language.store(language); }

std::wstring LoadLocalizedString(int id, int language) {
  // With German, id 1292 is sought as 11292 first and then as 1292.
  const char* text = Find(id + 10000 * language);
  if (!text) text = Find(id);
  return text ? platform::DecodeNarrowText(text) : std::wstring();
}

}  // namespace core
