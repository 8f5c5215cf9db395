#include "resources/tools/manual_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace manual {
namespace {

// The text's distance from the edges of the writer's paint area.
constexpr qreal kMarginMillimetres = 20;

const QString kTextFamily = QStringLiteral("DejaVu Sans");
const QString kMonospacedFamily = QStringLiteral("DejaVu Sans Mono");

// No ligatures, so that a reader searching the PDF for "profile" finds it; no merging, so that a
// character the font lacks never brings in another font that changes the lines and pages.
constexpr QFont::StyleStrategy kStyleStrategy = QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging);

// <pre>, <code>, <tt> and the like ask for monospaced text by a fixed pitch or by a family of
// their own (the HTML reader's Courier, or a style sheet's "monospace").
bool AsksForMonospaced(const QTextCharFormat& format) {
  if (format.fontFixedPitch()) return true;
  const QStringList families = format.fontFamilies().toStringList();
  return std::any_of(families.begin(), families.end(), [](const QString& family) {
    return family.contains(QLatin1String("courier"), Qt::CaseInsensitive) ||
           family.contains(QLatin1String("mono"), Qt::CaseInsensitive);
  });
}

QTextCharFormat WithManualFont(QTextCharFormat format) {
  format.setFontFamilies(QStringList{AsksForMonospaced(format) ? kMonospacedFamily : kTextFamily});
  format.setFontStyleStrategy(kStyleStrategy);
  return format;
}

bool Printable(char32_t ch) {
  return ch != QChar::ObjectReplacementCharacter && ch != QChar::LineSeparator && ch != QChar::ParagraphSeparator &&
         QChar::category(ch) != QChar::Other_Control;
}

// Where a font that the document asks for is missing, or lacks one of the characters it is to set.
QString FontProblem(const QFont& font, const QString& text) {
  const QString family = font.families().value(0);
  const QFontInfo info(font);
  if (info.family() != family) return QStringLiteral("font \"%1\" is not installed").arg(family);
  // A slanted or emboldened stand-in for a missing face has other widths than the face itself.
  if (info.italic() != font.italic() || info.bold() != font.bold())
    return QStringLiteral("\"%1\" has no %2 face installed")
        .arg(family, QStringList{font.bold() ? QStringLiteral("bold") : QString(), font.italic() ? QStringLiteral("oblique") : QString()}
                         .join(QLatin1Char(' '))
                         .trimmed());
  const QFontMetricsF metrics(font);
  for (const char32_t ch : text.toUcs4()) {
    if (Printable(ch) && !metrics.inFontUcs4(ch))
      return QStringLiteral("\"%1\" has no glyph for U+%2 in \"%3\"")
          .arg(family)
          .arg(static_cast<uint>(ch), 4, 16, QLatin1Char('0'))
          .arg(text.trimmed().left(60));
  }
  return {};
}

// A line of a block, in the document's coordinates.
QRectF LineRect(const QTextBlock& block, int line) {
  const QTextLayout* text = block.layout();
  const QRectF placed = block.document()->documentLayout()->blockBoundingRect(block);
  return text->lineAt(line).rect().translated(placed.topLeft() - text->boundingRect().topLeft());
}

// The bottom of what has to stand on one page with a heading: its own lines and the first two
// lines after it, where a table row counts as one line (its cells' first lines), so that a table
// never leaves its heading with only its header row.
qreal KeepWithHeadingBottom(const QTextBlock& heading) {
  qreal bottom = LineRect(heading, heading.layout()->lineCount() - 1).bottom();
  int lines = 0;
  const QTextTable* lastTable = nullptr;
  int lastRow = -1;
  for (QTextBlock block = heading.next(); block.isValid() && lines < 2; block = block.next()) {
    if (block.text().isEmpty()) continue;
    if (const QTextTable* table = QTextCursor(block).currentTable()) {
      const int row = table->cellAt(block.position()).row();
      if (table == lastTable && row == lastRow) continue;
      for (int column = 0; column < table->columns(); ++column) {
        const QTextBlock first = table->cellAt(row, column).firstCursorPosition().block();
        if (first.layout()->lineCount() > 0) bottom = std::max(bottom, LineRect(first, 0).bottom());
      }
      lastTable = table;
      lastRow = row;
      ++lines;
    } else {
      for (int line = 0; line < block.layout()->lineCount() && lines < 2; ++line, ++lines)
        bottom = std::max(bottom, LineRect(block, line).bottom());
    }
  }
  return bottom;
}

