// The MAT name rule and its repair.
#include <set>

#include "core/mat_file.h"
#include "platform/text_codec.h"

namespace core {
namespace {

template <class Ch>
bool IsAsciiLetter(Ch c) {
  return (c >= Ch('A') && c <= Ch('Z')) || (c >= Ch('a') && c <= Ch('z'));
}
template <class Ch>
bool IsNameCharacter(Ch c) {
  return IsAsciiLetter(c) || (c >= Ch('0') && c <= Ch('9')) || c == Ch('_');
}

}  // namespace

bool IsValidMatName(const std::string& name) {
  if (name.empty() || !IsAsciiLetter(name.front())) return false;
  for (const char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

std::string MakeValidMatName(const std::string& name) {
  if (name.empty()) return name;
  // Characters, not bytes: a UTF-8 umlaut is one character and becomes one "_".
  std::wstring text = platform::DecodeNarrowText(name);
  if (!IsAsciiLetter(text.front())) text.front() = L'x';
  for (size_t i = 1; i < text.size(); ++i) {
    if (!IsNameCharacter(text[i])) text[i] = L'_';
  }
  return platform::EncodeNarrowText(text);
}

std::vector<std::string> MakeMatNamesForWriting(const std::vector<std::string>& labels) {
  std::vector<std::string> names;
  names.reserve(labels.size());
  std::set<std::string> given;
  for (size_t i = 0; i < labels.size(); ++i) {
    std::string name = MakeValidMatName(labels[i]);
    if (name.empty()) name = "x" + std::to_string(i + 1);
    if (given.count(name)) {
      // "h_2" may itself be taken (by a label of that spelling), so the suffix counts on.
      std::string candidate;
      for (int suffix = 2;; ++suffix) {
        candidate = name + "_" + std::to_string(suffix);
        if (!given.count(candidate)) break;
      }
      name = std::move(candidate);
    }
    given.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace core
