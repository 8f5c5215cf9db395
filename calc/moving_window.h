#pragma once
// Routines over a window of neighbouring samples. Each reads an input series of n samples and
// writes an output already holding n samples (the executor prefills it with InvalidValue); a
// routine whose precondition fails writes nothing. InvalidValue samples take part as the number
// they are, except in the gap filling of BadValueFilter and BandFilter. k is the half-width of a
// window of 2k + 1 samples. Routines that report progress do so through the engine's progress
// target, once per whole percent of their main pass.
#include <cstddef>
#include <span>
#include <vector>

namespace calc {

// Mean of 2k+1 samples; the ends use the growing odd windows 1, 3, ..., 2k-1. Needs 0 <= k < n/2.
void MovingAverage(std::span<const double> input, std::span<double> output, std::ptrdiff_t k);

// Weighted mean with the kernel (odd length 2h+1, centre at h); towards the ends the window
// shrinks symmetrically and is normalised by the weights used. Needs h < n/2.
void WeightedMovingAverage(std::span<const double> input, std::span<double> output,
                           std::span<const double> kernel);

// Population standard deviation of 2k+1 samples; the ends repeat the first and last full
// window. Needs 0 <= k < n/2.
void MovingStdDev(std::span<const double> input, std::span<double> output, std::ptrdiff_t k);

// The lower middle value (position floor((m-1)/2) of the ascending order); NaN sorts last.
// NaN for no values.
double Median(std::span<const double> values);

// Median of 2k+1 samples, growing odd windows at the ends. Needs k <= n/2. (order_filters.cpp)
void MedianFilter(std::span<const double> input, std::span<double> output, std::size_t k);

// Largest (smallest) sample of the window, same windows as MedianFilter; NaN never wins. Return
// 0, or -1 without writing when k < 0 or the end windows do not fit (2k - 1 > n). These three
// report progress over the n samples they write.
int MaximumFilter(std::span<const double> input, std::span<double> output, std::ptrdiff_t k);
int MinimumFilter(std::span<const double> input, std::span<double> output, std::ptrdiff_t k);

// Copies the input into output (resized to n), replacing every sample equal to badValue by
// InvalidValue, then fills the gaps. Returns the number of samples equal to badValue.
int BadValueFilter(std::span<const double> input, std::vector<double>& output, double badValue);

// Removes the samples strictly above upper[i] or below lower[i] (counted in above and below) and
// fills the gaps. The bounds must hold at least n samples; otherwise nothing is written and both
// counts are 0.
void BandFilter(std::span<const double> input, std::span<const double> upper, std::span<const double> lower,
                std::span<double> output, int& above, int& below);

// Removes the samples that deviate from the moving average (window width w) by more than
// multiplier x the standard deviation of the deviations. Does nothing (counts untouched) unless
// 0 <= w <= n, w odd and the multiplier is not <= 0.
void StdDevFilter(std::span<const double> input, std::span<double> output, std::ptrdiff_t w, double multiplier,
                  int& above, int& below);

// Replaces every run of InvalidValue samples: inside by the straight line between its valid
// neighbours, at the ends by the nearest valid sample. NaN counts as valid.
void FillGaps(std::span<double> samples);

}  // namespace calc
