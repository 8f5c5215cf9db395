#include "core/data_file_separator.h"

namespace core {
namespace {

size_t CellCount(std::string_view line, char separator) {
  size_t cells = 0;
  bool inCell = false;
  for (const char c : line) {
    const bool isSeparator = c == separator;
    if (!isSeparator && !inCell) ++cells;
    inCell = !isSeparator;
  }
  return cells;
}

// The most frequent cell count of two or more and its number of lines.
std::pair<size_t, size_t> MostFrequent(const std::map<size_t, size_t>& counts) {
  std::pair<size_t, size_t> best{0, 0};
  for (const auto& [cells, lines] : counts)
    if (cells >= 2 && lines > best.second) best = {cells, lines};
  return best;
}

}  // namespace

void SeparatorTally::Add(std::string_view line) {
  ++lines_;
  const size_t tabCells = CellCount(line, '\t');
  const size_t commaCells = CellCount(line, ',');
  ++tab_[tabCells];
  ++comma_[commaCells];
  if (tabCells < 2 && commaCells < 2) ++undivided_;
}

void SeparatorTally::AddHeader(std::string_view header) {
  if (CellCount(header, ',') < 2) commaIsDecimal_ = true;
}

bool SeparatorTally::Settled(size_t totalLines) {
  if (undivided_ * 2 >= totalLines) settled_ = true;
  return settled_;
}

bool SeparatorTally::Found(char& separator, size_t& cells) const {
  if (settled_) return false;
  const auto tab = MostFrequent(tab_);
  // Under a header that "," does not divide, lines of two cells are one column of decimal commas
  // ("1,5"); lines that "," divides further hold no decimal comma alone and are still reported.
  const auto commaCount = MostFrequent(comma_);
  const auto comma = commaIsDecimal_ && commaCount.first == 2 ? std::pair<size_t, size_t>{0, 0} : commaCount;
  const bool tabWins = tab.second >= comma.second;
  const auto& best = tabWins ? tab : comma;
  if (best.second * 2 <= lines_) return false;
  separator = tabWins ? '\t' : ',';
  cells = best.first;
  return true;
}

}  // namespace core
