#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "app/about_dialog.h"
#include "app/dialog_placement.h"
#include "app/hyperlink_control.h"
#include "app/local_file_url.h"
#include "app/main_window_first_paint.h"
#include "app/main_window_pending.h"
#include "app/main_window_placement.h"
#include "app/options_dialog.h"
#include "app/ui_services.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/option_table.h"
#include "core/regular_file.h"
#include "core/utilities.h"
#include "core/version_line.h"
#include "tab/folder_listing.h"
#include "tab/widgets/tab_dialog.h"

namespace {

constexpr int kStringNewTab = 1000;
constexpr int kStringDatasetName = 1157;
constexpr int kStringConfirmCloseApp = 1267;
constexpr int kStringUpdatePage = 1280;
constexpr int kStringWebAddress = 1281;
constexpr int kStringMailAddress = 1282;
constexpr int kStringConfirmCloseCaption = 1304;
constexpr int kStringDocumentationFile = 1313;
constexpr int kStringDocumentationFolder = 1333;
constexpr int kStringManualNotOpened = 9062;
constexpr int kStringOpenFileFilter = 1013;
constexpr int kStringOpenFileTitle = 1119;
constexpr int kStringOpenFolderMenu = 9011;

constexpr wchar_t kProductName[] = L"Seriograph";
constexpr wchar_t kSampleDatasetI[] = L"profile.txt";
constexpr wchar_t kSampleDatasetII[] = L"phase.csv";

// The height of the line of version text and links under the tab strip.
constexpr int kBottomLineHeight = 26;
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 480;

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

// The program icon: a curve over a grid, drawn once (no image files ship with the program).
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(145, 145, 145));
    painter.drawRect(0, 0, size - 1, size - 1);
    for (int i = 1; i < 4; ++i) painter.drawLine(i * size / 4, 1, i * size / 4, size - 2);
    QPainterPath curve;
    for (int x = 1; x < size - 1; ++x) {
      const double y = size / 2.0 - (size / 3.0) * std::sin(x * 6.2832 / (size - 2)) * (0.6 + 0.4 * x / size);
      if (x == 1)
        curve.moveTo(x, y);
      else
        curve.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(0, 0, 255), std::max(1, size / 16)));
    painter.drawPath(curve);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

CSeriographDlg::CSeriographDlg(std::vector<std::wstring> pendingFiles, bool update, QWidget* parent)
    : QMainWindow(parent), m_update(update), m_pendingFiles(std::move(pendingFiles)) {
  setWindowTitle(QString::fromStdWString(kProductName));
  setWindowIcon(ProgramIcon());
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  setAcceptDrops(true);

  m_client = new QWidget(this);
  setCentralWidget(m_client);
  m_pageFrame = new QFrame(m_client);
  m_pageFrame->setFrameShape(QFrame::StyledPanel);
  m_tabControl = new SGTabControl(m_client);
  m_tabControl->installEventFilter(this);
  m_client->installEventFilter(this);
  connect(m_tabControl, &SGTabControl::currentChanged, this, [this](int) { OnTabSelChange(); });
  // A click on the pseudo-tab while it is already selected (no dataset tab left) changes
  // nothing in the strip, yet must add a tab.
  connect(m_tabControl, &SGTabControl::tabBarClicked, this, [this](int index) {
    if (index == m_tabControl->count() - 1 && index == m_tabControl->currentIndex()) OnTabSelChange();
  });
  BuildBottomLine();
}

CSeriographDlg::~CSeriographDlg() {
  m_readyForHandOff = false;
  // Pages, those waiting for deleteLater() included, go while this window is still whole:
  // they may call their host on the way out.
  // Every live-update worker is told to stop before any page waits for its own.
  for (CSGTabDialog* page : m_client->findChildren<CSGTabDialog*>(Qt::FindDirectChildrenOnly)) page->SignalStopUpdating();
  for (CSGTabDialog* page : m_client->findChildren<CSGTabDialog*>(Qt::FindDirectChildrenOnly)) delete page;
  m_pages.clear();
}

