#pragma once
// Profile elements (a profile peak followed by the adjacent profile valley) of a profile given
// relative to its mean line.
#include <cstddef>
#include <span>

namespace kit::iso4287 {

struct ProfileElements {
  std::size_t count = 0;
  double meanWidthPoints = 0;  // mean element width in sample spacings
  double meanHeightUm = 0;     // mean of peak height plus valley depth
};

// Splits the profile at its mean-line crossings (linearly interpolated between samples; a height
// of exactly 0 counts as valley) into alternating peak and valley runs. A run is a peak or valley
// of its own only when its extreme reaches minHeightUm and its width reaches minWidthPoints; a run
// that falls short is absorbed by the run before it (dropped at the very start), and two kept runs
// of the same kind that then meet are joined. An element is a kept peak and the kept valley after
// it, both bounded by crossings: runs cut by either end of the profile are never counted.
ProfileElements FindProfileElements(std::span<const double> heightsUm, double minHeightUm,
                                    double minWidthPoints);

}  // namespace kit::iso4287
