#pragma once
// The series list of a tab page: one row per series with its colour swatch and check box, number,
// name, statistics of the visible range, the values at the current line, and two row buttons laid
// over the last two columns by the tab. The texts and check states live in the tab model
// (SGTabModel::m_seriesList); the list only shows them and hands check changes back.
//
// The header (CSGSeriesListHeaderCtrl) carries the "all rows checked" box over column 0 and a
// right-click menu that hides and shows columns; it tells its tab through its CallbackSource
// (event 17 with the column).
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <array>
#include <functional>
#include <vector>

#include "core/callback.h"
#include "tab/series_colors.h"
#include "tab/tab_model.h"

class QMenu;
class QStyleOptionHeader;

// Table model over the rows of a tab model.
class SGSeriesListItemModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using CheckHandler = std::function<void(int row, bool checked)>;
  SGSeriesListItemModel(const tab::SGTabModel& model, CheckHandler onCheck, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The rows were inserted or removed in the tab model.
  void RowsReplaced();

 private:
  const tab::SGTabModel& m_model;
  CheckHandler m_onCheck;
};

class CSGSeriesListHeaderCtrl : public QHeaderView, public core::CallbackSource {
  Q_OBJECT

 public:
  explicit CSGSeriesListHeaderCtrl(QWidget* parent);

  // The header box: all rows checked (drawn checked) or not.
  void SetAllChecked(bool allChecked);
  bool AllChecked() const { return m_allChecked; }
  // The rectangle of the header box in header coordinates.
  static QRect CheckBoxRect();

  // The column menu: one checkable entry per column (600 + column), checked when it is shown.
  QMenu* BuildColumnMenu(QWidget* parent) const;
  // Command 600 + column of the menu: the column enters or leaves the stored hidden list, which is
  // saved, and the tab is told (event 17). Commands 612 to 699 are ignored.
  void OnToggleColumn(int commandId);
  // The text a section shows: its heading, cut at its end with "..." where the label is too narrow.
  QString ElidedHeading(const QStyleOptionHeader& option) const;

 signals:
  void toggleAllRequested();

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_allChecked = true;
};

class SGSeriesListControl : public QTreeView {
  Q_OBJECT

 public:
  SGSeriesListControl(const tab::SGTabModel& model, SGSeriesListItemModel::CheckHandler onCheck, QWidget* parent);

  CSGSeriesListHeaderCtrl* HeaderCtrl() const { return m_header; }
  SGSeriesListItemModel* ItemModel() const { return m_itemModel; }

  // A copy of the series colours; row i uses entry i modulo their number.
  void SetRowColors(std::vector<tab::RgbColor> colors);
  const std::vector<tab::RgbColor>& RowColors() const { return m_rowColors; }
  // Default widths (g from the stored main-window width), stored widths, hidden columns.
  void ApplyColumnWidths();
  // The default width of a column for a main window w pixels wide, in pixels of the 96-dpi system
  // font the widths were made for.
  static int DefaultColumnWidth(int column, int windowWidth);
  // What a column's heading, a typical value of it and the part of that value a narrow window keeps
  // (a name's first letters, an extreme without its position) need in this list's font, margins
  // included (0 where a column has none).
  struct ColumnContent {
    int heading = 0;
    int value = 0;
    int essential = 0;
  };
  ColumnContent ColumnContentWidths(int column) const;
  // The default widths in this list's font: the fixed columns scaled by its average letter width,
  // the others sharing the rest of the window in their proportions, each holding its heading and a
  // typical value where the window has the room.
  std::array<int, tab::kSeriesListColumnCount> ScaledColumnWidths(int windowWidth) const;
  // The widths for a list whose viewport is listWidth pixels wide, hidden columns left out: the
  // fixed columns as above, the others sharing the rest, each holding its heading, a typical value
  // and the statistics texts of the rows where the list has the room.
  std::array<int, tab::kSeriesListColumnCount> SharedColumnWidths(
      int listWidth, int checkWidth, const std::array<bool, tab::kSeriesListColumnCount>& hidden) const;
  // Whether the columns share the list's width (no width of the user's stored): they then follow
  // the list's size and its texts.
  bool SharesColumnWidths() const { return m_sharedWidths; }
  // True while the list sets its widths itself; such changes are not the user's to store.
  bool IsSettingWidths() const { return m_settingWidths; }
  // Shows a column at width, or hides it; shared columns make room for it.
  void SetColumnShown(int column, bool shown, int width);

  // Rows inserted or removed: the view reads the rows again.
  void RowsReplaced();
  // Texts or check states changed: the view repaints.
  void Refresh();

 signals:
  void focusGained();
  void scrolled();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  // One wheel message scrolls one row up (positive delta) or down; with a key or button held it
  // scrolls 12 pixels sideways.
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // The widest statistics text of the rows in a column, margins included (0 without rows).
  int ContentWidth(int column) const;
  // Shared widths: the columns take the list's width anew.
  void ShareColumnWidths();

  const tab::SGTabModel& m_model;
  SGSeriesListItemModel* m_itemModel = nullptr;
  CSGSeriesListHeaderCtrl* m_header = nullptr;
  std::vector<tab::RgbColor> m_rowColors;
  bool m_sharedWidths = true;
  bool m_settingWidths = false;
  // What the shared widths were last made from: the list's width, the hidden columns and the
  // statistics texts (name to standard deviation) of every row.
  struct SharedInput {
    int width = -1;
    std::array<bool, tab::kSeriesListColumnCount> hidden{};
    std::vector<std::array<std::wstring, tab::eColumnStdDev - tab::eColumnName + 1>> texts;
  };
  // Whether the width, the hidden columns and the texts are those the widths were last shared for.
  bool SameSharedInput(int width, const std::array<bool, tab::kSeriesListColumnCount>& hidden) const;
  SharedInput m_lastShared;
};

// Paints the colour swatch of column 0 and the row colour behind the texts.
class SGSeriesListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  SGSeriesListDelegate(const SGSeriesListControl& list, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const SGSeriesListControl& m_list;
};
