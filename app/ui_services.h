#pragma once
// Every message box, question, file or folder dialog, URL opening and clipboard access of the
// windows goes through this one interface, so that dialog flows run headless in tests with the
// recording double (ui_services_recording.h). The Qt implementation is in ui_services_qt.h.
//
// The interface itself has no Qt types: windows of any layer may take it.
#include <optional>
#include <string>

enum class UiMessageKind { Information, Warning, Error };

class UiServices {
 public:
  virtual ~UiServices() = default;

  // A plain message box with an OK button.
  virtual void ShowMessage(const std::wstring& caption, const std::wstring& text, UiMessageKind kind) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::wstring& caption, const std::wstring& question) = 0;
  // A file-open dialog for an existing file. filter is in the string table's form
  // "Description|patterns|Description|patterns||" with patterns separated by ";".
  // Empty when the user cancelled.
  virtual std::optional<std::wstring> ChooseOpenFile(const std::wstring& title, const std::wstring& filter) = 0;
  // A file-save dialog; defaultExtension (without the point) is appended to a name without one.
  virtual std::optional<std::wstring> ChooseSaveFile(const std::wstring& title, const std::wstring& filter,
                                                     const std::wstring& defaultExtension) = 0;
  // A folder picker; empty when the user cancelled.
  virtual std::optional<std::wstring> ChooseFolder(const std::wstring& title) = 0;
  // Hands a web, "mailto:" or "file:" address to the desktop; false when it refused. Callers do
  // not report the failure.
  virtual bool OpenUrl(const std::wstring& url) = 0;
  // False when the clipboard could not be written.
  virtual bool SetClipboardText(const std::wstring& text) = 0;
  // Empty when the clipboard holds no text.
  virtual std::optional<std::wstring> GetClipboardText() = 0;
};

// The services in use: the Qt implementation unless a test installed its own. Set on the
// user-interface thread; nullptr restores the Qt implementation.
UiServices& CurrentUiServices();
void SetUiServices(UiServices* services);
