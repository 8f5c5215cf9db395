/*
 * Shows a tab's series as a tree view without levels: an item model reads the rows, a delegate
 * paints them in their series colours, and a header carries the check-all box and the column menu.
 * Ticks leave through the check handler, and column choices go to the display settings and are
 * announced by a callback. Until the user sets a width, the columns share the viewport, and the
 * sharing runs again after a resize, a refresh, new rows or a shown or hidden column.
 * m_settingWidths marks the control's own resizes, so that they are not taken for the user's.
 */
#include "tab/widgets/series_list_control.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <algorithm>
#include <array>
#include <utility>

#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "tab/widgets/dialog_units.h"

namespace {

// Menu entries carry 600 plus the column, so 603 stands for column 3; OnToggleColumn reverses this
// and ignores ids outside 600 to 699.
constexpr int kFirstColumnCommand = 600;
// Needed apart from the table below to measure room for the current-point heading, since
// headerData may return the model's own text for that column instead.
constexpr int kStringCurrent = 1010;
constexpr int kLastColumnCommand = 699;

// Heading string of each column; 0 for none.
constexpr int kHeadingIds[tab::kSeriesListColumnCount] = {0, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1100};

// Cells and headings both take their alignment from here, so a heading stays above the edge its
// values are aligned to.
Qt::Alignment ColumnAlignment(int column) {
  switch (column) {
    case tab::eColumnNumber:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case tab::eColumnMean:
    case tab::eColumnPeakToValley:
    case tab::eColumnStdDev:
    case tab::eColumnCurrent:
    case tab::eColumnDeltaCurrent:
      return Qt::AlignRight | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Colours repeat when there are more rows than colours: with 8 colours, row 9 gets colour 1. An
// empty list or a negative row gives white, which also keeps the modulo from dividing by zero.
QColor RowColor(const std::vector<tab::RgbColor>& colors, int row) {
  if (colors.empty() || row < 0) return Qt::white;
  const tab::RgbColor c = colors[static_cast<size_t>(row) % colors.size()];
  return QColor(c.red, c.green, c.blue);
}

}  // namespace

// --- SGSeriesListItemModel ---

SGSeriesListItemModel::SGSeriesListItemModel(const tab::SGTabModel& model, CheckHandler onCheck, QObject* parent)
    : QAbstractTableModel(parent), m_model(model), m_onCheck(std::move(onCheck)) {}

// Only the invisible root has rows; returning 0 for a valid parent keeps the tree flat.
int SGSeriesListItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_model.m_seriesList.size());
}

int SGSeriesListItemModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : tab::kSeriesListColumnCount;
}

QVariant SGSeriesListItemModel::data(const QModelIndex& index, int role) const {
  // Rows are looked up at the moment of the call, so an index past the present end of the list
  // gets an empty value rather than a read out of bounds.
  if (!index.isValid() || static_cast<size_t>(index.row()) >= m_model.m_seriesList.size()) return QVariant();
  const tab::SeriesListRow& row = m_model.m_seriesList[static_cast<size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // The check column answers through CheckStateRole instead, and the delete column has no text
      // to draw.
      if (column == tab::eColumnCheck || column == tab::eColumnDelete) return QVariant();
      return QString::fromStdWString(row.texts[static_cast<size_t>(column)]);
    case Qt::CheckStateRole:
      if (column == tab::eColumnCheck) return row.checked ? Qt::Checked : Qt::Unchecked;
      return QVariant();
    case Qt::ForegroundRole:
      // An unchecked series is greyed across its whole row, which is why setData announces every
      // column and not just the box.
      return row.checked ? QColor(Qt::black) : QColor(128, 128, 128);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ColumnAlignment(column));
    case Qt::ToolTipRole:
      // The full text as a tip makes up for cells cut short when the columns are too narrow. The
      // comparison relies on the columns from eColumnCalculation onwards being the ones without a
      // tip.
      if (column == tab::eColumnCheck || column >= tab::eColumnCalculation) return QVariant();
      return QString::fromStdWString(row.texts[static_cast<size_t>(column)]);
    default:
      return QVariant();
  }
}

// The item model changes nothing itself: it passes the row and the wanted state to the handler and
// then has the row redrawn from the tab model. The handler therefore has to finish its update
// before it returns, or the redraw may still find the old state.
bool SGSeriesListItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != tab::eColumnCheck || role != Qt::CheckStateRole) return false;
  const bool checked = value.toInt() == Qt::Checked;
  if (m_onCheck) m_onCheck(index.row(), checked);
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), tab::kSeriesListColumnCount - 1));
  return true;
}

