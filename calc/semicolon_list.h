#pragma once
// Lists stored as one text with ";" between the entries (parameter texts, parameter-name lists).
#include <string>
#include <vector>

namespace calc {

// The pieces between runs of ";"; no piece is ever empty ("1;;3" gives "1" and "3"), and blanks
// beside a ";" stay part of the piece.
inline std::vector<std::wstring> SplitAtSemicolons(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  std::wstring::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find(L';', start);
    const auto stop = end == std::wstring::npos ? text.size() : end;
    if (stop > start) pieces.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return pieces;
}

}  // namespace calc
