/*
 * Draws and runs a strip of tabs that scrolls by whole items when they do not fit. Changes to the
 * items, the selection or the size end in LayOut, which decides whether the arrows show and which
 * item, m_first, stands at the left edge. ShownRects derives the positions from m_first, and
 * painting, hit testing and tabRect all use it, so they agree. Item widths are measured when first
 * needed and cached until the text, font or style changes, which keeps strips with very many items
 * quick.
 */
#include "app/tab_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace {

void InitTabOption(QStyleOptionTab& option, const QWidget* strip) {
  option.initFrom(strip);
  option.shape = QTabBar::RoundedNorth;
  option.documentMode = false;
  // The focus flag comes from the whole strip and would mark every tab; paintEvent sets it again
  // for the selected one.
  option.state &= ~QStyle::State_HasFocus;
}

}  // namespace

SGTabControl::SGTabControl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::TabFocus);
  // Without tracking, move events would come only while a button is held, and the hover highlight
  // would not follow the mouse.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  for (QToolButton** button : {&m_left, &m_right}) {
    *button = new QToolButton(this);
    (*button)->setArrowType(button == &m_left ? Qt::LeftArrow : Qt::RightArrow);
    (*button)->setAutoRepeat(true);
    (*button)->setFocusPolicy(Qt::NoFocus);
    (*button)->hide();
  }
  connect(m_left, &QToolButton::clicked, this, [this] { ScrollBy(-1); });
  connect(m_right, &QToolButton::clicked, this, [this] { ScrollBy(1); });
}

int SGTabControl::insertTab(int index, const QString& text) {
  // An index out of range appends.
  if (index < 0 || index > count()) index = count();
  m_items.insert(m_items.begin() + index, Item{text});
  // An item inserted left of the view shifts m_first, so the same items stay in sight.
  if (index < m_first) ++m_first;
  if (count() == 1) {
    m_current = 0;
    LayOut(true);
    emit currentChanged(0);
    return index;
  }
  // The same item stays selected under its new index: with item 2 selected, an insertion at 2
  // makes it 3. No currentChanged is emitted for this.
  if (index <= m_current) ++m_current;
  LayOut(true);
  return index;
}

// With item 3 of five selected, removing 1 gives selection 2, removing 3 keeps index 3 for the
// item that moves up, and removing 4 changes nothing. The first two emit currentChanged, although
// in the first the selected item is the same one. Removing the last remaining item emits -1.
void SGTabControl::removeTab(int index) {
  if (index < 0 || index >= count()) return;
  m_items.erase(m_items.begin() + index);
  // Indexes have shifted, so the hovered one may now mean another item; the next mouse move finds
  // it again.
  m_hovered = -1;
  if (index < m_first) --m_first;
  if (index > m_current) {
    LayOut(true);
    return;
  }
  // As QTabBar does: the item that takes the removed one's place (the last one at the end) is
  // selected, and an item removed before the selection moves it back by one.
  m_current = m_items.empty() ? -1 : std::min(index == m_current ? index : m_current - 1, count() - 1);
  LayOut(true);
  emit currentChanged(m_current);
}

QString SGTabControl::tabText(int index) const {
  return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].text : QString();
}

void SGTabControl::setTabText(int index, const QString& text) {
  if (index < 0 || index >= count()) return;
  Item& item = m_items[static_cast<size_t>(index)];
  item.text = text;
  // A negative width means not measured; ItemWidth measures the new text when it is next asked.
  item.width = -1;
  // Renaming a tab does not scroll the view to the selected one.
  LayOut(false);
}

void SGTabControl::setCurrentIndex(int index) {
  // Selecting the current item again emits nothing, and callers may pass an index one beyond
  // either end.
  if (index < 0 || index >= count() || index == m_current) return;
  m_current = index;
  LayOut(true);
  emit currentChanged(index);
}

QRect SGTabControl::tabRect(int index) const {
  // This also catches negative indexes, so the subtraction below cannot go negative before its
  // cast.
  if (index < m_first) return {};
  const std::vector<QRect> rects = ShownRects();
  const size_t shown = static_cast<size_t>(index - m_first);
  return shown < rects.size() ? rects[shown] : QRect();
}

int SGTabControl::ItemHeight() const {
  if (m_itemHeight > 0) return m_itemHeight;
  QStyleOptionTab option;
  InitTabOption(option, this);
  // The height is taken from the font and style alone, not from the items' texts, so it is the
  // same for all and holds for an empty strip.
  const QFontMetrics metrics = fontMetrics();
  const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
  const QSize contents(metrics.horizontalAdvance(QLatin1Char('X')), metrics.height() + vframe);
  m_itemHeight = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).height();
  return m_itemHeight;
}

