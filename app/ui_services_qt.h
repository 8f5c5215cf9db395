#pragma once
// The Qt implementation of UiServices: modal QMessageBox and QFileDialog boxes over the active
// window, QDesktopServices for addresses and the application clipboard.
#include <QString>

#include "app/ui_services.h"

class QtUiServices final : public UiServices {
 public:
  void ShowMessage(const std::wstring& caption, const std::wstring& text, UiMessageKind kind) override;
  bool AskYesNo(const std::wstring& caption, const std::wstring& question) override;
  std::optional<std::wstring> ChooseOpenFile(const std::wstring& title, const std::wstring& filter) override;
  std::optional<std::wstring> ChooseSaveFile(const std::wstring& title, const std::wstring& filter,
                                             const std::wstring& defaultExtension) override;
  std::optional<std::wstring> ChooseFolder(const std::wstring& title) override;
  bool OpenUrl(const std::wstring& url) override;
  bool SetClipboardText(const std::wstring& text) override;
  std::optional<std::wstring> GetClipboardText() override;
};

// Turns a string-table filter "Text Files (*.txt,*.xyz)|*.txt;*.xyz|All Files (*.*)|*.*||" into
// Qt's form "Text Files (*.txt *.xyz);;All Files (*.*)": Qt reads the patterns from the
// parentheses, so the description's own parenthesised list is replaced by the pattern field.
QString QtFileFilter(const std::wstring& filter);
// The extension a save dialog adds to a name typed without one under the chosen Qt filter:
// "mat" for a filter of MAT files alone, else fallback.
QString DefaultSuffixForFilter(const QString& qtFilter, const QString& fallback);
