#pragma once
// The parameter grid of the calculation dialog: one row per parameter of an operation, built from
// the parameters' names, type codes and values, and read back as a step's parameter text. The
// rows and the text follow calc/parameter_string.h; this file only shows them.
#include <string>
#include <vector>

#include "app/property_grid.h"

class CSGParameterPropertyGridProperty : public CSGPropertyGridProperty {
 public:
  CSGParameterPropertyGridProperty(const QString& name, const QString& value, int type);

  // The tidied value: shown, and stored when an edit ends.
  QString FormatProperty() const override;
  void OnEndEdit(const QString& text) override;

  int m_type = 0;
};

class CSGParameterPropertyGridCtrl : public CSGPropertyGridCtrl {
  Q_OBJECT

 public:
  explicit CSGParameterPropertyGridCtrl(QWidget* parent = nullptr);

  // Replaces all rows. values: the pieces of a parameter text, or the operation's defaults, or
  // none; names and types: the operation's parameters.
  void SetParameters(const std::vector<std::wstring>& values, const std::vector<std::wstring>& names,
                     const std::vector<int>& types, bool adjustLayout);
  // The parameter text of the rows; an open editor is committed first.
  std::wstring GetParameterString();

  // The number of series of the tab; -1 until the dialog sets it (no series are offered then).
  int m_numberOfSeries = -1;
};
