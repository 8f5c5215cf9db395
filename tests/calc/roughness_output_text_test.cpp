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
