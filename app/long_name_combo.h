#pragma once
// A combo that lists names the user chose (favorites), which may be of any length. It keeps the
// width its dialog gives it instead of growing to its longest entry; a longer name ends in "..."
// in the box (an editable combo shows the start of its text, as any edit field does), and every
// name shows whole as its tool tip in the open list, the current one also as the combo's own.
#include <QComboBox>

class LongNameComboBox : public QComboBox {
 public:
  explicit LongNameComboBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A tool tip that shows the name whole: Qt wraps a tip wider than the screen at its spaces only,
// so a long run without one gets break chances that do not show.
QString WholeNameTip(const QString& name);
