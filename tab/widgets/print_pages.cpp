// Printing a tab: the snapshot and the pages drawn from it.
#include "tab/widgets/print_pages.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <ctime>

#include "calc/operation_catalogue.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "core/version_line.h"
#include "tab/value_text.h"

namespace {

#include "resources/print_logo.xpm"

// These ids are resolved through Localized when a snapshot is made, so PrintPages receives
// finished text and looks up no string itself.
constexpr int kStringOverview = 1017;
constexpr int kStringCalculationSteps = 1018;
constexpr int kStringParameters = 1020;
constexpr int kStringOutput = 1021;
constexpr int kStringStepNo = 1096;
constexpr int kStringStepName = 1097;
constexpr int kStringDate = 1130;
constexpr int kStringPage = 1156;
constexpr int kStringNone = 1212;
constexpr int kStringInvalid = 1002;

std::wstring Localized(int id) { return core::LoadLocalizedString(id); }

// Pads only a single character: 7 becomes "07", while 12 stays as it is.
std::wstring TwoDigits(int v) {
  std::wstring text = std::to_wstring(v);
  return text.size() < 2 ? L"0" + text : text;
}

// The date line from its pattern "%y-%m-%d": year, month, day of the local time.
std::wstring TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::wstring text = Localized(kStringDate);
  // tm_year counts from 1900 and tm_mon from 0, hence the added 1900 here and the added 1 for the
  // month.
  text = tab::ReplacePlaceholder(text, L"%y", std::to_wstring(local.tm_year + 1900));
  text = tab::ReplacePlaceholder(text, L"%m", TwoDigits(local.tm_mon + 1));
  return tab::ReplacePlaceholder(text, L"%d", TwoDigits(local.tm_mday));
}

// Tick sections as the screen grid takes them: option 2 halved above 9, none below 2; both limited
// so that every grid line keeps a pixel of its own.
int XTickSections(int option, int pixels) {
  // An option of 10 gives 5 sections and 9 stays 9. An option of 1 gives 0, which means no ticks
  // on this axis.
  int n = option > 9 ? option / 2 : option;
  if (n < 2) return 0;
  return LimitedGridSections(n, pixels);
}

// Pairs each calculation step with its catalogue name and parameter names. A step whose operation
// lies outside the catalogue is still printed, with its number, parameters and output but without
// names.
std::vector<tab::PrintStep> PrintSteps(const std::vector<core::CalcStep>& steps) {
  const auto& descriptors = calc::GetOperationCatalogue().descriptors();
  std::vector<tab::PrintStep> printed;
  for (const core::CalcStep& step : steps) {
    tab::PrintStep p;
    p.operation = step.operation;
    // The sign is tested before the cast, since a negative operation would turn into a huge index.
    if (step.operation >= 0 && static_cast<size_t>(step.operation) < descriptors.size()) {
      p.name = descriptors[static_cast<size_t>(step.operation)].name;
      p.parameterNames = descriptors[static_cast<size_t>(step.operation)].GetParameterNames();
    }
    p.parameters = step.parameters;
    p.output = step.output;
    printed.push_back(std::move(p));
  }
  return printed;
}

QFont PrintQFont(tab::PrintFont font, const tab::PrintMetrics& k) {
  QFont f(QStringLiteral("Arial"));
  const bool large = font == tab::PrintFont::Title;
  // Sizes are in pixels of the page, derived from k.h, with the title twice as high as the rest.
  // QFont rejects a pixel size of 0, so very small metrics still give 1.
  f.setPixelSize(std::max(1, large ? 2 * k.h : k.h));
  f.setWeight(font == tab::PrintFont::Title  ? QFont::Normal
              : font == tab::PrintFont::Bold ? QFont::Black
                                             : QFont::Thin);
  return f;
}

// Gives the layout its text sizes from the same fonts that PrintPages later draws with, measured
// for the output device, so that computed positions match the printed text.
class PrinterMeasure : public tab::PrintTextMeasure {
 public:
  PrinterMeasure(const tab::PrintMetrics& k, QPaintDevice* device) {
    // The enum value is the index into metrics_, so the PrintFont values must run from 0 to 3. A
    // further font needs a higher bound here, or At would read past the end.
    for (int i = 0; i < 4; ++i) metrics_.emplace_back(PrintQFont(static_cast<tab::PrintFont>(i), k), device);
  }
  int Width(tab::PrintFont font, const std::wstring& text) const override {
    return At(font).horizontalAdvance(QString::fromStdWString(text));
  }
  // One line's height for the font, whatever the text.
  int Height(tab::PrintFont font, const std::wstring& /*text*/) const override { return At(font).height(); }
  const QFontMetrics& At(tab::PrintFont font) const { return metrics_[static_cast<size_t>(font)]; }

 private:
  std::vector<QFontMetrics> metrics_;
};

QPen LinePen(const tab::PrintedLine& line, int width) {
  switch (line.pen) {
    case tab::PrintPen::Axis:
    case tab::PrintPen::Steps:
      return QPen(QColor(92, 92, 92), width);
    case tab::PrintPen::Table:
      return QPen(QColor(145, 145, 145), width);
    case tab::PrintPen::Series:
      return QPen(ToQColor(tab::SeriesColor(line.series)), width);
  }
  return QPen();
}

}  // namespace

