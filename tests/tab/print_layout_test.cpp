// The printed pages' layout over a fake measurer: metrics, header, tables, page breaks, footers.
#include "tab/print_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calc/roughness_output_text.h"

namespace {

using tab::PrintFont;

// Every character 10 units wide (20 in the title font); lines 20 high (40 in the title font).
class FakeMeasure : public tab::PrintTextMeasure {
 public:
  // Bold and Vertical texts measure like Normal ones, so a seven-letter title is 140 units wide
  // and the same word in a table 70. The fixed widths let the tests below work out by hand where a
  // title is cut or a line wraps.
  int Width(PrintFont font, const std::wstring& text) const override {
    return static_cast<int>(text.size()) * (font == PrintFont::Title ? 20 : 10);
  }
  // The text is ignored: even an empty string has the height of a line.
  int Height(PrintFont font, const std::wstring&) const override { return font == PrintFont::Title ? 40 : 20; }
};

// The sizes are whole units, so each resolution has its own row of expected values instead of a
// scaled copy of the first.
TEST(PrintMetricsTest, FollowThePageAndTheResolution) {
  struct Case {
    int dpi, W, H;
    // The limit is six times the dpi in all four rows (600 gives 3600, 72 gives 432). The pens fit
    // dpi / 120 cut to a whole number, 300 giving 2, except that 72 dpi would give 0 and is raised
    // to 1.
    int m, s, p, h, lh, cw, limit, pen;
  };
  const Case cases[] = {
      {600, 4960, 7016, 322, 4638, 92, 69, 86, 27, 3600, 5},   // A4
      {300, 2480, 3508, 161, 2319, 46, 34, 42, 13, 1800, 2},
      {1200, 9920, 14032, 644, 9276, 185, 139, 173, 55, 7200, 10},
      {72, 595, 842, 38, 557, 11, 8, 10, 3, 432, 1},  // pens never thinner than one unit
  };
  for (const Case& c : cases) {
    const tab::PrintMetrics k = tab::PrintMetrics::For(c.W, c.H, c.dpi);
    EXPECT_EQ(k.m, c.m) << c.dpi;
    EXPECT_EQ(k.s, c.s) << c.dpi;
    EXPECT_EQ(k.p, c.p) << c.dpi;
    EXPECT_EQ(k.h, c.h) << c.dpi;
    EXPECT_EQ(k.lh, c.lh) << c.dpi;
    EXPECT_EQ(k.cw, c.cw) << c.dpi;
    // L has no column in the table because it follows from others: for the 600 dpi row 7016 - 4 *
    // 69 - 92 = 6648.
    EXPECT_EQ(k.L, c.H - 4 * c.h - c.p) << c.dpi;
    EXPECT_EQ(k.titleLimit, c.limit) << c.dpi;
    EXPECT_EQ(k.penWidth, c.pen) << c.dpi;
  }
}

// The operation comes last here, although it is the first member of PrintStep, so that most calls
// can leave it out. The default 7 is also the operation the output tests pass to
// PrintedOutputLines.
tab::PrintStep Step(std::wstring name, std::vector<std::wstring> parameterNames, std::wstring parameters,
                    std::wstring output, int operation = 7) {
  return {operation, std::move(name), std::move(parameterNames), std::move(parameters), std::move(output)};
}

// The texts stand in the order of Content()'s headers, with an empty first cell. Names and numbers
// count from 1 while the series index counts from 0, so Row(0, true) is looked up as "series 1" on
// the page.
tab::PrintSeriesRow Row(size_t series, bool checked, std::vector<tab::PrintStep> steps = {}) {
  tab::PrintSeriesRow row;
  row.series = series;
  row.checked = checked;
  row.texts = {L"", std::to_wstring(series + 1), L"series " + std::to_wstring(series + 1), L"0", L"1", L"0.5", L"1", L"0.3"};
  row.steps = std::move(steps);
  return row;
}

// There are no rows yet; each test adds its own. The header list must stay as long as Row's text
// list, eight entries each.
tab::PrintContent Content() {
  tab::PrintContent c;
  c.title = L"Profile";
  c.date = L"2026-12-17";
  c.versionLine = L"Seriograph v1.0.0";
  c.headers = {L"", L"No.", L"Name", L"Min", L"Max", L"Mean", L"PV", L"StdDev"};
  c.overview = L"Overview";
  c.calculationSteps = L"Calculation Steps";
  c.stepNo = L"Step No.";
  c.stepName = L"Step Name";
  c.parametersHeader = L"Parameters";
  c.outputHeader = L"Output";
  c.none = L"None";
  c.page = L"Page";
  c.invalid = L"invalid";
  c.xTicks = 10;
  c.yTicks = 5;
  return c;
}

// With L = 6648 and a line height of 86, the lowest position a text or table line may have in the
// tests below is 6734.
const tab::PrintMetrics kA4 = tab::PrintMetrics::For(4960, 7016, 600);

// Pages count from 1. The texts keep the order in which the layout placed them.
std::vector<std::wstring> TextsOnPage(const tab::PrintLayout& layout, int page) {
  std::vector<std::wstring> texts;
  for (const auto& t : layout.texts)
    if (t.page == page) texts.push_back(t.text);
  return texts;
}

// Only a whole text matches: "1" is not found in "series 1", which the checks for absent texts
// rely on.
bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(PrintLayoutTest, StepsTablesBreakIntoPagesWithFootersAndTheShortTitle) {
  tab::PrintContent c = Content();
  std::vector<tab::PrintStep> steps;
  for (int k = 0; k < 40; ++k) steps.push_back(Step(L"Mean", {L"Width", L"Mode"}, L"5;1", L"a;b;c"));
  // The unchecked series in the middle has the same steps as its neighbours, so printing it by
  // mistake would change the count at the end of the test.
  c.rows = {Row(0, true, steps), Row(1, false, steps), Row(2, true, steps)};
  const tab::PrintLayout layout = tab::LayoutPrintPages(c, kA4, FakeMeasure());
  // Without page breaks the title and footer checks below would hold for too few pages to mean
  // much, so the test stops here.
  ASSERT_GE(layout.pageCount, 3);
  for (int page = 1; page <= layout.pageCount; ++page) {
    const auto texts = TextsOnPage(layout, page);
    EXPECT_TRUE(Has(texts, L"- Seriograph v1.0.0 - trelvo GmbH - Page " + std::to_wstring(page) + L" -")) << page;
    if (page > 1) {
      EXPECT_TRUE(Has(texts, L"Profile")) << page;
    }
  }
  // Nothing but the footer reaches below the lowest line position.
  for (const auto& t : layout.texts) {
    // rfind with position 0 asks whether the text starts with the footer's opening words. Footers
    // stand lower than the table area and are left out of the limit.
    if (t.text.rfind(L"- Seriograph", 0) != 0) {
      EXPECT_LE(t.y, kA4.L + kA4.lh) << t.page << " " << t.y;
    }
  }
  // Step numbers run 1..40 for each checked series only.
  int ones = 0;
  // The parameters "5;1" give one "Width: 5" a step, so two checked series of 40 steps make 80;
  // the unchecked one would raise it to 120.
  for (const auto& t : layout.texts) ones += t.text == L"Width: 5";
  EXPECT_EQ(ones, 80);
}

// Every character `unit` wide in the normal and bold fonts (twice that in the title font), about
// what a 69-unit Arial gives; lines 80 high.
class WideMeasure : public tab::PrintTextMeasure {
 public:
  explicit WideMeasure(int unit) : unit_(unit) {}
  int Width(PrintFont font, const std::wstring& text) const override {
    return static_cast<int>(text.size()) * (font == PrintFont::Title ? 2 * unit_ : unit_);
  }
  int Height(PrintFont font, const std::wstring&) const override { return font == PrintFont::Title ? 160 : 80; }

