#pragma once
// A stand-in for the roughness kit's modules in the binding tests. Each module answers with values
// that tell which export ran and which record field went where, and records the arguments of its
// last call:
//   filter exports    output[i] = heights[i] + the export's offset (FakeKitFilterOffset)
//   getdefaultoptions the kit's defaults, except element = kFakeKitDefaultElement, which a caller
//                     must overwrite
//   fnciso13565_2     every double field = its byte offset + 0.125; R1 = 116, R2 = 120; the curve
//                     entry k = heights[start + k] + 0.5; the material ratio entry k = k
//   fnciso4287        length query: 3 per sampling length (or the answer set); every double field
//                     = its byte offset + 0.125; the work buffer entry k = 1000 + k, with the Rz,
//                     Rp and Rv lists at entries 0, 5 and 10
// The "partial" build leaves out fnciso16610_21_open, fnciso16610_41_getdefaultoptions,
// fnciso13565_1, fnciso13565_2 and fnciso4287.
#include <cstdint>

#include "kit/iso16610.h"

inline constexpr int32_t kFakeKitDefaultElement = 9;

// Offsets by export: the ISO 16610 filter ids 0..19 give (id + 1) * 1000, the robust spline
// 21000 and fnciso13565_1 22000.
inline constexpr double FakeKitFilterOffset(int code) { return (code + 1) * 1000.0; }
inline constexpr int kFakeKitRobustSplineCode = 20;
inline constexpr int kFakeKitIso13565FilterCode = 21;

struct FakeKitCall {
  char exportName[64];
  int32_t calls;           // computing calls of the module so far (length queries not counted)
  int32_t lengthQueries;
  int32_t n;
  double dx;
  double cutoff;
  int32_t maskGiven;
  int32_t optionsGiven;
  Iso16610MorphologicalOptions options;  // a copy of the options passed, when any
  int32_t evaluatedPointCount;
  int32_t startPosition;
  int32_t pointsPerSamplingLength;
  int32_t samplingLengthCount;
  int32_t workBufferLength;  // what the length query answered before this call
  const double* heights;     // the arrays a filter export was handed
  const double* output;
};

// Exported by every fake module (looked up with dlsym by the tests).
extern "C" {
using FakeKitLastCallFunction = const FakeKitCall* (*)();
// Every computing export returns this status without writing anything while it is not 0.
using FakeKitSetStatusFunction = void (*)(int32_t status);
// The length query answers this (INT32_MIN: 3 per sampling length).
using FakeKitSetLengthAnswerFunction = void (*)(int32_t answer);
}
