// The printed pages as texts and lines; see print_layout.h.
#include "tab/print_layout.h"

#include <algorithm>
#include <cmath>

#include "calc/roughness_output_text.h"
#include "tab/value_text.h"

namespace tab {

namespace {

// Blanks added to a text before it is measured, so that a column or a wrapped line keeps a gap to
// what follows on its right.
const std::wstring kMargin(8, L' ');
constexpr int kNameColumn = 2;

bool IsExtremeColumn(int column) { return column == 3 || column == 4; }

// A cell's text as one line, or, split, an extreme's value and its position ("(X = ...)" or
// "(n = ...)") as two.
std::pair<std::wstring, std::wstring> CellLines(const std::wstring& text, bool split) {
  // Split, "12.5 (X = 3)" becomes "12.5" and "(X = 3)"; the blank between them is dropped. A text
  // without " (" stays one line.
  const size_t at = split ? text.find(L" (") : std::wstring::npos;
  if (at == std::wstring::npos) return {text, std::wstring()};
  return {text.substr(0, at), text.substr(at + 1)};
}

int Trunc(double v) { return static_cast<int>(v); }

// Everything that the drawing of one document keeps while it goes down the pages.
class PageWriter {
 public:
  // The three arguments are kept as references and must outlive Run.
  PageWriter(const PrintContent& content, const PrintMetrics& metrics, const PrintTextMeasure& measure)
      : c_(content), k_(metrics), measure_(measure) {}

  PrintLayout Run();

 private:
  // Text and Line stamp the current page_, so whatever belongs to the old page must be written
  // before PageBreak.
  void Text(PrintFont font, int x, int y, std::wstring text) {
    layout_.texts.push_back({page_, font, x, y, std::move(text)});
  }
  void Line(PrintPen pen, int x1, int y1, int x2, int y2, size_t series = 0) {
    layout_.lines.push_back({page_, pen, series, x1, y1, x2, y2});
  }
  int Width(PrintFont font, const std::wstring& text) const { return measure_.Width(font, text); }
  std::wstring Value(double v) const { return FormatMagnitudeText(v, c_.invalid); }
  std::wstring XValue(double x) const {
    const double shown = x * c_.xScale + c_.xOffset;
    return c_.xTimeOfDay ? FormatTimeOfDayText(shown, c_.invalid) : FormatMagnitudeText(shown, c_.invalid);
  }
  // x of a table cell's text in the column starting at pos.
  int CellX(int pos) const { return pos + Trunc(0.2 * k_.p) + k_.p + k_.m; }

  struct OverviewColumns {
    // pos[c] is the left edge of column c, counted from p + m; the ninth entry is the right end of
    // the last column.
    std::array<int, 9> pos{};
    int nameWidth = 0;
    std::wstring gap;    // the blanks that part a column's widest text from the next column
    bool split = false;  // the extremes' positions on a second line
  };
  OverviewColumns OverviewLayout() const;
  void OverviewHeading(const OverviewColumns& columns);

  void Header();
  void AxisTexts();
  void Overview();
  void StepsTables();
  void StepsTable(const PrintSeriesRow& row);
  void Footer();
  void PageBreak(bool beforeStep);