QVariant SGSeriesListItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= tab::kSeriesListColumnCount) return QVariant();
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnAlignment(section));
  if (role != Qt::DisplayRole) return QVariant();
  // A heading set in the model takes the place of the localized one for the current-point column;
  // when it is empty the table's string is used.
  if (section == tab::eColumnCurrent && !m_model.m_currentColumnHeading.empty()) {
    return QString::fromStdWString(m_model.m_currentColumnHeading);
  }
  const int id = kHeadingIds[section];
  return id == 0 ? QString() : QString::fromStdWString(core::LoadLocalizedString(id));
}

// Only the check column can be toggled, and no cell is selectable or editable.
Qt::ItemFlags SGSeriesListItemModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  if (index.column() == tab::eColumnCheck) f |= Qt::ItemIsUserCheckable;
  return f;
}

// Takes no rows, because they are read from the tab model. The reset makes the view drop its
// indexes and ask again for the row count, so call it once the new rows are in place.
void SGSeriesListItemModel::RowsReplaced() {
  beginResetModel();
  endResetModel();
}

// --- CSGSeriesListHeaderCtrl ---

CSGSeriesListHeaderCtrl::CSGSeriesListHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsMovable(false);
  setStretchLastSection(false);
  // Without this the style's own minimum would stop narrow columns from getting the width the
  // control worked out.
  setMinimumSectionSize(0);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A heading too long for its column loses its end, never its start (right-aligned ones too).
  // paintSection cuts it itself: the style leaves the text whole and clips it at the section's
  // left edge, which takes the start of a right-aligned heading.
  setTextElideMode(Qt::ElideRight);
}

// Needs option.rect and option.text to be filled in already, since the room for the label is
// derived from the section's rectangle.
QString CSGSeriesListHeaderCtrl::ElidedHeading(const QStyleOptionHeader& option) const {
  const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  // The style draws the label of a highlighted section in bold.
  QFont font = this->font();
  // Bold letters are wider, so measuring with the plain font would leave a text too long for the
  // label.
  if (option.state & QStyle::State_On) font.setBold(true);
  return QFontMetrics(font).elidedText(option.text, textElideMode(), std::max(label.width(), 0));
}

void CSGSeriesListHeaderCtrl::SetAllChecked(bool allChecked) {
  // An unchanged state causes no repaint here, as Refresh passes the state every time.
  if (m_allChecked == allChecked) return;
  m_allChecked = allChecked;
  viewport()->update();
}

// The clickable area relative to the check section. A QRect made from two points includes both, so
// it spans x 7 to 22 and y 3 to 16, 16 by 14 pixels. That is slightly more than the 13 by 13 box
// drawn by paintSection at the same corner; move both together.
QRect CSGSeriesListHeaderCtrl::CheckBoxRect() { return QRect(QPoint(7, 3), QPoint(22, 16)); }

void CSGSeriesListHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeaderV2 option;
  initStyleOption(&option);
  initStyleOptionForIndex(&option, logicalIndex);
  // The rectangle comes before the text, because ElidedHeading measures with it.
  option.rect = rect;
  option.text = ElidedHeading(option);
  // The text is already cut to fit; the style must not shorten it a second time.
  option.textElideMode = Qt::ElideNone;
  painter->save();
  style()->drawControl(QStyle::CE_Header, &option, painter, this);
  painter->restore();
  if (logicalIndex != tab::eColumnCheck) return;
  QStyleOptionButton box;
  box.rect = QRect(rect.left() + 7, rect.top() + 3, 13, 13);
  box.state = QStyle::State_Enabled | (m_allChecked ? QStyle::State_On : QStyle::State_Off);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void CSGSeriesListHeaderCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Subtracting the section's position makes the point relative to the check column, so the hit
    // test still works when the list is scrolled sideways.
    const QPoint p = event->position().toPoint() - QPoint(sectionViewportPosition(tab::eColumnCheck), 0);
    if (!isSectionHidden(tab::eColumnCheck) && CheckBoxRect().contains(p)) emit toggleAllRequested();
  }
  // The header still handles the press after a hit on the box, so dragging a section border works
  // as usual.
  QHeaderView::mousePressEvent(event);
}

void CSGSeriesListHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    QMenu* menu = BuildColumnMenu(this);
    // exec blocks until the menu closes and returns null when nothing was chosen; the settings
    // then stay as they are.
    if (QAction* chosen = menu->exec(event->globalPosition().toPoint())) OnToggleColumn(chosen->data().toInt());
    menu->deleteLater();
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
}

// A tick means that the column is shown, that is, missing from the stored hidden list. The menu is
// only built here; the caller runs it and disposes of it.
QMenu* CSGSeriesListHeaderCtrl::BuildColumnMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  const auto& hidden = core::GetDisplayDataset().GetHiddenSeriesListColumns();
  for (int c = 0; c < count(); ++c) {
    QString heading = model() ? model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    heading.truncate(255);
    QAction* action = menu->addAction(heading);
    action->setData(kFirstColumnCommand + c);
    action->setCheckable(true);
    action->setChecked(std::find(hidden.begin(), hidden.end(), c) == hidden.end());
  }
  return menu;
}

void CSGSeriesListHeaderCtrl::OnToggleColumn(int commandId) {
  if (commandId < kFirstColumnCommand || commandId > kLastColumnCommand) return;
  const int column = commandId - kFirstColumnCommand;
  // The command range is wider than the column set, so an id may pass the first test and still
  // name no column.
  if (column >= tab::kSeriesListColumnCount) return;
  auto& settings = core::GetDisplayDataset();
  // Works on a copy, which is handed back whole: a listed column is removed, an unlisted one
  // added.
  std::vector<int32_t> hidden = settings.GetHiddenSeriesListColumns();
  const auto at = std::find(hidden.begin(), hidden.end(), column);
  if (at != hidden.end()) {
    hidden.erase(at);
  } else {
    hidden.push_back(column);
  }
  settings.SetHiddenSeriesListColumns(std::move(hidden));
  // Fired after the settings are stored, so that a listener reads the new list. The section itself
  // is not hidden or shown here; SetColumnShown does that.
  Fire(core::eCallbackSeriesColumnToggled, column);
}

// --- SGSeriesListControl ---