// The first heading that a page's end parts from its first lines and that a page break before it
// can help (it does not open its page already); an invalid block when there is none.
QTextBlock HeadingToMove(const QTextDocument& document) {
  // The layout is lazy: lines exist only where it has been asked for a size.
  document.documentLayout()->documentSize();
  const qreal pageHeight = document.pageSize().height();
  // Margins are CSS pixels; the layout places them in the writer's units.
  const qreal toDevice = document.documentLayout()->paintDevice()->logicalDpiY() / 96.0;
  const qreal topMargin = document.rootFrame()->frameFormat().topMargin() * toDevice;
  const auto page = [pageHeight](qreal y) { return static_cast<int>(std::floor(y / pageHeight)); };
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0 || block.layout()->lineCount() == 0) continue;
    const qreal top = LineRect(block, 0).top();
    const int first = page(top);
    // Just inside the bottom, so that a line ending exactly at the page's end counts to that page.
    if (page(KeepWithHeadingBottom(block) - 0.5) == first) continue;
    const qreal pageTop = first * pageHeight + topMargin;
    if (top - pageTop > block.blockFormat().topMargin() * toDevice + 1) return block;
  }
  return {};
}

}  // namespace

QString SetHtmlInManualFonts(QTextDocument& document, const QString& html) {
  QFont font(kTextFamily, 10);
  font.setStyleStrategy(kStyleStrategy);
  // Before the HTML: its headings and margins are sized from the default font.
  document.setDefaultFont(font);
  document.setHtml(html);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextCursor cursor(block);
    // The block's own format draws its list number or bullet.
    cursor.setBlockCharFormat(WithManualFont(block.charFormat()));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(WithManualFont(fragment.charFormat()));
    }
  }
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QString problem = FontProblem(block.charFormat().font().resolve(font), QStringLiteral("0123456789."));
    for (auto it = block.begin(); problem.isEmpty() && !it.atEnd(); ++it)
      problem = FontProblem(it.fragment().charFormat().font().resolve(font), it.fragment().text());
    if (!problem.isEmpty()) return problem;
  }
  return {};
}

void LayOutPages(QTextDocument& document, QPdfWriter& writer) {
  document.documentLayout()->setPaintDevice(&writer);
  QTextFrameFormat frame = document.rootFrame()->frameFormat();
  // The layout takes frame margins in CSS pixels (1/96 inch, see main) and scales them to the writer.
  frame.setMargin(kMarginMillimetres / 25.4 * 96);
  document.rootFrame()->setFrameFormat(frame);
  document.setPageSize(QSizeF(writer.width(), writer.height()));
  // Everything that was laid out for the screen is laid out again for the writer.
  document.markContentsDirty(0, document.characterCount());
  // A moved heading moves everything after it, so the search starts again after each move; every
  // heading moves at most once, which bounds the passes.
  for (QTextBlock heading; (heading = HeadingToMove(document)).isValid();) {
    QTextBlockFormat pageBreak;
    pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(heading).mergeBlockFormat(pageBreak);
  }
}

void PrintPages(const QTextDocument& document, QPdfWriter& writer) {
  const QSizeF page = document.pageSize();
  const qreal margin = kMarginMillimetres / 25.4 * writer.resolution();
  QPainter painter(&writer);
  painter.setFont(document.defaultFont());
  for (int index = 0; index < document.pageCount(); ++index) {
    if (index > 0) writer.newPage();
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, index * page.height()), page);
    context.palette.setColor(QPalette::Text, Qt::black);
    painter.save();
    painter.translate(0, -index * page.height());
    painter.setClipRect(context.clip);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    const QString number = QString::number(index + 1);
    const QFontMetricsF metrics(painter.font(), &writer);
    painter.drawText(QPointF(page.width() - margin - metrics.horizontalAdvance(number),
                             page.height() - margin / 2 + metrics.ascent() / 2),
                     number);
  }
}

}  // namespace manual
