// Sessions and undo of the main window: the session snapshot of all tabs, session files, the undo
// list's commands, New Session and renaming a tab.
#include <QAction>
#include <QApplication>
#include <QCursor>

#include "app/main_window.h"
#include "app/rename_tab_dialog.h"
#include "app/ui_services.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/utilities.h"
#include "core/write_failure_message.h"
#include "platform/text_codec.h"
#include "tab/tab_state.h"
#include "tab/value_text.h"
#include "tab/widgets/tab_dialog.h"

namespace {

constexpr int kStringFileAccessFailed = 1292;
constexpr int kStringSessionFilter = 1265;
constexpr int kStringLoadSessionMenu = 9012;
constexpr int kStringSaveSessionAsMenu = 9014;
constexpr int kStringSessionDamaged = 9060;
constexpr int kStringSessionTooLarge = 9061;
constexpr int kStringUpdatingEndedByRestore = 9140;
constexpr int kStringUpdatingOfSeveralEndedByRestore = 9148;
constexpr wchar_t kSessionExtension[] = L"sgs";
constexpr wchar_t kProductName[] = L"Seriograph";
constexpr size_t kMaxCaptionLength = 998;

// A menu text as a dialog title: no trailing dots, no accelerator after a tab.
std::wstring DialogTitle(int menuStringId) {
  std::wstring title = core::LoadLocalizedString(menuStringId);
  const size_t tab = title.find(L'\t');
  if (tab != std::wstring::npos) title.resize(tab);
  while (!title.empty() && title.back() == L'.') title.pop_back();
  return title;
}

void ShowFailure(int stringId) {
  CurrentUiServices().ShowMessage(kProductName, core::LoadLocalizedString(stringId), UiMessageKind::Warning);
}

// Reading or writing a large session takes seconds on this thread: the wait cursor says so.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

std::wstring CutCaption(std::wstring caption) {
  if (caption.size() > kMaxCaptionLength) caption.resize(kMaxCaptionLength);
  return caption;
}

}  // namespace

// --- snapshot and restore --------------------------------------------------------------------

SessionSnapshot CSeriographDlg::SerializeState() const {
  SessionSnapshot session;
  const tab::SampleBufferPool pool = SharedBuffersOf(m_undoList.Newest());
  session.tabs.reserve(m_pages.size());
  for (int i = 0; i < TabPageCount(); ++i) {
    SessionTab entry;
    entry.caption = platform::EncodeNarrowText(CutCaption(TabText(i)));
    entry.state = tab::SerializeState(m_pages[static_cast<size_t>(i)]->Model(), pool);
    session.tabs.push_back(std::move(entry));
  }
  session.selected = SelectedItem();
  session.tabCounter = m_tabCounter;
  return session;
}

void CSeriographDlg::RestoreState(const SessionSnapshot& session) {
  const TabBatch batch(*this);
  CloseAllTabs();
  for (const SessionTab& entry : session.tabs) {
    AddTab(false);
    const int index = TabPageCount() - 1;
    SetTabText(index, CutCaption(platform::DecodeNarrowText(entry.caption)));
    CSGTabDialog* page = TabPage(index);
    tab::RestoreState(page->Model(), entry.state);
    page->SeriesRowsChanged();
    page->AxisLabelsChanged();
    emit page->contentChanged();
  }
  m_tabCounter = std::max(session.tabCounter, 0);
  const int n = TabPageCount();
  SelectTab(session.selected >= 0 && session.selected <= n ? session.selected : 0, true);
}

void CSeriographDlg::RestoreSnapshot(const SessionSnapshot& session) {
  // A snapshot does not carry live updating: the tabs that follow a file end it with their pages,
  // at once rather than when the pages are deleted, which the warning's own event loop delays.
  std::vector<std::wstring> followed;
  for (CSGTabDialog* page : m_pages) {
    if (!page->Model().m_updating) continue;
    followed.push_back(page->Model().m_fileName);
    page->SignalStopUpdating();
  }
  setUpdatesEnabled(false);
  RestoreState(session);
  setUpdatesEnabled(true);
  update();
  // One message for all of them: a box per tab would have to be closed once for each.
  if (followed.empty()) return;
  std::wstring text;
  if (followed.size() == 1) {
    text = tab::ReplacePlaceholder(core::LoadLocalizedString(kStringUpdatingEndedByRestore), L"%s", followed.front());
  } else {
    std::wstring files;
    // One file a line: "§" breaks the log's line where its box shows it.
    for (const std::wstring& file : followed) files += (files.empty() ? L"\"" : L"\u00A7\"") + file + L"\"";
    text = tab::ReplacePlaceholder(core::LoadLocalizedString(kStringUpdatingOfSeveralEndedByRestore), L"%s", files);
  }
  core::Log("seriog:update:tab:replaced", core::LOG_WARNING) << text << std::endl;
}

void CSeriographDlg::SetTabText(int index, const std::wstring& text) {
  QString shown = QString::fromStdWString(text);
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  m_tabControl->setTabText(index, shown);
}

// --- undo list -------------------------------------------------------------------------------

void CSeriographDlg::PushUndoState() {
  m_undoList.Push(SerializeState(), m_sessionPath);
  UpdateUndoMenuStates();
}

void CSeriographDlg::OnEditUndo() {
  // The current state becomes a snapshot first, so that redo can come back to it.
  if (m_undoList.AtNewest()) PushUndoState();
  if (const SessionSnapshot* snapshot = m_undoList.StepBack()) RestoreUndoState(*snapshot);
  UpdateUndoMenuStates();
}