SGSeriesListControl::SGSeriesListControl(const tab::SGTabModel& model, SGSeriesListItemModel::CheckHandler onCheck,
                                         QWidget* parent)
    : QTreeView(parent), m_model(model) {
  // The header comes first because the width calculations use its font and style.
  m_header = new CSGSeriesListHeaderCtrl(this);
  setHeader(m_header);
  m_itemModel = new SGSeriesListItemModel(model, std::move(onCheck), this);
  setModel(m_itemModel);
  setItemDelegate(new SGSeriesListDelegate(*this, this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets the view measure one row and use that height for all, which keeps long lists quick.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(false);
  // Rows are not selected or edited in place; the check box still works, since the delegate
  // handles the click on it.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  setPalette(p);
  SetRowColors(std::vector<tab::RgbColor>(tab::kSeriesColors.begin(), tab::kSeriesColors.end()));
  // A width the user sets (the tab stores it) ends the sharing.
  connect(m_header, &QHeaderView::sectionResized, this, [this] {
    // Qt sends the same signal for resizes made in code, including those caused by hiding or
    // showing a section, hence the flag.
    if (!m_settingWidths) m_sharedWidths = false;
  });
}

void SGSeriesListControl::SetRowColors(std::vector<tab::RgbColor> colors) {
  m_rowColors = std::move(colors);
  viewport()->update();
}

int SGSeriesListControl::DefaultColumnWidth(int column, int windowWidth) {
  // The divisor is the sum of the shares below: 1.5 for the name, 1 each for minimum and maximum,
  // and 0.75 for each of five value columns, 7.25 in all. A window 1003 wide gives g = 100, so the
  // name gets 150, the extremes 100 and the other values 75. The fixed columns do not depend on g,
  // so callers that want only those may pass a width of 0.
  const int g = static_cast<int>((windowWidth - 278) / 7.25);
  switch (column) {
    case tab::eColumnCheck:
      return 70;
    case tab::eColumnNumber:
      return 32;
    case tab::eColumnName:
      return static_cast<int>(1.5 * g);
    case tab::eColumnMinimum:
    case tab::eColumnMaximum:
      return g;
    case tab::eColumnCalculation:
      return 72;
    case tab::eColumnDelete:
      return 60;
    default:
      return static_cast<int>(0.75 * g);
  }
}

// Derives three widths from sample texts: what the heading needs, what a usual value needs, and
// the least that still shows the essential part of a value. Columns without a sample get only a
// heading width. Fixed samples keep the widths steady while the numbers change.
SGSeriesListControl::ColumnContent SGSeriesListControl::ColumnContentWidths(int column) const {
  const int letter = DialogUnits(font()).X(4);
  // The current-point heading carries an x value; a name gets room for a dozen letters.
  QString heading = m_itemModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  QString typical, essential, roomy;
  switch (column) {
    case tab::eColumnName:
      typical = QString(12, QLatin1Char('x'));
      essential = QString(8, QLatin1Char('x'));
      break;
    case tab::eColumnMinimum:
    case tab::eColumnMaximum:
      typical = QStringLiteral("-0.0000000 (X = 00000)");
      essential = QStringLiteral("-0.0000000");
      break;
    case tab::eColumnMean:
    case tab::eColumnPeakToValley:
    case tab::eColumnStdDev:
    case tab::eColumnDeltaCurrent:
      typical = QStringLiteral("-0.0000000");
      break;
    case tab::eColumnCurrent:
      typical = QStringLiteral("-0.0000000");
      heading = QString::fromStdWString(core::LoadLocalizedString(kStringCurrent)) + QStringLiteral(" (X = 00000)");
      // A time-of-day x value makes the heading longer; where the window has room it fits whole.
      roomy = QString::fromStdWString(core::LoadLocalizedString(kStringCurrent)) + QStringLiteral(" (X = 00:00:00.000)");
      essential = typical;
      break;
    default:
      break;
  }
  // Each with the style's margins and a letter to spare.
  const int headingMargin = 2 * m_header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header);
  const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  ColumnContent content;
  // The heading is measured with the header's font, the samples with the list's, since the two may
  // differ.
  if (!heading.isEmpty()) content.heading = m_header->fontMetrics().horizontalAdvance(heading) + headingMargin + letter;
  if (!typical.isEmpty()) content.value = fontMetrics().horizontalAdvance(typical) + cellMargin + letter;
  // Without a shorter sample the usual width is also the least one, so such a column does not
  // shrink in the first narrowing step.
  content.essential = essential.isEmpty() ? content.value : fontMetrics().horizontalAdvance(essential) + cellMargin + letter;
  if (!roomy.isEmpty())
    content.value = std::max(content.value, m_header->fontMetrics().horizontalAdvance(roomy) + headingMargin + letter);
  return content;
}

// An estimate from the window's width with every column shown, used by ApplyColumnWidths for
// columns without a stored width. A window of 1024 leaves 984 pixels to divide.
std::array<int, tab::kSeriesListColumnCount> SGSeriesListControl::ScaledColumnWidths(int windowWidth) const {
  // What the window leaves beside the list's columns: its frame and the list's, and a vertical
  // scroll bar.
  constexpr int kWindowMargin = 40;
  return SharedColumnWidths(windowWidth - kWindowMargin, DefaultColumnWidth(tab::eColumnCheck, windowWidth), {});
}

// Measures the column's text in every row, which is why ShareColumnWidths avoids repeating it.
// Returns 0 when there are no texts, so that margins alone do not claim room.
int SGSeriesListControl::ContentWidth(int column) const {
  const int letter = DialogUnits(font()).X(4);
  const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  int widest = 0;
  for (const tab::SeriesListRow& row : m_model.m_seriesList)
    widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromStdWString(row.texts[static_cast<size_t>(column)])));
  return widest > 0 ? widest + cellMargin + letter : 0;
}