  const PrintContent& c_;
  const PrintMetrics& k_;
  const PrintTextMeasure& measure_;
  PrintLayout layout_;
  int page_ = 1;
  // Top of the text line being written; moves down the page and starts again at each page break.
  int y_ = 0;
  // Height kept for the title: set once by Header and added below the top spacing on each page.
  int T_ = 0;
  // Distance by which a row's upper line stands above its text.
  int d_ = 0;
  std::wstring shortTitle_;
  // Column edges from OverviewLayout. The steps tables reuse entries 1 and 2, so Overview has to
  // run before them.
  std::array<int, 9> pos_{};
  // Left edges of the step name, parameter and output columns, set by StepsTables.
  int pos3_ = 0, pos4_ = 0, pos5_ = 0;
};

// The order of the calls matters: Header sets T_ and shortTitle_, AxisTexts sets the first y_, and
// Overview fills pos_ for the steps tables. Footer here closes the last page only, since PageBreak
// writes the footer of each page before it.
PrintLayout PageWriter::Run() {
  layout_.metrics = k_;
  d_ = Trunc(0.1 * k_.p);
  Header();
  AxisTexts();
  Overview();
  if (!c_.skipSteps && std::any_of(c_.rows.begin(), c_.rows.end(),
                                   [](const PrintSeriesRow& r) { return r.checked && !r.steps.empty(); }))
    StepsTables();
  Footer();
  layout_.pageCount = page_;
  // The layout is moved out, so a writer can run only once.
  return std::move(layout_);
}

void PageWriter::Header() {
  const int m = k_.m, s = k_.s, p = k_.p;
  // The logo is two title lines high, its width follows from the aspect ratio, and its right edge
  // lies at m + s - p.
  const int logoHeight = 2 * measure_.Height(PrintFont::Title, L"Dummy");
  const int logoWidth = Trunc(logoHeight * c_.logoAspect);
  layout_.logo = {(m + s - p) - logoWidth, p, m + s - p, p + logoHeight};

  // Page 1 prints the full title; the shortened one is for the pages after it and gives the height
  // for T_. Since an empty title is measured as "Dummy", T_ has a line height even then.
  shortTitle_ = ShortenedTitle(c_.title, k_.titleLimit, measure_);
  const int tt = measure_.Height(PrintFont::Title, shortTitle_);
  if (!c_.title.empty()) Text(PrintFont::Title, m + p, p + 2 * tt + (2 * tt) / 3, c_.title);
  T_ = 2 * tt + m;

  const int ty = measure_.Height(PrintFont::Title, c_.date);
  Text(PrintFont::Title, (m + s - p) - Width(PrintFont::Title, c_.date), p + 2 * ty + (2 * ty) / 3, c_.date);
  // The plot is s / 2 - 2 * p high, the same span that AxisTexts divides into y ticks. Its top
  // uses the height of the date and the y texts use T_ from the title's height, so the two line up
  // when both heights are equal.
  layout_.plot = {m + p, m + p + 2 * ty, m + s - p, m + s / 2 - p + 2 * ty};
}

void PageWriter::AxisTexts() {
  const int m = k_.m, s = k_.s, p = k_.p, h = k_.h, cw = k_.cw;
  Text(PrintFont::Normal, p + h, p + T_, c_.yMaxText.substr(0, 98));
  Text(PrintFont::Normal, p + h, s / 2 + T_ - 7 * p / 4, c_.yMinText);
  // Only the inner ticks; the ends come from the range edits. From 100 down to 0 with yTicks = 4
  // this prints 75, 50 and 25 from the top. With 0 or 1 the loop does not run, so there is no
  // division by zero. The h / 2 taken off centres the text on its tick.
  for (int i = 1; i < c_.yTicks; ++i) {
    const double v = c_.viewYMax + (c_.viewYMin - c_.viewYMax) * i / c_.yTicks;
    Text(PrintFont::Normal, p + h, Trunc(static_cast<double>(s / 2 - 2 * p) * i / c_.yTicks) + p + T_ - h / 2,
         Value(v));
  }
  const int y3 = s / 2 + T_ - p / 2;
  // The x texts are those of the screen: a value shifted by 1 would not match the overview's
  // positions on the same page.
  Text(PrintFont::Normal, m + p, y3, XValue(c_.viewXMin));
  for (int i = 1; i < c_.xTicks; ++i) {
    const std::wstring text = XValue(c_.viewXMin + (c_.viewXMax - c_.viewXMin) * i / c_.xTicks);
    const int n = static_cast<int>(text.size());
    // Centred by the nominal character width, not by measuring: with cw = 6 a text of 4 characters
    // starts 15 units left of its tick.
    Text(PrintFont::Normal, Trunc(static_cast<double>(s - 2 * p) * i / c_.xTicks) + p + m - cw * (n + 1) / 2, y3, text);
  }
  const std::wstring last = XValue(c_.viewXMax);
  // Ends near the plot's right edge instead of being centred on it, so that it does not run beyond
  // the edge: 4 characters at cw = 6 start 27 units before it.
  Text(PrintFont::Normal, Trunc((m + s - p) - (static_cast<double>(last.size()) + 0.5) * cw), y3, last);

  const int yWidth = Width(PrintFont::Vertical, c_.yAxisLabel);
  // Vertical text runs upward from its start, so half its width is added below the middle of the
  // plot.
  Text(PrintFont::Vertical, p - h / 2, p + ((s / 2 + m - p) - (m + p)) / 2 + yWidth / 2 + T_, c_.yAxisLabel);
  const int xWidth = Width(PrintFont::Normal, c_.xAxisLabel);
  // Overview goes on from this y_, the line of the x axis label.
  y_ = s / 2 + k_.lh + T_;
  Text(PrintFont::Normal, p + ((m + s - p) - (m + p)) / 2 - xWidth / 2 + m, y_, c_.xAxisLabel);
}

// The overview's columns: the name column takes what the others leave. Where that would not hold
// the names, the gaps between the columns narrow, and then the extremes put their positions on a
// second line of their row, so that long extreme texts (a time of day) never squeeze the names.
PageWriter::OverviewColumns PageWriter::OverviewLayout() const {
  // Chosen so that p + m + available is W - p, the table's right line.
  const int available = k_.W - 2 * k_.p - k_.m;
  OverviewColumns layout;
  // Tried in this order until the names fit. If none is wide enough the last one stays, and
  // FitTextToWidth shortens the names.
  for (const auto& [gapBlanks, split] : {std::pair{8, false}, std::pair{2, false}, std::pair{2, true}}) {
    const std::wstring gap(static_cast<size_t>(gapBlanks), L' ');
    layout = OverviewColumns{};
    layout.gap = gap;
    layout.split = split;
    // Column 0 has a fixed width, in which Overview draws the sample of the series' pen.
    layout.pos[1] = Width(PrintFont::Normal, std::wstring(16, L' '));
    int nameNeed = Width(PrintFont::Bold, c_.headers[static_cast<size_t>(kNameColumn)] + gap);
    // The name column adds no width here, so pos[3] equals pos[2] until the shift after the loop;
    // nameNeed only collects what the names would take. Unchecked rows are not printed and so do
    // not widen a column.
    for (int c = 1; c < 8; ++c) {
      const size_t col = static_cast<size_t>(c);
      int width = 0;
      if (c != kNameColumn) width = Width(PrintFont::Bold, c_.headers[col] + gap);
      for (const PrintSeriesRow& row : c_.rows) {
        if (!row.checked) continue;
        if (c == kNameColumn) {
          nameNeed = std::max(nameNeed, Width(PrintFont::Normal, row.texts[col] + gap));
          continue;
        }
        const auto [first, second] = CellLines(row.texts[col], split && IsExtremeColumn(c));
        width = std::max({width, Width(PrintFont::Normal, first + gap), second.empty() ? 0 : Width(PrintFont::Normal, second + gap)});
      }
      layout.pos[col + 1] = layout.pos[col] + width;
    }
    // With 4000 available and 3100 taken by the other columns, the names get 900; if they need
    // 1000, the next arrangement is tried.
    layout.nameWidth = available - layout.pos[8];
    if (layout.nameWidth >= nameNeed) break;
  }
  // Opens the room for the names by moving the columns to their right, which puts pos[8] exactly
  // at available.
  for (size_t c = 3; c <= 8; ++c) layout.pos[c] += layout.nameWidth;
  return layout;
}

// Reads the edges from pos_, so that must be filled first. Called again after each page break
// within the overview.
void PageWriter::OverviewHeading(const OverviewColumns& columns) {
  for (size_t c = 0; c < 8; ++c) {
    std::wstring text = c_.headers[c];
    if (c == static_cast<size_t>(kNameColumn)) FitTextToWidth(text, columns.nameWidth, measure_, PrintFont::Bold, columns.gap);
    Text(PrintFont::Bold, CellX(pos_[c]), y_, text);
  }
  y_ += k_.lh;
}

void PageWriter::Overview() {
  const int m = k_.m, p = k_.p, lh = k_.lh, W = k_.W;
  const OverviewColumns columns = OverviewLayout();
  // Kept in the member because the heading and the steps tables need the edges too.
  for (size_t c = 0; c < pos_.size(); ++c) pos_[c] = columns.pos[c];
  // In split mode each row is two lines high, even one whose extremes have no second part.
  const int rowHeight = columns.split ? 2 * lh : lh;

  // The title, the heading and a first row stay together.
  if (k_.L < y_ + 2 * lh + Trunc(2.5 * lh) + lh + rowHeight - d_) PageBreak(false);
  Text(PrintFont::Title, m + p, y_ + 2 * lh, c_.overview);
  // The heading's line: with lh = 10 the title stands 20 below the old y_ and the heading 45 below
  // it.
  y_ = y_ + 2 * lh + Trunc(2.5 * lh);
  OverviewHeading(columns);
  int rowsOnPage = 0;
  // The line under the last row of a page closes its part of the table.
  const auto closeTable = [&] {
    // Without a row on this page, as when no series is checked, no line is drawn.
    if (rowsOnPage > 0) Line(PrintPen::Table, m + p, y_ - d_, W - p, y_ - d_);
    rowsOnPage = 0;
  };
  for (const PrintSeriesRow& row : c_.rows) {
    if (!row.checked) continue;
    // Tests the row's lower line: with L = 1000, y_ = 985, rowHeight = 20 and d_ = 2 it would lie
    // at 1003, so the row moves to the next page. The table is closed first, because PageBreak
    // changes both page_ and y_.
    if (k_.L < y_ + rowHeight - d_) {
      closeTable();
      PageBreak(false);
      OverviewHeading(columns);
    }
    // The pen sample runs from one fifth to four fifths of column 0, at half the line height.
    Line(PrintPen::Series, pos_[1] / 5 + p + m, y_ + lh / 2, (4 * pos_[1]) / 5 + p + m, y_ + lh / 2, row.series);
    for (size_t c = 0; c < 8; ++c) {
      if (c == static_cast<size_t>(kNameColumn)) {
        std::wstring text = row.texts[c];
        FitTextToWidth(text, columns.nameWidth, measure_, PrintFont::Normal, columns.gap);
        Text(PrintFont::Normal, CellX(pos_[c]), y_, text);
        continue;
      }
      auto [first, second] = CellLines(row.texts[c], columns.split && IsExtremeColumn(static_cast<int>(c)));
      Text(PrintFont::Normal, CellX(pos_[c]), y_, std::move(first));
      if (!second.empty()) Text(PrintFont::Normal, CellX(pos_[c]), y_ + lh, std::move(second));
    }
    // The row's box: its top line and the column lines over its height; the heading is not boxed.
    const int top = y_ - d_;
    // Only the upper line is drawn per row; the next row's upper line or closeTable supplies the
    // lower one.
    Line(PrintPen::Table, m + p, top, W - p, top);
    // Column lines stand at p + m + pos_[c]; CellX adds 0.2 * p to that, so the text keeps clear
    // of the line.
    for (size_t c = 0; c < 8; ++c) Line(PrintPen::Table, p + pos_[c] + m, top, p + pos_[c] + m, top + rowHeight);
    Line(PrintPen::Table, W - p, top, W - p, top + rowHeight);
    y_ += rowHeight;
    ++rowsOnPage;
  }
  closeTable();
}

void PageWriter::StepsTables() {
  const int m = k_.m, p = k_.p, lh = k_.lh;
  // The title, the heading and a first row stay together.
  if (k_.L < y_ + 2 * lh + Trunc(2.5 * lh) + 2 * lh - d_) PageBreak(false);
  Text(PrintFont::Title, m + p, y_ + 2 * lh, c_.calculationSteps);
  y_ = y_ + 2 * lh + Trunc(2.5 * lh);

  int w2 = Width(PrintFont::Bold, c_.stepNo + kMargin);
  int w3 = Width(PrintFont::Bold, c_.stepName + kMargin);
  int w4 = Width(PrintFont::Bold, c_.parametersHeader + kMargin);
  // One set of columns serves the tables of all series, so the widths are taken over the steps of
  // every row.
  for (const PrintSeriesRow& row : c_.rows) {
    for (size_t k = 0; k < row.steps.size(); ++k) {
      w2 = std::max(w2, Width(PrintFont::Normal, std::to_wstring(k) + kMargin));
      w3 = std::max(w3, Width(PrintFont::Normal, row.steps[k].name + kMargin));
      for (const std::wstring& line : PrintedParameterLines(row.steps[k], c_.none))
        w4 = std::max(w4, Width(PrintFont::Normal, line + kMargin));
    }
  }
  // The steps tables start at the overview's name column, and the output column gets what is left
  // up to the right line.
  pos3_ = pos_[2] + w2;
  pos4_ = pos3_ + w3;
  pos5_ = pos4_ + w4;
  Text(PrintFont::Bold, CellX(pos_[2]), y_, c_.stepNo);
  Text(PrintFont::Bold, CellX(pos3_), y_, c_.stepName);
  Text(PrintFont::Bold, CellX(pos4_), y_, c_.parametersHeader);
  Text(PrintFont::Bold, CellX(pos5_), y_, c_.outputHeader);
  y_ += lh;
  for (const PrintSeriesRow& row : c_.rows)
    if (row.checked && !row.steps.empty()) StepsTable(row);
}

void PageWriter::StepsTable(const PrintSeriesRow& row) {
  const int m = k_.m, p = k_.p, lh = k_.lh, W = k_.W;
  const int blank = Width(PrintFont::Normal, L" ");
  // The distance from the output column's line at p + m + pos5_ to the right line at W - p.
  const int outputWidth = W - pos5_ - 2 * p - m;
  if (k_.L < y_ - d_) PageBreak(false);
  Line(PrintPen::Series, m + p, y_ + lh / 2, (4 * pos_[1]) / 5 + p + m, y_ + lh / 2, row.series);
  Line(PrintPen::Steps, pos_[2] + p + m, y_ - d_, W - p, y_ - d_);
  for (size_t k = 0; k < row.steps.size(); ++k) {
    const PrintStep& step = row.steps[k];
    if (k_.L < y_ - lh) PageBreak(true);
    if (k == 0) Text(PrintFont::Normal, CellX(pos_[1]), y_, row.texts[1]);
    Text(PrintFont::Normal, CellX(pos_[2]), y_, std::to_wstring(k + 1));
    Text(PrintFont::Normal, CellX(pos3_), y_, step.name);
    const std::vector<std::wstring> parameters = PrintedParameterLines(step, c_.none);
    // A long output item goes on over further rows of its cell, so that units and group names
    // reach the paper.
    std::vector<OutputLine> outputs;
    for (const OutputLine& item : PrintedOutputLines(step.output, step.operation, c_.collapsed)) {
      // Each depth indents by five blanks, which the wrapping has to leave out: with a blank of 10
      // and a column of 1000, an item at depth 2 has 900. The drawing below must use the same
      // indent, or the text leaves its cell.
      const int width = outputWidth - 5 * blank * item.depth;
      for (std::wstring& part : WrapTextToWidth(item.text, width, measure_, PrintFont::Normal))
        outputs.push_back({std::move(part), item.depth});
    }
    // A step takes as many lines as the longer of its two lists; the shorter one leaves the rest
    // of its cell blank.
    const size_t rows = std::max(parameters.size(), outputs.size());
    auto rowLines = [&] {
      for (int x : {pos_[2], pos3_, pos4_, pos5_}) Line(PrintPen::Steps, p + x + m, y_ - d_, p + x + m, y_ - d_ + lh);
      Line(PrintPen::Steps, W - p, y_ - d_, W - p, y_ - d_ + lh);
    };
    for (size_t j = 0; j < rows; ++j) {
      // Tested for each line, so a step with long output can go on over the next page.
      if (k_.L < y_ + lh - d_) PageBreak(false);
      if (j < parameters.size()) Text(PrintFont::Normal, CellX(pos4_), y_, parameters[j]);
      if (j < outputs.size()) Text(PrintFont::Normal, CellX(pos5_) + 5 * blank * outputs[j].depth, y_, outputs[j].text);
      // The vertical lines are drawn piece by piece, one text line high, so that they stop where
      // the page does.
      rowLines();
      y_ += lh;
    }
    if (rows == 0) rowLines();
    Line(PrintPen::Steps, pos_[2] + p + m, y_ - d_, W - p, y_ - d_);
  }
  y_ += lh;
}

void PageWriter::Footer() {
  // Uses page_ as it stands, so PageBreak must call this before counting up.
  const std::wstring text =
      L"- " + c_.versionLine + L" - trelvo GmbH - " + c_.page + L" " + std::to_wstring(page_) + L" -";
  const int n = static_cast<int>(text.size());
  // Centred by the nominal character width: 60 characters at cw = 10 start 300 units left of the
  // middle.
  Text(PrintFont::Normal, k_.W / 2 - (n * k_.cw) / 2, k_.H - k_.h - k_.p, text);
}

// Ends the current page and starts the next below its title. Closing an open table and repeating
// its heading is the caller's part.
void PageWriter::PageBreak(bool beforeStep) {
  Footer();
  ++page_;
  Text(PrintFont::Title, k_.m + k_.p, k_.p, shortTitle_);
  y_ = k_.p + T_;
  // Before a step, the text starts one line higher and the steps table gets its upper line on the
  // new page.
  if (beforeStep) {
    y_ -= k_.lh;
    Line(PrintPen::Steps, pos_[2] + k_.p + k_.m, y_ - d_, k_.W - k_.p, y_ - d_);
  }
}

}  // namespace

// Everything derives from the printable size. For 4800 x 6800: m = 312, s = 4488 (the width
// without the margin, as it is less than the height), p = 89, h = 67, lh = 83, cw = 26 and L =
// 6443.
PrintMetrics PrintMetrics::For(int width, int height, int dpi) {
  PrintMetrics k;
  k.W = width;
  k.H = height;
  k.m = Trunc(0.065 * width);
  k.s = std::min(height, width - k.m);
  k.p = Trunc(0.02 * k.s);
  k.h = Trunc(0.015 * k.s);
  k.lh = 5 * k.h / 4;
  k.cw = Trunc(0.006 * k.s);
  k.L = height - 4 * k.h - k.p;
  // Units fixed by the layout are meant for 600 dpi; other resolutions scale them.
  k.titleLimit = std::max(1, Trunc(3600.0 * dpi / 600.0));
  // At least 1, so a low resolution keeps a pen width: 72 dpi would give 0 after cutting, 300 dpi
  // gives 2.
  k.penWidth = std::max(1, Trunc(5.0 * dpi / 600.0));
  return k;
}

void FitTextToWidth(std::wstring& text, int width, const PrintTextMeasure& measure, PrintFont font,
                    const std::wstring& gap) {
  // A text that fits stays as it is, without dots.
  if (measure.Width(font, text + gap) <= width) return;
  text += L"...";
  // Each pass removes one character, "abcdef..." becoming "abcde...", so the loop ends. Once only
  // the dots are left they go too, down to an empty text.
  while (!text.empty() && measure.Width(font, text + gap) > width)
    text.erase(text.size() > 3 ? text.size() - 4 : 0, 1);
}

std::vector<std::wstring> WrapTextToWidth(const std::wstring& text, int width, const PrintTextMeasure& measure,
                                          PrintFont font) {
  std::vector<std::wstring> lines;
  std::wstring rest = text;
  // A single character is never cut further, so the loop ends even when the width is too small for
  // it.
  while (measure.Width(font, rest + kMargin) > width && rest.size() > 1) {
    // The longest start that fits (at least one character)...
    size_t fit = 1;
    // Binary search over the lengths 1 to size - 1; it relies on a longer start never measuring
    // narrower. If not even one character fits, high reaches 0 and fit stays 1.
    size_t low = 1, high = rest.size() - 1;
    while (low <= high) {
      const size_t mid = low + (high - low) / 2;
      if (measure.Width(font, rest.substr(0, mid) + kMargin) <= width) {
        fit = mid;
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    // ...broken after its last blank when it has one, so that words stay whole.
    size_t cut = fit;
    // The search includes the character just after the part that fits. For "alpha beta" with fit =
    // 5 the blank at 5 is found, so the line is "alpha" and "beta" remains. A blank at position 0
    // does not count, as it would give an empty line.
    const size_t blank = rest.find_last_of(L' ', fit);
    if (blank != std::wstring::npos && blank > 0 && blank <= fit) cut = blank + 1;
    std::wstring line = rest.substr(0, cut);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    rest.erase(0, cut);
    // Blanks at the break are dropped, so the next line starts with a word.
    const size_t first = rest.find_first_not_of(L' ');
    rest.erase(0, first == std::wstring::npos ? rest.size() : first);
  }
  // An empty text still gives one empty line.
  if (!rest.empty() || lines.empty()) lines.push_back(rest);
  return lines;
}

std::wstring ShortenedTitle(const std::wstring& title, int limit, const PrintTextMeasure& measure) {
  std::wstring text = title.empty() ? std::wstring(L"Dummy") : title;
  bool cut = false;
  // The limit holds for the title without its dots, which are appended afterwards; at least one
  // character stays.
  while (measure.Width(PrintFont::Title, text) > limit && text.size() >= 2) {
    text.pop_back();
    cut = true;
  }
  if (cut) text += L"...";
  return text;
}

std::vector<std::wstring> PrintedParameterLines(const PrintStep& step, const std::wstring& noneText) {
  std::vector<std::wstring> values;
  // Empty values keep their place: "a;;c" gives "a", "" and "c", so values and names still match
  // by position.
  for (size_t start = 0;;) {
    const size_t end = step.parameters.find(L';', start);
    values.push_back(step.parameters.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  std::vector<std::wstring> lines;
  for (size_t i = 0; i < step.parameterNames.size(); ++i) {
    const std::wstring& name = step.parameterNames[i];
    // A name that stands alone still uses up its position in values. Names beyond the last value
    // get an empty one, and values beyond the last name are not printed.
    if (name == noneText)
      lines.push_back(name);
    else
      lines.push_back(name + L": " + (i < values.size() ? values[i] : std::wstring()));
  }
  return lines;
}

std::vector<OutputLine> PrintedOutputLines(const std::wstring& output, int operation,
                                           const std::vector<std::pair<int, int>>& collapsed) {
  std::vector<OutputLine> lines;
  int depth = 0;
  int ordinal = 0;
  int hiddenBelow = -1;  // depth of the collapsed item whose children are being left out
  size_t start = 0;
  // Runs one past the end, where a ";" is assumed, so that the last item is written too.
  for (size_t i = 0; i <= output.size(); ++i) {
    const wchar_t ch = i < output.size() ? output[i] : L';';
    if (ch != L'{' && ch != L';' && ch != L'}') continue;
    const std::wstring item = output.substr(start, i - start);
    start = i + 1;
    if (!item.empty()) {
      // Hidden items are counted as well, because the collapsed list refers to positions among all
      // non-empty items.
      ++ordinal;
      // Deep items are flattened into the deepest level, as the output tree shows them.
      const int shownDepth = std::min(depth, calc::kMaxOutputTextDepth);
      // The first item at or above the collapsed item's depth ends the hiding. With item 1 of
      // "a{b;c}d" collapsed and a maximum depth of at least 1, "a" and "d" are printed.
      if (hiddenBelow >= 0 && shownDepth <= hiddenBelow) hiddenBelow = -1;
      if (hiddenBelow < 0) {
        const size_t hash = item.find(L'#');
        lines.push_back({hash == std::wstring::npos ? item : item.substr(0, hash) + L" (" + item.substr(hash + 1) + L")",
                         shownDepth});
        if (std::find(collapsed.begin(), collapsed.end(), std::make_pair(operation, ordinal)) != collapsed.end())
          hiddenBelow = shownDepth;
      }
    }
    // The depth changes only after the item before the bracket is written, so a group's heading
    // stays one level above its contents.
    if (ch == L'{') ++depth;
    // A surplus "}" leaves the depth at 0.
    if (ch == L'}') depth = std::max(0, depth - 1);
  }
  return lines;
}

PrintLayout LayoutPrintPages(const PrintContent& content, const PrintMetrics& metrics,
                             const PrintTextMeasure& measure) {
  return PageWriter(content, metrics, measure).Run();
}

}  // namespace tab
