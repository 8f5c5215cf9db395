// The option table: every option's kind, choices, default and group, the names built from the
// string table, and the empty descriptor for ids outside the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/option_table.h"

namespace {

using core::SGOptionDescriptor;
using core::SGOptions;

// One expected row of the option table. choices is the number of choices, which is 0 for the
// integer options.
struct Expected {
  int id;
  int kind;
  size_t choices;
  double defaultValue;
  int group;
};

TEST(SettingsOptionTable, EveryOptionHasItsKindChoicesDefaultAndGroup) {
  const std::vector<Expected> table = {
      {SGOptions::eDisplayGrid, core::kOptionKindChoice, 3, 0, core::kOptionGroupDisplay},
      {SGOptions::eGridSectionsX, core::kOptionKindInteger, 0, 10, core::kOptionGroupDisplay},
      {SGOptions::eGridSectionsY, core::kOptionKindInteger, 0, 5, core::kOptionGroupDisplay},
      {SGOptions::eLineWidth, core::kOptionKindInteger, 0, 1, core::kOptionGroupDisplay},
      {SGOptions::eConfirmCloseApp, core::kOptionKindChoice, 2, 1, core::kOptionGroupMessages},
      {SGOptions::eConfirmCloseTab, core::kOptionKindChoice, 3, 1, core::kOptionGroupMessages},
      {SGOptions::eHideCurrentLine, core::kOptionKindChoice, 2, 0, core::kOptionGroupGeneral},
      {SGOptions::eHideGridLabels, core::kOptionKindChoice, 2, 0, core::kOptionGroupDisplay},
      {SGOptions::ePointWeight, core::kOptionKindInteger, 0, 1, core::kOptionGroupDisplay},
      {SGOptions::eIndexSeries, core::kOptionKindInteger, 0, 0, core::kOptionGroupDisplay},
      {SGOptions::eIndexFormat, core::kOptionKindChoice, 2, 1, core::kOptionGroupDisplay},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.id);
    const SGOptionDescriptor d = SGOptions::GetDescriptor(e.id);
    EXPECT_FALSE(d.name.empty());
    EXPECT_EQ(d.kind, e.kind);
    EXPECT_EQ(d.choices.size(), e.choices);
    // Exact comparison is fine here, as the defaults are small whole numbers that a double holds
    // exactly.
    EXPECT_EQ(d.defaultValue, e.defaultValue);
    EXPECT_EQ(d.group, e.group);
    int value = 0;
    for (const auto& [choice, text] : d.choices) {  // values 0, 1, 2, ... without gaps
      EXPECT_EQ(choice, value++);
      EXPECT_FALSE(text.empty());
    }
  }
}

TEST(SettingsOptionTable, TextsComeFromTheStringTableInTheLanguageOfTheBuild) {
  // Both sides of the comparisons must use one language. The descriptors follow the current one,
  // so the expected texts are loaded in it too and the test holds for either build.
  const int language = core::CurrentLanguage();
  auto text = [language](int id) { return core::LoadLocalizedString(id, language); };
  // Options 2 and 3 share string 1325, and only the suffix added in code tells them apart.
  EXPECT_EQ(SGOptions::GetDescriptor(2).name, text(1325) + L" (x)");
  EXPECT_EQ(SGOptions::GetDescriptor(3).name, text(1325) + L" (y)");
  EXPECT_EQ(SGOptions::GetDescriptor(6).choices.at(1), text(1328));
  EXPECT_EQ(SGOptions::GetDescriptor(1).choices.at(2), text(1212));
  EXPECT_EQ(SGOptions::GetGroupName(core::kOptionGroupGeneral), text(1331));
  EXPECT_EQ(SGOptions::GetGroupName(core::kOptionGroupDisplay), text(1332));
  EXPECT_EQ(SGOptions::GetGroupName(core::kOptionGroupMessages), text(1334));
  // A number without a group gives an empty name instead of failing.
  EXPECT_EQ(SGOptions::GetGroupName(0), L"");
  EXPECT_EQ(SGOptions::GetGroupName(4), L"");
  // The checks above load both sides from the string table and would pass even if an entry were
  // wrong or empty. This one compares with a literal and so pins the stored text, including its
  // inner quotes.
  EXPECT_EQ(core::LoadLocalizedString(1329, core::kLanguageEnglish), L"Hide \"current\" line");
}

// The valid ids run from 1 to 11, so 0 and 12 test both edges and -1 a negative id. The result
// must equal a default-constructed descriptor in every compared field.
TEST(SettingsOptionTable, IdsOutsideTheTableGiveTheEmptyDescriptor) {
  for (int id : {0, 12, -1}) EXPECT_EQ(SGOptions::GetDescriptor(id), SGOptionDescriptor{});
}

}  // namespace
