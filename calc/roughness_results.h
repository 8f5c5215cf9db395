#pragma once
// The program's records of the roughness parameters, filled from the roughness kit and read by the
// reports. Heights in micrometres, lengths in millimetres.
#include <array>
#include <cstddef>

#include "core/utilities.h"

namespace calc {

// ISO 4287 parameters: 168 doubles, all 0 before each computation.
//   0..11    Ra, Rz, Rt, Rq, Rp, Rv, Rsk, Rku, Rsm, Rc, Rdq, RPc
//   12..61   Rz of each sampling length (the kit fills the first 5; the rest stay 0)
//   62..111  Rp of each sampling length
//   112..161 Rv of each sampling length
//   162..167 Rz1max, Rlq, Rda, Rla, Rpmax, Rvmax
struct Iso4287Result {
  static constexpr std::size_t kSize = 168;
  static constexpr std::size_t kRa = 0, kRz = 1, kRt = 2, kRq = 3, kRp = 4, kRv = 5, kRsk = 6,
                               kRku = 7, kRsm = 8, kRc = 9, kRdq = 10, kRPc = 11;
  static constexpr std::size_t kRzPerSamplingLength = 12;
  static constexpr std::size_t kRpPerSamplingLength = 62;
  static constexpr std::size_t kRvPerSamplingLength = 112;
  static constexpr std::size_t kSamplingLengthCapacity = 50;
  static constexpr std::size_t kRz1max = 162, kRlq = 163, kRda = 164, kRla = 165, kRpmax = 166,
                               kRvmax = 167;

  std::array<double, kSize> values{};

  double& operator[](std::size_t i) { return values[i]; }
  double operator[](std::size_t i) const { return values[i]; }
};

// ISO 13565-2 parameters in the order Rk, Rpk, Rvk, Mr1, Mr2, Rpk*, Rvk*, A1, A2, t, m, R1, R2
// (Mr1, Mr2 in %, A1, A2 in µm * %, t the height of the equivalent straight line at 0 %, m its slope
// in µm per %, R1 and R2 the first and last curve position of the 40 % secant, whole numbers).
// Every field starts as the missing-value marker.
struct Iso13565Result {
  double rk = core::InvalidValue;
  double rpk = core::InvalidValue;
  double rvk = core::InvalidValue;
  double mr1 = core::InvalidValue;
  double mr2 = core::InvalidValue;
  double rpkStar = core::InvalidValue;
  double rvkStar = core::InvalidValue;
  double a1 = core::InvalidValue;
  double a2 = core::InvalidValue;
  double t = core::InvalidValue;
  double m = core::InvalidValue;
  double r1 = core::InvalidValue;
  double r2 = core::InvalidValue;
};

}  // namespace calc
