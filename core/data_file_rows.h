#pragma once
// The rows of a growing text or CSV data file, as the import converts them, for the bytes that a
// measuring application appended after a load: only whole lines count (a last piece without "\n"
// is still being written), and each line is converted on its own so that its cells keep together.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace core {

// The length of the whole lines at the start of bytes: up to and including the last "\n"; 0 when
// bytes hold none.
size_t WholeLinesLength(std::string_view bytes);

// One whitespace text line: cell k into values[k] for k below values.size(), converted as the text
// reader converts it (decimal comma accepted). Returns the number of cells written; the line's
// further values are left alone.
size_t ConvertTextRow(std::string_view line, std::span<double> values);

// One CSV line: every value 0.0, then cell k into values[k] for k below values.size(), converted as
// the CSV reader converts it (a cell with ":" is a time of day). present[k] (same size as values)
// tells whether the line holds a non-empty cell k.
void ConvertCsvRow(std::string_view line, std::span<double> values, std::span<uint8_t> present);

// Whether lines (trimmed, non-empty, from the start of a file) make a table that loads: a header
// line or none, then at least 2 data lines.
bool HoldsEnoughDataLines(const std::vector<std::string_view>& lines, bool csv);

}  // namespace core
