#pragma once
// The outlier filter of height profiles (heights in micrometres): narrow spikes and pits, a rise
// above the threshold followed within a maximum width by a fall below minus the threshold (or the
// reverse), are flattened to the mean of the samples on either side.
#include <span>

namespace calc {

// destination[i] = source[i+1] - source[i] for i < n-1 and destination[n-1] = 0; nothing for n = 0.
// Both spans hold n samples; destination may not alias source.
void Differences(std::span<const double> source, std::span<double> destination);

// destination[n-1-i] = source[i]; both spans hold n samples and may not alias.
void ReverseCopy(std::span<const double> source, std::span<double> destination);

// Removes spikes when threshold > 0, pits when threshold < 0, nothing when it is 0 or NaN; a rise
// and a fall must be strictly steeper than the threshold. maxWidth (points) bounds the width of a
// spike; below 1 nothing is searched. The differences are those of the input, while the two
// averaged neighbours are read from the output as it stands, so earlier replacements count.
// fromRight runs the filter on the mirrored series and mirrors the result back. output holds n
// samples and is written in full; it may not alias input. Returns 0.
int RemoveOutliers(std::span<const double> input, std::span<double> output, double threshold, int maxWidth,
                   bool fromRight);

// RemoveOutliers with threshold and then with -threshold (spikes first, then pits, for a positive
// threshold). Returns 0.
int OutlierFilter(std::span<const double> input, std::span<double> output, double threshold, int maxWidth,
                  bool fromRight);

}  // namespace calc