void CSeriographDlg::BuildBottomLine() {
  m_versionText = new QLabel(QString::fromStdWString(core::ProgramVersionLine()), m_client);
  m_webLink = new CHyperlink(m_client);
  m_separator = new QLabel(QStringLiteral(" -"), m_client);
  m_mailLink = new CHyperlink(m_client);
}

void CSeriographDlg::OnInitDialog() {
  m_initialised = true;
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();

  // Placement: 4/5 of the primary screen, or the stored size and a position that fits.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  const QSize virtualSize = screen ? screen->virtualSize() : screenSize;
  const QSize availableSize = screen ? screen->availableVirtualSize() : screenSize;
  settings.sizeReady = true;
  const MainWindowPlacement placement = ComputeMainWindowPlacement(
      {screenSize.width(), screenSize.height(), virtualSize.width(), virtualSize.height(), availableSize.width(),
       availableSize.height()},
      {settings.GetWindowWidth(), settings.GetWindowHeight(), settings.GetWindowX(), settings.GetWindowY()});
  if (placement.positionReady) settings.positionReady = true;
  resize(placement.width, placement.height);
  move(placement.x, placement.y);

  // Only "maximised" is taken from the stored show command: any other value (a minimised or
  // hidden window, or nothing stored yet) opens a normal window that the user can see.
  settings.showCommandReady = true;
  if (settings.GetWindowShowCommand() == kShowMaximized) {
    showMaximized();
  } else {
    show();
    // The stored size is the inside of the window: its frame must fit on the screen too.
    KeepOnScreen(*this);
  }

  const std::wstring web = core::LoadLocalizedString(kStringWebAddress);
  const std::wstring mail = core::LoadLocalizedString(kStringMailAddress);
  m_webLink->SetTarget(web);
  m_webLink->SetText(QString::fromStdWString(web));
  m_webLink->SetTextFlags(CHyperlink::kLeftTop);
  m_mailLink->SetTarget(mail);
  const std::wstring mailPrefix = L"mailto:";
  m_mailLink->SetText(QString::fromStdWString(mail.rfind(mailPrefix, 0) == 0 ? mail.substr(mailPrefix.size()) : mail));
  m_mailLink->SetTextFlags(CHyperlink::kLeftTop);

  {
    const QSignalBlocker block(m_tabControl);
    m_tabControl->insertTab(0, Localized(kStringNewTab));
  }
  UpdateCaption();

  m_menu = BuildMainMenu(menuBar(), core::CurrentLanguage(), [this](int id) { OnCommand(id); });
  m_hasMenu = true;
  // Save Session waits for a session path, Undo and Redo for snapshots.
  EnableSaveSession(!m_sessionPath.empty());
  UpdateUndoMenuStates();

  LayoutControls();
  PaintBeforeOpeningFiles(this);
  OpenPendingFiles();
  if (m_pages.empty()) {
    ++m_tabCounter;
    AddTab(false);
  }
  UpdateRecentMenus();
  m_update = false;
  m_readyForHandOff = true;
}

// --- tabs ---------------------------------------------------------------------------------

