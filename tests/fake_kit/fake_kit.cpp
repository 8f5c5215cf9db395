// Fake roughness-kit module; built once per module (FAKE_KIT_ISO16610, FAKE_KIT_ISO13565,
// FAKE_KIT_ISO4287), in a full and a partial variant (FAKE_KIT_PARTIAL). See fake_kit.h.
#include "fake_kit.h"

#include <cfloat>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "kit/iso13565_2.h"
#include "kit/iso4287.h"

// Stands in for the roughness kit's exports with predictable results and keeps a record of what
// the caller passed, so a test can check the binding without real filtering. A computing export
// first calls Begin, which renews the shared record g_last, then stores its arguments there,
// checks pointers and sizes, returns the status a test has set, and only then writes results. The
// fakekit_ functions read that record and set the two answers. For ISO 4287 the length query has
// to come before the computing call, because its answer decides how much of the work buffer is
// filled.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Starts zeroed, so the name is empty and the counters are 0 before the first call. Tests get its
// address, so a pointer they keep shows later calls too.
FakeKitCall g_last{};
// Stays in force until it is set back to 0. Argument errors win over it, because the exports test
// it after their own checks.
int32_t g_status = 0;
// INT32_MIN means "not set", which leaves 0 and ordinary negative numbers free as answers a test
// can ask for.
int32_t g_lengthAnswer = INT32_MIN;

// Clears the arguments of the previous call, so a field the current export does not fill reads 0
// and not a stale value. Only the two counters and the work buffer length survive.
void Begin(const char* name) {
  const int32_t calls = g_last.calls;
  const int32_t queries = g_last.lengthQueries;
  // fnciso4287 reads this length after Begin has run; without the carry-over it would be 0 and no
  // work buffer entry would be written.
  const int32_t bufferLength = g_last.workBufferLength;
  g_last = FakeKitCall{};
  // Copies at most 63 characters; the 64th byte is still 0 from the reset, so the name is
  // terminated even when cut.
  std::strncpy(g_last.exportName, name, sizeof(g_last.exportName) - 1);
  // Counted before any argument check, so rejected calls are included.
  g_last.calls = calls + 1;
  g_last.lengthQueries = queries;
  g_last.workBufferLength = bufferLength;
}

// Every double field of a record gets its byte offset + 0.125; pointer and int fields are skipped.
// The records are packed to 4 bytes, so a field is written bytewise, never through a double*.
template <typename Record>
void FillDoubleFields(Record& record, std::initializer_list<std::size_t> offsets) {
  for (const std::size_t offset : offsets) {
    // Offset 8 becomes 8.125. The fraction 0.125 is exact in binary, so tests can compare with
    // equality.
    const double value = static_cast<double>(offset) + 0.125;
    std::memcpy(reinterpret_cast<char*>(&record) + offset, &value, sizeof(value));
  }
}

// Marked maybe_unused because a build without any FAKE_FILTER line, such as the ISO 4287 one,
// never calls it. The code only selects the offset; mask, spacing and cut-off are recorded but do
// not affect the output.
[[maybe_unused]] int32_t Filter(int code, const char* name, const double* heights, double* output,
                                const unsigned char* mask, int32_t n, double dx, double cutoff,
                                const void* options) {
  Begin(name);
  g_last.n = n;
  g_last.dx = dx;
  g_last.cutoff = cutoff;
  g_last.maskGiven = mask != nullptr;
  g_last.optionsGiven = options != nullptr;
  g_last.heights = heights;
  g_last.output = output;
  // Copies the full record whatever its size field says, so a caller has to pass a complete one.
  if (options) std::memcpy(&g_last.options, options, sizeof(Iso16610MorphologicalOptions));
  // The checks come after the recording, so a test can inspect the arguments of a rejected call as
  // well.
  if (!heights || !output) return ISO16610_ERROR_NULL_ARGUMENT;
  if (n < 1) return ISO16610_ERROR_TOO_FEW_POINTS;
  if (g_status) return g_status;
  // With code 4 the offset is 5000, so a height of 2.5 comes out as 5002.5.
  for (int32_t i = 0; i < n; ++i) output[i] = heights[i] + FakeKitFilterOffset(code);
  return 0;
}

}  // namespace

