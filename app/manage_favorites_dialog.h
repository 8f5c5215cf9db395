#pragma once
// The favorites manager: imports a favorites file (".sgf"), replacing all favorites or adding to
// them, and exports all favorites into one. Opened modally from the calculation dialog, which
// rebuilds its favorite lists when m_favoritesChanged is set afterwards.
#include <QDialog>

#include "core/calc_dataset.h"

class QPushButton;
class UiServices;

class CSGManageFavoritesDialog : public QDialog {
  Q_OBJECT

 public:
  // File dialogs and messages go through ui.
  CSGManageFavoritesDialog(QWidget* owner, UiServices& ui);

  // Asks for an existing file and reads it into the process-wide favorites. Sets
  // m_favoritesChanged whatever the reading gave; a cancelled choice changes nothing. A file that
  // does not open shows the file-access message, a damaged one is logged as an error; either way
  // the favorites stay as they were.
  void ImportFavorites(core::FavoritesReadMode mode);
  // Asks for a path (the dialog asks before it overwrites) and writes all favorites there. A file
  // that cannot be written shows the file-access message; an existing one is then left as it was.
  void ExportFavorites();

  QPushButton* ReplaceButton() const { return m_replace; }
  QPushButton* AddButton() const { return m_add; }
  QPushButton* ExportButton() const { return m_export; }
  QPushButton* CloseButton() const { return m_close; }

  bool m_favoritesChanged = false;

 private:
  UiServices& m_ui;
  QPushButton* m_replace = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_export = nullptr;
  QPushButton* m_close = nullptr;
};

// Runs the manager modally over owner; true when an import may have changed the favorites.
bool RunManageFavoritesDialog(QWidget* owner, UiServices& ui);
