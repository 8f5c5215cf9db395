#include "app/long_name_combo.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace {

// Characters a name asks for in the box; the layout gives the box what the dialog has.
constexpr int kBoxCharacters = 16;
// Longest run of characters between break chances in a tip.
constexpr int kTipRun = 40;
constexpr QChar kZeroWidthSpace(0x200B);

}  // namespace

QString WholeNameTip(const QString& name) {
  QString tip;
  tip.reserve(name.size() + name.size() / kTipRun);
  int run = 0;
  for (const QChar c : name) {
    tip += c;
    run = c.isSpace() ? 0 : run + 1;
    if (run == kTipRun) {
      tip += kZeroWidthSpace;
      run = 0;
    }
  }
  return tip;
}

LongNameComboBox::LongNameComboBox(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(kBoxCharacters);
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    for (int row = first; row <= last; ++row) setItemData(row, WholeNameTip(itemText(row)), Qt::ToolTipRole);
  });
  connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(WholeNameTip(text)); });
}

void LongNameComboBox::paintEvent(QPaintEvent* event) {
  if (isEditable()) {
    QComboBox::paintEvent(event);
    return;
  }
  // As QComboBox paints itself, with the text cut to the box.
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  int room = field.width() - 2;
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
  option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(room, 0));
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