CSGTabDialog* CSeriographDlg::TabPage(int index) const {
  return index >= 0 && index < TabPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CSeriographDlg::SelectedItem() const {
  return m_tabBatchDepth > 0 ? m_batchSelection : m_tabControl->currentIndex();
}

int CSeriographDlg::CurrentTabIndex() const {
  const int index = SelectedItem();
  return index >= 0 && index < TabPageCount() ? index : -1;
}

CSGTabDialog* CSeriographDlg::CurrentTab() const { return TabPage(CurrentTabIndex()); }

std::wstring CSeriographDlg::TabText(int index) const {
  // The strip holds "&" doubled (see SetTabText).
  return m_tabControl->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&")).toStdWString();
}

void CSeriographDlg::SetTabBarIndex(int index) {
  if (m_tabBatchDepth > 0) {
    m_batchSelection = index;
    return;
  }
  const QSignalBlocker block(m_tabControl);
  m_tabControl->setCurrentIndex(index);
}

void CSeriographDlg::ShowOnly(int index) {
  if (m_tabBatchDepth > 0) return;  // the batch shows its selection once, at its end
  CSGTabDialog* page = TabPage(index);
  // The new page takes the focus before the old one is hidden: hiding the page that holds the
  // focus would search the focus chain through the controls of every tab.
  if (page) {
    // Pages out of view are laid out when they come into view.
    page->setGeometry(PageRect());
    page->EnsureControls();
    page->RepositionGridLabels();
    page->show();
    // A selection made with the arrow keys on the strip keeps the focus there for the next key.
    if (!m_tabControl->hasFocus()) page->setFocus();
  }
  if (m_shownPage && m_shownPage != page) m_shownPage->hide();
  m_shownPage = page;
}

CSeriographDlg::TabBatch::TabBatch(CSeriographDlg& window) : window_(window) { window_.BeginTabBatch(); }
CSeriographDlg::TabBatch::~TabBatch() { window_.EndTabBatch(); }

void CSeriographDlg::BeginTabBatch() {
  if (m_tabBatchDepth++ > 0) return;
  core::GetDisplayDataset().HoldSaves();
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  m_batchSelection = m_tabControl->currentIndex();
  // Hidden, the strip measures and lays out its items once, when it is shown again.
  m_stripHiddenForBatch = !m_tabControl->isHidden();
  if (m_stripHiddenForBatch) m_tabControl->hide();
}

void CSeriographDlg::EndTabBatch() {
  if (--m_tabBatchDepth > 0) return;
  SetTabBarIndex(m_batchSelection);
  if (m_stripHiddenForBatch) m_tabControl->show();
  m_stripHiddenForBatch = false;
  ShowOnly(CurrentTabIndex());
  if (m_recentMenusStale) UpdateRecentMenus();
  QApplication::restoreOverrideCursor();
  core::GetDisplayDataset().ReleaseSaves();
  update();
}

void CSeriographDlg::AddTab(bool countUp) {
  if (countUp) ++m_tabCounter;
  const int n = m_tabControl->count();
  const std::wstring name = core::LoadLocalizedString(kStringDatasetName) + L" " + std::to_wstring(m_tabCounter);
  {
    const QSignalBlocker block(m_tabControl);
    m_tabControl->insertTab(n - 1, QString::fromStdWString(name));
  }
  SetTabBarIndex(n - 1);
  auto* page = new CSGTabDialog(this, m_client, CSGTabDialog::Controls::WhenShown);
  page->hide();
  m_pages.push_back(page);
  page->setGeometry(PageRect());
  page->RepositionGridLabels();
  SelectTab(n - 1, false);
  update();
}

void CSeriographDlg::SelectTab(int index, bool countUp) {
  if (index == TabPageCount()) AddTab(countUp);
  if (index < 0 || index >= TabPageCount()) return;
  SetTabBarIndex(index);
  ShowOnly(index);
  update();
}

void CSeriographDlg::OnTabSelChange() {
  const int c = m_tabControl->currentIndex();
  const int n = m_tabControl->count();
  if (c == n - 1) {
    // The pseudo-tab: the strip goes back to the last dataset tab, which the new one follows
    // (and replaces in view).
    SetTabBarIndex(n - 2);
    PushUndoState();
    ++m_tabCounter;
    AddTab(false);
  } else if (c >= 0 && c < TabPageCount()) {
    ShowOnly(c);
    update();
  }
}

void CSeriographDlg::CloseCurrentTab(bool addIfLast) {
  const int c = CurrentTabIndex();
  if (c < 0) return;
  CSGTabDialog* page = m_pages[static_cast<size_t>(c)];
  m_pages.erase(m_pages.begin() + c);
  {
    const QSignalBlocker block(m_tabControl);
    m_tabControl->removeTab(c);
  }
  if (!m_pages.empty()) {
    const int next = c == TabPageCount() ? c - 1 : c;
    SetTabBarIndex(next);
    ShowOnly(next);
  } else if (addIfLast) {
    ++m_tabCounter;
    AddTab(false);
  } else {
    SetTabBarIndex(0);  // only the pseudo-tab is left
  }
  // The page may be the caller (its own Close button): it goes once control is back in the
  // event loop, and nothing of it is touched here after this.
  if (m_shownPage == page) m_shownPage = nullptr;
  page->hide();
  page->deleteLater();
  update();
}

void CSeriographDlg::CloseAllTabs() {
  const TabBatch batch(*this);
  while (!m_pages.empty()) {
    SetTabBarIndex(TabPageCount() - 1);
    CloseCurrentTab(false);
  }
}

void CSeriographDlg::CloseTab(CSGTabDialog& tab) {
  const auto it = std::find(m_pages.begin(), m_pages.end(), &tab);
  if (it == m_pages.end()) return;
  SetTabBarIndex(static_cast<int>(it - m_pages.begin()));
  CloseCurrentTab(true);
}

// --- layout ------------------------------------------------------------------------------

int CSeriographDlg::TabBarHeight() const {
  // Every item of the strip is as high as the others; measuring the strip goes through all of
  // them, so it is done again only when the window is laid out.
  if (m_tabBarHeight > 0) return m_tabBarHeight;
  const int height = std::max(22, m_tabControl->sizeHint().height());
  if (m_tabControl->count() > 0) m_tabBarHeight = height;
  return height;
}

QRect CSeriographDlg::PageRect() const {
  const int w = m_client->width();
  const int h = m_client->height();
  const int top = TabBarHeight() + 2;
  return {4, top, std::max(0, w - 8), std::max(0, h - kBottomLineHeight - top - 2)};
}

void CSeriographDlg::LayoutControls() {
  if (!m_tabControl) return;
  const int w = m_client->width();
  const int h = m_client->height();
  m_tabBarHeight = -1;
  const int barHeight = TabBarHeight();
  m_tabControl->setGeometry(0, 0, w, barHeight);
  m_pageFrame->setGeometry(0, barHeight - 1, w, std::max(0, h - kBottomLineHeight - barHeight + 1));
  // The page in view; the others are laid out when they come into view.
  if (m_shownPage) {
    m_shownPage->setGeometry(PageRect());
    m_shownPage->RepositionGridLabels();
  }
  // Version text and links along the bottom edge, left to right.
  const int y = h - kBottomLineHeight + 6;
  int x = 8;
  for (QWidget* control : std::initializer_list<QWidget*>{m_versionText, m_webLink, m_separator, m_mailLink}) {
    const QSize hint = control->sizeHint();
    control->setGeometry(x, y, hint.width(), hint.height());
    x += hint.width() + 4;
  }
}

bool CSeriographDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_client && event->type() == QEvent::Resize) LayoutControls();
  // The strip does not change tabs under the wheel.
  if (watched == m_tabControl && event->type() == QEvent::Wheel) return true;
  return QMainWindow::eventFilter(watched, event);
}