std::array<int, tab::kSeriesListColumnCount> SGSeriesListControl::SharedColumnWidths(
    int listWidth, int checkWidth, const std::array<bool, tab::kSeriesListColumnCount>& hidden) const {
  // The fixed widths were made for a system font whose average letter is 6 pixels wide.
  constexpr int kSystemLetterWidth = 6;
  // The columns that share the list, with their shares in quarters of g.
  constexpr std::array<std::pair<int, int>, 8> kShared = {{{tab::eColumnName, 6},
                                                           {tab::eColumnMinimum, 4},
                                                           {tab::eColumnMaximum, 4},
                                                           {tab::eColumnMean, 3},
                                                           {tab::eColumnPeakToValley, 3},
                                                           {tab::eColumnStdDev, 3},
                                                           {tab::eColumnCurrent, 3},
                                                           {tab::eColumnDeltaCurrent, 3}}};
  // The statistics change only with a statistics pass; the current values change with every move
  // of the current line and keep their typical width.
  const auto followsTexts = [](int column) { return column >= tab::eColumnName && column <= tab::eColumnStdDev; };
  const int letter = DialogUnits(font()).X(4);
  // Starts at zero, which is also the final width of a hidden column.
  std::array<int, tab::kSeriesListColumnCount> widths{};
  int pool = listWidth;
  // The check box and colour swatch of the first column do not grow with the font.
  widths[tab::eColumnCheck] = hidden[tab::eColumnCheck] ? 0 : checkWidth;
  pool -= widths[tab::eColumnCheck];
  for (int c : {tab::eColumnNumber, tab::eColumnCalculation, tab::eColumnDelete}) {
    if (hidden[static_cast<size_t>(c)]) continue;
    // Scales the fixed width with the font but never below the heading: the number column's 32
    // becomes 42 when a letter is 8 pixels wide.
    widths[c] = std::max(DefaultColumnWidth(c, 0) * letter / kSystemLetterWidth, ColumnContentWidths(c).heading);
    pool -= widths[c];
  }
  // The shared columns split the rest in their proportions, none narrower than its heading and
  // its values (a typical one, and those the rows show), so the whole list, row buttons included,
  // stays in view. A list too narrow for that first shortens the name and the extremes' positions,
  // then every value, towards its heading: a cut text loses its end ("...") and shows whole as its
  // tip; the headings stay whole.
  std::array<int, 8> need{}, essential{}, heading{};
  int needSum = 0, essentialSum = 0, headingSum = 0;
  for (size_t i = 0; i < kShared.size(); ++i) {
    const int column = kShared[i].first;
    if (hidden[static_cast<size_t>(column)]) continue;
    const ColumnContent content = ColumnContentWidths(column);
    const int shown = followsTexts(column) ? ContentWidth(column) : 0;
    heading[i] = content.heading;
    // Each level includes the heading, so heading, essential and need never decrease in that
    // order, and the interpolation below relies on this.
    essential[i] = std::max(content.heading, content.essential);
    need[i] = std::max({content.heading, content.value, shown});
    needSum += need[i];
    essentialSum += essential[i];
    headingSum += heading[i];
  }
  if (pool >= needSum) {
    // Columns whose share would be below their need get their need; the others share the rest.
    std::array<bool, 8> pinned{};
    for (size_t i = 0; i < kShared.size(); ++i) pinned[i] = hidden[static_cast<size_t>(kShared[i].first)];
    // Pinning a column takes its need out of the rest and so lowers the other shares, which may
    // push another below its need; hence the repeat until nothing changes. With only name and mean
    // shown and a pool of 300, the shares are 200 and 100. If the mean needs 130 it is pinned, and
    // the name gets 170 in the next round. Pinned columns are never released, so the loop ends.
    for (bool changed = true; changed;) {
      changed = false;
      int rest = pool, quarters = 0;
      for (size_t i = 0; i < kShared.size(); ++i) {
        if (pinned[i]) rest -= need[i];
        else quarters += kShared[i].second;
      }
      for (size_t i = 0; i < kShared.size(); ++i) {
        if (pinned[i]) continue;
        const int share = rest * kShared[i].second / std::max(quarters, 1);
        if (share < need[i]) {
          pinned[i] = true;
          changed = true;
        }
        widths[kShared[i].first] = share;
      }
    }
    for (size_t i = 0; i < kShared.size(); ++i)
      if (pinned[i]) widths[kShared[i].first] = need[i];
  } else {
    // Between two levels of width, each column gets the same fraction of its difference.
    const auto between = [&](const std::array<int, 8>& low, int lowSum, const std::array<int, 8>& high, int highSum) {
      // With a pool of 500 between sums of 400 and 600, half of each difference is granted: a
      // column between 50 and 80 gets 65. A pool below the lower sum grants nothing, so the
      // headings' widths remain and the list scrolls sideways. The divisor is at least 1 because
      // both sums may be equal.
      const int spare = std::max(pool - lowSum, 0);
      for (size_t i = 0; i < kShared.size(); ++i)
        widths[kShared[i].first] = low[i] + (high[i] - low[i]) * spare / std::max(highSum - lowSum, 1);
    };
    if (pool >= essentialSum) between(essential, essentialSum, need, needSum);
    else between(heading, headingSum, essential, essentialSum);
  }
  return widths;
}