FAKE_EXPORT const FakeKitCall* fakekit_last_call() { return &g_last; }
FAKE_EXPORT void fakekit_set_status(int32_t status) { g_status = status; }
FAKE_EXPORT void fakekit_set_length_answer(int32_t answer) { g_lengthAnswer = answer; }

// #name makes the recorded string from the symbol itself, so the two cannot differ. The body
// relies on the parameter names that ISO16610_FILTER_ARGS declares.
#define FAKE_FILTER(code, name)                                                               \
  FAKE_EXPORT int32_t name(ISO16610_FILTER_ARGS) {                                            \
    return Filter(code, #name, heights, output, mask, n, dx, cutoff, options);                \
  }

#if defined(FAKE_KIT_ISO16610)
#if !defined(FAKE_KIT_PARTIAL)
FAKE_FILTER(0, fnciso16610_21_open)
#endif
FAKE_FILTER(1, fnciso16610_21_closed)
FAKE_FILTER(2, fnciso16610_22_open)
FAKE_FILTER(3, fnciso16610_22_closed)
FAKE_FILTER(4, fnciso16610_31_0_linear_open)
FAKE_FILTER(5, fnciso16610_31_1_linear_open)
FAKE_FILTER(6, fnciso16610_31_2_linear_open)
FAKE_FILTER(7, fnciso16610_31_0_linear_closed)
FAKE_FILTER(8, fnciso16610_31_1_linear_closed)
FAKE_FILTER(9, fnciso16610_31_2_linear_closed)
FAKE_FILTER(10, fnciso16610_31_0_robust_open)
FAKE_FILTER(11, fnciso16610_31_1_robust_open)
FAKE_FILTER(12, fnciso16610_31_2_robust_open)
FAKE_FILTER(13, fnciso16610_31_0_robust_closed)
FAKE_FILTER(14, fnciso16610_31_1_robust_closed)
FAKE_FILTER(15, fnciso16610_31_2_robust_closed)
FAKE_FILTER(16, fnciso16610_41_dilation_open)
FAKE_FILTER(17, fnciso16610_41_erosion_open)
FAKE_FILTER(18, fnciso16610_41_opening_open)
FAKE_FILTER(19, fnciso16610_41_closing_open)
FAKE_FILTER(kFakeKitRobustSplineCode, fnciso16610_32_open)

#if !defined(FAKE_KIT_PARTIAL)
FAKE_EXPORT int32_t fnciso16610_41_getdefaultoptions(Iso16610MorphologicalOptions* options) {
  if (!options) return ISO16610_ERROR_NULL_ARGUMENT;
  // The caller fills in size before the call; on a mismatch the record is left as it was.
  if (options->size != static_cast<int32_t>(sizeof(Iso16610MorphologicalOptions)))
    return ISO16610_ERROR_BAD_RECORD_SIZE;
  options->missingValue = DBL_MAX;
  options->element = kFakeKitDefaultElement;
  options->elementProfile = nullptr;
  options->elementLength = 0;
  options->elementCentre = 0;
  return 0;
}
#endif
#endif  // FAKE_KIT_ISO16610

#if defined(FAKE_KIT_ISO13565) && !defined(FAKE_KIT_PARTIAL)
FAKE_FILTER(kFakeKitIso13565FilterCode, fnciso13565_1)

FAKE_EXPORT int32_t fnciso13565_2(const double* heights, int32_t evaluatedPointCount,
                                  int32_t startPosition, Iso13565_2Record* record, const void*) {
  Begin("fnciso13565_2");
  g_last.evaluatedPointCount = evaluatedPointCount;
  g_last.startPosition = startPosition;
  // The curve and ratio buffers belong to the caller and must be in the record before the call.
  if (!heights || !record || !record->sortedHeights || !record->materialRatioPercent)
    return kIso13565_2BadArgument;
  if (record->size != static_cast<int32_t>(sizeof(Iso13565_2Record))) return kIso13565_2BadRecordSize;
  if (g_status) return g_status;
  record->evaluatedPointCount = evaluatedPointCount;
  record->startPosition = startPosition;
  FillDoubleFields(*record, {offsetof(Iso13565_2Record, rk), offsetof(Iso13565_2Record, mr1),
                             offsetof(Iso13565_2Record, mr2), offsetof(Iso13565_2Record, rpk),
                             offsetof(Iso13565_2Record, rvk), offsetof(Iso13565_2Record, rpkStar),
                             offsetof(Iso13565_2Record, rvkStar), offsetof(Iso13565_2Record, a1),
                             offsetof(Iso13565_2Record, a2), offsetof(Iso13565_2Record, t),
                             offsetof(Iso13565_2Record, m)});
  // Reads evaluatedPointCount heights from startPosition on, and both buffers need that many
  // entries. With start 20, curve entry 0 is heights[20] + 0.5. A count of 0 or less writes
  // nothing.
  for (int32_t k = 0; k < evaluatedPointCount; ++k) {
    record->sortedHeights[k] = heights[startPosition + k] + 0.5;
    record->materialRatioPercent[k] = k;
  }
  record->r1 = 116;
  record->r2 = 120;
  return 0;
}
#endif

#if defined(FAKE_KIT_ISO4287) && !defined(FAKE_KIT_PARTIAL)
FAKE_EXPORT int32_t fnciso4287(const double* heights, int32_t pointsPerSamplingLength,
                               int32_t samplingLengthCount, int32_t startPosition, double dxMm,
                               Iso4287Record* record, const void*) {
  // Both pointers null means a length query. It skips Begin, so the previous call's name and
  // arguments stay readable. A single null pointer falls through to the argument error below.
  if (!heights && !record) {
    ++g_last.lengthQueries;
    // Five sampling lengths give 15 entries.
    g_last.workBufferLength = g_lengthAnswer != INT32_MIN ? g_lengthAnswer : 3 * samplingLengthCount;
    return g_last.workBufferLength;
  }
  Begin("fnciso4287");
  g_last.pointsPerSamplingLength = pointsPerSamplingLength;
  g_last.samplingLengthCount = samplingLengthCount;
  g_last.startPosition = startPosition;
  g_last.dx = dxMm;
  if (!heights || !record || !record->workBuffer) return kIso4287BadArgument;
  if (record->size != static_cast<int32_t>(sizeof(Iso4287Record))) return kIso4287BadRecordSize;
  if (g_status) return g_status;
  record->pointsPerSamplingLength = pointsPerSamplingLength;
  record->samplingLengthCount = samplingLengthCount;
  record->startPosition = startPosition;
  // The bound is the last query's answer, not a length passed in this call, so the caller's buffer
  // must hold at least that many doubles.
  for (int32_t k = 0; k < g_last.workBufferLength; ++k) record->workBuffer[k] = 1000.0 + k;
  // The lists point into the caller's buffer and live only as long as it does. The fixed steps of
  // 5 fit five sampling lengths: Rz takes entries 0 to 4, Rp 5 to 9 and Rv 10 to 14, starting with
  // 1000, 1005 and 1010.
  record->rzPerSamplingLength = record->workBuffer;
  record->rpPerSamplingLength = record->workBuffer + 5;
  record->rvPerSamplingLength = record->workBuffer + 10;
  FillDoubleFields(*record, {offsetof(Iso4287Record, rt), offsetof(Iso4287Record, ra),
                             offsetof(Iso4287Record, rq), offsetof(Iso4287Record, rz),
                             offsetof(Iso4287Record, rp), offsetof(Iso4287Record, rv),
                             offsetof(Iso4287Record, rsk), offsetof(Iso4287Record, rku),
                             offsetof(Iso4287Record, rsm), offsetof(Iso4287Record, rc),
                             offsetof(Iso4287Record, rdq), offsetof(Iso4287Record, rpc),
                             offsetof(Iso4287Record, rz1max), offsetof(Iso4287Record, rlq),
                             offsetof(Iso4287Record, rda), offsetof(Iso4287Record, rla),
                             offsetof(Iso4287Record, rpmax), offsetof(Iso4287Record, rvmax)});
  return 0;
}
#endif
