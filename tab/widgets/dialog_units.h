#pragma once
// Dialog templates place their controls in dialog units of the dialog's font: 4 units across are
// the average width of a letter, 8 units down the height of a line. Taken from the widget's own
// font, so that texts fit their controls whatever font the desktop uses.
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <algorithm>

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) {
    // Measuring shapes a text, and every tab page of thousands asks with the same font: the last
    // font's units are kept.
    struct Measured {
      QString fontKey;
      int baseX = 0;
      int baseY = 0;
    };
    static thread_local Measured last;
    const QString key = font.key();
    if (last.baseX == 0 || last.fontKey != key) {
      const QFontMetrics metrics(font);
      const int letters =
          metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
      last = {key, std::max(1, (letters + 26) / 52), std::max(1, metrics.height())};
    }
    baseX_ = last.baseX;
    baseY_ = last.baseY;
  }
  int X(int units) const { return (units * baseX_ + 2) / 4; }
  int Y(int units) const { return (units * baseY_ + 4) / 8; }
  QRect operator()(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }

 private:
  int baseX_ = 6;
  int baseY_ = 13;
};
