// The output-text grammar: items, groups, tooltips, empty runs; and the value lookup by label.
#include "calc/roughness_output_text.h"

#include <gtest/gtest.h>

namespace {

using namespace calc;

// The tree as one line: label, "[tooltip]", children in braces.
std::wstring Shape(const std::vector<OutputTextItem>& items) {
  std::wstring out;
  for (const OutputTextItem& item : items) {
    if (!out.empty()) out += L"|";
    out += item.label;
    if (!item.tooltip.empty()) out += L"[" + item.tooltip + L"]";
    if (!item.children.empty()) out += L"(" + Shape(item.children) + L")";
  }
  return out;
}

TEST(OutputText, Grammar) {
  const struct {
    const wchar_t* text;
    const wchar_t* shape;
    bool wellFormed;
  } cases[] = {
      {L"f(x) =;2x;+ 1", L"f(x) =|2x|+ 1", true},
      {L"values filtered{3 points above (1.50 %);0 points below (0.00 %)}",
       L"values filtered(3 points above (1.50 %)|0 points below (0.00 %))", true},
      {L"a{b{c}}d", L"a(b(c))|d", true},
      {L"a#tip a;b#tip b{c}", L"a[tip a]|b[tip b](c)", true},
      {L";;a;;b;", L"a|b", true},
      {L"", L"", true},
      {L"a{b}}c", L"a(b)|c", false},   // a "}" too many is ignored
      {L"a{b", L"a(b)", false},        // an open group ends with the text
      {L"{a}", L"a", false},           // a group without title
      {L"#tip;a", L"a", false},        // a tooltip without owner
      {L"a#;b", L"a|b", true},         // an empty tooltip
      {L"a;{b}", L"a|b", false},       // the ";" ended a, so the group has no title
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shape(ParseOutputText(c.text)), c.shape) << c.text;
    EXPECT_EQ(IsWellFormedOutputText(c.text), c.wellFormed) << c.text;
  }
}

TEST(OutputText, ValueByLabel) {
  const std::wstring text = L"Title{Wt = 3.5 µm;t = -1.25 µm;Rk = 2.00 µm;Mr1 = invalid %}";
  EXPECT_EQ(FindOutputTextValue(text, L"t"), -1.25) << "not the t of Wt";
  EXPECT_EQ(FindOutputTextValue(text, L"Wt"), 3.5);
  EXPECT_EQ(FindOutputTextValue(text, L"Rk"), 2.0);
  EXPECT_FALSE(FindOutputTextValue(text, L"Mr1").has_value());
  EXPECT_FALSE(FindOutputTextValue(text, L"Mr2").has_value());
}

}  // namespace

namespace {

// The tree as one line: "label[tooltip]^parent" per node in ordinal order.
std::wstring TreeShape(const std::vector<calc::OutputTreeNode>& nodes) {
  std::wstring out;
  for (const auto& node : nodes) {
    if (!out.empty()) out += L"|";
    out += node.label;
    if (!node.tooltip.empty()) out += L"[" + node.tooltip + L"]";
    out += L"^" + std::to_wstring(node.parent);
  }
  return out;
}

TEST(OutputTree, ItemsParentsAndOrdinals) {
  const struct {
    const wchar_t* text;
    const wchar_t* shape;
  } cases[] = {
      {L"", L"T^-1"},
      {L"A{B{C}}D", L"T^-1|A^0|B^1|C^2|D^0"},
      {L"A#first;B", L"T^-1|A[first]^0|B^0"},
      {L"A#{B}", L"T^-1|A^0|B^1"},                   // the "{" after an empty tooltip opens a level
      {L"A}B", L"T^-1|A^0"},                         // a "}" too many ends the text
      {L"{X}A", L"T^-1|A^0|X^-1"},                   // beside the title, numbered after its items
      {L"{A;B{C}}D", L"T^-1|D^0|A^-1|B^-1|C^3"},
      {L"A;#tip", L"T^-1|A[tip]^0"},                 // the item last added at this level
      {L"A{B}#tip;C", L"T^-1|A[tip]^0|B^1|C^0"},
      {L"A{#tip}", L"T^-1|A^0"},                     // no item at the new level: dropped
      {L"A#x#y", L"T^-1|A[y]^0"},
      {L";;A;;", L"T^-1|A^0"},
  };
  for (const auto& c : cases) EXPECT_EQ(TreeShape(BuildOutputTree(c.text, L"T")), c.shape) << c.text;

  const auto nodes = BuildOutputTree(L"A{B{C}}D", L"Output");
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].label, L"Output");
  const int depths[] = {0, 1, 2, 3, 1};
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].depth, depths[i]) << i;
}

}  // namespace

namespace {

// "i0{i1{...i<n-1>{" then n "}" and a last item at the top: every reader must survive any n.
std::wstring NestedText(int levels) {
  std::wstring text;
  for (int i = 0; i < levels; ++i) text += L"i" + std::to_wstring(i) + L"{";
  return text + std::wstring(static_cast<std::size_t>(levels), L'}') + L"end";
}

int Depth(const std::vector<calc::OutputTextItem>& items) {
  int deepest = 0;
  for (const auto& item : items) deepest = std::max(deepest, 1 + Depth(item.children));
  return deepest;
}

std::size_t Count(const std::vector<calc::OutputTextItem>& items) {
  std::size_t n = items.size();
  for (const auto& item : items) n += Count(item.children);
  return n;
}

TEST(OutputText, DeepNestingIsFlattenedIntoTheDeepestLevelAndKeepsEveryItem) {
  using calc::kMaxOutputTextDepth;
  for (const int levels : {kMaxOutputTextDepth, kMaxOutputTextDepth + 3, 30000, 100000}) {
    const std::wstring text = NestedText(levels);
    const auto nodes = calc::BuildOutputTree(text, L"T");
    ASSERT_EQ(nodes.size(), static_cast<std::size_t>(levels) + 2) << levels;
    for (int i = 0; i < levels; ++i) {
      const auto& node = nodes[static_cast<std::size_t>(i) + 1];
      ASSERT_EQ(node.label, L"i" + std::to_wstring(i)) << "text order kept";
      ASSERT_EQ(node.depth, std::min(i, kMaxOutputTextDepth) + 1) << i;
      // Below the bound the item goes under the one before it; beyond it beside that one.
      ASSERT_EQ(node.parent, i <= kMaxOutputTextDepth ? i : nodes[static_cast<std::size_t>(i)].parent) << i;
    }
    EXPECT_EQ(nodes.back().label, L"end");
    EXPECT_EQ(nodes.back().parent, 0);

    const auto items = calc::ParseOutputText(text);
    EXPECT_EQ(Count(items), static_cast<std::size_t>(levels) + 1) << levels;
    EXPECT_EQ(Depth(items), std::min(levels, kMaxOutputTextDepth + 1)) << levels;
    EXPECT_EQ(items.back().label, L"end");
  }
  // A tooltip beyond the bound still belongs to its own item.
  const std::wstring deep = NestedText(kMaxOutputTextDepth + 2);
  const std::wstring tipped = deep.substr(0, deep.find(L'}')) + L"last#tip" + deep.substr(deep.find(L'}'));
  const auto nodes = calc::BuildOutputTree(tipped, L"T");
  EXPECT_EQ(nodes[static_cast<std::size_t>(kMaxOutputTextDepth) + 3].label, L"last");
  EXPECT_EQ(nodes[static_cast<std::size_t>(kMaxOutputTextDepth) + 3].tooltip, L"tip");
}

}  // namespace
