#pragma once
// The main window: a tab strip with one CSGTabDialog page per dataset and a last pseudo-tab
// "New Tab", the main menu with its recent-item submenus, and a line with the version and two
// links along the bottom. It opens the files handed to it (command line, hand-off, drops,
// folders, recent items, sample datasets), keeps its placement in the display settings, and
// serves the tabs as their window host.
//
// Everything runs on the user-interface thread; the IPC listener reaches the window only through
// DeliverHandOff (a queued call to OnOpenPendingFiles) once IsReadyForHandOff() is true.
#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ipc_handoff.h"
#include "app/kept_message_sink.h"
#include "app/menus.h"
#include "app/option_reload_snapshot.h"
#include "app/session_file.h"
#include "app/tab_control.h"
#include "app/undo_list.h"
#include "tab/widgets/tab_window_host.h"

class CHyperlink;
class CSGTabDialog;
class QFrame;
class QLabel;
class QTimer;

class CSeriographDlg : public QMainWindow, public SGTabWindowHost, public IpcHandOffTarget {
  Q_OBJECT

 public:
  CSeriographDlg(std::vector<std::wstring> pendingFiles, bool update, QWidget* parent = nullptr);
  ~CSeriographDlg() override;

  // Places and shows the window, builds the menu, opens the pending files, makes sure one dataset
  // tab exists and declares the window ready for hand-offs. Start-up calls it once, after setting
  // the x scale and offset.
  void OnInitDialog();

  // --- tabs ---
  // Adds a new, empty dataset tab before the pseudo-tab and selects it; countUp first increases
  // the tab counter, which numbers the default name "Dataset n".
  void AddTab(bool countUp) override;
  // Selects dataset tab index; index equal to the number of tabs adds one first.
  void SelectTab(int index, bool countUp) override;
  // Closes the selected dataset tab (removed with deleteLater()); with addIfLast a fresh tab
  // replaces the last one.
  void CloseCurrentTab(bool addIfLast);
  int TabPageCount() const override { return static_cast<int>(m_pages.size()); }
  CSGTabDialog* TabPage(int index) const;
  // The page of the selected item; null when no dataset tab exists.
  CSGTabDialog* CurrentTab() const;
  int CurrentTabIndex() const override;
  SGTabControl* TabControl() const { return m_tabControl; }
  // The text of tab item index (the pseudo-tab is the last item).
  std::wstring TabText(int index) const;

  // --- opening ---
  // The pending list: the first session file alone, else the first existing folder alone, else
  // every non-empty entry in a new tab; then the window is restored and raised.
  void OpenPendingFiles();
  // A new tab, loaded with the update flag as its request for live updating; the load's result.
  bool OpenFileInNewTab(const std::wstring& path);
  // Replaces every tab by one tab per regular file of folder, closing again those that fail.
  void OpenFolder(const std::wstring& folder);
  // Loads a session file (undo snapshot, session path and recent entry first); true when its tabs
  // replaced the current ones.
  bool LoadSession(const std::wstring& path);
  // The hand-off of another instance: the list becomes the pending list and is opened.
  void OnOpenPendingFiles(std::vector<std::wstring> files, bool update);
  // A path dropped on the window (the path is used whole).
  void OpenDroppedPath(const std::wstring& path);

  // --- commands ---
  void OnCommand(int commandId);
  void OnFileOpen();
  void OnOpenFolder();
  void OnRecentFile(int entry);
  void OnRecentSession(int entry);
  void OnRecentFolder(int entry);
  void OnExit();
  // Ends the program as OnExit does, for a termination signal: open modal dialogs are cancelled
  // first, and a running calculation is waited for (checked again every 50 ms, never blocking).
  void EndAsExit();
  void OnAbout();
  void OnCheckForUpdates();
  void OnDocumentation();
  void OnOpenSampleDataset(int which);  // 1 or 2
  // The file of sample dataset 1 or 2 beside the program.
  static std::wstring SampleDatasetPath(int which);
  void UpdateCaption();

  // --- sessions and undo (main_window_sessions.cpp) ---
  // The current session: every dataset tab's caption and state, sharing the sample buffers of
  // the newest undo snapshot where they are the same.
  SessionSnapshot SerializeState() const;
  // Replaces every dataset tab by the tabs of session.
  void RestoreState(const SessionSnapshot& session);
  // Writes the session to the session path; false (message shown, old file kept) on failure.
  bool WriteSessionFile();
  void OnLoadSession();
  void OnSaveSession();
  void OnSaveSessionAs();
  void OnNewSession();
  void OnRenameTab();
  // Sets the text of dataset tab index as typed (an "&" is shown, not taken as a mnemonic).
  void SetTabText(int index, const std::wstring& text);
  const SGUndoList& UndoList() const { return m_undoList; }

  const MainMenu& Menu() const { return m_menu; }
  const std::vector<std::wstring>& PendingFiles() const { return m_pendingFiles; }
  bool UpdateFlag() const { return m_update; }
  bool IsReadyForHandOff() const override { return m_readyForHandOff; }
  // --- IpcHandOffTarget (main_window_handoff.cpp) ---
  void DeliverHandOff(std::vector<std::wstring> files, bool update, std::shared_ptr<std::atomic<bool>> done) override;
  int m_tabCounter = 0;
  double m_xScale = 1.0;
  double m_xOffset = 0.0;
  std::wstring m_sessionPath;

