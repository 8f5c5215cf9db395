// The main window's rules that need no window: where it opens, how a pending list is dispatched,
// which files of a folder open, the file-dialog filter, and the menus in both languages.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "app/main_window_pending.h"
#include "app/main_window_placement.h"
#include "app/menus.h"
#include "app/ui_services_qt.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::Application;

// The initialisers are positional and their orders differ. Screens are three width and height
// pairs: the screen, the virtual screen and the area the panels leave. The stored values are
// width, height, x, y, while the expected ones are x, y, width, height and the flag, so {800, 600,
// 100, 50} comes back as {100, 50, 800, 600, true}.
struct PlacementCase {
  const char* what;
  ScreenSizes screens;
  StoredPlacement stored;
  MainWindowPlacement expected;
};

TEST(MainWindowPlacement, DefaultStoredCutAndPulledBack) {
  const ScreenSizes hd{1920, 1080, 1920, 1080, 1920, 1080};
  const ScreenSizes small{1024, 768, 1024, 768, 1024, 768};
  // The default origin is a tenth of the screen, truncated on its own and not worked out from the
  // truncated size: 1366 gives width 1092 and x 136, where (1366 - 1092) / 2 would give 137. For a
  // stored window the size is cut first and the position is then pulled back against the virtual
  // screen: 3840 - 800 = 3040, and in the last case 768 - 740 = 28.
  const PlacementCase cases[] = {
      {"first run: 4/5 of the screen, centred", hd, {}, {192, 108, 1536, 864, false}},
      {"odd sizes truncate", {1366, 767, 1366, 767, 1366, 767}, {}, {136, 76, 1092, 613, false}},
      {"a stored size alone is not enough: height 0", hd, {800, 0, 10, 10}, {192, 108, 1536, 864, false}},
      {"stored size and position", hd, {800, 600, 100, 50}, {100, 50, 800, 600, true}},
      {"beyond the right edge of the virtual screen", {1920, 1080, 3840, 1080, 3840, 1080}, {800, 600, 3500, 700},
       {3040, 480, 800, 600, true}},
      {"a negative position becomes 0", hd, {800, 600, -40, -7}, {0, 0, 800, 600, true}},
      {"a window wider than the screen is cut to it", small, {2000, 700, 300, 30}, {0, 30, 1024, 700, true}},
      {"stored at 3840 x 2160, opened at 1024 x 768", small, {3072, 1728, 384, 216}, {0, 0, 1024, 768, true}},
      {"cut to the area the panels leave", {1024, 768, 1024, 768, 1024, 740}, {3072, 1728, 384, 216},
       {0, 28, 1024, 740, true}},
  };
  for (const PlacementCase& c : cases) {
    const MainWindowPlacement p = ComputeMainWindowPlacement(c.screens, c.stored);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
    EXPECT_EQ(p.width, c.expected.width) << c.what;
    EXPECT_EQ(p.height, c.expected.height) << c.what;
    EXPECT_EQ(p.positionReady, c.expected.positionReady) << c.what;
  }
}

// Only one of the last two fields is filled: the path for a session or a folder, the files for a
// plain list. The other one stays empty.
struct DispatchCase {
  const char* what;
  std::vector<std::wstring> pending;
  PendingDispatch::Kind kind;
  std::wstring path;
  std::vector<std::wstring> files;
};