// Gathers what printing needs in one object: a reduced model for the plot and the ready texts,
// rows and settings for the layout. The snapshot then goes through CompletePrintSnapshot, which
// fills in a default index, before PrintPages draws it.
PrintSnapshot MakePrintSnapshot(const tab::SGTabModel& model, const std::array<std::wstring, 8>& headers,
                                const std::wstring& yMaxText, const std::wstring& yMinText) {
  PrintSnapshot snapshot;
  auto copy = std::make_unique<tab::SGTabModel>(nullptr, model.m_xScale, model.m_xOffset);
  // Only what the plot reads; unchecked series stay empty, so that positions (and colours) hold.
  copy->m_displayedSeries.resize(model.m_displayedSeries.size());
  for (size_t i = 0; i < model.m_displayedSeries.size(); ++i)
    if (model.IsSeriesChecked(i)) copy->m_displayedSeries[i] = model.m_displayedSeries[i];
  copy->m_steps = model.m_steps;
  copy->m_seriesList = model.m_seriesList;
  // With index column 0 the x values are just the sample numbers, so the count is enough and
  // CompletePrintSnapshot rebuilds them. Until then the copy's m_indexX is empty.
  if (model.m_indexColumn == 0)
    snapshot.defaultIndexSamples = model.m_indexX.size();
  else
    copy->m_indexX = model.m_indexX;
  copy->m_names = model.m_names;
  copy->m_viewXMin = model.m_viewXMin;
  copy->m_viewXMax = model.m_viewXMax;
  copy->m_viewYMax = model.m_viewYMax;
  copy->m_viewYMin = model.m_viewYMin;
  copy->m_visibleFirst = model.m_visibleFirst;
  copy->m_visibleLast = model.m_visibleLast;
  copy->m_sampleCount = model.m_sampleCount;
  copy->m_selectedSeries = model.m_selectedSeries;
  copy->m_shade = model.m_shade;
  copy->m_startUpMark = model.m_startUpMark;
  copy->m_runOffMark = model.m_runOffMark;
  copy->m_indexColumn = model.m_indexColumn;
  // The model's own zoom start is left out, so a zoom rectangle being drawn on screen is not
  // carried into the print.
  copy->m_zoomStart = {-1, -1};

  snapshot.plotOptions = PlotOptions::FromSettings();
  const core::SeriographDisplayDataset& settings = core::GetDisplayDataset();

  tab::PrintContent& c = snapshot.content;
  c.title = model.m_title;
  c.xAxisLabel = model.m_xAxisLabel;
  c.yAxisLabel = model.m_yAxisLabel;
  c.skipSteps = model.m_skipStepsInPrint;
  c.yMaxText = yMaxText;
  c.yMinText = yMinText;
  c.viewXMin = model.m_viewXMin;
  c.viewXMax = model.m_viewXMax;
  c.viewYMax = model.m_viewYMax;
  c.viewYMin = model.m_viewYMin;
  c.xScale = model.m_xScale;
  c.xOffset = model.m_xOffset;
  // Sample numbers are no times, so index column 0 prints plain values even when the format option
  // is set.
  c.xTimeOfDay = model.m_indexColumn >= 1 && core::GetDisplayDataset().GetOption(core::SGOptions::eIndexFormat) != 0;
  // The sections as the option asks; the pixel limit follows once the page size is known.
  c.xTicks = snapshot.plotOptions.gridSectionsX;
  c.yTicks = snapshot.plotOptions.gridSectionsY;
  c.headers = headers;
  // Unchecked series get a row too, so row.series remains the position in the list, which also
  // selects the colour.
  for (size_t i = 0; i < model.m_seriesList.size(); ++i) {
    tab::PrintSeriesRow row;
    row.series = i;
    row.checked = model.IsSeriesChecked(i);
    for (size_t col = 0; col < 8; ++col) row.texts[col] = model.m_seriesList[i].texts[col];
    // m_steps may be shorter than the series list; such a series gets a row without steps.
    if (i < model.m_steps.size()) row.steps = PrintSteps(model.m_steps[i]);
    c.rows.push_back(std::move(row));
  }
  for (int i = 0; i < settings.GetCollapsedNodeCount(); ++i) {
    const auto node = settings.GetCollapsedNode(i);
    c.collapsed.emplace_back(node.treeId, node.itemOrdinal);
  }
  const QImage logo(kPrintLogo);
  // The cast avoids integer division: 300 by 200 gives 1.5, not 1. An image without height counts
  // as square.
  c.logoAspect = logo.height() > 0 ? static_cast<double>(logo.width()) / logo.height() : 1.0;
  c.date = TodayText();
  c.versionLine = core::ProgramVersionLine();
  c.overview = Localized(kStringOverview);
  c.calculationSteps = Localized(kStringCalculationSteps);
  c.stepNo = Localized(kStringStepNo);
  c.stepName = Localized(kStringStepName);
  c.parametersHeader = Localized(kStringParameters);
  c.outputHeader = Localized(kStringOutput);
  c.none = Localized(kStringNone);
  c.page = Localized(kStringPage);
  c.invalid = Localized(kStringInvalid);
  snapshot.model = std::move(copy);
  return snapshot;
}