 private:
  int unit_;
};

// Texts of one page that overlap another text or reach into the footer: "text at x,y".
std::vector<std::string> Collisions(const tab::PrintLayout& layout, const tab::PrintTextMeasure& measure,
                                    const tab::PrintMetrics& k) {
  std::vector<std::string> found;
  // On the A4 page this is 7016 - 69 - 92 = 6855. A one-line text at the lowest allowed position,
  // 6734, ends at 6820 and stays clear of it.
  const int footerTop = k.H - k.h - k.p;
  auto name = [](const tab::PrintedText& t) {
    // The wide text is narrowed character by character, which is enough for a failure message.
    return std::string(t.text.begin(), t.text.end()) + " at " + std::to_string(t.x) + "," + std::to_string(t.y) +
           " page " + std::to_string(t.page);
  };
  // Heights are the layout's line heights, two lines for a title, not those of the measurer; only
  // the widths are taken from it.
  auto height = [&](const tab::PrintedText& t) { return t.font == PrintFont::Title ? 2 * k.lh : k.lh; };
  for (size_t i = 0; i < layout.texts.size(); ++i) {
    const tab::PrintedText& a = layout.texts[i];
    if (a.font == PrintFont::Vertical || a.text.empty()) continue;
    // A footer is known by its exact y alone. Any other text must end at or above that line, even
    // if it starts below it.
    const bool footer = a.y == footerTop;
    if (!footer && a.y + height(a) > footerTop) found.push_back("into the footer: " + name(a));
    // Starting after i reports each overlapping pair once and never compares a text with itself.
    for (size_t j = i + 1; j < layout.texts.size(); ++j) {
      const tab::PrintedText& b = layout.texts[j];
      if (b.page != a.page || b.font == PrintFont::Vertical || b.text.empty()) continue;
      // Two boxes are apart when one ends at or before the other's start in either direction.
      // Touching edges count as apart: a line at y 100 ends at 186, and the next may start at 186.
      const bool apart = a.x + measure.Width(a.font, a.text) <= b.x || b.x + measure.Width(b.font, b.text) <= a.x ||
                         a.y + height(a) <= b.y || b.y + height(b) <= a.y;
      if (!apart) found.push_back(name(a) + " over " + name(b));
    }
  }
  return found;
}

TEST(PrintLayoutTest, OverviewOfManySeriesGoesOnOverPagesWithItsHeading) {
  tab::PrintContent c = Content();
  for (size_t i = 0; i < 80; ++i) c.rows.push_back(Row(i, true));
  // One unchecked row among the first ones leaves 79 names to print.
  c.rows[5].checked = false;
  const tab::PrintLayout layout = tab::LayoutPrintPages(c, kA4, FakeMeasure());
  ASSERT_GE(layout.pageCount, 2);
  // Every checked name once, and a heading row above the rows of every page that has some.
  for (size_t i = 0; i < 80; ++i) {
    const std::wstring name = L"series " + std::to_wstring(i + 1);
    // The comparison is for equality, since "series 1" is also the start of "series 10".
    const auto n = std::count_if(layout.texts.begin(), layout.texts.end(), [&](const auto& t) { return t.text == name; });
    EXPECT_EQ(n, i == 5 ? 0 : 1) << i;
  }
  for (int page = 1; page <= layout.pageCount; ++page) {
    // -1 stands for "not found on this page", so a page without a heading fails the check below
    // instead of comparing stale positions.
    int headingY = -1, firstRowY = -1, rowsBoxed = 0;
    for (const auto& t : layout.texts) {
      if (t.page != page) continue;
      if (t.text == L"Name" && t.font == PrintFont::Bold) headingY = t.y;
      // Only the first series name of the page is kept; it has to lie exactly one line below the
      // heading.
      if (t.text.rfind(L"series ", 0) == 0 && firstRowY < 0) firstRowY = t.y;
    }
    // Adds one for each line of this page drawn with a series' pen, which shows that the page
    // holds overview rows and not just a heading.
    for (const auto& l : layout.lines) rowsBoxed += l.page == page && l.pen == tab::PrintPen::Series;
    EXPECT_GT(rowsBoxed, 0) << page;
    EXPECT_GE(headingY, 0) << page;
    EXPECT_EQ(firstRowY, headingY + kA4.lh) << page;
    EXPECT_TRUE(Has(TextsOnPage(layout, page),
                    L"- Seriograph v1.0.0 - trelvo GmbH - Page " + std::to_wstring(page) + L" -"))
        << page;
  }
  // Table lines stay above the footer as well.
  for (const auto& l : layout.lines) EXPECT_LE(std::max(l.y1, l.y2), kA4.L + kA4.lh) << l.page;
  for (const std::string& c : Collisions(layout, FakeMeasure(), kA4)) ADD_FAILURE() << c;

  // The steps tables that follow start below the overview's last row, on its page or the next.
  c.rows[79].steps = {Step(L"Mean", {L"Width"}, L"5", L"out")};
  // The same 80 rows are laid out again, now with one steps table, so its place depends on where
  // the overview ended.
  const tab::PrintLayout withSteps = tab::LayoutPrintPages(c, kA4, FakeMeasure());
  for (const std::string& c : Collisions(withSteps, FakeMeasure(), kA4)) ADD_FAILURE() << c;
  EXPECT_TRUE(Has(TextsOnPage(withSteps, withSteps.pageCount), L"Width: 5"));
}

// Extremes of a time index are long ("(X = 08:15:18.450)"): the name column keeps room for the
// names, first by narrower gaps between the columns, then by the extremes' positions on a second
// line of their row. Where even that is not enough, names are cut, and still nothing overlaps.
TEST(PrintLayoutTest, LongExtremesLeaveTheNamesWhole) {
  struct Case {
    const char* what;
    std::wstring namePrefix;
    bool split;       // the positions go on a second line
    bool namesWhole;
  } cases[] = {
      {"short names", L"K", false, true},
      {"sensor names", L"Pressure sensor ", true, true},
      {"names longer than any room", std::wstring(120, L'N') + L" ", true, false},
  };
  // At 36 units a character the minimum with its position, 29 characters, takes 1044 units; with
  // the position on a second line the longer part is 18 characters, 648 units. The 120 letters of
  // the last case alone need 4320 of the page's 4960.
  const WideMeasure measure(36);
  for (const Case& k : cases) {
    tab::PrintContent c = Content();
    for (size_t i = 0; i < 40; ++i) {
      tab::PrintSeriesRow row = Row(i, true);
      row.texts[2] = k.namePrefix + std::to_wstring(i + 1);
      row.texts[3] = L"-2.9170020 (X = 08:15:18.450)";
      row.texts[4] = L"1.6677700 (n = 14283)";
      // The inner c is a column index and hides the content of the same name for this loop only;
      // the next line means the content again.
      for (size_t c = 5; c < 8; ++c) row.texts[c] = L"-0.012345";
      c.rows.push_back(row);
    }
    const tab::PrintLayout layout = tab::LayoutPrintPages(c, kA4, measure);
    for (const std::string& c : Collisions(layout, measure, kA4)) ADD_FAILURE() << k.what << ": " << c;
    int names = 0, positions = 0, whole = 0, minimumY = -1, positionY = -1;
    for (const auto& t : layout.texts) {
      // The first three characters of the prefix survive a cut, so shortened names are counted
      // too. The font test keeps the bold headings out.
      if (t.text.rfind(k.namePrefix.substr(0, 3), 0) == 0 && t.font == PrintFont::Normal) {
        ++names;
        if (t.text.find(L"...") == std::wstring::npos) ++whole;
      }
      // The position is a text of its own only when the row is split; on a single line it is part
      // of the minimum's text, and positionY stays -1.
      if (t.text == L"(X = 08:15:18.450)" && positionY < 0) positionY = t.y;
      if (t.text == L"-2.9170020" && minimumY < 0) minimumY = t.y;
      // Either form counts, so 40 means that no position was dropped to make room.
      positions += t.text == L"(X = 08:15:18.450)" || t.text == L"-2.9170020 (X = 08:15:18.450)";
    }
    EXPECT_EQ(names, 40) << k.what;
    EXPECT_EQ(whole, k.namesWhole ? 40 : 0) << k.what;
    EXPECT_EQ(positions, 40) << k.what << ": every extreme printed with its position";
    if (k.split) {
      // The first position belongs to the first row, as does the first minimum, so they differ by
      // exactly one line.
      EXPECT_EQ(positionY, minimumY + kA4.lh) << k.what;
    } else {
      EXPECT_EQ(positionY, -1) << k.what;
    }
  }
}

TEST(PrintLayoutTest, TitleRules) {
  struct Case {
    std::wstring title;
    std::wstring firstPage;  // empty: no title text on page 1
    std::wstring laterPages;
  };
  // The later pages' title keeps 180 characters, 180 * 20 = 3600, which just fills the limit; the
  // dots come on top of that. Page 1 prints the long title uncut.
  const std::wstring longTitle(200, L'x');  // 4000 units in the title font, the limit is 3600
  const Case cases[] = {
      {L"", L"", L"Dummy"},
      {L"Profile", L"Profile", L"Profile"},
      {longTitle, longTitle, std::wstring(180, L'x') + L"..."},
  };
  for (const Case& k : cases) {
    tab::PrintContent c = Content();
    c.title = k.title;
    // Eighty steps force a second page, where the rule for later pages can be seen.
    std::vector<tab::PrintStep> steps(80, Step(L"Mean", {L"Width"}, L"5", L""));
    c.rows = {Row(0, true, steps)};
    const tab::PrintLayout layout = tab::LayoutPrintPages(c, kA4, FakeMeasure());
    ASSERT_GE(layout.pageCount, 2);
    // Indexed by page number, so entry 0 stays empty. The filter on pages up to 2 keeps the index
    // in range, and it leaves out the date and the section headings, which could share the title
    // font.
    std::vector<std::wstring> titles[3];
    for (const auto& t : layout.texts)
      if (t.font == PrintFont::Title && t.page <= 2 && t.text != c.date && t.text != c.overview &&
          t.text != c.calculationSteps)
        titles[t.page].push_back(t.text);
    EXPECT_EQ(titles[1], k.firstPage.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{k.firstPage});
    EXPECT_EQ(titles[2], std::vector<std::wstring>{k.laterPages});
  }
}

// The steps section needs two things at once: the skip flag off, and a checked series that has
// steps. Each is taken away in turn.
TEST(PrintLayoutTest, SkipFlagAndUnstepped) {
  tab::PrintContent c = Content();
  c.rows = {Row(0, true, {Step(L"Mean", {L"Width"}, L"5", L"")}), Row(1, true)};
  EXPECT_TRUE(Has(TextsOnPage(tab::LayoutPrintPages(c, kA4, FakeMeasure()), 1), L"Calculation Steps"));
  c.skipSteps = true;
  const tab::PrintLayout skipped = tab::LayoutPrintPages(c, kA4, FakeMeasure());
  EXPECT_FALSE(Has(TextsOnPage(skipped, 1), L"Calculation Steps"));
  EXPECT_FALSE(Has(TextsOnPage(skipped, 1), L"Width: 5"));
  // Two overview rows fit on one page, so a skipped section must not leave an empty page behind.
  EXPECT_EQ(skipped.pageCount, 1);
  c.skipSteps = false;
  c.rows[0].checked = false;  // the only series with steps is unchecked: no steps table
  EXPECT_FALSE(Has(TextsOnPage(tab::LayoutPrintPages(c, kA4, FakeMeasure()), 1), L"Calculation Steps"));
}

TEST(PrintLayoutTest, OverviewListsCheckedSeriesWithTheirPens) {
  tab::PrintContent c = Content();
  c.rows = {Row(0, true), Row(1, false), Row(2, true)};
  const tab::PrintLayout layout = tab::LayoutPrintPages(c, kA4, FakeMeasure());
  const auto texts = TextsOnPage(layout, 1);
  EXPECT_TRUE(Has(texts, L"series 1"));
  EXPECT_FALSE(Has(texts, L"series 2"));
  EXPECT_TRUE(Has(texts, L"series 3"));
  std::vector<size_t> swatches;
  for (const auto& l : layout.lines)
    if (l.pen == tab::PrintPen::Series) swatches.push_back(l.series);
  // One line for each checked row, carrying the index in the content and not the position among
  // the printed rows: the third series stays 2 although it is printed second.
  EXPECT_EQ(swatches, (std::vector<size_t>{0, 2}));
}

TEST(PrintLayoutTest, ParameterLines) {
  // Values are matched to names by position. A name equal to the "None" text is printed without a
  // value but still uses up its place, so "5;;x" gives the x to Mode.
  EXPECT_EQ(tab::PrintedParameterLines(Step(L"s", {L"Width", L"None", L"Mode"}, L"5;;x", L""), L"None"),
            (std::vector<std::wstring>{L"Width: 5", L"None", L"Mode: x"}));
  // Fewer values than names leave the rest empty; the name is still printed with its colon.
  EXPECT_EQ(tab::PrintedParameterLines(Step(L"s", {L"A", L"B"}, L"1", L""), L"None"),
            (std::vector<std::wstring>{L"A: 1", L"B: "}));
}

TEST(PrintLayoutTest, OutputLinesKeepDepthAndLeaveOutCollapsedChildren) {
  struct Case {
    std::wstring output;
    // Pairs of operation and item ordinal, counted from 1 in reading order: in "Top{a;b{c}};d" Top
    // is 1, a is 2, b is 3, c is 4 and d is 5. So {7, 3} hides c, while b itself is still printed.
    std::vector<std::pair<int, int>> collapsed;
    std::vector<std::wstring> texts;
    std::vector<int> depths;
  };
  // The text after # moves into parentheses, the empty item between two semicolons gives no line,
  // and each brace adds one to the depth.
  const Case cases[] = {
      {L"Ra = 1#mean height;;Rz = 2", {}, {L"Ra = 1 (mean height)", L"Rz = 2"}, {0, 0}},
      {L"Top{a;b{c}};d", {}, {L"Top", L"a", L"b", L"c", L"d"}, {0, 1, 1, 2, 0}},
      {L"Top{a;b{c}};d", {{7, 1}}, {L"Top", L"d"}, {0, 0}},
      {L"Top{a;b{c}};d", {{7, 3}}, {L"Top", L"a", L"b", L"d"}, {0, 1, 1, 0}},
      {L"Top{a;b{c}};d", {{8, 1}}, {L"Top", L"a", L"b", L"c", L"d"}, {0, 1, 1, 2, 0}},  // another operation
      {L"Top{a;b{c}};d", {{7, 0}}, {L"Top", L"a", L"b", L"c", L"d"}, {0, 1, 1, 2, 0}},  // ordinal 0 hides nothing
  };
  for (const Case& k : cases) {
    const auto lines = tab::PrintedOutputLines(k.output, 7, k.collapsed);
    std::vector<std::wstring> texts;
    std::vector<int> depths;
    for (const auto& l : lines) {
      texts.push_back(l.text);
      depths.push_back(l.depth);
    }
    EXPECT_EQ(texts, k.texts);
    EXPECT_EQ(depths, k.depths);
  }
}

TEST(PrintLayoutTest, DeepOutputIsPrintedFlattenedAsTheTreeShowsIt) {
  constexpr int kDeepest = calc::kMaxOutputTextDepth;
  // The first count goes just past the limit: its items have nesting 0 to kDeepest + 1, and only
  // the last one is capped. The second is nested so deeply that handling each level by a recursive
  // call could exhaust the stack.
  for (const int levels : {kDeepest + 2, 100000}) {
    std::wstring output;
    for (int i = 0; i < levels; ++i) output += L"i" + std::to_wstring(i) + L"{";
    // No semicolon stands before "end", so the closing brace alone has to finish the item. It
    // returns to depth 0 and adds one line to the count.
    output += std::wstring(static_cast<size_t>(levels), L'}') + L"end";
    const auto lines = tab::PrintedOutputLines(output, 7, {});
    ASSERT_EQ(lines.size(), static_cast<size_t>(levels) + 1);
    for (int i = 0; i < levels; ++i) {
      // ASSERT ends the test at the first wrong line instead of reporting up to 100000 of them.
      ASSERT_EQ(lines[static_cast<size_t>(i)].text, L"i" + std::to_wstring(i));
      ASSERT_EQ(lines[static_cast<size_t>(i)].depth, std::min(i, kDeepest)) << i;
    }
    EXPECT_EQ(lines.back().depth, 0);
  }
  // A collapsed item at the deepest level has no children in the tree: what follows it is printed.
  std::wstring output = L"a{b{c{d}}}";
  // The kDeepest - 2 wrappers put a at depth kDeepest - 2, b one deeper and c at kDeepest. In
  // reading order c is item kDeepest + 1, the one collapsed below, and d is capped to c's depth.
  for (int i = 0; i < kDeepest - 2; ++i) output = L"x{" + output + L"}";
  const auto lines = tab::PrintedOutputLines(output, 7, {{7, kDeepest + 1}});
  ASSERT_EQ(lines.size(), static_cast<size_t>(kDeepest) + 2);
  EXPECT_EQ(lines.back().text, L"d");
  EXPECT_EQ(lines.back().depth, kDeepest);
}

// The content has no rows on purpose: a row's cells include a plain "1", which would break the
// checks for absent texts.
TEST(PrintLayoutTest, TickValuesFollowTheirSections) {
  tab::PrintContent c = Content();
  c.viewXMin = 0;
  c.viewXMax = 10;
  // Two sections have three borders, here x = 0, 5 and 10. In the time case the middle one is 5 *
  // 2 + 3600 = 3610 seconds, shown as 01:00:10.000.
  c.xTicks = 2;
  c.yTicks = 0;
  // The x texts are the screen's: x * scale + offset, a time of day when the tab asks for it, never
  // shifted by 1.
  struct Case {
    double scale, offset;
    bool timeOfDay;
    std::vector<std::wstring> expected, absent;
  } cases[] = {
      {1, 0, false, {L"0", L"5", L"10"}, {L"1", L"6", L"11"}},
      {0.001, 0, false, {L"0", L"0.005", L"0.01"}, {L"1", L"11"}},
      {2, 3600, true, {L"01:00:00.000", L"01:00:10.000", L"01:00:20.000"}, {L"3600", L"1"}},
  };
  // The content is reused, so every case sets all three x fields; otherwise the scale or time
  // format of the case before would carry over.
  for (const Case& k : cases) {
    c.xScale = k.scale;
    c.xOffset = k.offset;
    c.xTimeOfDay = k.timeOfDay;
    const auto texts = TextsOnPage(tab::LayoutPrintPages(c, kA4, FakeMeasure()), 1);
    for (const auto& text : k.expected) EXPECT_TRUE(Has(texts, text)) << k.scale << " " << text;
    for (const auto& text : k.absent) EXPECT_FALSE(Has(texts, text)) << k.scale << " " << text;
  }
}

TEST(PrintLayoutTest, WrapKeepsEveryCharacterAndBreaksAtBlanks) {
  // FakeMeasure: 10 units a character, eight blanks appended: a width of 200 holds 12 characters.
  struct Case {
    // "Rsm = 0.226" has 11 characters, and " mm" would make 14, more than 12, so the line breaks
    // at the blank, which belongs to neither line. The alphabet has no blank and is cut after
    // every twelfth letter.
    std::wstring text;
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"short", {L"short"}},
      {L"Rsm = 0.226 mm (mean width)", {L"Rsm = 0.226", L"mm (mean", L"width)"}},
      {L"abcdefghijklmnopqrstuvwxyz", {L"abcdefghijkl", L"mnopqrstuvwx", L"yz"}},
      {L"Kenngrößen (ISO 4287)", {L"Kenngrößen", L"(ISO 4287)"}},
  };
  for (const Case& k : cases) EXPECT_EQ(tab::WrapTextToWidth(k.text, 200, FakeMeasure(), PrintFont::Normal), k.lines) << k.text.size();
  // A width that holds no character still gives every character, one a line.
  EXPECT_EQ(tab::WrapTextToWidth(L"abc", 10, FakeMeasure(), PrintFont::Normal), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(PrintLayoutTest, LongOutputItemsGoOnOverFurtherRowsOfTheirCell) {
  tab::PrintContent c = Content();
  const std::wstring item = L"Rsm = 0.226 mm, the mean width of the profile elements over the evaluation length";
  const std::wstring longGroup = L"Kenngrößen (ISO 4287) of the roughness profile after the filter of the profile";
  // Enough steps that rows of one output cell fall on both sides of a page break.
  std::vector<tab::PrintStep> steps;
  // The group's heading and its first item are both too long for one row of the cell, so wrapping
  // is tested at two depths.
  for (int k = 0; k < 30; ++k) steps.push_back(Step(L"R", {L"A"}, L"1", longGroup + L"{" + item + L";b}"));
  c.rows = {Row(0, true, steps)};
  const tab::PrintLayout layout = tab::LayoutPrintPages(c, kA4, FakeMeasure());
  ASSERT_GE(layout.pageCount, 2);
  std::wstring joined;
  // Set from the first piece that starts with "Rsm" and used to tell the output column from the
  // columns left of it.
  int outputX = -1;
  for (const auto& t : layout.texts) {
    EXPECT_EQ(t.text.find(L"..."), std::wstring::npos) << t.text;
    // Wrapping must also hold the text inside the sheet: the right end of each piece is compared
    // with the page width.
    EXPECT_LE(t.x + FakeMeasure().Width(t.font, t.text), kA4.W) << t.text;
    if (t.text.rfind(L"Rsm", 0) == 0 && outputX < 0) outputX = t.x;
  }
  // With -1 here the filter below would let the texts of every column through, so the test ends
  // first.
  ASSERT_GT(outputX, 0);
  // The rows of the first step's output, joined, give the items whole, the unit included.
  for (const auto& t : layout.texts)
    if (t.page == 1 && t.x >= outputX - 60 && t.font == PrintFont::Normal && t.text != L"A: 1") joined += t.text + L" ";
  // The blank added after each piece replaces the one lost at a line break, so a phrase can be
  // found even when it was split over two rows.
  EXPECT_NE(joined.find(L"Kenngrößen (ISO 4287) of the roughness"), std::wstring::npos) << joined.substr(0, 300);
  EXPECT_NE(joined.find(L"Rsm = 0.226 mm, the mean width"), std::wstring::npos) << joined.substr(0, 300);
  // Nothing but the footer reaches below the lowest line position.
  for (const auto& t : layout.texts) {
    if (t.text.rfind(L"- Seriograph", 0) != 0) {
      EXPECT_LE(t.y, kA4.L + kA4.lh) << t.page << " " << t.y;
    }
  }
}

}  // namespace
