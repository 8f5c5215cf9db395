#include "profile_elements.h"

#include <algorithm>
#include <vector>

namespace kit::iso4287 {
namespace {

struct Run {
  bool peak = false;
  double startPoints = 0;
  double endPoints = 0;
  double extremeUm = 0;  // highest height of a peak, deepest depth (positive) of a valley
  bool startsAtCrossing = false;
  bool endsAtCrossing = false;
};

// Collects the kept runs while the profile is scanned, applying the height and width rules.
class RunDiscriminator {
 public:
  RunDiscriminator(double minHeightUm, double minWidthPoints)
      : minHeightUm_(minHeightUm), minWidthPoints_(minWidthPoints) {}

  void Add(const Run& run) {
    const bool significant =
        run.extremeUm >= minHeightUm_ && run.endPoints - run.startPoints >= minWidthPoints_;
    if (!significant || (!kept_.empty() && kept_.back().peak == run.peak)) {
      if (kept_.empty()) return;
      Run& last = kept_.back();
      last.endPoints = run.endPoints;
      last.endsAtCrossing = run.endsAtCrossing;
      // Runs of the same kind become one peak (or valley), whose extreme is the larger one.
      if (last.peak == run.peak) last.extremeUm = std::max(last.extremeUm, run.extremeUm);
      return;
    }
    kept_.push_back(run);
  }

  const std::vector<Run>& Kept() const { return kept_; }

 private:
  double minHeightUm_;
  double minWidthPoints_;
  std::vector<Run> kept_;
};

double Extreme(bool peak, double zUm) { return peak ? zUm : -zUm; }

}  // namespace

ProfileElements FindProfileElements(std::span<const double> heightsUm, double minHeightUm,
                                    double minWidthPoints) {
  ProfileElements result;
  const std::size_t n = heightsUm.size();
  if (n < 2) return result;
  const double* z = heightsUm.data();

  RunDiscriminator discriminator(minHeightUm, minWidthPoints);
  Run current;
  current.peak = z[0] > 0;
  current.extremeUm = Extreme(current.peak, z[0]);
  for (std::size_t i = 1; i < n; ++i) {
    const bool peak = z[i] > 0;
    if (peak == current.peak) {
      current.extremeUm = std::max(current.extremeUm, Extreme(peak, z[i]));
      continue;
    }
    // z[i-1] and z[i] lie on different sides of 0 (one of them possibly exactly 0).
    const double crossing = static_cast<double>(i - 1) + z[i - 1] / (z[i - 1] - z[i]);
    current.endPoints = crossing;
    current.endsAtCrossing = true;
    discriminator.Add(current);
    current = Run{peak, crossing, crossing, Extreme(peak, z[i]), true, false};
  }
  current.endPoints = static_cast<double>(n - 1);
  current.endsAtCrossing = false;
  discriminator.Add(current);

  const std::vector<Run>& kept = discriminator.Kept();
  double widthSum = 0, heightSum = 0;
  for (std::size_t j = 0; j + 1 < kept.size();) {
    const Run& peak = kept[j];
    const Run& valley = kept[j + 1];
    if (peak.peak && peak.startsAtCrossing && valley.endsAtCrossing) {
      widthSum += valley.endPoints - peak.startPoints;
      heightSum += peak.extremeUm + valley.extremeUm;
      ++result.count;
      j += 2;
    } else {
      ++j;
    }
  }
  if (result.count > 0) {
    result.meanWidthPoints = widthSum / static_cast<double>(result.count);
    result.meanHeightUm = heightSum / static_cast<double>(result.count);
  }
  return result;
}

}  // namespace kit::iso4287