void CSeriographDlg::wheelEvent(QWheelEvent* event) { event->accept(); }

// --- placement -------------------------------------------------------------------------

void CSeriographDlg::StoreShowCommandAndSize() {
  // A minimised window has no placement worth keeping.
  if (!m_initialised || isMinimized()) return;
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  if (settings.showCommandReady) {
    const int32_t showCommand = isMaximized() ? kShowMaximized : kShowNormal;
    if (settings.GetWindowShowCommand() != showCommand) settings.SetWindowShowCommand(showCommand);
  }
  if (isMaximized()) return;
  if (settings.sizeReady && (settings.GetWindowWidth() != width() || settings.GetWindowHeight() != height()))
    settings.SetWindowSize(width(), height());
}

void CSeriographDlg::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  StoreShowCommandAndSize();
}

void CSeriographDlg::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (!m_initialised || isMinimized() || isMaximized()) return;
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  if (settings.positionReady && (settings.GetWindowX() != x() || settings.GetWindowY() != y()))
    settings.SetWindowPosition(x(), y());
}

void CSeriographDlg::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) StoreShowCommandAndSize();
}

// --- closing ---------------------------------------------------------------------------

void CSeriographDlg::closeEvent(QCloseEvent* event) {
  // A step runs on this thread with events processed now and then: the tab must outlive it.
  if (AnyTabCalculating()) {
    event->ignore();
    return;
  }
  if (!m_exitWithoutQuestion && core::GetDisplayDataset().GetOption(core::SGOptions::eConfirmCloseApp) != 0 &&
      !CurrentUiServices().AskYesNo(core::LoadLocalizedString(kStringConfirmCloseCaption),
                                    core::LoadLocalizedString(kStringConfirmCloseApp))) {
    event->ignore();
    return;
  }
  m_readyForHandOff = false;
  event->accept();
}

