/*
 * Shows log messages and plain errors as modal Qt boxes and gives access to the clipboard, with
 * all of this work done on the GUI thread. Both sinks hand a lambda to OnGuiThread, which runs it
 * directly or blocks the calling thread until the GUI thread has run it. Without an application
 * object the messages go to standard error, while the clipboard calls return false or an empty
 * optional.
 */
#include "app/qt_message_sink.h"

#include "app/ui_services.h"
#include "core/localized_string.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <string_view>
#include <utility>

namespace {

constexpr int kStringDoNotShowAgain = 9070;
constexpr int kStringError = 9074;
constexpr int kStringWarning = 9075;
constexpr int kStringNote = 9076;

QMessageBox::Icon ToQtIcon(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::Error:
      return QMessageBox::Critical;
    case platform::MessageIcon::Warning:
      return QMessageBox::Warning;
    case platform::MessageIcon::Information:
      break;
  }
  return QMessageBox::Information;
}

bool ShowOnGuiThread(const platform::LogMessage& message) {
  QMessageBox box(ToQtIcon(message.icon), QString::fromStdWString(message.title),
                  QString::fromStdWString(LocalizedLogInstruction(message.instruction)), QMessageBox::Ok);
  box.setInformativeText(QString::fromStdWString(message.content));
  // The box is the parent and deletes the check box, so its state must be read before the box goes
  // out of scope.
  auto* check = new QCheckBox(QString::fromStdWString(core::LoadLocalizedString(kStringDoNotShowAgain)), &box);
  box.setCheckBox(check);
  box.exec();
  return check->isChecked();
}

// Runs f on the GUI thread and returns its result; without a GUI thread (no QApplication) false.
template <typename F>
bool OnGuiThread(F f) {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  // The direct call is needed: a blocking queued call from the GUI thread to itself would
  // deadlock.
  if (QThread::currentThread() == app->thread()) return f();
  bool result = false;
  // Capturing f and result by reference works because this call does not return before the lambda
  // has run.
  QMetaObject::invokeMethod(app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace

std::wstring LocalizedLogInstruction(const std::wstring& instruction) {
  static const std::pair<std::wstring_view, int> kLevelWords[] = {
      {L"Error: ", kStringError}, {L"Warning: ", kStringWarning}, {L"Note: ", kStringNote}};
  for (const auto& [english, id] : kLevelWords) {
    // The colon and space are cut off together with the English word and put back after the
    // translated one: "Warning: key" becomes the text of string 9075, then ": key". An instruction
    // without one of the three prefixes is returned unchanged.
    if (instruction.starts_with(english))
      return core::LoadLocalizedString(id) + L": " + instruction.substr(english.size());
  }
  return instruction;
}

bool QtMessageSink::ShowLogMessage(const platform::LogMessage& message) {
  // OnGuiThread would just return false here and the message would be lost, so the fallback is
  // chosen first.
  if (!QCoreApplication::instance()) return platform::StandardErrorMessageSink().ShowLogMessage(message);
  return OnGuiThread([&] { return ShowOnGuiThread(message); });
}

void QtMessageSink::ShowPlainError(const std::wstring& title, const std::wstring& text) {
  if (!QCoreApplication::instance()) return platform::StandardErrorMessageSink().ShowPlainError(title, text);
  OnGuiThread([&] {
    QMessageBox::critical(nullptr, QString::fromStdWString(title), QString::fromStdWString(text));
    // The value is ignored; OnGuiThread needs a callable that returns bool.
    return true;
  });
}

bool QtClipboardSink::SetText(const std::wstring& text) {
  return OnGuiThread([&] { return CurrentUiServices().SetClipboardText(text); });
}

std::optional<std::wstring> QtClipboardSink::GetText() {
  std::optional<std::wstring> text;
  OnGuiThread([&] {
    text = CurrentUiServices().GetClipboardText();
    return true;
  });
  return text;
}
