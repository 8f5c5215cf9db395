#include "calc/ball_stylus_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace calc {
namespace {

constexpr double kHalfWidthLimit = 1073741824.0;  // 2^30 samples
constexpr double kNeverWins = -1e300;             // start of every window maximum
constexpr std::size_t kBlock = 4096;              // positions per block, kept in cache

// best[p] = max(best[p], y[p + offset] + height) over one block, with the strict comparison of a
// running maximum (NaN never wins). Written as a plain loop the compiler can vectorise.
void RaiseBlock(const double* __restrict y, double* __restrict best, std::size_t count, double height) {
  for (std::size_t p = 0; p < count; ++p) {
    const double v = y[p] + height;
    best[p] = v > best[p] ? v : best[p];
  }
}

}  // namespace

bool BallStylusFilter(std::span<const double> input, double dxMicrometres, double radiusMicrometres,
                      std::span<double> output) {
  const std::size_t n = input.size();
  const double dx = dxMicrometres;
  const double radius = radiusMicrometres;
  if (n == 0 || output.size() != n) return false;
  if (!(dx > 0) || !(radius >= 0)) return false;
  const double halfWidth = std::floor(radius / dx);
  if (!(halfWidth < kHalfWidthLimit)) return false;

  // Samples further away than n - 1 can never be inside the series, so the ball profile is cut
  // there; it depends only on the distance, so the result does not change.
  const std::size_t m = std::min(static_cast<std::size_t>(halfWidth), n - 1);
  std::vector<double> ball(2 * m + 1);
  for (std::size_t j = 0; j < ball.size(); ++j) {
    const double distance = (j > m ? static_cast<double>(j - m) : static_cast<double>(m - j)) * dx;
    ball[j] = std::sqrt(radius * radius - distance * distance);
  }

  // Offsets run from -m to +m, so every position sees its window in increasing sample order, as a
  // running maximum over the window would.
  const double* y = input.data();
  std::vector<double> best(std::min(kBlock, n));
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t end = std::min(start + kBlock, n);
    std::fill(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(end - start), kNeverWins);
    for (std::size_t j = 0; j <= 2 * m; ++j) {
      // Sample k = p + j - m must lie in 0..n-1.
      const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(j) - static_cast<std::ptrdiff_t>(m);
      const std::ptrdiff_t first = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(start), -offset);
      const std::ptrdiff_t last =
          std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(end), static_cast<std::ptrdiff_t>(n) - offset);
      if (first >= last) continue;
      RaiseBlock(y + first + offset, best.data() + (first - static_cast<std::ptrdiff_t>(start)),
                 static_cast<std::size_t>(last - first), ball[j]);
    }
    for (std::size_t p = start; p < end; ++p) output[p] = best[p - start] - radius;
  }
  return true;
}

}  // namespace calc
