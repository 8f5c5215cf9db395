#include "calc/roughness_output_text.h"

#include <charconv>

namespace calc {
namespace {

bool IsSeparator(wchar_t c) { return c == L';' || c == L'{' || c == L'}' || c == L'#'; }

}  // namespace

std::vector<OutputTextItem> ParseOutputText(const std::wstring& text) {
  std::vector<OutputTextItem> top;
  // The open levels: each is the child list being filled. Pointers stay valid because a level's
  // list only grows while no deeper level is open, and a deeper level lives in its last item.
  std::vector<std::vector<OutputTextItem>*> levels{&top};
  OutputTextItem* lastEnded = nullptr;  // the item just ended on the current level
  bool inTooltip = false;
  std::wstring run;

  const auto endRun = [&] {
    if (inTooltip) {
      if (lastEnded && !run.empty()) lastEnded->tooltip = run;
    } else if (!run.empty()) {
      levels.back()->push_back(OutputTextItem{run, {}, {}});
      lastEnded = &levels.back()->back();
    }
    run.clear();
    inTooltip = false;
  };

  for (const wchar_t c : text) {
    if (!IsSeparator(c)) {
      run += c;
      continue;
    }
    const bool runWasTooltip = inTooltip;
    endRun();
    switch (c) {
      case L';':
        lastEnded = nullptr;
        break;
      case L'#':
        // A tooltip belongs to the item whose label just ended.
        inTooltip = true;
        if (runWasTooltip) lastEnded = nullptr;
        break;
      case L'{':
        if (lastEnded) {
          levels.push_back(&lastEnded->children);
        } else {
          levels.push_back(levels.back());  // no title: the group's items stay on this level
        }
        lastEnded = nullptr;
        break;
      case L'}':
        if (levels.size() > 1) levels.pop_back();
        lastEnded = nullptr;
        break;
    }
  }
  endRun();
  return top;
}

bool IsWellFormedOutputText(const std::wstring& text) {
  int depth = 0;
  bool itemJustEnded = false;  // a label ended right before this separator
  bool inTooltip = false;
  std::size_t runLength = 0;
  for (const wchar_t c : text) {
    if (!IsSeparator(c)) {
      ++runLength;
      continue;
    }
    const bool labelEnded = !inTooltip && runLength > 0;
    runLength = 0;
    switch (c) {
      case L'#':
        if (!labelEnded) return false;
        inTooltip = true;
        itemJustEnded = true;
        continue;
      case L'{':
        if (!labelEnded && !(inTooltip && itemJustEnded)) return false;
        ++depth;
        break;
      case L'}':
        if (--depth < 0) return false;
        break;
      default:
        break;
    }
    inTooltip = false;
    itemJustEnded = false;
  }
  return depth == 0;
}

std::optional<double> FindOutputTextValue(const std::wstring& text, const std::wstring& name) {
  const std::wstring label = name + L" = ";
  // Only where the label begins an item: "t = " must not be found inside "Wt = ".
  std::size_t at = text.find(label);
  while (at != std::wstring::npos && at > 0 && !IsSeparator(text[at - 1])) at = text.find(label, at + 1);
  if (at == std::wstring::npos) return std::nullopt;
  std::size_t end = at + label.size();
  std::string number;
  while (end < text.size() && number.size() < 64) {
    const wchar_t c = text[end];
    if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E')) break;
    number += static_cast<char>(c);
    ++end;
  }
  double value = 0.0;
  const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || stop == number.data()) return std::nullopt;
  return value;
}

}  // namespace calc
