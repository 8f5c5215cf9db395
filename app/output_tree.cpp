/*
 * Shows an output text as a tree and keeps its collapsed items in step with a store. SetOutputText
 * rebuilds the items with signals blocked and opens or collapses them by what the store holds;
 * later expansions and collapses reach OnItemExpanding, which removes or adds the pair of tree id
 * and ordinal. The ordinal is all that links an item to the store, so it has to mean the same in
 * the rebuild and in ItemOrdinal. The base class limits tooltips to the label itself.
 */
#include "app/output_tree.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <vector>

#include "calc/roughness_output_text.h"

CTreeCtrlToolTip::CTreeCtrlToolTip(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The column is as wide as its longest label, so that long labels scroll instead of being cut.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

QTreeWidgetItem* CTreeCtrlToolTip::OnToolHitTest(const QPoint& point) const {
  QTreeWidgetItem* item = itemAt(point);
  if (!item) return nullptr;
  // Only the label is a tool, not the indentation or the empty space after the text.
  const QRect row = visualItemRect(item);
  const int textWidth = fontMetrics().horizontalAdvance(item->text(0));
  const int textLeft = row.left() + (iconSize().isValid() && !item->icon(0).isNull() ? iconSize().width() : 0);
  // Eight pixels after the text still count as label: with textLeft 20 and a text 50 wide, x from
  // 20 to 77 hits.
  return point.x() >= textLeft && point.x() < textLeft + textWidth + 8 ? item : nullptr;
}

bool CTreeCtrlToolTip::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QTreeWidgetItem* item = OnToolHitTest(help->pos());
    const QString text = item ? item->toolTip(0) : QString();
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, viewport(), visualItemRect(item));
    }
    // Handled in both cases, so the base class does not go on to show the tip for the whole cell,
    // beyond the label.
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}

CRoughnessOutputTreeControl::CRoughnessOutputTreeControl(QWidget* parent) : CTreeCtrlToolTip(parent) {
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnItemExpanding(item, false); });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpanding(item, true); });
}

void CRoughnessOutputTreeControl::SetOutputText(std::wstring text, std::wstring title, int treeId,
                                                core::CollapseNodeContainerInterface* store) {
  // The store is not owned and is used again at each later expand or collapse, so it must stay
  // alive as long as this tree refers to it. With a null store every item opens and nothing is
  // recorded.
  m_store = store;
  m_treeId = treeId;
  // Qt reports programmatic expansion too: the rebuild must not record anything.
  const bool wasBlocked = blockSignals(true);
  clear();
  const std::vector<calc::OutputTreeNode> nodes = calc::BuildOutputTree(text, title);
  std::vector<QTreeWidgetItem*> items;
  items.reserve(nodes.size());
  for (const calc::OutputTreeNode& node : nodes) {
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdWString(node.label)));
    if (!node.tooltip.empty()) item->setToolTip(0, QString::fromStdWString(node.tooltip));
    if (node.parent < 0) {
      addTopLevelItem(item);
    } else {
      // The parent is an index into the items made so far, so a node's parent has to come before
      // it in the list.
      items[static_cast<std::size_t>(node.parent)]->addChild(item);
    }
    items.push_back(item);
  }
  // The title always opens; every other item unless the user collapsed it before.
  for (std::size_t ordinal = 0; ordinal < items.size(); ++ordinal) {
    // The index in the node list serves as the ordinal here, while ItemOrdinal counts in tree
    // order; the two agree as long as the list has each node followed directly by its descendants.
    items[ordinal]->setExpanded(ordinal == 0 || !StoreHolds(static_cast<int>(ordinal)));
  }
  // Puts back the earlier state instead of just unblocking, in case the caller had blocked the
  // signals itself.
  blockSignals(wasBlocked);
}

int CRoughnessOutputTreeControl::ItemOrdinal(const QTreeWidgetItem* item) const {
  int position = 0;
  // The iterator also visits items inside collapsed parents, so an ordinal does not depend on what
  // is open at the moment.
  for (QTreeWidgetItemIterator it(const_cast<CRoughnessOutputTreeControl*>(this)); *it; ++it, ++position) {
    if (*it == item) return position;
  }
  return -1;
}

bool CRoughnessOutputTreeControl::StoreHolds(int ordinal) const {
  if (!m_store) return false;
  const core::CollapsedNode wanted{m_treeId, ordinal};
  for (int i = 0; i < m_store->GetCollapsedNodeCount(); ++i) {
    if (m_store->GetCollapsedNode(i) == wanted) return true;
  }
  return false;
}

void CRoughnessOutputTreeControl::OnItemExpanding(QTreeWidgetItem* item, bool expanding) {
  if (!m_store) return;
  const int ordinal = ItemOrdinal(item);
  if (expanding) {
    if (StoreHolds(ordinal)) m_store->RemoveCollapsedNode(m_treeId, ordinal);
  } else if (!StoreHolds(ordinal)) {
    // The store appends: a pair held already is not added again.
    m_store->AddCollapsedNode(m_treeId, ordinal);
  }
}
