#pragma once
// A UiServices double for tests: records every call in order and answers from scripted queues.
// A question with no scripted answer gets defaultAnswer; a dialog with no scripted choice is
// cancelled. Install it with UiServicesInstallation for the duration of a test.
#include <deque>
#include <string>
#include <vector>

#include "app/ui_services.h"

class RecordingUiServices final : public UiServices {
 public:
  enum class Call { Message, Question, OpenFile, SaveFile, Folder, Url, ClipboardSet, ClipboardGet };
  struct Record {
    Call call;
    std::wstring caption;  // caption or title
    std::wstring text;     // message, question, filter, address or clipboard text
  };

  void ShowMessage(const std::wstring& caption, const std::wstring& text, UiMessageKind kind) override {
    records.push_back({Call::Message, caption, text});
    messageKinds.push_back(kind);
  }
  bool AskYesNo(const std::wstring& caption, const std::wstring& question) override {
    records.push_back({Call::Question, caption, question});
    return Pop(answers, defaultAnswer);
  }
  std::optional<std::wstring> ChooseOpenFile(const std::wstring& title, const std::wstring& filter) override {
    records.push_back({Call::OpenFile, title, filter});
    return Pop(openFiles, std::optional<std::wstring>());
  }
  std::optional<std::wstring> ChooseSaveFile(const std::wstring& title, const std::wstring& filter,
                                             const std::wstring& /*defaultExtension*/) override {
    records.push_back({Call::SaveFile, title, filter});
    return Pop(saveFiles, std::optional<std::wstring>());
  }
  std::optional<std::wstring> ChooseFolder(const std::wstring& title) override {
    records.push_back({Call::Folder, title, L""});
    return Pop(folders, std::optional<std::wstring>());
  }
  bool OpenUrl(const std::wstring& url) override {
    records.push_back({Call::Url, L"", url});
    return openUrlResult;
  }
  bool SetClipboardText(const std::wstring& text) override {
    records.push_back({Call::ClipboardSet, L"", text});
    clipboard = text;
    return true;
  }
  std::optional<std::wstring> GetClipboardText() override {
    records.push_back({Call::ClipboardGet, L"", L""});
    return clipboard;
  }

  // The records of one kind, in call order.
  std::vector<Record> Calls(Call call) const {
    std::vector<Record> found;
    for (const Record& r : records)
      if (r.call == call) found.push_back(r);
    return found;
  }

  std::vector<Record> records;
  std::vector<UiMessageKind> messageKinds;
  std::deque<bool> answers;
  bool defaultAnswer = false;
  bool openUrlResult = true;  // what OpenUrl answers (false: the desktop refused)
  std::deque<std::optional<std::wstring>> openFiles, saveFiles, folders;
  std::optional<std::wstring> clipboard;

 private:
  template <typename T, typename Q>
  static T Pop(Q& queue, T fallback) {
    if (queue.empty()) return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

// Installs services for one scope and restores the Qt implementation after it.
class UiServicesInstallation {
 public:
  explicit UiServicesInstallation(UiServices& services) { SetUiServices(&services); }
  ~UiServicesInstallation() { SetUiServices(nullptr); }
  UiServicesInstallation(const UiServicesInstallation&) = delete;
  UiServicesInstallation& operator=(const UiServicesInstallation&) = delete;
};
