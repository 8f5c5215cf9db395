#pragma once
// The output tree of the calculation dialog: a step's output text shown as a tree under a title
// item, each item's tooltip on hover, and the items the user collapses remembered per operation in
// the collapsed-node store, so that the next tree of the same operation opens the same way.
#include <QTreeWidget>
#include <string>

#include "core/display_dataset_collapse_nodes.h"

// A tree control whose items show their own tooltips: no header, no decoration at the top level,
// a horizontal scroll bar when the labels are wider than the control.
class CTreeCtrlToolTip : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CTreeCtrlToolTip(QWidget* parent = nullptr);

  // The item whose label is at the point (viewport coordinates), or none.
  QTreeWidgetItem* OnToolHitTest(const QPoint& point) const;

 protected:
  bool viewportEvent(QEvent* event) override;
};

class CRoughnessOutputTreeControl : public CTreeCtrlToolTip {
  Q_OBJECT

 public:
  explicit CRoughnessOutputTreeControl(QWidget* parent = nullptr);

  // Rebuilds the tree: the title item, then the items of the text; an item opens collapsed when
  // the store holds (tree id, its ordinal). The store is kept for recording the user's changes.
  void SetOutputText(std::wstring text, std::wstring title, int treeId,
                     core::CollapseNodeContainerInterface* store);

  // Position of an item in document order (the title 0); -1 for an item not in the tree.
  int ItemOrdinal(const QTreeWidgetItem* item) const;

 private:
  void OnItemExpanding(QTreeWidgetItem* item, bool expanding);
  bool StoreHolds(int ordinal) const;

  core::CollapseNodeContainerInterface* m_store = nullptr;
  int m_treeId = -1;
};
