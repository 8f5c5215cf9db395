/*
 * Shows names and values in a two-column tree whose value cells are edited in place. The delegate
 * creates a row's editor, fills it from GetValue and on commit hands the text to the row's
 * OnEndEdit, while the view draws the value from FormatProperty by way of data(). The delegate
 * also keeps track of the open editor, so that the grid can commit it before rows are removed or
 * the splitter is dragged. The name column takes two thirds of the width until the user moves the
 * splitter.
 */
#include "app/property_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QStyle>
#include <algorithm>
#include <functional>

// Edits the value column in place: a line edit, or a combo box for a row with options, which can
// be typed into only when the row allows it. The row itself decides what an ended edit stores.
class SGPropertyGridDelegate : public QStyledItemDelegate {
 public:
  explicit SGPropertyGridDelegate(QTreeWidget* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    CSGPropertyGridProperty* row = RowOf(index);
    // The editable flag holds for a whole row, so the name column is refused here; a null result
    // means that no editor opens.
    if (index.column() != 1 || !row || row->IsGroup() || !row->IsEnabled()) return nullptr;
    QWidget* editor = nullptr;
    if (row->GetOptions().isEmpty()) {
      editor = new QLineEdit(parent);
    } else {
      auto* combo = new QComboBox(parent);
      combo->addItems(row->GetOptions());
      combo->setEditable(row->IsAllowEdit());
      // An edited combo box would otherwise add the typed text to its list.
      combo->setInsertPolicy(QComboBox::NoInsert);
      editor = combo;
    }
    editor->setAutoFillBackground(true);
    // Runs before the view fills the editor through setEditorData, so the row sees it without its
    // value.
    row->PrepareEditor(editor);
    m_open = editor;
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const CSGPropertyGridProperty* row = RowOf(index);
    if (!row) return;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(row->GetValue());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A value that is not in the list leaves the current entry as it is; an editable box still
      // shows the value through setEditText.
      const int at = combo->findText(row->GetValue(), Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (at >= 0) combo->setCurrentIndex(at);
      if (combo->isEditable()) combo->setEditText(row->GetValue());
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    CSGPropertyGridProperty* row = RowOf(index);
    if (!row) return;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      row->OnEndEdit(edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      row->OnEndEdit(combo->currentText());
    }
  }

  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // Only the tracked editor clears the pointer: if another editor was created before this one is
    // destroyed, m_open already refers to the newer one.
    if (editor == m_open) m_open = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const CSGPropertyGridProperty* row = RowOf(index);
    if (index.column() == 1 && row && !row->GetOptions().isEmpty()) {
      const int side = option.rect.height();
      // A square at the right end of the cell. QRect::right() is the last pixel inside, hence the
      // + 1: with right 199 and height 20 the button covers 180 to 199.
      row->OnDrawButton(*painter, QRect(option.rect.right() - side + 1, option.rect.top(), side, side));
    }
  }

  bool HasOpen() const { return !m_open.isNull(); }