void CSeriographDlg::OnExit() {
  m_exitWithoutQuestion = true;
  close();
  m_exitWithoutQuestion = false;
}

void CSeriographDlg::EndAsExit() {
  const auto again = [this] { QTimer::singleShot(50, this, &CSeriographDlg::EndAsExit); };
  // A dialog's nested loop must end before the window can: cancel it, come back when it has.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    again();
    return;
  }
  OnExit();
  if (isVisible()) again();  // a calculation on this thread keeps the window open until it ends
}

// --- opening -------------------------------------------------------------------------------

void CSeriographDlg::OpenPendingFiles() {
  const OpeningScope opening(m_openingDepth);
  const PendingDispatch dispatch = ClassifyPendingFiles(m_pendingFiles, IsExistingFolder);
  switch (dispatch.kind) {
    case PendingDispatch::Kind::Session:
      LoadSession(dispatch.path);
      return;
    case PendingDispatch::Kind::Folder:
      OpenFolder(dispatch.path);
      return;
    case PendingDispatch::Kind::Files: {
      // A few files open one by one, each tab shown as it loads, so that a warning about a file
      // stands in front of its own tab; a long list opens as one batch, whose cost per tab does
      // not grow with the tabs already open (the window shows its tabs at the batch's end, and
      // then the warnings of its loads).
      constexpr std::size_t kFilesShownOneByOne = 32;
      std::optional<HeldMessages> held;
      std::optional<TabBatch> batch;
      if (dispatch.files.size() > kFilesShownOneByOne) {
        held.emplace(*this);
        batch.emplace(*this);
      }
      for (const std::wstring& path : dispatch.files) OpenFileInNewTab(path);
      batch.reset();
      held.reset();
      break;
    }
  }
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

bool CSeriographDlg::OpenFileInNewTab(const std::wstring& path) {
  ++m_tabCounter;
  AddTab(false);
  CSGTabDialog* tab = CurrentTab();
  return tab && tab->LoadFile(path, m_update);
}

void CSeriographDlg::OpenFolder(const std::wstring& folder) {
  const OpeningScope opening(m_openingDepth);
  if (folder.empty()) return;
  std::wstring withSeparator = folder;
  if (withSeparator.back() != L'/' && withSeparator.back() != L'\\') withSeparator += L'/';
  std::vector<std::wstring> files;
  int error = 0;
  if (!ListRegularFiles(withSeparator, files, &error)) {
    // The tabs stay as they were, and the user learns which folder failed and why.
    tab::WarnFolderUnreadable(folder, error);
    return;
  }

  PushUndoState();
  core::GetDisplayDataset().AddRecentFolder(withSeparator);
  UpdateRecentMenus();
  // The warnings of failed loads come once the tabs are drawn.
  const HeldMessages held(*this);
  setUpdatesEnabled(false);
  {
    const TabBatch batch(*this);
    CloseAllTabs();
    // Tabs whose file fails are closed again, so the names stay consecutive.
    m_tabCounter = 0;
    for (const std::wstring& path : files) {
      if (!OpenFileInNewTab(path)) {
        CloseCurrentTab(false);
        --m_tabCounter;
      }
    }
  }
  setUpdatesEnabled(true);
  update();
}

void CSeriographDlg::OnOpenPendingFiles(std::vector<std::wstring> files, bool update) {
  m_pendingFiles = std::move(files);
  m_update = update;
  OpenPendingFiles();
  m_update = false;
}

void CSeriographDlg::OpenDroppedPath(const std::wstring& path) {
  std::string folder, stem, extension;
  core::SplitPath(core::NativePath(path), folder, stem, extension);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (extension == ".sgs") {
    LoadSession(path);
    return;
  }
  CSGTabDialog* tab = CurrentTab();
  if (tab && tab->ConfirmDiscardChanges()) tab->LoadFile(path, false);
}

void CSeriographDlg::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().front().isLocalFile())
    event->acceptProposedAction();
}