// Compares everything that a sharing depends on and that changes while the program runs. The texts
// compared must cover the columns SharedColumnWidths measures by their rows, or a longer text
// would not widen its column.
bool SGSeriesListControl::SameSharedInput(int width, const std::array<bool, tab::kSeriesListColumnCount>& hidden) const {
  if (m_lastShared.width != width || m_lastShared.hidden != hidden ||
      m_lastShared.texts.size() != m_model.m_seriesList.size())
    return false;
  for (size_t r = 0; r < m_lastShared.texts.size(); ++r) {
    const auto& last = m_lastShared.texts[r];
    for (size_t c = 0; c < last.size(); ++c)
      if (last[c] != m_model.m_seriesList[r].texts[tab::eColumnName + c]) return false;
  }
  return true;
}

void SGSeriesListControl::ShareColumnWidths() {
  // Resizing sections can show or hide a scroll bar, which resizes the viewport and leads back
  // here; the flag stops that recursion.
  if (!m_sharedWidths || m_settingWidths) return;
  std::array<bool, tab::kSeriesListColumnCount> hidden{};
  for (int c = 0; c < tab::kSeriesListColumnCount; ++c) hidden[static_cast<size_t>(c)] = m_header->isSectionHidden(c);
  // Painting (every mouse move over the plot) asks for this: the texts are compared where they
  // stand, and copied and measured again only when something changed.
  if (SameSharedInput(viewport()->width(), hidden)) return;
  SharedInput input{viewport()->width(), hidden, {}};
  input.texts.reserve(m_model.m_seriesList.size());
  for (const tab::SeriesListRow& row : m_model.m_seriesList) {
    auto& texts = input.texts.emplace_back();
    for (size_t c = 0; c < texts.size(); ++c) texts[c] = row.texts[tab::eColumnName + c];
  }
  // Stored before the sections are resized, so the next call with the same input returns early.
  m_lastShared = std::move(input);
  const int checkWidth = DefaultColumnWidth(tab::eColumnCheck, 0);
  const auto widths = SharedColumnWidths(viewport()->width(), checkWidth, hidden);
  m_settingWidths = true;
  for (int c = 0; c < tab::kSeriesListColumnCount; ++c)
    if (!hidden[static_cast<size_t>(c)] && m_header->sectionSize(c) != std::max(widths[c], 1))
      m_header->resizeSection(c, std::max(widths[c], 1));
  m_settingWidths = false;
}

void SGSeriesListControl::ApplyColumnWidths() {
  const auto& settings = core::GetDisplayDataset();
  // A stored width of 0 counts as unknown: four fifths of the screen stand in, 1536 on a screen
  // 1920 wide, or 1024 without a screen.
  int windowWidth = settings.GetWindowWidth();
  if (windowWidth == 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    windowWidth = screen ? screen->geometry().width() * 4 / 5 : 1024;
  }
  const auto defaults = ScaledColumnWidths(windowWidth);
  const auto& stored = settings.GetSeriesListColumnWidths();
  const auto& hidden = settings.GetHiddenSeriesListColumns();
  // Widths the user has set are kept as they are; without any, the columns share the list.
  m_sharedWidths = std::none_of(stored.begin(), stored.end(), [](int32_t w) { return w > 0; });
  m_settingWidths = true;
  for (int c = 0; c < tab::kSeriesListColumnCount; ++c) {
    int width = defaults[c];
    // The stored list may be shorter than the column set, and an entry of 0 or less counts as not
    // set.
    if (static_cast<size_t>(c) < stored.size() && stored[static_cast<size_t>(c)] > 0) width = stored[static_cast<size_t>(c)];
    if (std::find(hidden.begin(), hidden.end(), c) != hidden.end()) {
      // Sized before it is hidden, so that the header remembers this width for when the section is
      // shown again.
      m_header->resizeSection(c, std::max(width, 1));
      m_header->hideSection(c);
    } else {
      m_header->showSection(c);
      m_header->resizeSection(c, std::max(width, 1));
    }
  }
  m_settingWidths = false;
  // The loop has just replaced the shared widths with estimates, so the remembered input must go,
  // or an unchanged list would keep the estimates.
  m_lastShared = SharedInput{};
  ShareColumnWidths();
}

