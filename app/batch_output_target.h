#pragma once
// Batch mode must never write its output over one of its own inputs (a typo in a script would
// otherwise replace the measured data with the table made from it).
#include <string>
#include <vector>

// True when output names one of the inputs: the same file (device and inode, so links and other
// spellings of the path count) or, while the output does not exist, the same path.
bool OutputNamesAnInput(const std::wstring& output, const std::vector<std::wstring>& inputs);
