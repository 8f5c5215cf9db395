#pragma once
// The grid of the options dialog: the eleven user options under their group rows "General",
// "Display" and "Messages", with the values of the display settings. A value the user changes is
// stored and saved at once, and every open tab is told synchronously (event 16 with the option id).
#include "app/property_grid.h"

class CSGOptionPropertyGridCtrl;

class CSGOptionPropertyGridProperty : public CSGPropertyGridProperty {
 public:
  // A group row; its item data is the group id.
  CSGOptionPropertyGridProperty(const QString& groupName, int groupId);
  // An option row of the given kind (core::kOptionKindChoice or kOptionKindInteger); its item data
  // is the option id.
  CSGOptionPropertyGridProperty(const QString& name, const QString& value, int kind, int optionId);

  // The group id of a group row, the option id of an option row.
  int GetData() const;

  // Hands the row to its grid only when the text differs from the value it holds: an editor
  // opened and closed unchanged stores nothing. An integer row ignores a text that is no int.
  void OnEndEdit(const QString& text) override;
  // Integer rows take only ints; a choice picked from the list is committed at once.
  void PrepareEditor(QWidget* editor) override;

  int m_kind = 0;

 private:
  CSGOptionPropertyGridCtrl* Grid() const;
};

class CSGOptionPropertyGridCtrl : public CSGPropertyGridCtrl {
  Q_OBJECT

 public:
  explicit CSGOptionPropertyGridCtrl(QWidget* parent = nullptr);

  // The base's set-up, then the rows.
  void Init() override;
  // Adds the three group rows and their option rows. Reads every option through GetOption, which
  // stores a missing option's default without saving; stores, saves and fires nothing else.
  void BuildGrid();
  // A row whose value the user changed: a choice text that equals one of the option's choices
  // exactly, or an integer, is stored (and saved), then event 16 is fired with the option id. A
  // text that is no choice changes nothing, and the row shows the stored value again.
  virtual void OnPropertyChanged(CSGOptionPropertyGridProperty* row);

  // The option row of an id; nullptr when the grid holds none.
  CSGOptionPropertyGridProperty* FindOptionRow(int optionId) const;
};
