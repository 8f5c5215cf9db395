// Morphological filter exports against scipy.ndimage grey morphology, and envelope properties.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kit/iso16610.h"
#include "tests/support/temp_folder.h"

namespace {

// Raw little-endian doubles written by make_filter_fixtures.py.
std::vector<double> Fixture(const std::string& name) {
  // A fixture's length is simply its byte count over eight, and no length is checked here.
  const std::string b = testing_support::ReadFileBytes(SG_TEST_DATA_DIR "/kit_filters/" + name + ".f64");
  return std::vector<double>(reinterpret_cast<const double*>(b.data()), reinterpret_cast<const double*>(b.data() + b.size()));
}

// The size field is filled in before the defaults call and the element after it, because that call
// resets the element to 0.
Iso16610MorphologicalOptions Options(int32_t element) {
  Iso16610MorphologicalOptions options{};
  options.size = 32;
  EXPECT_EQ(fnciso16610_41_getdefaultoptions(&options), 0);
  options.element = element;
  return options;
}

// The null mask means a sample can be marked missing only through the marker value in z. A null
// options record asks for the defaults. The output starts at -1.0, so samples a filter leaves
// unwritten show up in the comparisons, and a non-zero return is reported without stopping the
// caller.
std::vector<double> Morph(Iso16610FilterFunction filter, const std::vector<double>& z, double dx,
                          double cutoff, const Iso16610MorphologicalOptions* options) {
  std::vector<double> out(z.size(), -1.0);
  EXPECT_EQ(filter(z.data(), out.data(), nullptr, static_cast<int32_t>(z.size()), dx, cutoff, options), 0);
  return out;
}

struct Operation {
  // Also the middle part of the fixture names, as in morph_dilation_disc20, so renaming an entry
  // means renaming its files.
  const char* name;
  Iso16610FilterFunction filter;
};
const Operation kOperations[] = {{"dilation", fnciso16610_41_dilation_open},
                                 {"erosion", fnciso16610_41_erosion_open},
                                 {"opening", fnciso16610_41_opening_open},
                                 {"closing", fnciso16610_41_closing_open}};

TEST(MorphologicalFilter, DefaultOptions) {
  Iso16610MorphologicalOptions options;
  // Junk bytes make the zero checks below mean something: a field the call skipped would still
  // hold 0x5a bytes. The size has to be set after this fill.
  std::memset(&options, 0x5a, sizeof options);
  options.size = 32;
  ASSERT_EQ(fnciso16610_41_getdefaultoptions(&options), 0);
  const double marker = options.missingValue;  // a packed field: read by value
  EXPECT_EQ(marker, DBL_MAX);
  EXPECT_EQ(options.element, 0);
  EXPECT_EQ(options.elementProfile, nullptr);
  EXPECT_EQ(options.elementLength, 0);
  EXPECT_EQ(options.elementCentre, 0);
}

TEST(MorphologicalFilter, EqualsScipyGreyMorphology) {
  // Discs of radius 0.020 mm (41 points, direct) and 0.050 mm (101 points, envelope algorithm);
  // segments of 0.060 mm (61 points, direct) and 0.200 mm (201 points, running maximum).
  const std::vector<double> z = Fixture("morph_profile");
  // The cutoff is a radius for discs but a full length for segments. At 0.001 mm spacing, 0.020
  // gives a disc 20 samples each side, while 0.060 gives a segment only 30 each side.
  const struct {
    const char* tag;
    int32_t element;
    double cutoff;
  } elements[] = {{"disc20", ISO16610_ELEMENT_DISC, 0.020},
                  {"disc50", ISO16610_ELEMENT_DISC_ALT, 0.050},
                  {"segment60", ISO16610_ELEMENT_SEGMENT, 0.060},
                  {"segment200", ISO16610_ELEMENT_SEGMENT, 0.200}};
  for (const auto& e : elements) {
    const Iso16610MorphologicalOptions options = Options(e.element);
    for (const Operation& op : kOperations) {
      SCOPED_TRACE(std::string(op.name) + " " + e.tag);
      const std::vector<double> expected = Fixture(std::string("morph_") + op.name + "_" + e.tag);
      const std::vector<double> result = Morph(op.filter, z, 0.001, e.cutoff, &options);
      for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(result[i], expected[i], 1e-9) << i;
    }
  }
}

TEST(MorphologicalFilter, EnvelopesBracketTheProfile) {
  // A long noisy profile with wide discs (envelope path) and the default options (null record).
  std::vector<double> z(20000);
  unsigned state = 12345;
  for (std::size_t i = 0; i < z.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    // The shift keeps the top 24 bits of a 32-bit state, so the quotient lies in [0, 1) and the
    // noise in [-2, 2). The fixed seed repeats the same profile on every run.
    z[i] = 5.0 * std::sin(i * 0.003) + (static_cast<double>(state >> 8) / (1 << 24) - 0.5) * 4.0;
  }
  // At this spacing the radii reach 100, 1600 and 10000 samples each side, so the widest disc
  // spans 20001 points, one more than the profile.
  for (double radius : {0.05, 0.8, 5.0}) {
    const std::vector<double> closing = Morph(fnciso16610_41_closing_open, z, 0.0005, radius, nullptr);
    const std::vector<double> opening = Morph(fnciso16610_41_opening_open, z, 0.0005, radius, nullptr);
    const std::vector<double> dilation = Morph(fnciso16610_41_dilation_open, z, 0.0005, radius, nullptr);
    for (std::size_t i = 0; i < z.size(); ++i) {
      // The bounds against z have no tolerance: rounding may not push either envelope across a
      // sample. Only the comparison of two computed lines allows 1e-12.
      ASSERT_GE(closing[i], z[i]) << radius << " " << i;
      ASSERT_LE(closing[i], dilation[i] + 1e-12) << radius << " " << i;
      ASSERT_LE(opening[i], z[i]) << radius << " " << i;
    }
  }
}

TEST(MorphologicalFilter, FlatProfileStaysFlatAndMissingSamplesStayMissing) {
  std::vector<double> flat(200, 3.5);
  for (const Operation& op : kOperations)
    for (int32_t element : {0, 2}) {
      const Iso16610MorphologicalOptions options = Options(element);
      // Equality is exact and includes the ends, where the element reaches past the profile.
      EXPECT_EQ(Morph(op.filter, flat, 0.001, 0.1, &options), flat) << op.name;
    }
  // A sample equal to the options' marker takes no part and keeps the marker.
  Iso16610MorphologicalOptions options = Options(ISO16610_ELEMENT_DISC);
  // Taken as a height, -999 would drag the erosion at samples 99 and 101 far below 3.5, and a
  // dilation would fill sample 100 from its neighbours.
  options.missingValue = -999.0;
  std::vector<double> z = flat;
  z[100] = -999.0;
  for (const Operation& op : kOperations) {
    const std::vector<double> result = Morph(op.filter, z, 0.001, 0.02, &options);
    EXPECT_EQ(result[100], -999.0) << op.name;
    EXPECT_EQ(result[99], 3.5) << op.name;
    EXPECT_EQ(result[101], 3.5) << op.name;
  }
}

TEST(MorphologicalFilter, OwnElementProfileReplacesTheBuiltOne) {
  // The disc's own heights given as an element profile (always summed directly) give the built
  // disc's results, also where the built disc takes the envelope algorithm (150 points each side);
  // an asymmetric element shifts a dilation the way its centre says.
  const std::vector<double> z = Fixture("morph_profile");
  const Iso16610MorphologicalOptions built = Options(ISO16610_ELEMENT_DISC);
  // Starting from a segment exposes an ignored element profile, since flat heights would not match
  // the disc.
  Iso16610MorphologicalOptions own = Options(ISO16610_ELEMENT_SEGMENT);
  for (int reach : {20, 150}) {
    const double r = reach * 0.001;
    std::vector<double> disc(2 * reach + 1);
    // Lengths are in mm and heights in um, hence the factor 1000. The height is 0 at the centre
    // and falls to -20 at the ends for a reach of 20.
    for (int k = -reach; k <= reach; ++k) disc[k + reach] = 1000.0 * (std::sqrt(r * r - (k * 0.001) * (k * 0.001)) - r);
    // The record only borrows this array, which dies with the loop pass, so pointer, length and
    // centre are set anew before the next call.
    own.elementProfile = disc.data();
    own.elementLength = 2 * reach + 1;
    own.elementCentre = reach;
    for (const Operation& op : kOperations) {
      const std::vector<double> a = Morph(op.filter, z, 0.001, r, &own);
      const std::vector<double> b = Morph(op.filter, z, 0.001, r, &built);
      for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << op.name << " " << i;
    }
  }
  const double pointRight[2] = {-1.0, 0.0};  // offsets 0 and +1 dx
  own.elementProfile = pointRight;
  own.elementLength = 2;
  own.elementCentre = 0;
  const std::vector<double> dilated = Morph(fnciso16610_41_dilation_open, z, 0.001, 0.02, &own);
  // Sample i receives its own height less 1 and its left neighbour's height unchanged: heights 2.0
  // then 2.5 give max(1.5, 2.0) = 2.0. A mirrored element would take the right neighbour instead.
  // Sample 0 has no left neighbour and is left out.
  for (std::size_t i = 1; i < z.size(); ++i) EXPECT_DOUBLE_EQ(dilated[i], std::max(z[i] - 1.0, z[i - 1])) << i;
}

}  // namespace