  // Stores and closes the open editor, if any.
  void CommitOpen() {
    if (!m_open) return;
    QWidget* editor = m_open;
    // commitData makes the view call setModelData and so the row's OnEndEdit; it has to come
    // before closeEditor, after which the view gives the editor up.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

 private:
  CSGPropertyGridProperty* RowOf(const QModelIndex& index) const {
    // Null for an invalid index and for an item of another class, which is why the callers test
    // the result.
    return dynamic_cast<CSGPropertyGridProperty*>(m_grid->itemFromIndex(index));
  }

  QTreeWidget* m_grid;
  // Mutable because Qt declares the delegate's functions const. The QPointer becomes null by
  // itself when the editor is deleted.
  mutable QPointer<QWidget> m_open;
};

// --- rows ---

CSGPropertyGridProperty::CSGPropertyGridProperty(const QString& name, const QString& value) : m_value(value) {
  setText(0, name);
  // A group row, set up below, lacks the selectable and editable flags.
  setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
}

CSGPropertyGridProperty::CSGPropertyGridProperty(const QString& groupName) : m_group(true) {
  setText(0, groupName);
  setFlags(Qt::ItemIsEnabled);
  QFont bold;
  bold.setBold(true);
  setFont(0, bold);
}

void CSGPropertyGridProperty::SetValue(const QString& value) {
  m_value = value;
  // The value lives in m_value, outside the item's own data, so the view learns of the change only
  // through this call.
  emitDataChanged();
}

void CSGPropertyGridProperty::AddOption(const QString& option) {
  // A repeated option is dropped and the first one keeps its place in the list.
  if (!m_options.contains(option)) m_options.push_back(option);
}

void CSGPropertyGridProperty::Enable(bool enable) {
  setFlags(enable ? flags() | Qt::ItemIsEnabled : flags() & ~Qt::ItemIsEnabled);
}

bool CSGPropertyGridProperty::IsEnabled() const { return flags().testFlag(Qt::ItemIsEnabled); }

QVariant CSGPropertyGridProperty::data(int column, int role) const {
  // The edit role gives the formatted text too, but the delegate fills its editors from GetValue,
  // so an editor starts with the held value.
  if (column == 1 && !m_group && (role == Qt::DisplayRole || role == Qt::EditRole)) return FormatProperty();
  return QTreeWidgetItem::data(column, role);
}

void CSGPropertyGridProperty::OnDrawButton(QPainter& painter, const QRect& button) const {
  // The button face first, then the arrow: a solid black triangle pointing down, centred
  // across the button and two fifths down.
  painter.save();
  painter.fillRect(button, treeWidget() ? treeWidget()->palette().button() : QBrush(Qt::lightGray));
  painter.setPen(treeWidget() ? treeWidget()->palette().color(QPalette::Mid) : QColor(Qt::gray));
  // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so it is
  // shrunk to stay inside the button.
  painter.drawRect(button.adjusted(0, 0, -1, -1));
  const int l = button.left();
  const int t = button.top();
  const int w = button.width();
  const int a = w / 2;
  const int c = w / 3;
  const int y0 = t + (button.height() * 2) / 5;
  // For a 20 by 20 button at (0, 0), a is 10, c is 6 and y0 is 8, which gives the corners (4, 8),
  // (10, 15) and (16, 8).
  const QPoint triangle[] = {{l + a - c, y0}, {l + a, y0 + (c * 6) / 5}, {l + a + c, y0}};
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::black);
  painter.drawPolygon(triangle, 3);
  painter.restore();
}

// --- grid ---

CSGPropertyGridCtrl::CSGPropertyGridCtrl(QWidget* parent) : QTreeWidget(parent) {
  // The grid is the delegate's parent, so Qt deletes the delegate together with the grid.
  m_delegate = new SGPropertyGridDelegate(this);
  setItemDelegate(m_delegate);
  setColumnCount(2);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  // Without tracking, moves arrive only while a button is held, and the cursor would not change
  // over the splitter.
  viewport()->setMouseTracking(true);
  // Calls this class's version even while a derived grid is being constructed; an override has to
  // be called by the derived constructor.
  Init();
}

CSGPropertyGridCtrl::~CSGPropertyGridCtrl() = default;

void CSGPropertyGridCtrl::Init() {
  setColumnWidth(0, (width() * 2) / 3);
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
}

void CSGPropertyGridCtrl::AddProperty(CSGPropertyGridProperty* row) {
  addTopLevelItem(row);
  if (row->IsGroup()) {
    // Spanning and expansion are kept by the view, not by the row, so they can be set only after
    // the row is in the tree.
    row->setFirstColumnSpanned(true);
    row->setExpanded(true);
  }
}

void CSGPropertyGridCtrl::RemoveAll() {
  // The open editor still writes to its row, which clear() deletes, so its text is stored first.
  m_delegate->CommitOpen();
  clear();
}

CSGPropertyGridProperty* CSGPropertyGridCtrl::GetProperty(int index) const {
  return dynamic_cast<CSGPropertyGridProperty*>(topLevelItem(index));
}

void CSGPropertyGridCtrl::CommitOpenEditor() { m_delegate->CommitOpen(); }

bool CSGPropertyGridCtrl::HasOpenEditor() const { return m_delegate->HasOpen(); }

// The cell's text keeps a few pixels from its edges.
constexpr int kCellTextPadding = 8;