int SGTabControl::ItemWidth(int index) const {
  const Item& item = m_items[static_cast<size_t>(index)];
  if (item.width >= 0) return item.width;
  QStyleOptionTab option;
  InitTabOption(option, this);
  option.text = item.text;
  const QFontMetrics metrics = fontMetrics();
  const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
  const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
  const QSize contents(metrics.size(Qt::TextShowMnemonic, item.text).width() + hframe, metrics.height() + vframe);
  // The cast lets this const method fill the cache. The index must be valid, as it is not checked
  // here.
  const_cast<Item&>(item).width = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).width();
  return item.width;
}

int SGTabControl::ItemsWidth() const {
  // The result depends on m_arrowsShown, so LayOut must settle that flag before it asks for the
  // room.
  const int arrows = m_arrowsShown ? 2 * style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this) : 0;
  // At least one pixel remains, so ShownRects still yields an item in a strip too narrow for its
  // arrows.
  return std::max(1, width() - arrows);
}

std::vector<QRect> SGTabControl::ShownRects() const {
  std::vector<QRect> rects;
  const int room = ItemsWidth();
  int x = 0;
  for (int i = m_first; i < count() && x < room; ++i) {
    // An item is capped at the room, but the last one may stick out: with room 100 and widths 60
    // and 60, the second covers 60 to 120 and is partly hidden.
    const int w = std::min(ItemWidth(i), room);
    rects.emplace_back(x, 0, w, height());
    x += w;
  }
  return rects;
}

// Brings m_arrowsShown, m_first and the two buttons in line with the items and the width. The
// arrows are decided first, since they reduce the room that the scroll position is computed from.
// currentInView asks for the selected item to be scrolled into sight.
void SGTabControl::LayOut(bool currentInView) {
  // A hidden strip (a batch of thousands of items on its way in) is laid out once, when shown.
  if (!isVisible()) {
    m_layoutPending = true;
    return;
  }
  m_layoutPending = false;
  if (m_items.empty()) {
    m_first = 0;
    m_arrowsShown = false;
  } else {
    // Every walk below stops once the items it measured fill the strip: a layout measures only
    // about as many items as fit, however many there are.
    const auto fillsBeyond = [this](int from, int to, int step, int room) {
      // Returns the index of the item that overflows the room, or the end index when all fit:
      // three items of 40 give index 2 for room 100 and the end for room 120.
      int sum = 0;
      for (int i = from; i != to; i += step) {
        sum += std::min(ItemWidth(i), room);
        if (sum > room) return i;
      }
      return to;
    };
    // Measured against the full width, because arrows are needed only when the items do not fit
    // without them.
    m_arrowsShown = fillsBeyond(0, count(), 1, width()) != count();
    // Removing items can leave m_first past the end.
    m_first = std::clamp(m_first, 0, count() - 1);
    if (!m_arrowsShown) {
      m_first = 0;
    } else {
      const int room = ItemsWidth();
      if (currentInView && m_current >= 0) {
        if (m_current < m_first) {
          m_first = m_current;
        } else {
          // The items from the selected one back to m_first: where they overflow, the view starts
          // after that item.
          const int overflowAt = fillsBeyond(m_current, m_first - 1, -1, room);
          // With item 5 selected, m_first 2, widths of 40 and room 100, the walk over 5, 4 and 3
          // overflows at 3, so the view starts at 4 and shows items 4 and 5 whole.
          if (overflowAt != m_first - 1) m_first = overflowAt + 1;
        }
      }
      // No room left empty at the end while earlier items could fill it.
      if (m_first > 0) m_first = std::min(m_first, fillsBeyond(count() - 1, -1, -1, room) + 1);
    }
  }
  const int buttonWidth = style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
  m_left->setVisible(m_arrowsShown);
  m_right->setVisible(m_arrowsShown);
  if (m_arrowsShown) {
    m_left->setGeometry(width() - 2 * buttonWidth, 0, buttonWidth, height());
    m_right->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
    m_left->setEnabled(m_first > 0);
    int x = 0;
    int last = m_first;
    const int room = ItemsWidth();
    // Counts on past the items that fit whole; the right arrow stays enabled while even a part of
    // the last item is cut off.
    for (; last < count() && x + std::min(ItemWidth(last), room) <= room; ++last) x += std::min(ItemWidth(last), room);
    m_right->setEnabled(last < count());
  }
  update();
}

