#pragma once
// The process-wide, read-only description of the user options: name, how the value is edited, its
// choices, default and group. The option values live in the display settings (display_dataset.h).
// The table is built once, on first use, from any thread; afterwards it never changes.
#include <map>
#include <string>

namespace core {

// kind of an option
inline constexpr int kOptionKindNone = 0;  // the empty descriptor
inline constexpr int kOptionKindChoice = 1;
inline constexpr int kOptionKindInteger = 2;

// group of an option
inline constexpr int kOptionGroupNone = 0;
inline constexpr int kOptionGroupGeneral = 1;
inline constexpr int kOptionGroupDisplay = 2;
inline constexpr int kOptionGroupMessages = 3;

struct SGOptionDescriptor {
  std::wstring name;
  double defaultValue = 0.0;             // a whole number; GetOption truncates it
  std::map<int, std::wstring> choices;   // value -> shown text, values 0, 1, 2, ...; empty for integers
  int kind = kOptionKindNone;
  int group = kOptionGroupNone;

  bool operator==(const SGOptionDescriptor&) const = default;
};

class SGOptions {
 public:
  enum eSGOption : int {
    eDisplayGrid = 1,
    eGridSectionsX = 2,
    eGridSectionsY = 3,
    eLineWidth = 4,
    eConfirmCloseApp = 5,
    eConfirmCloseTab = 6,
    eHideCurrentLine = 7,
    eHideGridLabels = 8,
    ePointWeight = 9,
    eIndexSeries = 10,
    eIndexFormat = 11,
  };
  static constexpr int kFirstOption = eDisplayGrid;
  static constexpr int kLastOption = eIndexFormat;

  // Builds the table and the group names in the current user-interface language, once per process.
  static void BuildOptionTable();
  // A copy of the option's descriptor; the empty descriptor for an id outside 1..11.
  static SGOptionDescriptor GetDescriptor(int optionId);
  // The name of group 1, 2 or 3; empty for any other group id.
  static std::wstring GetGroupName(int groupId);
};

}  // namespace core
