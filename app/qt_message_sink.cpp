#include "app/qt_message_sink.h"

#include "app/ui_services.h"
#include "core/localized_string.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace {

constexpr int kStringDoNotShowAgain = 9070;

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
                  QString::fromStdWString(message.instruction), QMessageBox::Ok);
  box.setInformativeText(QString::fromStdWString(message.content));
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
  if (QThread::currentThread() == app->thread()) return f();
  bool result = false;
  QMetaObject::invokeMethod(app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace

bool QtMessageSink::ShowLogMessage(const platform::LogMessage& message) {
  if (!QCoreApplication::instance()) return platform::StandardErrorMessageSink().ShowLogMessage(message);
  return OnGuiThread([&] { return ShowOnGuiThread(message); });
}

void QtMessageSink::ShowPlainError(const std::wstring& title, const std::wstring& text) {
  if (!QCoreApplication::instance()) return platform::StandardErrorMessageSink().ShowPlainError(title, text);
  OnGuiThread([&] {
    QMessageBox::critical(nullptr, QString::fromStdWString(title), QString::fromStdWString(text));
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
