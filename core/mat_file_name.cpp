// The MAT name rule and its repair.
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

}  // namespace core
