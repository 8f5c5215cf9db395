#pragma once
// Paste (Ctrl+V): clipboard text replaces the tab's dataset, read as the whitespace text columns of
// a data file. The tab keeps "No file opened"; no undo snapshot is pushed.
#include <string>
#include <vector>

#include "tab/tab_model.h"

namespace tab {

// The text's lines, each trimmed of white space (CR included) and empty ones dropped, as the import
// reads the lines of a file: CR LF text gives what LF text gives.
std::vector<std::wstring> PasteLines(const std::wstring& text);

// Replaces the dataset with text; an empty text changes nothing (false). Fewer than 2 data lines
// leave a tab without series. The discard question is the caller's.
bool PasteText(SGTabModel& model, const std::wstring& text);

}  // namespace tab
