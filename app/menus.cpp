/*
 * Builds the main menu by walking one flat table, in which a Submenu entry opens a menu and the
 * next End closes it. Commands share one handler and differ only in the id passed to it.
 * BuildMainMenu returns the actions by id and the three recent submenus, so that the caller can
 * enable commands and refill the lists later. FillRecentMenu serves both the first, empty filling
 * and later ones.
 */
#include "app/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "core/localized_string.h"

namespace {

// The three Recent kinds are submenus inside the open menu; their entries come from
// FillRecentMenu, not from the table, and they need no End.
enum class Entry { Item, Separator, Submenu, End, RecentFiles, RecentFolders, RecentSessions };

// For a Recent kind commandId is the id of its first entry. Fields that a kind does not use are 0.
struct MenuEntry {
  Entry kind;
  int stringId;
  int commandId;
};

// The main menu in order. Texts: string ids 9001.. in resources/strings/main_window.tsv.
constexpr MenuEntry kMainMenu[] = {
    {Entry::Submenu, 9001, 0},
    {Entry::Item, 9010, kCmdOpenFile},
    {Entry::Item, 9011, kCmdOpenFolder},
    {Entry::Separator, 0, 0},
    {Entry::Item, 9012, kCmdLoadSession},
    {Entry::Item, 9013, kCmdSaveSession},
    {Entry::Item, 9014, kCmdSaveSessionAs},
    {Entry::Item, 9015, kCmdNewSession},
    {Entry::Separator, 0, 0},
    {Entry::RecentFiles, 9005, kCmdFirstRecentFile},
    {Entry::RecentFolders, 9006, kCmdFirstRecentFolder},
    {Entry::RecentSessions, 9007, kCmdFirstRecentSession},
    {Entry::Separator, 0, 0},
    {Entry::Item, 9016, kCmdExit},
    {Entry::End, 0, 0},
    {Entry::Submenu, 9002, 0},
    {Entry::Item, 9017, kCmdUndo},
    {Entry::Item, 9018, kCmdRedo},
    {Entry::End, 0, 0},
    {Entry::Submenu, 9003, 0},
    {Entry::Item, 9019, kCmdRenameTab},
    {Entry::Item, 9020, kCmdMacro},
    {Entry::Item, 9021, kCmdOptions},
    {Entry::End, 0, 0},
    {Entry::Submenu, 9004, 0},
    {Entry::Item, 9022, kCmdAbout},
    {Entry::Item, 9023, kCmdCheckForUpdates},
    {Entry::Separator, 0, 0},
    {Entry::Item, 9024, kCmdDocumentation},
    {Entry::Item, 9025, kCmdSampleDatasetI},
    {Entry::Item, 9026, kCmdSampleDatasetII},
    {Entry::End, 0, 0},
};

QString Text(int id, int language) { return QString::fromStdWString(core::LoadLocalizedString(id, language)); }

// The connection holds its own copy of the handler, so the caller's object may go away. With menu
// as the context, it ends when the menu is deleted.
QAction* AddCommand(QMenu* menu, const QString& text, int commandId, const MenuCommandHandler& onCommand) {
  QAction* action = menu->addAction(text);
  action->setData(commandId);
  QObject::connect(action, &QAction::triggered, menu, [onCommand, commandId] { onCommand(commandId); });
  return action;
}

}  // namespace

MainMenu BuildMainMenu(QMenuBar* bar, int language, const MenuCommandHandler& onCommand) {
  MainMenu built;
  // Null between an End and the next Submenu. Separators, items and recent lists use it unchecked,
  // so in the table they must stand between those two.
  QMenu* current = nullptr;
  for (const MenuEntry& entry : kMainMenu) {
    switch (entry.kind) {
      case Entry::Submenu:
        current = bar->addMenu(Text(entry.stringId, language));
        break;
      case Entry::End:
        current = nullptr;
        break;
      case Entry::Separator:
        current->addSeparator();
        break;
      case Entry::Item:
        // The id is the key, so a second item with the same id would replace the first in the map,
        // though both would show.
        built.actions[entry.commandId] = AddCommand(current, Text(entry.stringId, language), entry.commandId, onCommand);
        break;
      case Entry::RecentFiles:
      case Entry::RecentFolders:
      case Entry::RecentSessions: {
        QMenu* recent = current->addMenu(Text(entry.stringId, language));
        // An empty list gives the submenu its disabled entry from the start.
        FillRecentMenu(recent, {}, entry.commandId, language, onCommand);
        if (entry.kind == Entry::RecentFiles) built.recentFiles = recent;
        if (entry.kind == Entry::RecentFolders) built.recentFolders = recent;
        if (entry.kind == Entry::RecentSessions) built.recentSessions = recent;
        break;
      }
    }
  }
  return built;
}

void FillRecentMenu(QMenu* menu, const std::vector<std::wstring>& paths, int firstId, int language,
                    const MenuCommandHandler& onCommand) {
  if (!menu) return;
  // An entry's own command may refill its menu: the old actions are deleted only after it returns.
  for (QAction* old : menu->actions()) {
    // Taken out at once, so the new entries never stand beside old ones. actions() returns a list
    // of its own, which makes removing during the loop possible.
    menu->removeAction(old);
    old->deleteLater();
  }
  // With 12 paths only the first 10 are shown; from firstId 400 they get the ids 400 to 409.
  const size_t count = std::min<size_t>(paths.size(), kRecentMenuSize);
  for (size_t i = 0; i < count; ++i) {
    // "&" would be taken as a mnemonic marker; a path shows as it stands.
    QString text = QString::fromStdWString(paths[i]);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    AddCommand(menu, text, firstId + static_cast<int>(i), onCommand);
  }
  if (count == 0) {
    // Added without AddCommand, so no handler is connected although it carries the first entry's
    // id.
    QAction* empty = menu->addAction(Text(kStringEmptyRecentList, language));
    empty->setData(firstId);
    empty->setEnabled(false);
  }
}

// An action without data, such as a separator, also gives 0, because an empty QVariant converts to
// 0.
int MenuCommandId(const QAction* action) { return action ? action->data().toInt() : 0; }
