#pragma once
// OutputText: the result text of a calculation step, read as a tree of items.
//   ";" ends the current item; the next item is a sibling.
//   "{" ends the current item and opens a group: following items are children of the item just
//       ended, up to the matching "}".
//   "}" ends the current item and closes the innermost open group.
//   "#" ends the label of the item just ended and starts its tooltip, up to the next separator.
// An empty run between separators makes no item. There is no escape character.
#include <optional>
#include <string>
#include <vector>

namespace calc {

// The deepest nesting that any reader builds. The reports nest three levels; a stored text may nest
// without limit, and views of deep structures (tree layout, indentation, recursive destruction)
// fail long before memory does. Items below this level are flattened into it: they become later
// siblings at the deepest level, in text order, so no item is lost and the ordinals stay the same.
constexpr int kMaxOutputTextDepth = 32;

struct OutputTextItem {
  std::wstring label;
  std::wstring tooltip;
  std::vector<OutputTextItem> children;
};

// The top-level items. Lenient with texts that do not balance: a "}" with no open group is
// ignored, groups left open end with the text, and a "{" or "#" with no item before it has no
// title or owner (the group's items stay on the current level, the tooltip is dropped). Groups
// deeper than kMaxOutputTextDepth levels below the top stay on the deepest level.
std::vector<OutputTextItem> ParseOutputText(const std::wstring& text);

// One item of the output tree that the dialogs show and printing lists. The tree is a title item
// with the text's items under it; a text that begins with "{" puts items beside the title.
struct OutputTreeNode {
  std::wstring label;
  std::wstring tooltip;  // empty: none
  int parent = -1;       // position of the parent node; -1 for an item at the top level
  int depth = 0;         // 0 at the top level
};

// The tree of an output text under a title item, the nodes in document order (a node's children
// follow it, before its next sibling), so that a node's position is its ordinal: the title 0.
// Read as the tree control reads it: a "}" with no open group ends the text, a "#" gives its
// tooltip to the item last added at the current level. Items nested deeper than
// kMaxOutputTextDepth levels below the title's level are flattened into that level.
std::vector<OutputTreeNode> BuildOutputTree(const std::wstring& text, const std::wstring& title);

// True when every "{" has its "}", no "}" comes without an open group, every "{" follows an item
// and every "#" follows an item: the shape the executor and the reports write.
bool IsWellFormedOutputText(const std::wstring& text);

// The number written after the first item label that begins with "name = " (as the Abbott overlay
// reads Mr1, Mr2, Rpk and Rvk), or nothing when there is no such label or no number follows it.
std::optional<double> FindOutputTextValue(const std::wstring& text, const std::wstring& name);

}  // namespace calc
