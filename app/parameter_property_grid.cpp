/*
 * Turns an operation's parameters into grid rows and the rows back into parameter text.
 * SetParameters shows what calc::MakeParameterRows derives, an ended edit is tidied for the row's
 * type before it is stored, and GetParameterString collects the rows in grid order for
 * calc::GetParameterString.
 */
#include "app/parameter_property_grid.h"

#include "calc/operation_catalogue.h"
#include "calc/parameter_string.h"

CSGParameterPropertyGridProperty::CSGParameterPropertyGridProperty(const QString& name, const QString& value,
                                                                   int type)
    : CSGPropertyGridProperty(name, value), m_type(type) {}

// Tidies for display only and leaves the held value as it is; GetParameterString passes on the
// held value, which is tidied once an edit has ended.
QString CSGParameterPropertyGridProperty::FormatProperty() const {
  return QString::fromStdWString(calc::TidyParameterValue(GetValue().toStdWString(), m_type));
}

void CSGParameterPropertyGridProperty::OnEndEdit(const QString& text) {
  SetValue(QString::fromStdWString(calc::TidyParameterValue(text.toStdWString(), m_type)));
}

CSGParameterPropertyGridCtrl::CSGParameterPropertyGridCtrl(QWidget* parent) : CSGPropertyGridCtrl(parent) {}

void CSGParameterPropertyGridCtrl::SetParameters(const std::vector<std::wstring>& values,
                                                 const std::vector<std::wstring>& names,
                                                 const std::vector<int>& types, bool adjustLayout) {
  RemoveAll();
  // Reads m_numberOfSeries now, so the dialog has to set it before this call; a later change does
  // not reach existing rows.
  for (const calc::ParameterRow& row : calc::MakeParameterRows(values, names, types, m_numberOfSeries)) {
    auto* property = new CSGParameterPropertyGridProperty(QString::fromStdWString(row.name),
                                                          QString::fromStdWString(row.value), row.type);
    for (const std::wstring& option : row.options) property->AddOption(QString::fromStdWString(option));
    property->AllowEdit(false);
    // A note row is disabled, so the delegate gives it no editor, but GetParameterString still
    // includes it.
    property->Enable(!row.IsNote());
    AddProperty(property);
  }
  if (adjustLayout) doItemsLayout();
}

std::wstring CSGParameterPropertyGridCtrl::GetParameterString() {
  // Text still in the editor is not yet in its row and would be missing from the result.
  CommitOpenEditor();
  std::vector<calc::ParameterRow> rows;
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const auto* property = dynamic_cast<const CSGParameterPropertyGridProperty*>(GetProperty(i));
    if (!property) continue;
    calc::ParameterRow row;
    row.type = property->m_type;
    row.value = property->GetValue().toStdWString();
    for (const QString& option : property->GetOptions()) row.options.push_back(option.toStdWString());
    rows.push_back(std::move(row));
  }
  return calc::GetParameterString(rows);
}