void CSeriographDlg::OnEditRedo() {
  if (const SessionSnapshot* snapshot = m_undoList.StepForward()) RestoreUndoState(*snapshot);
  UpdateUndoMenuStates();
}

// The tabs of a snapshot and the session path that belonged to them: Save Session then writes the
// file those tabs came from, or asks for a name when they had none.
void CSeriographDlg::RestoreUndoState(const SessionSnapshot& snapshot) {
  RestoreSnapshot(snapshot);
  m_sessionPath = m_undoList.SessionPath();
  EnableSaveSession(!m_sessionPath.empty());
  UpdateCaption();
}

void CSeriographDlg::UpdateUndoMenuStates() {
  if (!m_hasMenu) return;
  m_menu.actions.at(kCmdUndo)->setEnabled(m_undoList.CanUndo());
  m_menu.actions.at(kCmdRedo)->setEnabled(m_undoList.CanRedo());
}

void CSeriographDlg::EnableSaveSession(bool enabled) {
  if (m_hasMenu) m_menu.actions.at(kCmdSaveSession)->setEnabled(enabled);
}

// --- session files ---------------------------------------------------------------------------

bool CSeriographDlg::LoadSession(const std::wstring& path) {
  PushUndoState();
  core::GetDisplayDataset().AddRecentSession(path);
  UpdateRecentMenus();

  // The whole file is read before any tab changes, so a damaged file leaves every tab as it was.
  SessionSnapshot session;
  SessionFileResult result;
  {
    const WaitCursor wait;
    result = ReadSessionFromFile(core::NativePath(path), session);
  }
  if (result == SessionFileResult::Ok || result == SessionFileResult::NotFound) {
    // A missing file stays the session path: Save Session creates it.
    m_sessionPath = path;
    EnableSaveSession(true);
  } else {
    // A file that is there but did not load (damaged, unreadable, a FIFO or a folder) is no save
    // target: Save Session would replace what the user may still rescue with the tabs shown now.
    // Save Session is then as before any session was saved, and Save Session As asks for a name.
    m_sessionPath.clear();
    EnableSaveSession(false);
  }
  UpdateCaption();
  switch (result) {
    case SessionFileResult::Ok: {
      const WaitCursor wait;
      RestoreSnapshot(session);
      return true;
    }
    case SessionFileResult::Damaged:
      core::Log("seriograph:session:damaged", core::LOG_NORMAL)
          << core::LoadLocalizedString(kStringSessionDamaged) << " \"" << path << "\"" << std::endl;
      ShowFailure(kStringSessionDamaged);
      return false;
    default:
      ShowFailure(kStringFileAccessFailed);
      return false;
  }
}

bool CSeriographDlg::WriteSessionFile() {
  if (m_sessionPath.empty()) return false;
  SessionFileResult result;
  int error = 0;
  {
    const WaitCursor wait;
    result = WriteSessionToFile(core::NativePath(m_sessionPath), SerializeState(), &error);
  }
  switch (result) {
    case SessionFileResult::Ok:
      return true;
    case SessionFileResult::TooLarge:
      ShowFailure(kStringSessionTooLarge);
      return false;
    default:
      CurrentUiServices().ShowMessage(kProductName, core::WriteFailureMessage(m_sessionPath, error), UiMessageKind::Warning);
      return false;
  }
}

// --- commands --------------------------------------------------------------------------------

void CSeriographDlg::OnLoadSession() {
  const std::optional<std::wstring> path =
      CurrentUiServices().ChooseOpenFile(DialogTitle(kStringLoadSessionMenu), core::LoadLocalizedString(kStringSessionFilter));
  if (!path) return;
  CSGTabDialog* tab = CurrentTab();
  if (!tab || tab->ConfirmDiscardChanges()) LoadSession(*path);
}

void CSeriographDlg::OnSaveSession() {
  // Without a session path (after New Session, or an undo back to tabs that had none) the tabs
  // belong to no file yet: ask for a name rather than write over another session's file.
  if (m_sessionPath.empty()) {
    OnSaveSessionAs();
    return;
  }
  WriteSessionFile();
}

void CSeriographDlg::OnSaveSessionAs() {
  const std::optional<std::wstring> path = CurrentUiServices().ChooseSaveFile(
      DialogTitle(kStringSaveSessionAsMenu), core::LoadLocalizedString(kStringSessionFilter), kSessionExtension);
  if (!path) return;
  // A file that could not be written becomes neither the session's file nor a recent session.
  const std::wstring previous = m_sessionPath;
  m_sessionPath = *path;
  if (!WriteSessionFile()) {
    m_sessionPath = previous;
    return;
  }
  EnableSaveSession(true);
  core::GetDisplayDataset().AddRecentSession(m_sessionPath);
  UpdateRecentMenus();
  UpdateCaption();
}

void CSeriographDlg::OnNewSession() {
  CSGTabDialog* tab = CurrentTab();
  if (tab && !tab->ConfirmDiscardChanges()) return;
  PushUndoState();
  setUpdatesEnabled(false);
  CloseAllTabs();
  m_tabCounter = 0;
  SelectTab(0, true);
  setUpdatesEnabled(true);
  m_sessionPath.clear();
  UpdateCaption();
  EnableSaveSession(false);
  update();
}

void CSeriographDlg::OnRenameTab() {
  const int index = CurrentTabIndex();
  if (index < 0) return;
  CSGRenameTabDialog dialog(TabText(index), this);
  if (dialog.exec() == QDialog::Accepted) {
    PushUndoState();
    SetTabText(index, dialog.Name());
  }
  repaint();
}
