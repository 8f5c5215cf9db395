#include "calc/roughness_output_text.h"

#include <algorithm>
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
        if (lastEnded && levels.size() <= static_cast<std::size_t>(kMaxOutputTextDepth)) {
          levels.push_back(&lastEnded->children);
        } else {
          // No title, or deeper than any reader goes: the group's items stay on this level.
          levels.push_back(levels.back());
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

std::vector<OutputTreeNode> BuildOutputTree(const std::wstring& text, const std::wstring& title) {
  // Items in the order they are made, each with its children; roots[0] is the title.
  struct Made {
    std::wstring label;
    std::wstring tooltip;
    std::vector<int> children;
  };
  std::vector<Made> made{{title, {}, {}}};
  std::vector<int> roots{0};
  // parents[L]: the item that new items of level L go under (-1: the top level); parents[L + 1]:
  // the item last added at level L. Always E + 2 entries, E = min(L, kMaxOutputTextDepth), the
  // level that items are added at: deeper ones are flattened into it.
  std::vector<int> parents{0, -1};
  int level = 0;
  const auto shown = [&level] { return static_cast<std::size_t>(std::min(level, kMaxOutputTextDepth)); };
  constexpr wchar_t kSeparators[] = L"{#;}";
  std::size_t at = 0;
  while (level >= 0) {
    const std::size_t stop = std::min(text.find_first_of(kSeparators, at), text.size());
    if (stop > at) {
      const int item = static_cast<int>(made.size());
      made.push_back({text.substr(at, stop - at), {}, {}});
      const int parent = parents[shown()];
      (parent < 0 ? roots : made[static_cast<std::size_t>(parent)].children).push_back(item);
      parents[shown() + 1] = item;
    }
    at = stop;
    if (at >= text.size()) break;
    switch (text[at++]) {
      case L'#': {
        const std::size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
        const int owner = parents[shown() + 1];
        if (owner >= 0) made[static_cast<std::size_t>(owner)].tooltip = text.substr(at, end - at);
        at = end;  // the separator after the tooltip is handled by the next pass
        break;
      }
      case L'{':
        ++level;
        if (level <= kMaxOutputTextDepth) parents.push_back(-1);
        else parents.back() = -1;  // a level opened beyond the bound has no item yet either
        break;
      case L'}':
        if (level <= kMaxOutputTextDepth) parents.pop_back();
        --level;
        break;
      default:
        break;
    }
  }

  // Document order: depth first, children before the next sibling.
  std::vector<OutputTreeNode> nodes;
  nodes.reserve(made.size());
  struct Pending {
    int item;
    int parent;
    int depth;
  };
  std::vector<Pending> stack;
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) stack.push_back({*root, -1, 0});
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    Made& item = made[static_cast<std::size_t>(next.item)];
    const int position = static_cast<int>(nodes.size());
    nodes.push_back({std::move(item.label), std::move(item.tooltip), next.parent, next.depth});
    for (auto child = item.children.rbegin(); child != item.children.rend(); ++child)
      stack.push_back({*child, position, next.depth + 1});
  }
  return nodes;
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