void CSeriographDlg::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return;
  // Only the first dropped file is used, with its whole path.
  const QUrl first = data->urls().front();
  if (!first.isLocalFile()) return;
  event->acceptProposedAction();
  OpenDroppedPath(LocalFilePathOfUrl(first));
}

// --- commands --------------------------------------------------------------------------

void CSeriographDlg::OnCommand(int id) {
  if (id >= kCmdFirstRecentFile && id < kCmdFirstRecentFile + kRecentMenuSize) return OnRecentFile(id - kCmdFirstRecentFile);
  if (id >= kCmdFirstRecentSession && id < kCmdFirstRecentSession + kRecentMenuSize)
    return OnRecentSession(id - kCmdFirstRecentSession);
  if (id >= kCmdFirstRecentFolder && id < kCmdFirstRecentFolder + kRecentMenuSize)
    return OnRecentFolder(id - kCmdFirstRecentFolder);
  switch (id) {
    case kCmdOpenFile:
      return OnFileOpen();
    case kCmdOpenFolder:
      return OnOpenFolder();
    case kCmdExit:
      return OnExit();
    case kCmdAbout:
      return OnAbout();
    case kCmdCheckForUpdates:
      return OnCheckForUpdates();
    case kCmdDocumentation:
      return OnDocumentation();
    case kCmdSampleDatasetI:
      return OnOpenSampleDataset(1);
    case kCmdSampleDatasetII:
      return OnOpenSampleDataset(2);
    case kCmdMacro:
      return OnMacro();
    case kCmdLoadSession:
      return OnLoadSession();
    case kCmdSaveSession:
      return OnSaveSession();
    case kCmdSaveSessionAs:
      return OnSaveSessionAs();
    case kCmdNewSession:
      return OnNewSession();
    case kCmdUndo:
      return OnEditUndo();
    case kCmdRedo:
      return OnEditRedo();
    case kCmdRenameTab:
      return OnRenameTab();
    case kCmdOptions:
      return RunOptionsDialog(this);
    default:
      return;
  }
}

void CSeriographDlg::OnFileOpen() {
  CSGTabDialog* tab = CurrentTab();
  if (tab && tab->ConfirmDiscardChanges()) tab->OnOpenFile();
}

void CSeriographDlg::OnOpenFolder() {
  if (!CurrentTab()) return;
  std::wstring title = core::LoadLocalizedString(kStringOpenFolderMenu);
  while (!title.empty() && title.back() == L'.') title.pop_back();
  const std::optional<std::wstring> folder = CurrentUiServices().ChooseFolder(title);
  if (!folder) return;
  CSGTabDialog* tab = CurrentTab();
  if (tab && tab->ConfirmDiscardChanges()) OpenFolder(*folder);
}

void CSeriographDlg::OnRecentFile(int entry) {
  const auto& files = core::GetDisplayDataset().GetRecentFiles();
  if (entry < 0 || static_cast<size_t>(entry) >= files.size()) return;
  const std::wstring path = files[static_cast<size_t>(entry)];  // the load reorders the list
  CSGTabDialog* tab = CurrentTab();
  if (tab && tab->ConfirmDiscardChanges()) tab->LoadFile(path, false);
}

void CSeriographDlg::OnRecentSession(int entry) {
  const auto& sessions = core::GetDisplayDataset().GetRecentSessions();
  if (entry < 0 || static_cast<size_t>(entry) >= sessions.size()) return;
  const std::wstring path = sessions[static_cast<size_t>(entry)];
  CSGTabDialog* tab = CurrentTab();
  if (!tab || tab->ConfirmDiscardChanges()) LoadSession(path);
}

void CSeriographDlg::OnRecentFolder(int entry) {
  const auto& folders = core::GetDisplayDataset().GetRecentFolders();
  if (entry < 0 || static_cast<size_t>(entry) >= folders.size()) return;
  const std::wstring path = folders[static_cast<size_t>(entry)];
  CSGTabDialog* tab = CurrentTab();
  if (tab && tab->ConfirmDiscardChanges()) OpenFolder(path);
}

