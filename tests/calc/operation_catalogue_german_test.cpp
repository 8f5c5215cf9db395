// The program speaks German: every text of the catalogue needs its German form at id + 10000, and
// a German parameter list must describe the same parameters as the English one, or the parameter
// grid would show too few or too many rows and store values at the wrong positions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calc/operation_catalogue.h"
#include "calc/semicolon_list.h"
#include "core/localized_string.h"
#include "core/string_table_entry.h"

namespace {

constexpr int kGermanOffset = 10000;
constexpr int kNoParametersTextId = 1212;  // "None", the list of operations without parameters

struct TextIds {
  int name;        // the description is name + 1
  int parameters;  // 0: the operation has no parameter
};

// The string ids of each catalogue index, written out from the product's operation list.
const std::vector<TextIds> kOperationTexts = {
    {1024, 1026}, {1030, 0},    {1033, 1035}, {1036, 1038}, {1268, 0},    {1274, 1276}, {1039, 1041},
    {1045, 1047}, {1048, 1050}, {1051, 1053}, {1054, 1056}, {1057, 1059}, {1060, 0},    {1063, 0},
    {1066, 0},    {1069, 0},    {1244, 1246}, {1247, 1249}, {1158, 1160}, {1161, 1163}, {1225, 0},
    {1228, 0},    {1250, 0},    {1253, 0},    {1271, 0},    {1078, 1080}, {1216, 1218}, {1301, 1303},
    {1240, 1242}, {1283, 1285}, {1341, 1343}, {1344, 1346}, {1347, 1349}, {1286, 1288}, {1289, 1291},
    {1294, 1296}, {1297, 1299}, {1167, 1169}, {1170, 1172}, {1173, 1175}, {1176, 1178}, {1314, 1316},
    {1317, 1319}, {1081, 1083}, {1084, 0},    {1164, 1166}, {1256, 1258}, {1087, 1089}, {1090, 1092},
    {1136, 1138}, {1306, 1308}, {1309, 1311}, {1356, 1358},
};
const std::vector<int> kPackageTexts = {1148, 1149, 1150, 1215, 1151, 1152, 1093};

int ParameterListId(const TextIds& ids) { return ids.parameters != 0 ? ids.parameters : kNoParametersTextId; }

// Looks in the compiled table itself: LoadLocalizedString would fall back to the English text.
bool HasEntry(int id) {
  for (unsigned i = 0; i < core::kStringTableSize; ++i) {
    if (core::kStringTable[i].id == id) return true;
  }
  return false;
}

std::vector<int> AllCatalogueTextIds() {
  std::vector<int> ids = kPackageTexts;
  ids.push_back(kNoParametersTextId);
  for (const TextIds& t : kOperationTexts) {
    ids.push_back(t.name);
    ids.push_back(t.name + 1);
    if (t.parameters != 0) ids.push_back(t.parameters);
  }
  return ids;
}

bool IsNote(const std::wstring& name) {
  const auto first = name.find_first_not_of(L' ');
  const auto last = name.find_last_not_of(L' ');
  return first != std::wstring::npos && name[first] == L'(' && name[last] == L')';
}

TEST(OperationCatalogueGerman, EveryTextHasAGermanForm) {
  for (const int id : AllCatalogueTextIds()) {
    EXPECT_TRUE(HasEntry(id)) << "no English text " << id;
    EXPECT_TRUE(HasEntry(id + kGermanOffset)) << "no German form of " << id;
  }
}

// Same number of names, the same note rows (a name in "(" ... ")" is a row without input) and the
// same blanks after a ";", which belong to the name.
TEST(OperationCatalogueGerman, ParameterListsMatchTheEnglishOnes) {
  std::set<int> lists = {kNoParametersTextId};
  for (const TextIds& t : kOperationTexts) lists.insert(ParameterListId(t));
  for (const int id : lists) {
    SCOPED_TRACE(id);
    const auto english = calc::SplitAtSemicolons(core::LoadLocalizedString(id, core::kLanguageEnglish));
    const auto german = calc::SplitAtSemicolons(core::LoadLocalizedString(id, core::kLanguageGerman));
    ASSERT_EQ(german.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
      EXPECT_EQ(IsNote(german[i]), IsNote(english[i])) << i;
      EXPECT_EQ(german[i].front() == L' ', english[i].front() == L' ') << i;
    }
  }
}

// The catalogue is built in the program's language and takes its texts from the ids above, so
// the table of this test and the catalogue cannot drift apart unnoticed.
TEST(OperationCatalogueGerman, CatalogueShowsTheGermanTexts) {
  ASSERT_EQ(core::CurrentLanguage(), core::kLanguageGerman);
  const auto german = [](int id) { return core::LoadLocalizedString(id, core::kLanguageGerman); };
  const calc::OperationCatalogue& catalogue = calc::BuildOperationCatalogue();
  ASSERT_EQ(catalogue.packages().size(), kPackageTexts.size());
  for (std::size_t i = 0; i < kPackageTexts.size(); ++i) {
    EXPECT_EQ(catalogue.packages()[i].name, german(kPackageTexts[i]));
  }
  ASSERT_EQ(catalogue.descriptors().size(), kOperationTexts.size());
  for (std::size_t i = 0; i < kOperationTexts.size(); ++i) {
    SCOPED_TRACE(i);
    const calc::OperationDescriptor& d = catalogue.descriptors()[i];
    const TextIds& ids = kOperationTexts[i];
    EXPECT_EQ(d.name, german(ids.name));
    EXPECT_EQ(d.description, german(ids.name + 1));
    EXPECT_EQ(d.GetParameterNames(), calc::SplitAtSemicolons(german(ParameterListId(ids))));
  }
}

// The calculation dialog finds a step's operation again by the name it shows.
TEST(OperationCatalogueGerman, OperationNamesAreUnique) {
  const auto& descriptors = calc::BuildOperationCatalogue().descriptors();
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    EXPECT_EQ(calc::FindOperationIndex(descriptors[i].name), static_cast<int>(i)) << i;
  }
}

}  // namespace
