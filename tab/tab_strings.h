#pragma once
// String-table ids of the dataset tab's texts.

namespace tab {

inline constexpr int kStringInvalid = 1002;           // "invalid"
inline constexpr int kStringCurrent = 1010;           // "Current"
inline constexpr int kStringNoFileOpened = 1123;      // "No file opened"
inline constexpr int kStringDataset = 1125;           // "Dataset"
inline constexpr int kStringConfirmCloseTab = 1153;   // the discard-changes question
inline constexpr int kStringIndexSeriesOption = 1350; // option 10's name
inline constexpr int kStringIndexNotIncreasing = 1354;
inline constexpr int kStringIndexNotFound = 1355;
inline constexpr int kStringIndexNotFinite = 1390;

}  // namespace tab
