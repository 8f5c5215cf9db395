#pragma once
// What batch mode writes, chosen by the output file's extension.
#include <map>
#include <string>
#include <vector>

enum class BatchOutputFormat { kMatV4, kMatV5, kRawDoubles, kTextTable };

// ".MAT" (any case) is level 4 when the data file is a level-4 ".MAT" file too, else level 5;
// ".BIN" raw doubles; anything else the text table.
BatchOutputFormat ChooseBatchOutputFormat(const std::wstring& outputPath, const std::wstring& dataPath);

// The UTF-16LE text table with byte-order mark and CR LF: the labels joined by "§" when any is
// not empty, then one line per sample of the first series with "%6.9f" cells joined by tabs. A
// series without sample r leaves its cell empty.
std::string BuildBatchTextTable(const std::vector<std::wstring>& labels, const std::vector<std::vector<double>>& series);

// "Output i-j" text items of a level-5 output: each non-empty step output with "{", "}" and "#"
// made ";".
std::map<std::string, std::string> BatchTextItems(const std::vector<std::vector<std::wstring>>& outputs);
