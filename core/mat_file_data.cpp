/*
 * Fills the series list of a MatFileData, either with views of the caller's values or with vectors
 * it takes over, counting each addition.
 */
#include "core/mat_file.h"

namespace core {

void MatFileData::AddSeries(const std::string& name, const std::string& text1, const std::string& text2,
                            std::span<const double> values) {
  MatSeriesEntry entry;
  entry.name = name;
  entry.text1 = text1;
  entry.text2 = text2;
  // Only the view is kept, so the caller's values must outlive this entry.
  entry.borrowedValues = values;
  entry.borrowed = true;
  series_.push_back(std::move(entry));
  ++seriesCounter_;
}

void MatFileData::AddOwnedSeries(const std::string& name, std::vector<double> values) {
  MatSeriesEntry entry;
  entry.name = name;
  entry.ownedValues = std::move(values);
  series_.push_back(std::move(entry));
  ++seriesCounter_;
}

}  // namespace core