// width matters only when showing. With widths set by the user the column keeps it; otherwise the
// sharing that follows replaces it.
void SGSeriesListControl::SetColumnShown(int column, bool shown, int width) {
  m_settingWidths = true;
  if (shown) {
    m_header->showSection(column);
    m_header->resizeSection(column, std::max(width, 1));
  } else {
    m_header->hideSection(column);
  }
  m_settingWidths = false;
  ShareColumnWidths();
}

void SGSeriesListControl::RowsReplaced() {
  // The reset goes first, so the view already knows the new rows when their texts are measured.
  m_itemModel->RowsReplaced();
  ShareColumnWidths();
}

bool SGSeriesListControl::viewportEvent(QEvent* event) {
  const bool result = QTreeView::viewportEvent(event);
  // A wider or narrower list (the window, the splitter or a scroll bar) shares its width anew.
  if (event->type() == QEvent::Resize) ShareColumnWidths();
  return result;
}

// For changes within the existing rows, such as texts or ticks: no model signal is needed, as
// repainting reads the values again. Replaced rows need RowsReplaced.
void SGSeriesListControl::Refresh() {
  ShareColumnWidths();
  m_header->SetAllChecked(m_model.m_headerAllChecked);
  m_header->viewport()->update();
  viewport()->update();
}

void SGSeriesListControl::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  emit focusGained();
}

void SGSeriesListControl::wheelEvent(QWheelEvent* event) {
  // Some systems turn a wheel step with a modifier key into a horizontal one, so the x part is
  // used when y is zero.
  const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  // Any held key or button turns the wheel sideways, 12 pixels per event whatever the size of the
  // step.
  if (event->modifiers() != Qt::NoModifier || event->buttons() != Qt::NoButton) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + (delta > 0 ? 12 : -12));
  } else {
    // Whole rows, as a list in report view scrolls.
    const int row = std::max(1, sizeHintForRow(0));
    QScrollBar* bar = verticalScrollBar();
    // The bar counts pixels, so one row is its height; an empty list has no row height, and the
    // minimum of 1 above covers that.
    bar->setValue(bar->value() + (delta > 0 ? -row : row));
  }
  // Accepted even at the end of the range, so the parent widget does not scroll in its place.
  event->accept();
}

void SGSeriesListControl::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  // Sent after the base class has moved the contents, so receivers see the new positions.
  emit scrolled();
}

// --- SGSeriesListDelegate ---

SGSeriesListDelegate::SGSeriesListDelegate(const SGSeriesListControl& list, QObject* parent)
    : QStyledItemDelegate(parent), m_list(list) {}

void SGSeriesListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect cell = option.rect;
  const QColor rowColor = RowColor(m_list.RowColors(), index.row());
  const int column = index.column();
  if (column == tab::eColumnCheck) {
    // The base class draws the check box first; the swatch then covers the cell from 19 pixels on.
    // In a cell 70 wide the swatch area is 51 pixels, and the inset of 7 on each side leaves 37 of
    // colour.
    QStyledItemDelegate::paint(painter, option, index);
    // The colour swatch right of the check box.
    const QRect swatch(QPoint(cell.left() + 19, cell.top()), QPoint(cell.right(), cell.bottom()));
    painter->fillRect(swatch, Qt::white);
    painter->fillRect(swatch.adjusted(7, 1, -7, -1), rowColor);
    return;
  }
  // The calculation and delete columns get no tint and keep the plain background.
  if (column != tab::eColumnCalculation && column != tab::eColumnDelete) {
    painter->fillRect(cell, Qt::white);
    // Keeps a fifth of each channel's distance from white: 0 becomes 204 and 255 stays 255, so
    // dark text remains readable on any series colour. The inset by one pixel leaves white lines
    // between the rows.
    const QColor light(255 - (255 - rowColor.red()) / 5, 255 - (255 - rowColor.green()) / 5,
                       255 - (255 - rowColor.blue()) / 5);
    painter->fillRect(cell.adjusted(0, 1, 0, -1), light);
  }
  QStyleOptionViewItem plain(option);
  // Without these states the style draws no selection, focus frame or hover colour over the tint.
  plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
  QStyledItemDelegate::paint(painter, plain, index);
}