int CSGPropertyGridCtrl::NameColumnNeed(const QString& name, int depth) const {
  // At depth 1 with a decorated root, an indentation of 20 and a name 100 wide, this gives 2 * 20
  // + 100 + 8 = 148.
  return (depth + (rootIsDecorated() ? 1 : 0)) * indentation() + fontMetrics().horizontalAdvance(name) + kCellTextPadding;
}

int CSGPropertyGridCtrl::ValueColumnNeed(const QString& value, bool choice) const {
  // The choice button is as wide as a row is high.
  const int rowHeight = std::max(topLevelItemCount() > 0 ? sizeHintForRow(0) : 0, fontMetrics().height() + 6);
  return fontMetrics().horizontalAdvance(value) + kCellTextPadding + (choice ? rowHeight : 0);
}

int CSGPropertyGridCtrl::WidthFor(int nameNeed, int valueNeed) const {
  // Name column: two thirds of the width; value column: the rest of the viewport.
  const int chrome = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // Undoes the two-thirds split, rounding up. A name need of 200, a value need of 80 and a chrome
  // of 20 give max(301, 300) = 301: the name column gets 200, and the other 101 hold value and
  // chrome.
  return std::max((nameNeed * 3 + 1) / 2 + 1, 3 * (valueNeed + chrome));
}

std::pair<int, int> CSGPropertyGridCtrl::RowNeeds() const {
  int names = 0, values = 0;
  std::function<void(const QTreeWidgetItem*, int)> visit = [&](const QTreeWidgetItem* item, int depth) {
    const auto* row = dynamic_cast<const CSGPropertyGridProperty*>(item);
    // A group row is not measured, since its name spans both columns, but its children are visited
    // one level deeper.
    if (row && !row->IsGroup()) {
      names = std::max(names, NameColumnNeed(row->GetName(), depth));
      const bool choice = !row->GetOptions().isEmpty();
      values = std::max(values, ValueColumnNeed(row->FormatProperty(), choice));
      // Every option counts, not just the current value, so the width still fits after another one
      // is picked.
      for (const QString& option : row->GetOptions()) values = std::max(values, ValueColumnNeed(option, choice));
    }
    for (int i = 0; i < item->childCount(); ++i) visit(item->child(i), depth + 1);
  };
  for (int i = 0; i < topLevelItemCount(); ++i) visit(topLevelItem(i), 0);
  return {names, values};
}

bool CSGPropertyGridCtrl::IsOnSplitter(int x) const {
  return std::abs(x - columnWidth(0)) <= kSplitterReach;
}

bool CSGPropertyGridCtrl::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const int x = static_cast<int>(mouse->position().x());
      if (m_draggingSplitter) {
        // The inner max keeps the upper bound from falling below 10, as std::clamp requires. In a
        // viewport 300 wide, x = 350 gives 290; in one 15 wide the result is 10.
        setColumnWidth(0, std::clamp(x, 10, std::max(10, viewport()->width() - 10)));
        // From now on resizeEvent leaves the column as the user set it.
        m_splitterMoved = true;
        return true;
      }
      if (IsOnSplitter(x)) {
        viewport()->setCursor(Qt::SizeHorCursor);
      } else {
        viewport()->unsetCursor();
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && IsOnSplitter(static_cast<int>(mouse->position().x()))) {
        // Committed before the drag starts, so the text is stored and no editor stays open while
        // the columns move.
        m_delegate->CommitOpen();
        m_draggingSplitter = true;
        // The press is not passed on, so grabbing the splitter neither selects a row nor opens an
        // editor.
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (m_draggingSplitter) {
        m_draggingSplitter = false;
        return true;
      }
      break;
    case QEvent::Leave:
      // During a drag the pointer may leave the viewport, and the splitter cursor stays until the
      // drag is over.
      if (!m_draggingSplitter) viewport()->unsetCursor();
      break;
    default:
      break;
  }
  return QTreeWidget::viewportEvent(event);
}

void CSGPropertyGridCtrl::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  // The same share of the full width, frame included, that WidthFor reckons with; the two must
  // change together.
  if (!m_splitterMoved) setColumnWidth(0, (width() * 2) / 3);
}
