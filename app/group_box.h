#pragma once
// A group box drawn as the dialogs of the program draw it: an etched frame in the palette's dark
// and light colours, the title (padded with one blank either side) in a gap of the top line, left,
// right or centred, and a disabled title in the disabled text colour. The inside is not painted.
#include <QColor>
#include <QString>
#include <QWidget>
#include <utility>

class CSxGroupBox : public QWidget {
  Q_OBJECT

 public:
  enum Alignment : int { kLeft = 0, kRight = 1, kCentre = 2 };

  explicit CSxGroupBox(QWidget* parent = nullptr);

  void SetTitle(const QString& title);
  const QString& GetTitle() const { return m_titleText; }
  void SetTitleColor(const QColor& color, bool redraw = true);
  void SetAlignment(int alignment);

  // The padded title's left and right end on the top line, in the control's coordinates.
  std::pair<int, int> TitleSpan() const;
  // The height of the top line: half the title's height into the control.
  int TopLineY() const;

  // As wide as its layout needs, and at least as wide as the title with its margins on either side.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  QColor m_darkColor;
  QColor m_lightColor;
  QColor m_darkColorDisabled;
  QColor m_lightColorDisabled;
  bool m_noTitle = false;
  int m_lineWidth = 1;
  QColor m_titleColor = Qt::black;
  int m_titleMargin = 8;
  int m_titleOffset = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString PaddedTitle() const { return QStringLiteral(" %1 ").arg(m_titleText); }

  QString m_titleText;
  int m_alignment = kLeft;
};
