#pragma once
// The fixed list of calculation operations, grouped into packages. Built once, at first use, in
// the user-interface language of that moment, and only read afterwards (also from other threads).
// A descriptor's position is its catalogue index, which memory holds; files hold its persistent
// operation id. The two agree only for some operations and must never stand in for each other.
#include <string>
#include <vector>

namespace calc {

// How a parameter is edited and stored in the step's parameter text.
enum eOperationParameterType : int {
  kParameterReal = 0,
  kParameterWhole = 1,
  kParameterOperator = 2,         // "+", "-", "*", "/"
  kParameterElementShape = 3,     // 0 disk, 1 line
  kParameterNoYes = 4,            // 0 or 1
  kParameterOffOn = 5,            // 0 or 1
  kParameterSeries = 6,           // 1-based series number
  kParameterSeriesOrNone = 7,     // 0 none, else 1-based series number
  kParameterNote = 8,             // a row without input; stores nothing
};

struct OperationPackage {
  int id = 0;
  std::wstring name;
};

struct OperationParameter {
  int type = kParameterNote;
  std::wstring name;
  std::wstring defaultValue;  // empty when the operation gives none
};

struct OperationDescriptor {
  int package = 0;
  std::vector<OperationParameter> parameters;  // at least one entry
  int operationId = 0;                         // persistent id written to files
  std::wstring name;
  std::wstring description;
  std::wstring helpMarker;  // "." when the operation has a help page

  std::vector<std::wstring> GetParameterNames() const;
  std::vector<std::wstring> GetParameterDefaults() const;
  std::vector<int> GetParameterTypes() const;
};

class OperationCatalogue {
 public:
  void RegisterPackage(int id, std::wstring name);
  // Names and defaults are single texts with ";" between the entries (runs of ";" count as one).
  // A name without a type code gets kParameterNote, one without a default the empty text;
  // surplus defaults and type codes are ignored.
  void RegisterOperation(int package, int operationId, std::wstring name, std::wstring description,
                         const std::wstring& parameterNames, const std::wstring& parameterDefaults,
                         std::wstring helpMarker, const std::vector<int>& typeCodes);

  const std::vector<OperationPackage>& packages() const { return packages_; }
  const std::vector<OperationDescriptor>& descriptors() const { return descriptors_; }

 private:
  std::vector<OperationPackage> packages_;
  std::vector<OperationDescriptor> descriptors_;
};

inline constexpr int kOperationCount = 53;
inline constexpr int kPackageCount = 7;

// The process-wide catalogue, built on the first call.
const OperationCatalogue& BuildOperationCatalogue();
inline const OperationCatalogue& GetOperationCatalogue() { return BuildOperationCatalogue(); }

// The name of a catalogue index in a given language (the catalogue holds the program's language);
// empty for an index outside the catalogue.
std::wstring OperationName(int catalogueIndex, int language);

// Catalogue index of the first descriptor whose name equals the text exactly; -1 when none does.
int FindOperationIndex(const std::wstring& name);
// Catalogue index of the first descriptor with the persistent id; -1 when none has it.
int FindOperationIndexById(int operationId);
// Persistent id of a catalogue index; -1 for an index outside the catalogue.
int FindOperationIdByIndex(int catalogueIndex);

// Installs the index <-> id mapping that the settings, favorites and tab-state readers use.
void InstallOperationIdMapping();

}  // namespace calc
