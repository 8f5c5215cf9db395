#pragma once
// The printed pages of a tab as plain data: page metrics, and every text and line of the header,
// the axis texts, the "Overview" table, the "Calculation Steps" tables and the page footers, with
// their page breaks. Texts are measured through PrintTextMeasure, so the layout runs without a
// printer (tests use a fake measurer); the widget layer draws the result and the plot.
//
// Device units are those of the printer. Sizes that the layout fixes in units (the title width
// limit, the pens of width 5) hold at 600 dpi and scale with the resolution.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_step.h"

namespace tab {

struct PrintMetrics {
  int W = 0, H = 0;  // printable width and height
  int m = 0;         // margin
  int s = 0;         // side of the layout square
  int p = 0;         // inner spacing
  int h = 0;         // font height
  int lh = 0;        // line height
  int cw = 0;        // character width
  int L = 0;         // lowest line position before a page break
  int titleLimit = 0;
  int penWidth = 0;  // the pens of width 5 at 600 dpi
  static PrintMetrics For(int width, int height, int dpi);
};

enum class PrintFont { Normal, Vertical, Title, Bold };

class PrintTextMeasure {
 public:
  virtual ~PrintTextMeasure() = default;
  virtual int Width(PrintFont font, const std::wstring& text) const = 0;
  virtual int Height(PrintFont font, const std::wstring& text) const = 0;
};

// Shortens text with "..." until text plus gap (eight blanks unless given) fits width (the
// character before the "..." goes first).
void FitTextToWidth(std::wstring& text, int width, const PrintTextMeasure& measure, PrintFont font,
                    const std::wstring& gap = std::wstring(8, L' '));

// One step of a series as printed.
struct PrintStep {
  int operation = 0;  // catalogue index (the output tree's id of collapsed items)
  std::wstring name;
  std::vector<std::wstring> parameterNames;
  std::wstring parameters;  // values separated by ";"
  std::wstring output;      // output text: items, "{" "}" groups, "#" tooltips
};

// One row of the series list as printed.
struct PrintSeriesRow {
  size_t series = 0;  // position in the tab: the colour of its pen
  bool checked = false;
  std::array<std::wstring, 8> texts;  // list columns 0 to 7 as the list shows them
  std::vector<PrintStep> steps;
};

// What the pages show, copied from the tab when the print starts.
struct PrintContent {
  std::wstring title, xAxisLabel, yAxisLabel;
  bool skipSteps = false;
  std::wstring yMaxText, yMinText;  // the range edits
  double viewXMin = 0, viewXMax = 100, viewYMax = 100, viewYMin = 0;
  // x values are printed as the screen shows them: x * xScale + xOffset, as a time of day when the
  // tab's index is a file column and the index format asks for it.
  double xScale = 1, xOffset = 0;
  bool xTimeOfDay = false;
  int xTicks = 0, yTicks = 0;  // sections of the tick values (0: none)
  std::array<std::wstring, 8> headers;
  std::vector<PrintSeriesRow> rows;
  std::vector<std::pair<int, int>> collapsed;  // (catalogue index, item ordinal) of collapsed items
  double logoAspect = 1.0;                     // width / height of the logo
  std::wstring date;
  std::wstring versionLine;  // program name and version
  // Texts of the string table: "Overview", "Calculation Steps", "Step No.", "Step Name",
  // "Parameters", "Output", "None", "Page", and the "invalid" of FormatValue.
  std::wstring overview, calculationSteps, stepNo, stepName, parametersHeader, outputHeader, none, page, invalid;
};

enum class PrintPen {
  Axis,    // (92,92,92)
  Table,   // (145,145,145): overview lines
  Steps,   // (92,92,92): steps table lines
  Series,  // the series' print pen
};

struct PrintedText {
  int page = 0;
  PrintFont font = PrintFont::Normal;
  int x = 0, y = 0;  // top left; a vertical text runs upward from (x, y)
  std::wstring text;
};

struct PrintedLine {
  int page = 0;
  PrintPen pen = PrintPen::Table;
  size_t series = 0;  // for PrintPen::Series
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PrintRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct PrintLayout {
  PrintMetrics metrics;
  int pageCount = 1;
  PrintRect plot;  // on page 1
  PrintRect logo;  // on page 1
  std::vector<PrintedText> texts;
  std::vector<PrintedLine> lines;
};

// The output text of a step as printed lines: items with their nesting depth, "a#b" as "a (b)",
// items below a collapsed item left out.
struct OutputLine {
  std::wstring text;
  int depth = 0;
};
std::vector<OutputLine> PrintedOutputLines(const std::wstring& output, int operation,
                                           const std::vector<std::pair<int, int>>& collapsed);
// text cut into lines that each fit width with eight blanks appended: at the last blank that fits,
// or within a word longer than the width; at least one character per line.
std::vector<std::wstring> WrapTextToWidth(const std::wstring& text, int width, const PrintTextMeasure& measure,
                                          PrintFont font);
// "name: value" per parameter name; a name equal to noneText stands alone.
std::vector<std::wstring> PrintedParameterLines(const PrintStep& step, const std::wstring& noneText);

// The header's title: cut while wider than the limit, "..." appended when cut; "Dummy" for none.
std::wstring ShortenedTitle(const std::wstring& title, int limit, const PrintTextMeasure& measure);

// Every page of content, measured through measure, with its page breaks and footers.
PrintLayout LayoutPrintPages(const PrintContent& content, const PrintMetrics& metrics, const PrintTextMeasure& measure);

}  // namespace tab
