#pragma once
// The plot control of a tab page: paints the tab's plot and hands mouse, wheel and arrow keys to
// its tab. Left and right arrows move the current line; up and down are taken without effect.
#include <QWidget>

class CSGTabDialog;

class SGDataPictureControl : public QWidget {
  Q_OBJECT

 public:
  SGDataPictureControl(CSGTabDialog* tab, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CSGTabDialog* m_tab;
};
