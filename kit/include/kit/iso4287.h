#pragma once
// ISO 4287 profile parameters of the roughness kit (module iso4287): the record the caller
// passes and the export that fills it. Lengths in millimetres, heights in micrometres.
#include <cstddef>
#include <cstdint>

#include "kit/kit_export.h"

static_assert(sizeof(double*) == 8, "the record layout fixes pointer fields at 8 bytes");

#pragma pack(push, 4)
struct Iso4287Record {
  int32_t size;                      // own size, 192, set by the caller
  int32_t pointsPerSamplingLength;   // written by the kit
  int32_t samplingLengthCount;       // written by the kit
  int32_t startPosition;             // written by the kit
  double* workBuffer;                // caller's zeroed buffer of the length the length query gave
  double rt;
  double ra;
  double rq;
  double rz;
  double* rzPerSamplingLength;       // points into workBuffer
  double rp;
  double* rpPerSamplingLength;       // points into workBuffer
  double rv;
  double* rvPerSamplingLength;       // points into workBuffer
  double rsk;
  double rku;
  double rsm;                        // mm
  double rc;
  double rdq;                        // dimensionless slope
  double rpc;                        // profile elements per cm
  double rz1max;
  double rlq;                        // mm
  double rda;                        // dimensionless slope
  double rla;                        // mm
  double rpmax;
  double rvmax;
};
#pragma pack(pop)

static_assert(sizeof(Iso4287Record) == 192);
static_assert(offsetof(Iso4287Record, size) == 0);
static_assert(offsetof(Iso4287Record, pointsPerSamplingLength) == 4);
static_assert(offsetof(Iso4287Record, samplingLengthCount) == 8);
static_assert(offsetof(Iso4287Record, startPosition) == 12);
static_assert(offsetof(Iso4287Record, workBuffer) == 16);
static_assert(offsetof(Iso4287Record, rt) == 24);
static_assert(offsetof(Iso4287Record, ra) == 32);
static_assert(offsetof(Iso4287Record, rq) == 40);
static_assert(offsetof(Iso4287Record, rz) == 48);
static_assert(offsetof(Iso4287Record, rzPerSamplingLength) == 56);
static_assert(offsetof(Iso4287Record, rp) == 64);
static_assert(offsetof(Iso4287Record, rpPerSamplingLength) == 72);
static_assert(offsetof(Iso4287Record, rv) == 80);
static_assert(offsetof(Iso4287Record, rvPerSamplingLength) == 88);
static_assert(offsetof(Iso4287Record, rsk) == 96);
static_assert(offsetof(Iso4287Record, rku) == 104);
static_assert(offsetof(Iso4287Record, rsm) == 112);
static_assert(offsetof(Iso4287Record, rc) == 120);
static_assert(offsetof(Iso4287Record, rdq) == 128);
static_assert(offsetof(Iso4287Record, rpc) == 136);
static_assert(offsetof(Iso4287Record, rz1max) == 144);
static_assert(offsetof(Iso4287Record, rlq) == 152);
static_assert(offsetof(Iso4287Record, rda) == 160);
static_assert(offsetof(Iso4287Record, rla) == 168);
static_assert(offsetof(Iso4287Record, rpmax) == 176);
static_assert(offsetof(Iso4287Record, rvmax) == 184);

// Return codes of fnciso4287 besides 0 (success) and the positive length-query answer.
inline constexpr int32_t kIso4287BadArgument = -1;     // null pointer, count, position or dx
inline constexpr int32_t kIso4287BadRecordSize = -2;   // record's own size is not 192
inline constexpr int32_t kIso4287TooFewPoints = -3;    // fewer than 7 evaluated points
inline constexpr int32_t kIso4287MissingValue = -4;    // missing-value marker or a non-finite height

// With heights and record both null: the length query, answering the number of doubles the work
// buffer needs (3 per sampling length). Otherwise evaluates heights[startPosition] onwards over
// pointsPerSamplingLength * samplingLengthCount points sampled every dxMm millimetres and fills
// the record. Per sampling length the peak height and the valley depth are never negative: a
// section without a valley (wholly above the mean line) has depth 0, one without a peak height 0,
// and its Rz is their sum. options is reserved and ignored.
KIT_EXPORT int32_t fnciso4287(const double* heights, int32_t pointsPerSamplingLength,
                              int32_t samplingLengthCount, int32_t startPosition, double dxMm,
                              Iso4287Record* record, const void* options);
