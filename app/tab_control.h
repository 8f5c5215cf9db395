#pragma once
// The main window's tab strip: one item per dataset tab and the last pseudo-tab "New Tab", drawn
// by the style as tabs, with two arrow buttons when the items do not all fit.
//
// Sessions and folders bring thousands of items. Adding, removing or renaming an item costs the
// same however many there are: an item is measured only when it comes into view, a change lays
// out only the items in view (QTabBar lays out and renumbers all of them each time), and a hidden
// strip is laid out when it is shown.
//
// Texts are shown as QTabBar shows them: "&&" stands for one "&".
#include <QString>
#include <QWidget>
#include <vector>

class QToolButton;

class SGTabControl : public QWidget {
  Q_OBJECT

 public:
  explicit SGTabControl(QWidget* parent = nullptr);

  int count() const { return static_cast<int>(m_items.size()); }
  // Inserts an item before index (at the end for an index outside the items); the selection
  // stays on the item it was on. Returns the new item's index.
  int insertTab(int index, const QString& text);
  void removeTab(int index);
  QString tabText(int index) const;
  void setTabText(int index, const QString& text);
  int currentIndex() const { return m_current; }
  // Selects index and scrolls it into view; emits currentChanged when the selection moved.
  void setCurrentIndex(int index);
  // Where item index is drawn; empty while it is scrolled out of view.
  QRect tabRect(int index) const;
  // The index of the first item in view.
  int firstShown() const { return m_first; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void currentChanged(int index);
  // A press on item index, before the selection changes (also on the selected item).
  void tabBarClicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Item {
    QString text;
    int width = -1;  // measured when first in view
  };
  int ItemWidth(int index) const;
  int ItemHeight() const;
  // The width left to the items (the arrow buttons take the rest when shown).
  int ItemsWidth() const;
  // Items in view: their indexes from m_first and their rectangles.
  std::vector<QRect> ShownRects() const;
  // The item in view under pos; -1 for none.
  int ItemAt(const QPoint& pos) const;
  // Keeps m_first such that (with currentInView) the selected item is in view and no room is left
  // empty at the end while items before m_first could fill it; places and enables the arrows.
  void LayOut(bool currentInView);
  void ScrollBy(int items);

  std::vector<Item> m_items;
  int m_current = -1;
  int m_first = 0;
  int m_hovered = -1;  // the item under the mouse
  bool m_arrowsShown = false;
  bool m_layoutPending = false;
  mutable int m_itemHeight = -1;
  QToolButton* m_left = nullptr;
  QToolButton* m_right = nullptr;
};
