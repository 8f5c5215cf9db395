#pragma once
// The operation help dialog: one help page from the "Html" folder beside the program, in the
// user-interface language. The Abbott curve has a page of its own; every other operation with a
// help marker shares one. Closed with Escape or the close box; it has no buttons.
#include <QDialog>
#include <string>

class QTextBrowser;

class CSGCalcDetailDlg : public QDialog {
  Q_OBJECT

 public:
  // programFolder: where the "Html" folder is looked for; the program's own folder by default.
  explicit CSGCalcDetailDlg(QWidget* parent = nullptr, std::wstring programFolder = {});

  // Sets the caption and loads the page for m_language and m_abbottPage. A page that cannot be
  // read leaves the browser empty.
  void OnInitDialog();
  // The page to show: the program folder, "/", and the page string of the language.
  std::wstring PagePath() const;

  QTextBrowser* Browser() const { return m_browser; }

  int m_language = 0;          // 0 English, 1 German
  bool m_abbottPage = false;   // the help is for the Abbott curve

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::wstring m_programFolder;
  QTextBrowser* m_browser = nullptr;
  bool m_initialised = false;
};
