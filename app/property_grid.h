#pragma once
// The program's property grid: a two-column list of named values on a QTreeWidget, without a
// header, the name column two thirds of the width, rows edited in place (a line edit, or a
// drop-down list of options that marks its button with a black down-triangle), group rows that
// hold rows of their own, and a splitter between the columns that can be dragged. The parameter
// grid of the calculation dialog and the options grid derive from it.
#include <QString>
#include <QStringList>
#include <QTreeWidget>

class QPainter;
class SGPropertyGridDelegate;

class CSGPropertyGridProperty : public QTreeWidgetItem {
 public:
  // A value row.
  CSGPropertyGridProperty(const QString& name, const QString& value);
  // A group row: holds rows of its own, has no value.
  explicit CSGPropertyGridProperty(const QString& groupName);
  ~CSGPropertyGridProperty() override = default;

  bool IsGroup() const { return m_group; }
  QString GetName() const { return text(0); }

  QString GetValue() const { return m_value; }
  void SetValue(const QString& value);

  // Options make the row a choice; an option already held is not added again.
  void AddOption(const QString& option);
  const QStringList& GetOptions() const { return m_options; }
  // Whether a choice row may be typed into as well (only the options grid allows it).
  void AllowEdit(bool allow) { m_allowEdit = allow; }
  bool IsAllowEdit() const { return m_allowEdit; }

  void Enable(bool enable);
  bool IsEnabled() const;

  void AddSubItem(CSGPropertyGridProperty* row) { addChild(row); }

  // The value as the row shows it.
  virtual QString FormatProperty() const { return m_value; }
  // An edit ended with the typed or chosen text.
  virtual void OnEndEdit(const QString& text) { SetValue(text); }
  // Called with the row's new in-place editor (a QLineEdit or a QComboBox) before it shows.
  virtual void PrepareEditor(QWidget* /*editor*/) {}
  // The choice button at the right end of the value cell, with its solid black down-triangle.
  virtual void OnDrawButton(QPainter& painter, const QRect& button) const;

  QVariant data(int column, int role) const override;

 private:
  bool m_group = false;
  QString m_value;
  QStringList m_options;
  bool m_allowEdit = false;
};

class CSGPropertyGridCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  // The splitter cursor shows this many pixels either side of the column boundary.
  static constexpr int kSplitterReach = 2;

  explicit CSGPropertyGridCtrl(QWidget* parent = nullptr);
  ~CSGPropertyGridCtrl() override;

  // The set-up of the grid: name column two thirds of the width, no header, a border.
  virtual void Init();

  void AddProperty(CSGPropertyGridProperty* row);
  void RemoveAll();
  int GetPropertyCount() const { return topLevelItemCount(); }
  CSGPropertyGridProperty* GetProperty(int index) const;

  int GetLeftColumnWidth() const { return columnWidth(0); }

  // Widths that hold texts whole, so that dialogs can size the grid from the texts they show: a
  // row name at a depth (0 for a top-level row) in the name column, a value in the value column
  // (beside the choice button of a row with choices), and the grid width whose name column (two
  // thirds) and value column hold both, with room for a vertical scroll bar.
  int NameColumnNeed(const QString& name, int depth) const;
  int ValueColumnNeed(const QString& value, bool choice) const;
  int WidthFor(int nameNeed, int valueNeed) const;
  // The needs of the rows the grid holds: {name column, value column}, every choice counted.
  std::pair<int, int> RowNeeds() const;
  // Stores the text of an open editor in its row and closes the editor.
  void CommitOpenEditor();
  // Whether a row's value is being edited in place.
  bool HasOpenEditor() const;

 protected:
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool IsOnSplitter(int x) const;

  SGPropertyGridDelegate* m_delegate = nullptr;
  bool m_draggingSplitter = false;
  bool m_splitterMoved = false;  // once the user has placed it, a resize leaves it
};
