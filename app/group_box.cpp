/*
 * Paints an etched frame with a gap in its top line for the title. TitleSpan and TopLineY compute
 * the geometry from the current font, and paintEvent draws the lines and the text from those same
 * values, so gap and title stay aligned. The setters store a value and ask for a repaint; the
 * public fields do not, so whoever changes one must call update().
 */
#include "app/group_box.h"

#include <QFontMetrics>
#include <QPainter>

CSxGroupBox::CSxGroupBox(QWidget* parent) : QWidget(parent) {
  const QPalette& colours = palette();
  // The four line colours are copied once, so a later palette change does not reach them.
  m_darkColor = colours.color(QPalette::Active, QPalette::Dark);
  m_lightColor = colours.color(QPalette::Active, QPalette::Light);
  m_darkColorDisabled = colours.color(QPalette::Disabled, QPalette::Dark);
  m_lightColorDisabled = colours.color(QPalette::Disabled, QPalette::Light);
}

void CSxGroupBox::SetTitle(const QString& title) {
  m_titleText = title;
  setWindowTitle(title);
  update();
}

void CSxGroupBox::SetTitleColor(const QColor& color, bool redraw) {
  m_titleColor = color;
  if (redraw) update();
}

void CSxGroupBox::SetAlignment(int alignment) {
  // A value outside the enum falls back to left.
  m_alignment = alignment == kRight || alignment == kCentre ? alignment : kLeft;
  update();
}

// For a control 200 pixels wide, a margin of 8 and a padded title of 60, the span is 8 to 68 on
// the left, 131 to 191 on the right and 69 to 129 centred. The centred case ignores the margin.
std::pair<int, int> CSxGroupBox::TitleSpan() const {
  const int cx = QFontMetrics(font()).horizontalAdvance(PaddedTitle());
  const QRect frame = rect();
  switch (m_alignment) {
    case kRight: {
      const int x2 = frame.right() - m_titleMargin;
      return {x2 - cx, x2};
    }
    case kCentre: {
      const int x1 = (frame.right() - frame.left() - cx) / 2;
      return {x1, x1 + cx};
    }
    default: {
      const int x1 = frame.left() + m_titleMargin;
      return {x1, x1 + cx};
    }
  }
}

QSize CSxGroupBox::minimumSizeHint() const {
  // The margin counts on both sides: a padded title of 60 with a margin of 8 asks for 76 pixels.
  const int title = m_noTitle ? 0 : QFontMetrics(font()).horizontalAdvance(PaddedTitle()) + 2 * m_titleMargin;
  return QWidget::minimumSizeHint().expandedTo(QSize(title, 0));
}

QSize CSxGroupBox::sizeHint() const { return QWidget::sizeHint().expandedTo(minimumSizeHint()); }

// A font height of 16 gives 7, so the line runs through the middle of the title.
int CSxGroupBox::TopLineY() const { return rect().top() + QFontMetrics(font()).height() / 2 - 1; }

void CSxGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The outermost pixels of the control; the light lines run just inside and outside the dark
  // ones, which gives the etched look.
  const QRect frame = rect();
  const int l = frame.left();
  const int r = frame.right();
  const int b = frame.bottom();
  const int w = m_lineWidth;
  const int y = TopLineY();
  const auto [x1, x2] = TitleSpan();
  const bool enabled = isEnabled();

  QPen dark(enabled ? m_darkColor : m_darkColorDisabled, w, Qt::SolidLine, Qt::SquareCap);
  QPen light(enabled ? m_lightColor : m_lightColorDisabled, w, Qt::SolidLine, Qt::SquareCap);
  const auto polyline = [&painter](const QPen& pen, std::initializer_list<QPoint> points) {
    painter.setPen(pen);
    painter.drawPolyline(points.begin(), static_cast<int>(points.size()));
  };
  // One open line from the title's left end round the box to its right end, which leaves the gap.
  // It stops w short of the right and bottom edges to leave room for the outer light line: with b
  // = 99 and w = 1 the dark bottom lies at 98, the light one at 99.
  polyline(dark, {{x1, y}, {l, y}, {l, b - w}, {r - w, b - w}, {r - w, y}, {x2, y}});
  polyline(light, {{x1, y + w}, {l + w, y + w}, {l + w, b - 2 * w}});
  polyline(light, {{l + w, b}, {r, b}, {r, y + w}});
  polyline(light, {{r - 2 * w, y + w}, {x2, y + w}});

  if (m_noTitle) return;
  const QString title = PaddedTitle();
  const QFontMetrics metrics(font());
  if (enabled) {
    painter.setPen(m_titleColor);
    // The rectangle has no height, so the text is centred on its y and needs TextDontClip to show;
    // a positive m_titleOffset raises it.
    painter.drawText(QRect(x1, y - m_titleOffset, x2 - x1, 0), Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     title);
  } else {
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(x1, y - metrics.height() / 2, x2 - x1, metrics.height()),
                     Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, title);
  }
}
