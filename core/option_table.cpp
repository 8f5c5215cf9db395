/*
 * Describes the user options in one process-wide table and answers lookups by option or group id.
 * Both lookups first go through BuildOptionTable, which lets a single thread run Build while
 * others wait for it to finish. Because nothing writes to the table after that, the lookups read
 * it without a lock. Texts are loaded during the build, so a later change of language does not
 * reach them.
 */
#include "core/option_table.h"

#include <mutex>

#include "core/localized_string.h"

namespace core {
namespace {

// String ids of the option table.
enum : int {
  kStrYes = 1186,
  kStrNo = 1187,
  kStrNone = 1212,
  kStrOnlyMain = 1227,
  kStrAll = 1322,
  kStrDisplayGrid = 1323,
  kStrLineWidth = 1324,
  kStrGridSections = 1325,
  kStrConfirmCloseApp = 1326,
  kStrConfirmCloseTab = 1327,
  kStrOnlyWhenChanged = 1328,
  kStrHideCurrentLine = 1329,
  kStrHideGridLabels = 1330,
  kStrGroupGeneral = 1331,
  kStrGroupDisplay = 1332,
  kStrGroupMessages = 1334,
  kStrPointWeight = 1336,
  kStrIndexSeries = 1350,
  kStrIndexFormat = 1351,
  kStrPlain = 1352,
  kStrTimestamp = 1353,
};

struct OptionTable {
  std::map<int, SGOptionDescriptor> descriptors;
  std::map<int, std::wstring> groupNames;
};

std::once_flag g_buildOnce;
OptionTable g_table;  // written once under g_buildOnce, read-only afterwards

void Build() {
  const int language = CurrentLanguage();
  // The language is captured once, so all names and choices come from the same one even if the
  // current language changes during the build.
  auto text = [language](int id) { return LoadLocalizedString(id, language); };
  const std::map<int, std::wstring> noYes = {{0, text(kStrNo)}, {1, text(kStrYes)}};

  g_table.groupNames = {{kOptionGroupGeneral, text(kStrGroupGeneral)},
                        {kOptionGroupDisplay, text(kStrGroupDisplay)},
                        {kOptionGroupMessages, text(kStrGroupMessages)}};

  // The initializers are positional: name, default, choices, kind, group. For a choice, the
  // default must be a key of its choices; integer options leave the choices empty.
  auto& d = g_table.descriptors;
  d[SGOptions::eDisplayGrid] = {text(kStrDisplayGrid), 0,
                                {{0, text(kStrAll)}, {1, text(kStrOnlyMain)}, {2, text(kStrNone)}},
                                kOptionKindChoice, kOptionGroupDisplay};
  // The axis suffixes are fixed texts in every language.
  d[SGOptions::eGridSectionsX] = {text(kStrGridSections) + L" (x)", 10, {}, kOptionKindInteger,
                                  kOptionGroupDisplay};
  d[SGOptions::eGridSectionsY] = {text(kStrGridSections) + L" (y)", 5, {}, kOptionKindInteger,
                                  kOptionGroupDisplay};
  d[SGOptions::eLineWidth] = {text(kStrLineWidth), 1, {}, kOptionKindInteger, kOptionGroupDisplay};
  d[SGOptions::eConfirmCloseApp] = {text(kStrConfirmCloseApp), 1, noYes, kOptionKindChoice,
                                    kOptionGroupMessages};
  // Yes is 2 here, not 1 as in noYes, because the middle choice takes 1 and is the default.
  d[SGOptions::eConfirmCloseTab] = {
      text(kStrConfirmCloseTab), 1,
      {{0, text(kStrNo)}, {1, text(kStrOnlyWhenChanged)}, {2, text(kStrYes)}},
      kOptionKindChoice, kOptionGroupMessages};
  d[SGOptions::eHideCurrentLine] = {text(kStrHideCurrentLine), 0, noYes, kOptionKindChoice,
                                    kOptionGroupGeneral};
  d[SGOptions::eHideGridLabels] = {text(kStrHideGridLabels), 0, noYes, kOptionKindChoice,
                                   kOptionGroupDisplay};
  d[SGOptions::ePointWeight] = {text(kStrPointWeight), 1, {}, kOptionKindInteger, kOptionGroupDisplay};
  d[SGOptions::eIndexSeries] = {text(kStrIndexSeries), 0, {}, kOptionKindInteger, kOptionGroupDisplay};
  d[SGOptions::eIndexFormat] = {text(kStrIndexFormat), 1,
                                {{0, text(kStrPlain)}, {1, text(kStrTimestamp)}},
                                kOptionKindChoice, kOptionGroupDisplay};
}

}  // namespace

// If Build throws, the flag stays unset and the next call runs it again.
void SGOptions::BuildOptionTable() { std::call_once(g_buildOnce, Build); }

SGOptionDescriptor SGOptions::GetDescriptor(int optionId) {
  BuildOptionTable();
  const auto it = g_table.descriptors.find(optionId);
  // Returned by value, so a caller can change its copy without touching the shared table. An
  // unknown id yields kind kOptionKindNone.
  return it != g_table.descriptors.end() ? it->second : SGOptionDescriptor{};
}

std::wstring SGOptions::GetGroupName(int groupId) {
  BuildOptionTable();
  const auto it = g_table.groupNames.find(groupId);
  return it != g_table.groupNames.end() ? it->second : std::wstring();
}

}  // namespace core