  // --- SGTabWindowHost ---
  void PushUndoState() override;
  void UpdateRecentMenus() override;
  bool AskYesNo(const std::wstring& question) override;
  double XDisplayScale() const override { return m_xScale; }
  double XDisplayOffset() const override { return m_xOffset; }
  std::wstring ChooseFileToOpen(const std::wstring& currentFile) override;
  void CloseTab(CSGTabDialog& tab) override;
  // Keys, macros and new series of the tabs (main_window_macros.cpp).
  std::optional<NewSeriesChoice> RunNewSeriesDialog(CSGTabDialog& tab, int seriesCount) override;
  void PushUndoStateBeforeOptionReload() override;
  // Macro: the macro dialog, placed against the window.
  void OnMacro();
  // The calculation dialog for one pass (main_window_calculation.cpp).
  int EditSeriesSteps(CSGTabDialog& tab, SeriesStepsEdit& edit) override;
  // Runs the favorites manager owned by the given window; true when it changed the favorites.
  // Empty: the favorites manager dialog itself (tests script their own).
  std::function<bool(QWidget* owner)> m_manageFavoritesRunner;
  // A tab runs a calculation step: closing and hand-offs wait.
  bool AnyTabCalculating() const;
  void OnEditUndo() override;
  void OnEditRedo() override;
  // Export (main_window_export.cpp).
  std::optional<TabExportChoice> RunExportDialog(CSGTabDialog& tab) override;
  std::optional<std::wstring> ChooseSaveFile(const std::wstring& filter, const std::wstring& defaultExtension) override;
  void ShowMessage(const std::wstring& text) override;
  CSGTabDialog* AddCountedTab() override;
  CSGTabDialog* TabAt(int index) override { return TabPage(index); }
  std::vector<std::wstring> TabCaptions() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildBottomLine();
  void LayoutControls();
  QRect PageRect() const;
  int TabBarHeight() const;
  void OnTabSelChange();
  // Shows page index (none for an index outside the pages) and hides the one shown before.
  void ShowOnly(int index);
  // The strip's selected item (also while a batch holds the selection back).
  int SelectedItem() const;
  // Opening many tabs at once (a session, undo and redo, a folder, a list of files, closing all):
  // the selected page is shown, the recent menus rebuilt and the settings saved once when the
  // outermost batch ends, instead of once per tab, each of which would cost as much as there are
  // tabs already.
  class TabBatch {
   public:
    explicit TabBatch(CSeriographDlg& window);
    ~TabBatch();
    TabBatch(const TabBatch&) = delete;
    TabBatch& operator=(const TabBatch&) = delete;

   private:
    CSeriographDlg& window_;
  };
  void BeginTabBatch();
  void EndTabBatch();
  // The message boxes of a batch of loads (a folder, a long list of files) wait until the batch's
  // tabs are shown and drawn: a warning must not stand over a window that does not show them yet.
  class HeldMessages {
   public:
    explicit HeldMessages(CSeriographDlg& window);
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

   private:
    CSeriographDlg& window_;
  };
  // Closes every dataset tab without adding one.
  void CloseAllTabs();
  void StoreShowCommandAndSize();
  void SetTabBarIndex(int index);
  void UpdateUndoMenuStates();
  void EnableSaveSession(bool enabled);
  void RestoreSnapshot(const SessionSnapshot& session);
  void RestoreUndoState(const SessionSnapshot& session);
  // Hand-offs wait in arrival order while a modal dialog is open or a list is being opened.
  struct QueuedHandOff {
    std::vector<std::wstring> files;
    bool update = false;
    std::shared_ptr<std::atomic<bool>> done;
  };
  bool HandOffMustWait() const;
  void OpenQueuedHandOffs();
  std::deque<QueuedHandOff> m_handOffs;
  QTimer* m_handOffRetry = nullptr;
  int m_openingDepth = 0;  // OpenPendingFiles or OpenFolder is running (perhaps in a nested loop)
  struct OpeningScope {
    explicit OpeningScope(int& depth) : depth_(depth) { ++depth_; }
    ~OpeningScope() { --depth_; }
    int& depth_;
  };

  std::vector<CSGTabDialog*> m_pages;
  // The one page in view; every other page is hidden.
  QPointer<CSGTabDialog> m_shownPage;
  int m_tabBatchDepth = 0;
  int m_messageHoldDepth = 0;
  platform::MessageSink* m_sinkBeforeHold = nullptr;
  KeptMessageSink m_heldMessages{SIZE_MAX};
  int m_batchSelection = -1;          // the selected item while a batch runs
  bool m_stripHiddenForBatch = false;  // a hidden strip lays out its items at the batch's end
  bool m_recentMenusStale = false;
  mutable int m_tabBarHeight = -1;    // measured once the strip holds a tab
  bool m_initialised = false;
  bool m_update = false;
  bool m_exitWithoutQuestion = false;
  std::atomic<bool> m_readyForHandOff{false};
  std::vector<std::wstring> m_pendingFiles;

  QWidget* m_client = nullptr;
  SGTabControl* m_tabControl = nullptr;
  QFrame* m_pageFrame = nullptr;
  QLabel* m_versionText = nullptr;
  CHyperlink* m_webLink = nullptr;
  QLabel* m_separator = nullptr;
  CHyperlink* m_mailLink = nullptr;
  MainMenu m_menu;
  bool m_hasMenu = false;
  // One undo snapshot before the tabs reload for a changed index option.
  OptionReloadSnapshot m_optionReloadSnapshot;
  SGUndoList m_undoList;
};
