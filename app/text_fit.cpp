#include "app/text_fit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace text_fit {
int TitleBarWidth(const QWidget& window, const QString& title) {
  QFont bold = window.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // Icon, the minimise, maximise and close buttons and the gaps beside the title: about eight
  // line heights on common desktops.
  return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

int LineEditWidth(const QLineEdit& edit, const QString& text) {
  const QMargins margins = edit.textMargins() + edit.contentsMargins();
  const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
  // QLineEdit keeps two pixels either side of its text inside the frame.
  return edit.fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * frame + 2 * 2 + 1;
}

int PushButtonTextWidth(const QWidget& button, const QString& text) {
  const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
  const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
  return button.fontMetrics().size(Qt::TextShowMnemonic, text).width() + margin + 2 * frame;
}

void FitWidthToTitle(QWidget& window) {
  const int need = TitleBarWidth(window, window.windowTitle());
  if (window.minimumWidth() == window.maximumWidth()) {
    if (window.width() < need) window.setFixedWidth(need);
    return;
  }
  if (window.minimumWidth() < need) window.setMinimumWidth(need);
  if (window.width() < need) window.resize(need, window.height());
}

}  // namespace text_fit