TEST(PendingDispatch, SessionThenExistingFolderThenFiles) {
  // The lookup compares whole strings, so the entry with a trailing separator matches only if the
  // path reaches the predicate unchanged.
  const std::set<std::wstring> folders = {L"/data/run", L"/data/run.2024", L"/data/trailing/"};
  const auto isFolder = [&](const std::wstring& p) { return folders.count(p) > 0; };
  using K = PendingDispatch::Kind;
  // The kind of an entry outranks its place in the list: a session wins even when a folder stands
  // before it. Among several sessions the first is taken, here /s/x.sgs and not /t.sgs.
  const DispatchCase cases[] = {
      {"session among data files: only the session", {L"/a.txt", L"/s/x.sgs", L"/b.txt", L"/t.sgs"}, K::Session, L"/s/x.sgs", {}},
      {"session before a folder wins", {L"/data/run", L"/s.sgs"}, K::Session, L"/s.sgs", {}},
      {"the extension is compared case-sensitively", {L"/a.SGS"}, K::Files, L"", {L"/a.SGS"}},
      {"\".sgs\" alone is a session name", {L".sgs"}, K::Session, L".sgs", {}},
      {"three characters are not", {L"sgs"}, K::Files, L"", {L"sgs"}},
      {"a data file and a folder: only the folder", {L"/a.txt", L"/data/run"}, K::Folder, L"/data/run", {}},
      {"a folder with a point in its name", {L"/data/run.2024"}, K::Folder, L"/data/run.2024", {}},
      {"a folder given with its separator", {L"/data/trailing/"}, K::Folder, L"/data/trailing/", {}},
      {"a file without extension that is no folder opens as a file", {L"/data/measurement", L"/b.csv"}, K::Files, L"",
       {L"/data/measurement", L"/b.csv"}},
      {"empty entries are skipped", {L"", L"/a.txt", L""}, K::Files, L"", {L"/a.txt"}},
      {"an empty list opens nothing", {}, K::Files, L"", {}},
  };
  // All three fields are compared in each case, so a path or file list left over beside the chosen
  // kind fails too.
  for (const DispatchCase& c : cases) {
    const PendingDispatch d = ClassifyPendingFiles(c.pending, isFolder);
    EXPECT_EQ(d.kind, c.kind) << c.what;
    EXPECT_EQ(d.path, c.path) << c.what;
    EXPECT_EQ(d.files, c.files) << c.what;
  }
}

// The count of one proves that the predicate was really called, for "/x"; without it the check
// inside the lambda could pass by never running.
TEST(PendingDispatch, EmptyEntryIsNeverAskedAboutAsFolder) {
  int asked = 0;
  ClassifyPendingFiles({L"", L"/x"}, [&](const std::wstring& p) {
    EXPECT_FALSE(p.empty());
    ++asked;
    return false;
  });
  EXPECT_EQ(asked, 1);
}

TEST(FolderListing, RegularFilesSortedAsBytesWithoutFoldersOrPipes) {
  testing_support::TempFolder temp;
  testing_support::WriteFileBytes(temp / "b.txt", "1\n");
  testing_support::WriteFileBytes(temp / "B.txt", "1\n");
  testing_support::WriteFileBytes(temp / "a file.csv", "1\n");
  ASSERT_EQ(mkdir((temp / "sub").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0600), 0);  // reading it would block the window
  // The folder carries its closing separator because the expected paths are this string with the
  // bare file name appended.
  const std::wstring folder = platform::DecodeNarrowText(temp.path()) + L"/";
  std::vector<std::wstring> paths;
  ASSERT_TRUE(ListRegularFiles(folder, paths));
  // Byte order puts "B" (0x42) before "a" (0x61) and "b" (0x62); a sort that ignores case would
  // put "a file.csv" first.
  EXPECT_EQ(paths, (std::vector<std::wstring>{folder + L"B.txt", folder + L"a file.csv", folder + L"b.txt"}));
  EXPECT_TRUE(IsExistingFolder(folder + L"sub"));
  EXPECT_FALSE(IsExistingFolder(folder + L"b.txt"));
  int error = 0;
  EXPECT_FALSE(ListRegularFiles(folder + L"missing/", paths, &error));
  EXPECT_EQ(error, ENOENT);
}

// The input is a run of label and pattern pairs split by "|" and closed by "||". In the result the
// patterns stand in brackets with spaces between them, also where the label had none, as in
// "Sessions".
TEST(FileDialogFilter, StringTableFormBecomesQtForm) {
  EXPECT_EQ(QtFileFilter(L"MAT Files (*.mat)|*.mat|Text Files (*.txt,*.xyz,*.asc)|*.txt;*.xyz;*.asc|All Files (*.*)|*.*||"),
            QStringLiteral("MAT Files (*.mat);;Text Files (*.txt *.xyz *.asc);;All Files (*.*)"));
  EXPECT_EQ(QtFileFilter(L"Sessions|*.sgs||"), QStringLiteral("Sessions (*.sgs)"));
  EXPECT_EQ(QtFileFilter(L""), QString());
}

// Text and enabled state of the action with this command id in a menu tree.
QAction* FindCommand(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    // Submenus are searched depth first. An action that opens a submenu is never returned itself,
    // even if its id matches.
    if (a->menu())
      if (QAction* found = FindCommand(a->menu(), id)) return found;
    if (!a->menu() && !a->isSeparator() && MenuCommandId(a) == id) return a;
  }
  return nullptr;
}

