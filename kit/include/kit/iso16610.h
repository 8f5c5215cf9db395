#pragma once
/* ISO 16610 profile filters of the roughness kit (module iso16610).
 *
 * Every filter export has the same arguments:
 *   heights   n input heights in micrometres; a sample equal to the missing-value marker (the largest
 *             finite double) or not finite is missing and gets weight 0
 *   output    n doubles: the mean line (Gaussian, spline, regression filters) or the envelope
 *             (morphological filters); a missing input sample gives the marker at its position
 *   mask      optional (may be null): n bytes, a 0 byte marks the sample as missing
 *   n         number of samples
 *   dx        sample spacing, in the unit of the cut-off (mm, or samples)
 *   cutoff    cut-off wavelength; for the morphological filters the disc radius or segment length
 *   options   the morphological filters take an Iso16610MorphologicalOptions record (null: defaults);
 *             the other filters take no options and ignore the argument
 * and returns 0 on success or one of the negative ISO16610_ERROR codes below, with the output
 * untouched. heights and output may be the same array.
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ISO16610_OK = 0,
  ISO16610_ERROR_NULL_ARGUMENT = -1,   /* heights, output or a required record is null */
  ISO16610_ERROR_TOO_FEW_POINTS = -2,  /* fewer than 8 points (mean-line filters), fewer than 1 */
  ISO16610_ERROR_BAD_SPACING = -3,     /* dx not positive or not finite */
  ISO16610_ERROR_BAD_CUTOFF = -4,      /* cut-off not positive or not finite */
  ISO16610_ERROR_BAD_RECORD_SIZE = -5, /* a record whose own size is wrong */
  ISO16610_ERROR_BAD_OPTION = -6,      /* an option value outside its range */
  ISO16610_ERROR_OUT_OF_MEMORY = -7,
  ISO16610_ERROR_INTERNAL = -8
};

/* Structuring elements of the morphological filters. */
enum {
  ISO16610_ELEMENT_DISC = 0,      /* 0 and 1: disc whose radius is the cut-off */
  ISO16610_ELEMENT_DISC_ALT = 1,
  ISO16610_ELEMENT_SEGMENT = 2    /* horizontal segment whose length is the cut-off */
};

#pragma pack(push, 4)
/* Options of the morphological filters: 32 bytes, little-endian, packed to 4 bytes. */
typedef struct Iso16610MorphologicalOptions {
  int32_t size;                   /* own size, 32 */
  double missingValue;            /* missing-value marker; default the largest finite double */
  int32_t element;                /* ISO16610_ELEMENT_*; default disc */
  const double* elementProfile;   /* own element heights in micrometres, or null: built from element */
  int32_t elementLength;          /* points of elementProfile */
  int32_t elementCentre;          /* index of the element's origin within elementProfile */
} Iso16610MorphologicalOptions;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(Iso16610MorphologicalOptions) == 32, "options record is 32 bytes");
static_assert(offsetof(Iso16610MorphologicalOptions, size) == 0, "size at 0");
static_assert(offsetof(Iso16610MorphologicalOptions, missingValue) == 4, "missingValue at 4");
static_assert(offsetof(Iso16610MorphologicalOptions, element) == 12, "element at 12");
static_assert(offsetof(Iso16610MorphologicalOptions, elementProfile) == 16, "elementProfile at 16");
static_assert(offsetof(Iso16610MorphologicalOptions, elementLength) == 24, "elementLength at 24");
static_assert(offsetof(Iso16610MorphologicalOptions, elementCentre) == 28, "elementCentre at 28");
#else
_Static_assert(sizeof(Iso16610MorphologicalOptions) == 32, "options record is 32 bytes");
_Static_assert(offsetof(Iso16610MorphologicalOptions, missingValue) == 4, "missingValue at 4");
_Static_assert(offsetof(Iso16610MorphologicalOptions, element) == 12, "element at 12");
_Static_assert(offsetof(Iso16610MorphologicalOptions, elementProfile) == 16, "elementProfile at 16");
_Static_assert(offsetof(Iso16610MorphologicalOptions, elementLength) == 24, "elementLength at 24");
_Static_assert(offsetof(Iso16610MorphologicalOptions, elementCentre) == 28, "elementCentre at 28");
#endif

/* The signature shared by every filter export (also fnciso13565_1). */
typedef int32_t (*Iso16610FilterFunction)(const double* heights, double* output,
                                          const unsigned char* mask, int32_t n, double dx,
                                          double cutoff, const void* options);

#define ISO16610_FILTER_ARGS \
  const double* heights, double* output, const unsigned char* mask, int32_t n, double dx, \
      double cutoff, const void* options

/* ISO 16610-21 Gaussian filter */
int32_t fnciso16610_21_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_21_closed(ISO16610_FILTER_ARGS);
/* ISO 16610-22 cubic spline filter */
int32_t fnciso16610_22_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_22_closed(ISO16610_FILTER_ARGS);
/* ISO 16610-31 Gaussian regression filters of degree 0, 1, 2 */
int32_t fnciso16610_31_0_linear_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_1_linear_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_2_linear_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_0_linear_closed(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_1_linear_closed(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_2_linear_closed(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_0_robust_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_1_robust_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_2_robust_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_0_robust_closed(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_1_robust_closed(ISO16610_FILTER_ARGS);
int32_t fnciso16610_31_2_robust_closed(ISO16610_FILTER_ARGS);
/* ISO 16610-32 style robust spline filter */
int32_t fnciso16610_32_open(ISO16610_FILTER_ARGS);
/* ISO 16610-41 morphological filters */
int32_t fnciso16610_41_dilation_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_41_erosion_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_41_opening_open(ISO16610_FILTER_ARGS);
int32_t fnciso16610_41_closing_open(ISO16610_FILTER_ARGS);
/* Fills the defaults into a record whose size field the caller has set to 32. */
int32_t fnciso16610_41_getdefaultoptions(Iso16610MorphologicalOptions* options);

#ifdef __cplusplus
}
#endif