std::wstring PrintDocumentName(const std::wstring& title) {
  // The timestamped path of an empty folder and extension, without its separator and its point.
  std::wstring name = core::MakeTimestampedPath(L"", title + L" ", L"");
  if (!name.empty() && (name.front() == L'/' || name.front() == L'\\')) name.erase(0, 1);
  if (!name.empty() && name.back() == L'.') name.pop_back();
  return name;
}

// Rebuilds the default index as 1, 2, 3 and so on, one value per sample. Clearing the count at the
// end makes a second call do nothing, and a snapshot with its own index column is left alone.
void CompletePrintSnapshot(PrintSnapshot& snapshot) {
  if (snapshot.defaultIndexSamples == 0 || !snapshot.model) return;
  std::vector<double>& x = snapshot.model->m_indexX;
  x.resize(snapshot.defaultIndexSamples);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i + 1);
  snapshot.defaultIndexSamples = 0;
}

// Lays out the content twice, then draws page by page. Returns false when painting cannot start on
// the printer, otherwise the result of ending it. The snapshot is const here, so a default index
// must have been completed beforehand.
bool PrintPages(const PrintSnapshot& snapshot, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const tab::PrintMetrics k = tab::PrintMetrics::For(page.width(), page.height(), printer.resolution());
  const PrinterMeasure measure(k, &printer);

  // The plot's size on paper limits the tick values as it limits the grid; a first layout without
  // ticks finds it.
  tab::PrintContent content = snapshot.content;
  content.xTicks = content.yTicks = 0;
  const tab::PrintRect plot = tab::LayoutPrintPages(content, k, measure).plot;
  // The x option is halved first, the y option is not: 10 across becomes 5, while 5 down stays 5.
  // On a plot only 20 pixels wide or high, either is cut to 20 / 5 = 4.
  content.xTicks = XTickSections(snapshot.content.xTicks, plot.right - plot.left);
  content.yTicks =
      snapshot.content.yTicks < 1 ? 0 : LimitedGridSections(snapshot.content.yTicks, plot.bottom - plot.top);
  const tab::PrintLayout layout = tab::LayoutPrintPages(content, k, measure);

  PlotOptions options = snapshot.plotOptions;
  // The plot's printed pens take the same resolution-dependent width as the lines drawn below.
  options.printPenWidth = k.penWidth;
  // Both positions only move forward across the pages, so the layout's lines and texts must be
  // ordered by page. An entry for an earlier page would stop its loop and hold back everything
  // after it.
  size_t nextText = 0, nextLine = 0;
  for (int pageNumber = 1; pageNumber <= layout.pageCount; ++pageNumber) {
    // Beginning the painter has already opened the first page; a call for page 1 would put a blank
    // sheet in front.
    if (pageNumber > 1) printer.newPage();
    painter.setBackgroundMode(Qt::TransparentMode);
    if (pageNumber == 1) {
      const QImage logo(kPrintLogo);
      const tab::PrintRect& l = layout.logo;
      painter.drawImage(QRect(l.left, l.top, l.right - l.left, l.bottom - l.top), logo);
      const tab::PrintRect& p = layout.plot;
      // PrintRect's right and bottom are exclusive while QRect takes a width and height: left 100
      // and right 400 give 300.
      DrawPlot(painter, *snapshot.model, QRect(p.left, p.top, p.right - p.left, p.bottom - p.top), true, options);
    }
    for (; nextLine < layout.lines.size() && layout.lines[nextLine].page == pageNumber; ++nextLine) {
      const tab::PrintedLine& line = layout.lines[nextLine];
      painter.setPen(LinePen(line, k.penWidth));
      painter.drawLine(line.x1, line.y1, line.x2, line.y2);
    }
    // The line loop may leave a grey or series-coloured pen behind, and text is drawn with the
    // current pen.
    painter.setPen(Qt::black);
    for (; nextText < layout.texts.size() && layout.texts[nextText].page == pageNumber; ++nextText) {
      const tab::PrintedText& text = layout.texts[nextText];
      const QFontMetrics& metrics = measure.At(text.font);
      painter.setFont(PrintQFont(text.font, k));
      const QString s = QString::fromStdWString(text.text);
      if (text.font == tab::PrintFont::Vertical) {
        // After the turn, text runs up the page from (x, y), and the ascent shifts its baseline to
        // the right, so that point is the lower left corner of the printed label. Restoring the
        // painter keeps the turn from affecting later texts.
        painter.save();
        painter.translate(text.x, text.y);
        painter.rotate(-90);
        painter.drawText(0, metrics.ascent(), s);
        painter.restore();
      } else {
        // drawText expects the baseline but the layout gives the top edge: a y of 200 with an
        // ascent of 30 draws at 230.
        painter.drawText(text.x, text.y + metrics.ascent(), s);
      }
    }
  }
  return painter.end();
}