TEST(MainMenu, EnglishAndGermanTextsFromTheStringTable) {
  // Qt cannot build a widget before the application object exists, so this comes before the first
  // menu.
  Application();
  struct LanguageCase {
    int language;
    QStringList titles;
    int id;
    QString text;
  };
  const LanguageCase cases[] = {
      {core::kLanguageEnglish, {"File", "Edit", "Tools", "Help"}, kCmdOpenFile, "Open File...\tCTRL+O"},
      {core::kLanguageGerman, {"Datei", "Bearbeiten", "Werkzeuge", "Hilfe"}, kCmdOpenFile, "Datei öffnen...\tSTRG+O"},
      {core::kLanguageGerman, {"Datei", "Bearbeiten", "Werkzeuge", "Hilfe"}, kCmdSampleDatasetII, "Beispieldatensatz II öffnen"},
      {core::kLanguageGerman, {"Datei", "Bearbeiten", "Werkzeuge", "Hilfe"}, kCmdAbout, "About..."},
  };
  for (const LanguageCase& c : cases) {
    // A new bar and a new list for each case keep titles and fired ids from adding up. Both are
    // declared before the menu, whose handler writes to the list by reference.
    QMenuBar bar;
    std::vector<int> fired;
    const MainMenu menu = BuildMainMenu(&bar, c.language, [&](int id) { fired.push_back(id); });
    QStringList titles;
    for (QAction* a : bar.actions()) titles << a->text();
    EXPECT_EQ(titles, c.titles);
    ASSERT_EQ(menu.actions.count(c.id), 1u);
    EXPECT_EQ(menu.actions.at(c.id)->text(), c.text);
    // Triggering a disabled action does nothing in Qt, so the recorded id also shows that the
    // entry is enabled.
    menu.actions.at(c.id)->trigger();
    EXPECT_EQ(fired, std::vector<int>{c.id});
    // The recent submenus sit in the File menu and start with their "empty" entry.
    QMenu* file = bar.actions().front()->menu();
    // The "empty" entry carries the first id of its range, the same id the first real path gets
    // later, so being disabled is what keeps it from acting as a recent entry.
    for (int first : {kCmdFirstRecentFile, kCmdFirstRecentFolder, kCmdFirstRecentSession}) {
      QAction* empty = FindCommand(file, first);
      ASSERT_NE(empty, nullptr) << first;
      EXPECT_EQ(empty->text(), c.language == core::kLanguageGerman ? QStringLiteral("leer") : QStringLiteral("empty"));
      EXPECT_FALSE(empty->isEnabled());
    }
  }
}

TEST(MainMenu, RecentMenuEntriesAndEmptyEntry) {
  Application();
  QMenu menu;
  std::vector<int> fired;
  const MenuCommandHandler handler = [&](int id) { fired.push_back(id); };
  std::vector<std::wstring> paths;
  // Twelve paths exceed the limit of ten, so the last two must be dropped.
  for (int i = 0; i < 12; ++i) paths.push_back(L"/data/R&D/file" + std::to_wstring(i) + L".txt");
  FillRecentMenu(&menu, paths, kCmdFirstRecentFolder, core::kLanguageEnglish, handler);
  ASSERT_EQ(menu.actions().size(), 10);  // at most ten entries
  EXPECT_EQ(menu.actions()[3]->text(), QStringLiteral("/data/R&&D/file3.txt"));  // "&" is no mnemonic
  // The id is the base plus the position in the list, which lets a handler get the index back by
  // subtraction.
  EXPECT_EQ(MenuCommandId(menu.actions()[3]), kCmdFirstRecentFolder + 3);
  EXPECT_TRUE(menu.actions()[3]->isEnabled());
  menu.actions()[9]->trigger();
  EXPECT_EQ(fired, std::vector<int>{kCmdFirstRecentFolder + 9});

  // Filling the same menu again must replace its ten entries; if they were kept, the count below
  // would be eleven.
  FillRecentMenu(&menu, {}, kCmdFirstRecentFolder, core::kLanguageEnglish, handler);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("empty"));
  EXPECT_EQ(MenuCommandId(menu.actions()[0]), kCmdFirstRecentFolder);
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
}

}  // namespace
