/*
 * Carries out each request with a Qt dialog, the desktop or the clipboard, converting wide strings
 * to QString on the way in and back on the way out. The dialogs run modally, so a call returns
 * only once the user has answered. A cancelled choice becomes nullopt, and both file dialogs pass
 * their filter through QtFileFilter first.
 */
#include "app/ui_services_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

namespace {

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }

}  // namespace

QString QtFileFilter(const std::wstring& filter) {
  const QStringList fields = ToQt(filter).split(QLatin1Char('|'));
  QStringList entries;
  // Fields are read in pairs, so a last description without patterns is dropped. "A (*.x)|*.x||"
  // splits into four fields: the first pair gives "A (*.x)", the second is empty and ends the
  // loop.
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    QString description = fields[i].trimmed();
    const QString patterns = fields[i + 1].trimmed();
    if (description.isEmpty() && patterns.isEmpty()) break;  // the "||" that ends the filter
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // Only the last parenthesised group goes: "Data (old) (*.txt)" keeps "Data (old)". A
    // description that starts with its only group stays whole, as cutting it would leave nothing.
    if (open > 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
    QString qtPatterns = patterns;
    qtPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries << description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

QString DefaultSuffixForFilter(const QString& qtFilter, const QString& fallback) {
  // The opening parenthesis in the match makes "*.mat" the sole pattern: "(*.txt *.mat)" gets the
  // fallback.
  return qtFilter.endsWith(QStringLiteral("(*.mat)")) ? QStringLiteral("mat") : fallback;
}

void QtUiServices::ShowMessage(const std::wstring& caption, const std::wstring& text, UiMessageKind kind) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == UiMessageKind::Warning) icon = QMessageBox::Warning;
  if (kind == UiMessageKind::Error) icon = QMessageBox::Critical;
  QMessageBox box(icon, ToQt(caption), ToQt(text), QMessageBox::Ok, DialogParent());
  box.exec();
}

bool QtUiServices::AskYesNo(const std::wstring& caption, const std::wstring& question) {
  // No is the default button, so pressing Enter at once does not confirm.
  return QMessageBox::question(DialogParent(), ToQt(caption), ToQt(question), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::wstring> QtUiServices::ChooseOpenFile(const std::wstring& title, const std::wstring& filter) {
  const QString path = QFileDialog::getOpenFileName(DialogParent(), ToQt(title), QString(), QtFileFilter(filter));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdWString();
}

std::optional<std::wstring> QtUiServices::ChooseSaveFile(const std::wstring& title, const std::wstring& filter,
                                                         const std::wstring& defaultExtension) {
  QFileDialog dialog(DialogParent(), ToQt(title), QString(), QtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without extension gets the chosen filter's: ".mat" under a MAT filter.
  const QString fallback = ToQt(defaultExtension);
  // Set once here because filterSelected reports only later changes of the filter.
  dialog.setDefaultSuffix(DefaultSuffixForFilter(dialog.selectedNameFilter(), fallback));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, fallback](const QString& chosen) {
    dialog.setDefaultSuffix(DefaultSuffixForFilter(chosen, fallback));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdWString();
}

std::optional<std::wstring> QtUiServices::ChooseFolder(const std::wstring& title) {
  const QString folder = QFileDialog::getExistingDirectory(DialogParent(), ToQt(title));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdWString();
}

bool QtUiServices::OpenUrl(const std::wstring& url) { return QDesktopServices::openUrl(QUrl(ToQt(url))); }

bool QtUiServices::SetClipboardText(const std::wstring& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(ToQt(text));
  return true;
}

std::optional<std::wstring> QtUiServices::GetClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return std::nullopt;
  const QString text = clipboard->text();
  // Tests for null, not for empty: a non-null empty text is returned as an empty string.
  if (text.isNull()) return std::nullopt;
  return text.toStdWString();
}
