#pragma once
// ISO 13565-2 material-ratio parameters of the roughness kit (module iso13565): the record the
// caller passes and the export that fills it. Heights in micrometres, material ratios in percent.
#include <cstddef>
#include <cstdint>

#include "kit/kit_export.h"

static_assert(sizeof(double*) == 8, "the record layout fixes pointer fields at 8 bytes");

#pragma pack(push, 4)
struct Iso13565_2Record {
  int32_t size;                  // own size, 124, set by the caller
  int32_t evaluatedPointCount;   // written by the kit
  int32_t startPosition;         // written by the kit
  double rk;
  double mr1;                    // %
  double mr2;                    // %
  double rpk;
  double rvk;
  double rpkStar;
  double rvkStar;
  double a1;                     // µm * %
  double a2;                     // µm * %
  double* materialRatioPercent;  // caller's buffer, one double per evaluated point
  double* sortedHeights;         // caller's buffer: the material-ratio curve, highest first
  double t;                      // height of the equivalent straight line at 0 %
  double m;                      // its slope, µm per %
  int32_t r1;                    // first curve position of the 40 % secant
  int32_t r2;                    // last curve position of the 40 % secant
};
#pragma pack(pop)

static_assert(sizeof(Iso13565_2Record) == 124);
static_assert(offsetof(Iso13565_2Record, size) == 0);
static_assert(offsetof(Iso13565_2Record, evaluatedPointCount) == 4);
static_assert(offsetof(Iso13565_2Record, startPosition) == 8);
static_assert(offsetof(Iso13565_2Record, rk) == 12);
static_assert(offsetof(Iso13565_2Record, mr1) == 20);
static_assert(offsetof(Iso13565_2Record, mr2) == 28);
static_assert(offsetof(Iso13565_2Record, rpk) == 36);
static_assert(offsetof(Iso13565_2Record, rvk) == 44);
static_assert(offsetof(Iso13565_2Record, rpkStar) == 52);
static_assert(offsetof(Iso13565_2Record, rvkStar) == 60);
static_assert(offsetof(Iso13565_2Record, a1) == 68);
static_assert(offsetof(Iso13565_2Record, a2) == 76);
static_assert(offsetof(Iso13565_2Record, materialRatioPercent) == 84);
static_assert(offsetof(Iso13565_2Record, sortedHeights) == 92);
static_assert(offsetof(Iso13565_2Record, t) == 100);
static_assert(offsetof(Iso13565_2Record, m) == 108);
static_assert(offsetof(Iso13565_2Record, r1) == 116);
static_assert(offsetof(Iso13565_2Record, r2) == 120);

// Return codes of fnciso13565_2 besides 0 (success).
inline constexpr int32_t kIso13565_2BadArgument = -1;    // null pointer, count or position
inline constexpr int32_t kIso13565_2BadRecordSize = -2;  // record's own size is not 124
inline constexpr int32_t kIso13565_2TooFewPoints = -3;   // 40 % secant shorter than 10 points
inline constexpr int32_t kIso13565_2MissingValue = -4;   // missing-value marker or non-finite height

// Evaluates heights[startPosition] .. heights[startPosition + evaluatedPointCount - 1] and fills
// the record and its two buffers. options is reserved and ignored.
KIT_EXPORT int32_t fnciso13565_2(const double* heights, int32_t evaluatedPointCount,
                                 int32_t startPosition, Iso13565_2Record* record,
                                 const void* options);
