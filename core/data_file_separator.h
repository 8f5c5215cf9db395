#pragma once
// Which other separator a ".csv" was most likely written with, when the ";" split made one column
// of it: TAB or ",", whichever divides more than half of its lines into the same number (two or
// more) of cells. Cells are cut as the readers cut them: a run of separators counts as one, and
// separators at either end of a line make no cell.
#include <cstddef>
#include <map>
#include <string_view>

namespace core {

class SeparatorTally {
 public:
  // One trimmed, non-empty line of the file (header line included).
  void Add(std::string_view line);
  // The file's header line (also given to Add). A header that "," does not divide stands over one
  // column of numbers with a decimal comma ("Höhe" over "1,5"): "," is then no separator.
  void AddHeader(std::string_view header);
  // The separator and its cells per line; false when none divides most lines alike.
  bool Found(char& separator, size_t& cells) const;
  // True once the lines that neither separator divides are half of the file's totalLines: no
  // separator can then divide most of them alike, and the rest of a long one-column file need not
  // be scanned (Found is false from then on).
  bool Settled(size_t totalLines);

 private:
  // Lines by their number of cells, per separator.
  std::map<size_t, size_t> tab_;
  std::map<size_t, size_t> comma_;
  size_t lines_ = 0;
  size_t undivided_ = 0;  // lines that neither separator makes two cells or more of
  bool settled_ = false;
  bool commaIsDecimal_ = false;
};

}  // namespace core
