/*
 * Draws a text as a link and opens its target on a left click. Text and target are set separately,
 * so the visible words need not be the address.
 */
#include "app/hyperlink_control.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/ui_services.h"

CHyperlink::CHyperlink(QWidget* parent) : QWidget(parent) {
  QFont linkFont = font();
  linkFont.setPixelSize(12);
  linkFont.setUnderline(true);
  setFont(linkFont);
  setCursor(Qt::PointingHandCursor);
}

void CHyperlink::SetTextFlags(int flags) {
  m_textFlags = flags;
  update();
}

void CHyperlink::SetText(const QString& text) {
  m_text = text;
  // Tells the layout that sizeHint has changed; a repaint alone would leave the old width and
  // could cut a longer text.
  updateGeometry();
  update();
}

QSize CHyperlink::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(m_text) + 2, metrics.height()};
}

void CHyperlink::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(QColor(0, 0, 255));
  const int alignment = m_textFlags == kCentred ? int(Qt::AlignHCenter | Qt::AlignTop) : int(Qt::AlignLeft | Qt::AlignTop);
  painter.drawText(rect(), alignment, m_text);
}

// Acts on release and only inside the control, so a user can drag away to call off the click.
void CHyperlink::mouseReleaseEvent(QMouseEvent* event) {
  // The desktop's failure to open the address is not reported.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    CurrentUiServices().OpenUrl(m_target);
  QWidget::mouseReleaseEvent(event);
}
