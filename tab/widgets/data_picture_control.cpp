/*
 * Forwards a plot widget's paint, mouse, wheel and key events to its tab, which does the drawing
 * and reacts to input; painting first claims the model's busy flag, shared with the live update.
 */
#include "tab/widgets/data_picture_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "tab/widgets/tab_dialog.h"

SGDataPictureControl::SGDataPictureControl(CSGTabDialog* tab, QWidget* parent) : QWidget(parent), m_tab(tab) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The whole plot is painted on every paint; nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SGDataPictureControl::paintEvent(QPaintEvent*) {
  tab::SGTabModel& model = m_tab->Model();
  // While the live update changes the data the plot is not painted; it is painted once it is done.
  if (model.m_busy.exchange(true)) {
    // The flag belongs to another holder here, so it is left set and a repaint is requested 20 ms
    // later; the timer lapses if this control is destroyed first.
    QTimer::singleShot(20, this, qOverload<>(&QWidget::update));
    return;
  }
  {
    QPainter painter(this);
    m_tab->DrawPlot(painter, rect(), false);
  }
  model.m_busy = false;
}

void SGDataPictureControl::mousePressEvent(QMouseEvent* event) {
  m_tab->PlotMousePress(event->button(), event->position().toPoint());
}

void SGDataPictureControl::mouseMoveEvent(QMouseEvent* event) { m_tab->PlotMouseMove(event->position().toPoint()); }

void SGDataPictureControl::mouseReleaseEvent(QMouseEvent* event) {
  // Ctrl counts as it stands at release, not at press.
  m_tab->PlotMouseRelease(event->button(), event->position().toPoint(),
                          (event->modifiers() & Qt::ControlModifier) != 0);
}

void SGDataPictureControl::wheelEvent(QWheelEvent* event) {
  m_tab->PlotWheel(event->angleDelta().y());
  event->accept();
}

void SGDataPictureControl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      m_tab->PlotArrowKey(-1);
      return;
    case Qt::Key_Right:
      m_tab->PlotArrowKey(1);
      return;
    // Returning without the base call keeps the event accepted, so it does not travel on to the
    // parent widget.
    case Qt::Key_Up:
    case Qt::Key_Down:
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}
