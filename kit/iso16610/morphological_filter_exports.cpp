// ISO 16610-41 morphological filter exports (open profiles) and their options record.
#include <cstring>
#include <memory>
#include <vector>

#include "common/filter_arguments.h"
#include "common/morphology.h"
#include "kit/iso16610.h"
#include "kit/kit_export.h"

namespace {

void FillDefaults(Iso16610MorphologicalOptions& options) {
  options.size = static_cast<int32_t>(sizeof(Iso16610MorphologicalOptions));
  options.missingValue = kit::kMissingValue;
  options.element = ISO16610_ELEMENT_DISC;
  options.elementProfile = nullptr;
  options.elementLength = 0;
  options.elementCentre = 0;
}

int32_t MorphologicalExport(kit::MorphologicalOperation operation, const double* heights,
                            double* output, const unsigned char* mask, int32_t n, double dx,
                            double cutoff, const void* rawOptions) {
  Iso16610MorphologicalOptions options;
  FillDefaults(options);
  if (rawOptions) {
    // The size field first: a record of another size is not read any further.
    int32_t size;
    std::memcpy(&size, rawOptions, sizeof size);
    if (size != static_cast<int32_t>(sizeof(Iso16610MorphologicalOptions))) return ISO16610_ERROR_BAD_RECORD_SIZE;
    std::memcpy(&options, rawOptions, sizeof options);
  }
  if (int32_t status = kit::CheckFilterArguments(heights, output, n, dx, cutoff, 1)) return status;
  if (options.elementProfile) {
    if (options.elementLength < 1 || options.elementCentre < 0 ||
        options.elementCentre >= options.elementLength)
      return ISO16610_ERROR_BAD_OPTION;
    for (int32_t k = 0; k < options.elementLength; ++k)
      if (!std::isfinite(options.elementProfile[k])) return ISO16610_ERROR_BAD_OPTION;
  } else if (options.element != ISO16610_ELEMENT_DISC && options.element != ISO16610_ELEMENT_DISC_ALT &&
             options.element != ISO16610_ELEMENT_SEGMENT) {
    return ISO16610_ERROR_BAD_OPTION;
  }

  return kit::RunGuarded([&] {
    kit::FilterInput input(heights, output, mask, n, options.missingValue);
    const std::size_t count = input.heights.size();
    kit::StructuringElement element;
    if (options.elementProfile) {
      element.shape = kit::ElementShape::Profile;
      element.dx_mm = dx;
      element.heights_um.assign(options.elementProfile, options.elementProfile + options.elementLength);
      element.centre = static_cast<std::size_t>(options.elementCentre);
    } else if (options.element == ISO16610_ELEMENT_SEGMENT) {
      element = kit::MakeSegment(cutoff, dx, count - 1);
    } else {
      element = kit::MakeDisc(cutoff, dx, count - 1);
    }
    std::unique_ptr<bool[]> valid(new bool[count]);
    for (std::size_t i = 0; i < count; ++i) valid[i] = input.Weights()[i] != 0.0;
    const std::span<double> result(output, count);
    kit::ApplyMorphology(operation, input.heights, std::span<const bool>(valid.get(), count), element, result);
    input.MarkMissing(result);
    return int32_t{ISO16610_OK};
  });
}

}  // namespace

// Choices shared by the four morphological exports: n >= 1 samples; the cut-off is the disc's
// radius or the segment's length, in mm like dx, the heights in micrometres. Options: null takes the
// defaults; a record whose own size is not 32 is rejected, as is an element kind other than 0, 1
// (disc) or 2 (segment). Disc: b(k dx) = 1000 (sqrt(r^2 - (k dx)^2) - r) um for |k| <= floor(r / dx),
// so b(0) = 0 and a flat profile stays flat. Segment: flat, |k| <= floor(L / (2 dx)). An own element
// profile (heights in um, its centre index the origin; non-finite heights rejected) replaces the
// built one. Ends: samples outside the profile take no part (no padding or mirroring); a sample equal
// to the options' marker (or not finite, or masked) takes no part and gives the marker in the output;
// a position with no present sample within reach also gives the marker. Opening = dilation of the
// erosion, closing = erosion of the dilation, the intermediate envelope used everywhere it exists.

// Dilation: max over the element of z(x - y) + b(y); with a disc, the path of the lowest point of
// the disc rolled over the profile.
KIT_EXPORT int32_t fnciso16610_41_dilation_open(ISO16610_FILTER_ARGS) {
  return MorphologicalExport(kit::MorphologicalOperation::Dilation, heights, output, mask, n, dx, cutoff, options);
}

// Erosion: min over the element of z(x + y) - b(y); with a disc, the path of the highest point of
// the disc rolled along the underside of the profile.
KIT_EXPORT int32_t fnciso16610_41_erosion_open(ISO16610_FILTER_ARGS) {
  return MorphologicalExport(kit::MorphologicalOperation::Erosion, heights, output, mask, n, dx, cutoff, options);
}

// Opening: the dilation of the erosion; never above the profile, it removes peaks narrower than
// the element.
KIT_EXPORT int32_t fnciso16610_41_opening_open(ISO16610_FILTER_ARGS) {
  return MorphologicalExport(kit::MorphologicalOperation::Opening, heights, output, mask, n, dx, cutoff, options);
}

// Closing: the erosion of the dilation; never below the profile, it bridges valleys narrower than
// the element (the upper envelope traced by the disc).
KIT_EXPORT int32_t fnciso16610_41_closing_open(ISO16610_FILTER_ARGS) {
  return MorphologicalExport(kit::MorphologicalOperation::Closing, heights, output, mask, n, dx, cutoff, options);
}

// Fills the defaults: marker the largest finite double, disc element, no own element profile.
// Rejects a null record and a record whose size field is not 32.
KIT_EXPORT int32_t fnciso16610_41_getdefaultoptions(Iso16610MorphologicalOptions* options) {
  if (!options) return ISO16610_ERROR_NULL_ARGUMENT;
  if (options->size != static_cast<int32_t>(sizeof(Iso16610MorphologicalOptions)))
    return ISO16610_ERROR_BAD_RECORD_SIZE;
  FillDefaults(*options);
  return ISO16610_OK;
}
