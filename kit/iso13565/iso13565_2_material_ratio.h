#pragma once
// The material-ratio curve and its pieces for ISO 13565-2: heights in µm, material ratios in %.
// The curve is the evaluated heights sorted highest first; its point i (counted from 0) of m
// carries the material ratio 100 (i + 1) / m, the share of points at or above its height.
#include <cstddef>
#include <span>

namespace kit::iso13565_2 {

// Material ratio (%) of curve point index of a curve of count points.
double MaterialRatioPercent(std::size_t index, std::size_t count);

// Writes the heights sorted highest first into curveUm (same size).
void BuildMaterialRatioCurve(std::span<const double> heightsUm, std::span<double> curveUm);

// Number of curve intervals spanned by the 40 % secant: 40 % of count, rounded to nearest.
std::size_t SecantIntervals(std::size_t count);

// First position of the secant over `intervals` curve steps with the least height drop (the
// flattest one); the first of equal candidates wins.
std::size_t FindFlattestSecant(std::span<const double> curveUm, std::size_t intervals);

struct StraightLine {
  double tUm = 0;           // height at 0 %
  double mUmPerPercent = 0; // slope
};

// Least-squares line z = t + m Mr through the curve points first .. first + intervals.
StraightLine FitEquivalentLine(std::span<const double> curveUm, std::size_t first,
                               std::size_t intervals);

// Material ratio (%) where the curve first falls below heightUm, interpolated linearly between
// the two neighbouring curve points; 0 when the highest point is already below it and 100 when
// no point is.
double MaterialRatioAtHeight(std::span<const double> curveUm, double heightUm);

// Area (µm * %) between the curve and the level, over the points above it (peak side) or below
// it (valley side); each point stands for 100 / m percent of material ratio.
double AreaAboveLevel(std::span<const double> curveUm, double levelUm);
double AreaBelowLevel(std::span<const double> curveUm, double levelUm);

}  // namespace kit::iso13565_2
