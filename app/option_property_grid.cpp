/*
 * Fills a property grid with option rows and carries an edit back into the display dataset. An
 * ended edit arrives in the row's OnEndEdit, which normalises integer text, drops an unchanged
 * value and passes the row to the grid's OnPropertyChanged. That turns the text back into an int,
 * stores it with SetOption and then fires the change event. The option id in the row's item data
 * ties the two sides together: descriptor and stored value are looked up by it at each change.
 */
#include "app/option_property_grid.h"

#include <QComboBox>
#include <QCompleter>
#include <QIntValidator>
#include <QLineEdit>
#include <limits>

#include "core/callback.h"
#include "core/display_dataset.h"
#include "core/option_table.h"

namespace {

// Used on column 0, where the base row's data() passes every role through; it replaces only the
// display and edit text of column 1.
constexpr int kItemDataRole = Qt::UserRole;

// The shown text of an option's value: the choice text for a choice (empty when the value is no
// choice), the number for an integer.
QString ValueText(const core::SGOptionDescriptor& descriptor, int value) {
  if (descriptor.kind == core::kOptionKindChoice) {
    const auto choice = descriptor.choices.find(value);
    return choice == descriptor.choices.end() ? QString() : QString::fromStdWString(choice->second);
  }
  return QString::number(value);
}

}  // namespace

// --- rows ---

CSGOptionPropertyGridProperty::CSGOptionPropertyGridProperty(const QString& groupName, int groupId)
    : CSGPropertyGridProperty(groupName) {
  setData(0, kItemDataRole, groupId);
}

CSGOptionPropertyGridProperty::CSGOptionPropertyGridProperty(const QString& name, const QString& value, int kind,
                                                             int optionId)
    : CSGPropertyGridProperty(name, value), m_kind(kind) {
  setData(0, kItemDataRole, optionId);
}

int CSGOptionPropertyGridProperty::GetData() const { return data(0, kItemDataRole).toInt(); }

CSGOptionPropertyGridCtrl* CSGOptionPropertyGridProperty::Grid() const {
  return dynamic_cast<CSGOptionPropertyGridCtrl*>(treeWidget());
}

void CSGOptionPropertyGridProperty::OnEndEdit(const QString& text) {
  QString value = text;
  if (m_kind == core::kOptionKindInteger) {
    bool ok = false;
    // The way through int gives the text the form that ValueText produces: " 007 " becomes "7" and
    // counts as unchanged in a row that holds "7".
    const int number = text.trimmed().toInt(&ok);
    if (!ok) return;
    value = QString::number(number);
  }
  if (value == GetValue()) return;
  // The row must hold the new value before the grid is called, because OnPropertyChanged reads it
  // back with GetValue.
  SetValue(value);
  if (CSGOptionPropertyGridCtrl* grid = Grid()) grid->OnPropertyChanged(this);
}

void CSGOptionPropertyGridProperty::PrepareEditor(QWidget* editor) {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    if (m_kind == core::kOptionKindInteger)
      edit->setValidator(
          new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), edit));
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Enter takes a typed text as a choice only when it matches exactly, case included.
    if (QCompleter* completer = combo->completer()) completer->setCaseSensitivity(Qt::CaseSensitive);
    CSGOptionPropertyGridCtrl* grid = Grid();
    if (!grid) return;
    // A pick from the list takes effect at once, not only when the editor loses the focus.
    QObject::connect(combo, &QComboBox::activated, grid, [grid](int) { grid->CommitOpenEditor(); });
  }
}

// --- grid ---

CSGOptionPropertyGridCtrl::CSGOptionPropertyGridCtrl(QWidget* parent) : CSGPropertyGridCtrl(parent) {
  // The base constructor ran only the base's set-up.
  Init();
}

// Runs the base's set-up a second time during construction, which only sets the same view
// properties again.
void CSGOptionPropertyGridCtrl::Init() {
  CSGPropertyGridCtrl::Init();
  BuildGrid();
}

// Appends to whatever the grid holds, so a rebuild has to call RemoveAll first or the rows appear
// twice.
void CSGOptionPropertyGridCtrl::BuildGrid() {
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  for (int group : {core::kOptionGroupGeneral, core::kOptionGroupDisplay, core::kOptionGroupMessages}) {
    auto* groupRow =
        new CSGOptionPropertyGridProperty(QString::fromStdWString(core::SGOptions::GetGroupName(group)), group);
    AddProperty(groupRow);
    // The whole id range is walked once per group, so the rows of a group stand in id order, and
    // an option whose group is not in the list above gets no row.
    for (int id = core::SGOptions::kFirstOption; id <= core::SGOptions::kLastOption; ++id) {
      const core::SGOptionDescriptor descriptor = core::SGOptions::GetDescriptor(id);
      if (descriptor.group != group) continue;
      const int value = settings.GetOption(id);
      auto* row = new CSGOptionPropertyGridProperty(QString::fromStdWString(descriptor.name),
                                                    ValueText(descriptor, value), descriptor.kind, id);
      for (const auto& [choice, text] : descriptor.choices) row->AddOption(QString::fromStdWString(text));
      // Matters for choice rows only: an integer row has no options, so it gets a line edit, for
      // which the delegate does not ask this flag.
      row->AllowEdit(descriptor.kind == core::kOptionKindChoice);
      groupRow->AddSubItem(row);
    }
  }
}

void CSGOptionPropertyGridCtrl::OnPropertyChanged(CSGOptionPropertyGridProperty* row) {
  if (!row || row->IsGroup()) return;
  const int id = row->GetData();
  const core::SGOptionDescriptor descriptor = core::SGOptions::GetDescriptor(id);
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  int value = 0;
  if (descriptor.kind == core::kOptionKindChoice) {
    const QString text = row->GetValue();
    // The shown text is the only thing the row knows of its choice, so the value is found by
    // comparing texts; of two choices with the same text the first one met would be stored.
    auto choice = descriptor.choices.begin();
    while (choice != descriptor.choices.end() && QString::fromStdWString(choice->second) != text) ++choice;
    if (choice == descriptor.choices.end()) {
      // SetValue does not pass through OnEndEdit, so putting the old text back does not call this
      // method again.
      row->SetValue(ValueText(descriptor, settings.GetOption(id)));
      return;
    }
    value = choice->first;
  } else if (descriptor.kind == core::kOptionKindInteger) {
    bool ok = false;
    value = row->GetValue().toInt(&ok);
    if (!ok) return;
  } else {
    return;
  }
  settings.SetOption(id, value);
  // Fired after the store, so that a receiver that reads the option during the event finds the new
  // value.
  settings.Fire(core::eCallbackOptionChanged, id);
}

// Looks only at the children of top-level rows: a group row's item data is a group id, which could
// equal the option id sought.
CSGOptionPropertyGridProperty* CSGOptionPropertyGridCtrl::FindOptionRow(int optionId) const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = topLevelItem(i);
    for (int j = 0; j < group->childCount(); ++j) {
      auto* row = dynamic_cast<CSGOptionPropertyGridProperty*>(group->child(j));
      if (row && row->GetData() == optionId) return row;
    }
  }
  return nullptr;
}