void CSeriographDlg::OnAbout() {
  CSGAboutDlg dialog(this);
  dialog.exec();
}

void CSeriographDlg::OnCheckForUpdates() {
  const std::wstring versionLine = core::ProgramVersionLine();
  const size_t blank = versionLine.find(L' ');
  const std::wstring version = blank == std::wstring::npos ? versionLine : versionLine.substr(blank + 1);
  std::wstring address = core::LoadLocalizedString(kStringUpdatePage);
  const size_t placeholder = address.find(L"%s");
  if (placeholder != std::wstring::npos) address.replace(placeholder, 2, version);
  CurrentUiServices().OpenUrl(address);
}

void CSeriographDlg::OnDocumentation() {
  const std::wstring path = core::GetExeFolder() + L"/" + core::LoadLocalizedString(kStringDocumentationFile);
  // Only a regular file goes to the viewer: a FIFO or a device in its place would hang it. Without
  // one, or without a registered PDF viewer, the user learns where the manual is.
  const bool regular = core::FileDescriptor(core::OpenRegularFile(core::NativePath(path))).get() >= 0;
  if (!regular)
    core::Log("seriograph:documentation:unreadable", core::LOG_NORMAL)
        << "The manual \"" << path << "\" is no readable file" << std::endl;
  if (regular && CurrentUiServices().OpenUrl(QUrl::fromLocalFile(QString::fromStdWString(path)).toString().toStdWString()))
    return;
  std::wstring text = core::LoadLocalizedString(kStringManualNotOpened);
  const size_t placeholder = text.find(L"%s");
  if (placeholder != std::wstring::npos) text.replace(placeholder, 2, path);
  CurrentUiServices().ShowMessage(kProductName, text, UiMessageKind::Warning);
}

std::wstring CSeriographDlg::SampleDatasetPath(int which) {
  const std::wstring name = which == 2 ? kSampleDatasetII : kSampleDatasetI;
  const std::wstring exeFolder = core::GetExeFolder();
  // The build copies the samples into the program folder's "Documentation".
  return exeFolder + L"/" + core::LoadLocalizedString(kStringDocumentationFolder) + L"/" + name;
}

void CSeriographDlg::OnOpenSampleDataset(int which) {
  CSGTabDialog* tab = CurrentTab();
  if (tab && tab->ConfirmDiscardChanges()) tab->LoadFile(SampleDatasetPath(which), false);
}

void CSeriographDlg::UpdateCaption() {
  std::wstring caption = kProductName;
  if (!m_sessionPath.empty()) {
    const size_t separator = m_sessionPath.find_last_of(L"/\\");
    caption += L" - " + (separator == std::wstring::npos ? m_sessionPath : m_sessionPath.substr(separator + 1));
  }
  setWindowTitle(QString::fromStdWString(caption));
}

// --- window host -----------------------------------------------------------------------

void CSeriographDlg::UpdateRecentMenus() {
  if (!m_hasMenu) return;
  if (m_tabBatchDepth > 0) {
    m_recentMenusStale = true;
    return;
  }
  m_recentMenusStale = false;
  const core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  const int language = core::CurrentLanguage();
  const MenuCommandHandler handler = [this](int id) { OnCommand(id); };
  FillRecentMenu(m_menu.recentFiles, settings.GetRecentFiles(), kCmdFirstRecentFile, language, handler);
  FillRecentMenu(m_menu.recentSessions, settings.GetRecentSessions(), kCmdFirstRecentSession, language, handler);
  FillRecentMenu(m_menu.recentFolders, settings.GetRecentFolders(), kCmdFirstRecentFolder, language, handler);
}

bool CSeriographDlg::AskYesNo(const std::wstring& question) {
  return CurrentUiServices().AskYesNo(kProductName, question);
}

std::wstring CSeriographDlg::ChooseFileToOpen(const std::wstring& /*currentFile*/) {
  return CurrentUiServices()
      .ChooseOpenFile(core::LoadLocalizedString(kStringOpenFileTitle), core::LoadLocalizedString(kStringOpenFileFilter))
      .value_or(std::wstring());
}
