#pragma once
// Favorites files that must read as damaged and change no favorite, for the reader, the favorites
// manager and batch mode alike. Each is short of what its own fields promise; none would be caught
// by the length field alone being checked against the file's size.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DamagedFavoritesFile {
  const char* what;
  std::string bytes;
};

inline std::vector<DamagedFavoritesFile> DamagedFavoritesFiles() {
  const auto le = [](uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
  };
  const auto text = [&](const std::string& s) { return le(s.size(), 4) + s; };
  const auto file = [&](const std::string& favorites) { return le(favorites.size(), 8) + favorites; };
  // Two favorites without steps where the count says three; the bytes left could hold three.
  const std::string twoOfThree =
      le(3, 4) + text("First favorite") + le(0, 4) + text("Second favorite") + le(0, 4);
  // One favorite whose step count says two, holding one step with a long parameter text.
  const std::string oneOfTwoSteps = le(1, 4) + text("F") + le(2, 4) + le(7, 4) + text("abcdefghijkl");
  return {
      {"an empty file", ""},
      {"8 bytes of zeros: length 0, no favorite count", std::string(8, '\0')},
      {"length 2: half a favorite count", file(std::string(2, '\0'))},
      {"a favorite count beyond the favorites", file(twoOfThree)},
      {"a step count beyond the steps", file(oneOfTwoSteps)},
      {"the last favorite's step count missing", file(le(1, 4) + text("F"))},
  };
}

}  // namespace testing_support
