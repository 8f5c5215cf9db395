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
