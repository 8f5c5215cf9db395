#pragma once
/* ISO 13565-1 reference line of the roughness kit (module iso13565).
 *
 * fnciso13565_1 takes the arguments of the ISO 16610 filter exports (kit/iso16610.h): heights in
 * micrometres, output of n doubles (the reference line), optional mask, n, dx, cut-off in the unit of
 * dx, options (none; ignored). It returns 0 or one of the negative ISO16610_ERROR codes.
 */
#include "kit/iso16610.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t fnciso13565_1(ISO16610_FILTER_ARGS);

#ifdef __cplusplus
}
#endif
