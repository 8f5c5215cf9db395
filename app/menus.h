#pragma once
// The main menu, built from the string table in the program's language (English texts at the
// string ids below, German ones at id + 10000), and the recent-item submenus.
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

// Command ids of the main menu. Each action carries its id as its data.
enum eMainCommand : int {
  kCmdOpenFile = 57601,
  kCmdOpenFolder = 32813,
  kCmdLoadSession = 32781,
  kCmdSaveSession = 32780,
  kCmdSaveSessionAs = 32795,
  kCmdNewSession = 32806,
  kCmdExit = 32772,
  kCmdUndo = 57643,
  kCmdRedo = 57644,
  kCmdRenameTab = 32779,
  kCmdMacro = 32777,
  kCmdOptions = 32811,
  kCmdAbout = 32790,
  kCmdCheckForUpdates = 32791,
  kCmdDocumentation = 32810,
  kCmdSampleDatasetI = 32817,
  kCmdSampleDatasetII = 32819,
  // Recent entry i has the id first + i (at most 10 entries).
  kCmdFirstRecentFile = 400,
  kCmdFirstRecentSession = 500,
  kCmdFirstRecentFolder = 700,
};
inline constexpr int kRecentMenuSize = 10;

// String id of the "empty" entry of a recent submenu without entries.
inline constexpr int kStringEmptyRecentList = 1293;

using MenuCommandHandler = std::function<void(int commandId)>;

struct MainMenu {
  std::map<int, QAction*> actions;  // by command id; recent entries are not listed
  QMenu* recentFiles = nullptr;
  QMenu* recentFolders = nullptr;
  QMenu* recentSessions = nullptr;
};

// Fills bar with File, Edit, Tools and Help in the given language; every command runs onCommand
// with its id. The recent submenus start empty (see FillRecentMenu).
MainMenu BuildMainMenu(QMenuBar* bar, int language, const MenuCommandHandler& onCommand);

// Replaces the entries of a recent submenu: entry i has the id firstId + i and the path as its
// text (at most 10); an empty list gives one disabled entry "empty" with the id firstId.
void FillRecentMenu(QMenu* menu, const std::vector<std::wstring>& paths, int firstId, int language,
                    const MenuCommandHandler& onCommand);

// The command id an action carries; 0 for none.
int MenuCommandId(const QAction* action);
