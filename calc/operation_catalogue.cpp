#include "calc/operation_catalogue.h"

#include <utility>

#include "calc/semicolon_list.h"
#include "core/localized_string.h"
#include "core/operation_id_mapping.h"

namespace calc {
namespace {

constexpr int kNoParametersTextId = 1212;  // "None"

struct PackageEntry {
  int id;
  int nameTextId;
};

constexpr PackageEntry kPackages[kPackageCount] = {
    {0, 1148}, {1, 1149}, {2, 1150}, {3, 1215}, {4, 1151}, {5, 1152}, {6, 1093},
};

// One row per catalogue index. The description text is always nameTextId + 1; parameterTextId 0
// means the operation has no parameter.
struct OperationEntry {
  int package;
  int operationId;
  int nameTextId;
  int parameterTextId;
  const wchar_t* defaults;
  std::vector<int> types;
  bool help;
};

const std::vector<OperationEntry>& OperationTable() {
  static const std::vector<OperationEntry> table = {
      {0, 0, 1024, 1026, L"0;+", {0, 2}, false},                     // 0 Calculation with Constant
      {0, 1, 1030, 0, L"", {}, false},                               // 1 Absolute Values
      {0, 2, 1033, 1035, L"0;1", {0, 0}, false},                     // 2 Normalize
      {0, 3, 1036, 1038, L"1", {0}, false},                          // 3 Add Random Values
      {0, 4, 1268, 0, L"", {}, false},                               // 4 Logarithm
      {0, 5, 1274, 1276, L"2", {1}, false},                          // 5 Power
      {0, 6, 1039, 1041, L"1;+", {6, 2}, false},                     // 6 Calculation with Data Series
      {1, 7, 1045, 1047, L"11", {1}, false},                         // 7 Moving Average (Uniform)
      {1, 8, 1048, 1050, L"11", {1}, false},                         // 8 Remove Offset (Uniform)
      {1, 9, 1051, 1053, L"5;21", {0, 1}, false},                    // 9 Moving Average (Weighted)
      {1, 10, 1054, 1056, L"5;21", {0, 1}, false},                   // 10 Remove Offset (Weighted)
      {1, 11, 1057, 1059, L"11", {1}, false},                        // 11 Moving Standard Deviation
      {2, 12, 1060, 0, L"", {}, false},                              // 12 Linear Regression
      {2, 13, 1063, 0, L"", {}, false},                              // 13 Linear Correction
      {2, 14, 1066, 0, L"", {}, false},                              // 14 2nd Degree Regression
      {2, 15, 1069, 0, L"", {}, false},                              // 15 2nd Degree Correction
      {2, 16, 1244, 1246, L"2", {1}, false},                         // 16 Polynomial Regression
      {2, 17, 1247, 1249, L"2", {1}, false},                         // 17 Polynomial Correction
      {2, 18, 1158, 1160, L"1", {0}, false},                         // 18 Sine Regression
      {2, 19, 1161, 1163, L"1", {0}, false},                         // 19 Sine Correction
      {2, 20, 1225, 0, L"", {}, false},                              // 20 Exponential Regression
      {2, 21, 1228, 0, L"", {}, false},                              // 21 Exponential Correction
      {2, 22, 1250, 0, L"", {}, false},                              // 22 Power Regression
      {2, 23, 1253, 0, L"", {}, false},                              // 23 Power Correction
      {2, 24, 1271, 0, L"", {}, false},                              // 24 Remove Offset
      {3, 25, 1078, 1080, L"11;1;-1", {1, 0, 0}, false},             // 25 Variable Band-Pass Filter
      {3, 26, 1216, 1218, L"1;2", {7, 7, 8}, false},                 // 26 Universal Filter
      {3, 44, 1301, 1303, L"11;2.5", {1, 0}, false},                 // 27 Standard Devation Filter
      {3, 27, 1240, 1242, L"0", {0}, false},                         // 28 Bad-Value-Filter
      {3, 39, 1283, 1285, L"5", {1}, false},                         // 29 Median Filter
      {3, 49, 1341, 1343, L"50", {1}, false},                        // 30 AO Filter: Last
      {3, 50, 1344, 1346, L"50;4;3.5", {1, 6, 0}, false},            // 31 AO Filter: Last-OK
      {3, 51, 1347, 1349, L"50;4", {1, 6}, false},                   // 32 AO Filter: Best
      {3, 40, 1286, 1288, L"5", {1}, false},                         // 33 Maximum Filter
      {3, 41, 1289, 1291, L"5", {1}, false},                         // 34 Minimum Filter
      {3, 42, 1294, 1296, L"0.1;0", {0, 4}, false},                  // 35 Gaussian Filter
      {3, 43, 1297, 1299, L"0.1;0", {0, 4}, false},                  // 36 Spline Filter
      {3, 28, 1167, 1169, L"0;100", {1, 1, 8}, false},               // 37 FFT Band-Pass
      {3, 29, 1170, 1172, L"0;100", {1, 1, 8}, false},               // 38 FFT Block-Pass
      {3, 30, 1173, 1175, L"100", {1}, false},                       // 39 FFT Low-Pass
      {3, 31, 1176, 1178, L"100", {1}, false},                       // 40 FFT High-Pass
      {3, 47, 1314, 1316, L"0.37555;120", {0, 0}, false},            // 41 Phase unwrapping with tolerance
      // The reference series counts from 0 (as stored favorites hold it), so it is a whole
      // number, not a series choice that would offer 1 to N.
      {3, 48, 1317, 1319, L"0.37555;120;0.1;0", {0, 0, 0, 1}, false},  // 42 ... with reference
      {4, 32, 1081, 1083, L"1", {4}, false},                         // 43 FFT (Amplitude)
      {4, 33, 1084, 0, L"", {}, false},                              // 44 FFT (Phase)
      {4, 34, 1164, 1166, L"1", {6}, false},                         // 45 IFFT (Inverse)
      {5, 35, 1256, 1258, L"5.6;0.0025", {0, 0}, true},              // 46 Lambda-S Filter
      {5, 36, 1087, 1089, L"1;0.8;0.8;0.8", {1, 0, 0, 0}, true},     // 47 Roughness (W-Profile)
      {5, 37, 1090, 1092, L"1;0.8;0.8;0.8", {1, 0, 0, 0}, true},     // 48 Roughness (R-Profile)
      // The Abbott curve has always been registered with a fifth type code; no name uses it.
      {5, 38, 1136, 1138, L"0;0.8;0.8;0.8", {4, 0, 0, 0, 0}, true},  // 49 Roughness (Abbott curve)
      {5, 45, 1306, 1308, L"0.5;4", {0, 0}, false},                  // 50 Ball Stylus Filter
      {5, 46, 1309, 1311, L"1.5;5;1;0", {0, 1, 4, 4}, false},        // 51 Outlier Filter
      {5, 52, 1356, 1358, L"1;4.8;2;0", {1, 0, 0, 3}, true},         // 52 Morphological filters
  };
  return table;
}

OperationCatalogue MakeCatalogue() {
  const int language = core::CurrentLanguage();
  OperationCatalogue catalogue;
  for (const auto& package : kPackages) {
    catalogue.RegisterPackage(package.id, core::LoadLocalizedString(package.nameTextId, language));
  }
  for (const auto& entry : OperationTable()) {
    const int parameterTextId = entry.parameterTextId != 0 ? entry.parameterTextId : kNoParametersTextId;
    catalogue.RegisterOperation(entry.package, entry.operationId,
                                core::LoadLocalizedString(entry.nameTextId, language),
                                core::LoadLocalizedString(entry.nameTextId + 1, language),
                                core::LoadLocalizedString(parameterTextId, language), entry.defaults,
                                entry.help ? L"." : L"", entry.types);
  }
  return catalogue;
}

}  // namespace

std::vector<std::wstring> OperationDescriptor::GetParameterNames() const {
  std::vector<std::wstring> names;
  for (const auto& parameter : parameters) names.push_back(parameter.name);
  return names;
}

std::vector<std::wstring> OperationDescriptor::GetParameterDefaults() const {
  std::vector<std::wstring> defaults;
  for (const auto& parameter : parameters) defaults.push_back(parameter.defaultValue);
  return defaults;
}

std::vector<int> OperationDescriptor::GetParameterTypes() const {
  std::vector<int> types;
  for (const auto& parameter : parameters) types.push_back(parameter.type);
  return types;
}

void OperationCatalogue::RegisterPackage(int id, std::wstring name) {
  packages_.push_back(OperationPackage{id, std::move(name)});
}

void OperationCatalogue::RegisterOperation(int package, int operationId, std::wstring name,
                                           std::wstring description, const std::wstring& parameterNames,
                                           const std::wstring& parameterDefaults, std::wstring helpMarker,
                                           const std::vector<int>& typeCodes) {
  OperationDescriptor descriptor;
  descriptor.package = package;
  descriptor.operationId = operationId;
  descriptor.name = std::move(name);
  descriptor.description = std::move(description);
  descriptor.helpMarker = std::move(helpMarker);
  const auto names = SplitAtSemicolons(parameterNames);
  const auto defaults = SplitAtSemicolons(parameterDefaults);
  for (std::size_t i = 0; i < names.size(); ++i) {
    OperationParameter parameter;
    parameter.type = i < typeCodes.size() ? typeCodes[i] : kParameterNote;
    parameter.name = names[i];
    if (i < defaults.size()) parameter.defaultValue = defaults[i];
    descriptor.parameters.push_back(std::move(parameter));
  }
  descriptors_.push_back(std::move(descriptor));
}

const OperationCatalogue& BuildOperationCatalogue() {
  // Built once, thread-safely, on the first call; never changed afterwards.
  static const OperationCatalogue catalogue = MakeCatalogue();
  return catalogue;
}

std::wstring OperationName(int catalogueIndex, int language) {
  const auto& table = OperationTable();
  if (catalogueIndex < 0 || catalogueIndex >= static_cast<int>(table.size())) return L"";
  return core::LoadLocalizedString(table[static_cast<std::size_t>(catalogueIndex)].nameTextId, language);
}

int FindOperationIndex(const std::wstring& name) {
  const auto& descriptors = BuildOperationCatalogue().descriptors();
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    if (descriptors[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int FindOperationIndexById(int operationId) {
  const auto& descriptors = BuildOperationCatalogue().descriptors();
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    if (descriptors[i].operationId == operationId) return static_cast<int>(i);
  }
  return -1;
}

int FindOperationIdByIndex(int catalogueIndex) {
  const auto& descriptors = BuildOperationCatalogue().descriptors();
  if (catalogueIndex < 0 || catalogueIndex >= static_cast<int>(descriptors.size())) return -1;
  return descriptors[static_cast<std::size_t>(catalogueIndex)].operationId;
}

void InstallOperationIdMapping() {
  core::SetOperationIdMapping(core::OperationIdMapping{FindOperationIndexById, FindOperationIdByIndex});
}

}  // namespace calc
