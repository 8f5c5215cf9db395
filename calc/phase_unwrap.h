#pragma once
// Per-sample filters that remove jumps of whole phase steps (normally 2*pi) from a phase signal.
// A filter takes the address of one value record per sample: one double for the plain unwrapper
// and the smoothing filter, three doubles (value, reference, reference weight) for the unwrapper
// that follows a reference series. An unwrapper lives for one run over one series.

namespace calc {

class Filter {
 public:
  virtual ~Filter() = default;
  virtual void Process(const double* record) = 0;
  virtual double GetValue() const = 0;
  // Process, then the value.
  virtual double Feed(const double* record);
  virtual void Reset() = 0;
};

// Exponential smoothing: the first value passes unchanged, later ones are blended in with weight
// alpha.
class AlphaDecayFilter : public Filter {
 public:
  explicit AlphaDecayFilter(double alpha) : alpha_(alpha) {}
  void Process(const double* record) override;
  double GetValue() const override { return state_; }
  void Reset() override;
  virtual void SetValue(double value) { state_ = value; }
  virtual int GetCount() const { return count_; }
  double Alpha() const { return alpha_; }

 private:
  double alpha_;
  double state_ = 0.0;
  int count_ = 0;
};

class IDFilter : public Filter {};

class PhaseUnwrapperBase : public IDFilter {};

// Each difference to the previous output above the threshold (a fraction of one step) counts as
// a jump; it is corrected by the nearest whole number of steps when the remaining fraction is
// below the tolerance. Because differences are taken against the previous output, every sample
// after a corrected jump is shifted by the same steps.
class PhaseUnwrapperProbability : public PhaseUnwrapperBase {
 public:
  // step: size of one phase step; toleranceDegrees: tolerance as an angle of one step (360
  // degrees being a whole step); probability: loosens the tolerance for multi-step jumps (0: off).
  PhaseUnwrapperProbability(double step, double toleranceDegrees, double probability);
  void Process(const double* record) override;
  double GetValue() const override { return last_; }
  void Reset() override {}

  int Processed() const { return processed_; }
  int Jumps() const { return jumps_; }
  int Corrected() const { return corrected_; }
  int Uncorrectable() const { return uncorrectable_; }
  double MaxError() const { return maxError_; }  // fraction of a step
  double Step() const { return step_; }
  double Tolerance() const { return tolerance_; }  // fraction of a step
  double Threshold() const { return threshold_; }
  double Probability() const { return probability_; }

 protected:
  // The jump test and correction of one value.
  void ProcessValue(double x);
  void SetLast(double value) { last_ = value; }

  bool statsPending_ = true;  // the reference variant logs its statistics once

 private:
  double step_;
  double tolerance_;
  double threshold_;
  double probability_;
  double last_ = 0.0;
  int processed_ = 0;
  int jumps_ = 0;
  int corrected_ = 0;
  int uncorrectable_ = 0;
  double maxError_ = 0.0;
};

// Also follows a smoothed reference series: when the output drifts whole steps away from the
// slowly smoothed offset to the reference estimate, it is moved back towards the estimate.
// Its destructor writes one statistics line under "phun:close" (a warning when a jump could not
// be corrected) when it processed anything.
class PhaseUnwrapperProbabilityClosestToEnvEstimate : public PhaseUnwrapperProbability {
 public:
  // alpha: smoothing weight of the reference estimate (clamped to [0, 1]); the offset estimate
  // uses alpha * 0.01 (clamped likewise). NaN stays NaN.
  PhaseUnwrapperProbabilityClosestToEnvEstimate(double step, double toleranceDegrees, double probability,
                                                double alpha);
  ~PhaseUnwrapperProbabilityClosestToEnvEstimate() override;
  PhaseUnwrapperProbabilityClosestToEnvEstimate(const PhaseUnwrapperProbabilityClosestToEnvEstimate&) = delete;
  PhaseUnwrapperProbabilityClosestToEnvEstimate& operator=(
      const PhaseUnwrapperProbabilityClosestToEnvEstimate&) = delete;

  // record: value, reference, reference weight (a weight <= 0 leaves the estimate as it is).
  void Process(const double* record) override;
  // Resets both smoothing filters and the estimate counter; the output and jump counters stay.
  void Reset() override;

  int MovedToEstimate() const { return movedToEstimate_; }
  double ReferenceAlpha() const { return referenceEstimate_.Alpha(); }
  double OffsetAlpha() const { return offsetEstimate_.Alpha(); }

 private:
  AlphaDecayFilter referenceEstimate_;
  AlphaDecayFilter offsetEstimate_;
  int movedToEstimate_ = 0;
};

}  // namespace calc