void SGTabControl::ScrollBy(int items) {
  if (m_items.empty()) return;
  m_first = std::clamp(m_first + items, 0, count() - 1);
  // Passing true would pull the view straight back to the selected item. LayOut also stops
  // scrolling to the right once the last item is fully in view.
  LayOut(false);
}

QSize SGTabControl::sizeHint() const {
  int width = 0;
  // Stops measuring at 400 pixels, though the last item counted may exceed that: items of 90 give
  // 450.
  for (int i = 0; i < count() && width < 400; ++i) width += ItemWidth(i);
  return {width, ItemHeight()};
}

QSize SGTabControl::minimumSizeHint() const {
  return {2 * style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this), ItemHeight()};
}

void SGTabControl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  const std::vector<QRect> rects = ShownRects();
  const QFontMetrics metrics = fontMetrics();
  const auto draw = [&](int index) {
    // Valid only for items in view; both callers below keep to that range.
    const QRect& rect = rects[static_cast<size_t>(index - m_first)];
    QStyleOptionTab option;
    InitTabOption(option, this);
    option.rect = rect;
    option.tabIndex = index;
    const int last = count() - 1;
    option.position = count() == 1     ? QStyleOptionTab::OnlyOneTab
                      : index == 0    ? QStyleOptionTab::Beginning
                      : index == last ? QStyleOptionTab::End
                                      : QStyleOptionTab::Middle;
    option.selectedPosition = index + 1 == m_current   ? QStyleOptionTab::NextIsSelected
                              : index - 1 == m_current ? QStyleOptionTab::PreviousIsSelected
                                                       : QStyleOptionTab::NotAdjacent;
    if (index == m_hovered) option.state |= QStyle::State_MouseOver;
    if (index == m_current) {
      option.state |= QStyle::State_Selected;
      if (hasFocus()) option.state |= QStyle::State_HasFocus;
    }
    const QString& text = m_items[static_cast<size_t>(index)].text;
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    // An item wider than the strip shows the start of its text.
    option.text = rect.width() < ItemWidth(index)
                      ? metrics.elidedText(text, Qt::ElideRight, std::max(0, rect.width() - hframe), Qt::TextShowMnemonic)
                      : text;
    painter.drawControl(QStyle::CE_TabBarTab, option);
  };
  // The selected item last, over its neighbours, as QTabBar draws it.
  for (int i = m_first; i < m_first + static_cast<int>(rects.size()); ++i)
    if (i != m_current) draw(i);
  // The selected item may be scrolled out of sight, and then it has no rectangle to draw.
  if (m_current >= m_first && m_current < m_first + static_cast<int>(rects.size())) draw(m_current);
}

void SGTabControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The widget already counts as visible when this event arrives, so the postponed layout now runs
  // in full.
  if (m_layoutPending) LayOut(true);
}

void SGTabControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut(true);
}

int SGTabControl::ItemAt(const QPoint& pos) const {
  const std::vector<QRect> rects = ShownRects();
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].contains(pos)) return m_first + static_cast<int>(i);
  // Empty space beside the items gives -1, which callers treat as no item.
  return -1;
}

void SGTabControl::mousePressEvent(QMouseEvent* event) {
  const int index = ItemAt(event->position().toPoint());
  if (index < 0) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Emitted for every mouse button and before the selection changes, so a slot still sees the old
  // current index. setCurrentIndex checks the range again in case a slot removed items.
  emit tabBarClicked(index);
  if (event->button() == Qt::LeftButton) setCurrentIndex(index);
  event->accept();
}

void SGTabControl::mouseMoveEvent(QMouseEvent* event) {
  const int index = ItemAt(event->position().toPoint());
  // Repaints only when the mouse crosses to another item, not at each movement.
  if (index != m_hovered) {
    m_hovered = index;
    update();
  }
  QWidget::mouseMoveEvent(event);
}

void SGTabControl::leaveEvent(QEvent* event) {
  if (m_hovered >= 0) {
    m_hovered = -1;
    update();
  }
  QWidget::leaveEvent(event);
}

void SGTabControl::keyPressEvent(QKeyEvent* event) {
  const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
  if (step == 0 || event->modifiers() != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  // At the first or last item the step leads out of range and is ignored, yet the key still counts
  // as handled.
  setCurrentIndex(m_current + step);
  event->accept();
}

void SGTabControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
  // The one pass over all items: a new font or style measures every item anew when it comes into view.
  for (Item& item : m_items) item.width = -1;
  m_itemHeight = -1;
  // The strip's height is fixed to its size hint, so a parent layout must be told that the hint
  // has changed.
  updateGeometry();
  LayOut(true);
}
