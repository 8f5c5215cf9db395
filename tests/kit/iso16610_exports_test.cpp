// The iso16610 module's exports: bound by name from the shared library, and every rejection.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kit/iso16610.h"

namespace {

// In the order of the program's filter ids 0..19, then the robust spline.
const char* const kFilterNames[] = {
    "fnciso16610_21_open", "fnciso16610_21_closed", "fnciso16610_22_open", "fnciso16610_22_closed",
    "fnciso16610_31_0_linear_open", "fnciso16610_31_1_linear_open", "fnciso16610_31_2_linear_open",
    "fnciso16610_31_0_linear_closed", "fnciso16610_31_1_linear_closed", "fnciso16610_31_2_linear_closed",
    "fnciso16610_31_0_robust_open", "fnciso16610_31_1_robust_open", "fnciso16610_31_2_robust_open",
    "fnciso16610_31_0_robust_closed", "fnciso16610_31_1_robust_closed", "fnciso16610_31_2_robust_closed",
    "fnciso16610_41_dilation_open", "fnciso16610_41_erosion_open", "fnciso16610_41_opening_open",
    "fnciso16610_41_closing_open", "fnciso16610_32_open"};
// Ids 16 to 19 are the morphological filters. The robust spline comes after them but follows the
// same point limit as the mean line filters, so the tests exclude it by its id.
constexpr int kFirstMorphological = 16, kRobustSpline = 20;

// Loads the module anew for each test and closes it afterwards. Function pointers from Bind are
// valid only until TearDown.
class ModuleExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the library's functions at load time, so an unresolved one fails here and
    // not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global scope.
    handle_ = dlopen(SG_BIN_DIR "/libiso16610.so", RTLD_NOW | RTLD_LOCAL);
    // A fatal failure in SetUp makes googletest skip the test body. That matters because glibc
    // takes a null handle in dlsym as a search of the whole program.
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is no handle to close.
    if (handle_) dlclose(handle_);
  }
  // Gives null for a name the library does not export, so callers check the result where a missing
  // export is possible.
  Iso16610FilterFunction Bind(const char* name) {
    return reinterpret_cast<Iso16610FilterFunction>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

TEST_F(ModuleExports, EveryFilterIsBoundByNameAndOnlyTheExportsAreVisible) {
  for (const char* name : kFilterNames) EXPECT_NE(Bind(name), nullptr) << name;
  EXPECT_NE(dlsym(handle_, "fnciso16610_41_getdefaultoptions"), nullptr);
  // Internal routines stay hidden (they are in the library, as local symbols).
  EXPECT_EQ(dlsym(handle_, "_ZN3kit12SplineFilterESt4spanIKdLm18446744073709551615EES2_ddNS_11ProfileKindES0_IdLm18446744073709551615EE"), nullptr);
  // The mangled name encodes the parameter types, so it has to be updated together with the
  // signature: a name that exists nowhere gives null as well.
  EXPECT_EQ(dlsym(handle_, "_ZN3kit20CheckFilterArgumentsEPKdS1_iddi"), nullptr);
}

TEST_F(ModuleExports, RejectionsReturnNegativeCodesAndLeaveTheOutputAlone) {
  std::vector<double> z(64);
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = std::sin(0.3 * i);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int32_t n;
    bool nullHeights, nullOutput;
    double dx, cutoff;
    int32_t expected;
    bool meanLineOnly;  // the morphological filters accept it
  };
  // Each row spoils one argument and keeps the others valid, so the expected code does not depend
  // on the order in which a filter makes its checks.
  const Case cases[] = {
      {"5 points", 5, false, false, 0.01, 0.1, ISO16610_ERROR_TOO_FEW_POINTS, true},
      {"7 points", 7, false, false, 0.01, 0.1, ISO16610_ERROR_TOO_FEW_POINTS, true},
      {"0 points", 0, false, false, 0.01, 0.1, ISO16610_ERROR_TOO_FEW_POINTS, false},
      {"negative count", -3, false, false, 0.01, 0.1, ISO16610_ERROR_TOO_FEW_POINTS, false},
      {"null heights", 64, true, false, 0.01, 0.1, ISO16610_ERROR_NULL_ARGUMENT, false},
      {"null output", 64, false, true, 0.01, 0.1, ISO16610_ERROR_NULL_ARGUMENT, false},
      {"dx 0", 64, false, false, 0.0, 0.1, ISO16610_ERROR_BAD_SPACING, false},
      {"dx negative", 64, false, false, -0.01, 0.1, ISO16610_ERROR_BAD_SPACING, false},
      {"dx NaN", 64, false, false, nan, 0.1, ISO16610_ERROR_BAD_SPACING, false},
      {"dx infinite", 64, false, false, inf, 0.1, ISO16610_ERROR_BAD_SPACING, false},
      {"cut-off negative", 64, false, false, 0.01, -0.1, ISO16610_ERROR_BAD_CUTOFF, false},
      {"cut-off 0", 64, false, false, 0.01, 0.0, ISO16610_ERROR_BAD_CUTOFF, false},
      {"cut-off NaN", 64, false, false, 0.01, nan, ISO16610_ERROR_BAD_CUTOFF, false},
      {"cut-off infinite", 64, false, false, 0.01, inf, ISO16610_ERROR_BAD_CUTOFF, false},
  };
  for (int id = 0; id < static_cast<int>(std::size(kFilterNames)); ++id) {
    const Iso16610FilterFunction filter = Bind(kFilterNames[id]);
    ASSERT_NE(filter, nullptr);
    // True for ids 16 to 19 only.
    const bool morphological = id >= kFirstMorphological && id != kRobustSpline;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kFilterNames[id]) + ": " + c.what);
      // Always 64 entries, even where the case passes a smaller count, so a write past that count
      // would show too. It is refilled for each case because the accepted calls write into it.
      std::vector<double> out(64, 7.0);
      const int32_t status = filter(c.nullHeights ? nullptr : z.data(), c.nullOutput ? nullptr : out.data(),
                                    nullptr, c.n, c.dx, c.cutoff, nullptr);
      // With 5 or 7 points the morphological filters succeed and change the output, so the marker
      // check below must be skipped. They still reject counts of 0 and below.
      if (morphological && c.meanLineOnly) {
        EXPECT_EQ(status, 0);
        continue;
      }
      EXPECT_EQ(status, c.expected);
      EXPECT_EQ(out, std::vector<double>(64, 7.0));
    }
    // Eight points are enough for every filter.
    std::vector<double> out(8);
    // The cut-off is 10 sample steps here, longer than the 8 points, and must still be accepted.
    EXPECT_EQ(filter(z.data(), out.data(), nullptr, 8, 0.01, 0.1, nullptr), 0) << kFilterNames[id];
  }
}

// A cut-off of 1.0 at a spacing of 1e-9 spans a billion samples, against a profile of 64.
TEST_F(ModuleExports, ClosedProfilesRejectKernelsTooLongToWrap) {
  std::vector<double> z(64, 1.0), out(64, 7.0);
  // These are the closed variants of 21 and of the linear and robust 31 filters;
  // fnciso16610_22_closed, id 3, is not among them.
  for (int id : {1, 7, 8, 9, 13, 14, 15})
    EXPECT_EQ(Bind(kFilterNames[id])(z.data(), out.data(), nullptr, 64, 1e-9, 1.0, nullptr),
              ISO16610_ERROR_BAD_CUTOFF) << kFilterNames[id];
  // The open profile needs no wrapping: the kernel is cut at the profile's length.
  EXPECT_EQ(Bind(kFilterNames[0])(z.data(), out.data(), nullptr, 64, 1e-9, 1.0, nullptr), 0);
  // A constant profile must keep its value even though the kernel is cut. The entries held 7
  // before, so this also shows that each one was written.
  for (double v : out) EXPECT_NEAR(v, 1.0, 1e-12);
}

TEST_F(ModuleExports, MorphologicalOptionsAreChecked) {
  std::vector<double> z(64, 1.0), out(64, 7.0);
  // The NaN is the third point, so only the row with length 3 reaches it; the rows with length 0
  // or 2 are rejected for their length or centre alone.
  const double element[3] = {0.0, 0.0, nan("")};
  struct Case {
    const char* what;
    int32_t size, kind;
    const double* profile;
    int32_t length, centre;
    int32_t expected;
  };
  const Case cases[] = {
      {"size 0", 0, 0, nullptr, 0, 0, ISO16610_ERROR_BAD_RECORD_SIZE},
      {"size 31", 31, 0, nullptr, 0, 0, ISO16610_ERROR_BAD_RECORD_SIZE},
      {"size 40", 40, 0, nullptr, 0, 0, ISO16610_ERROR_BAD_RECORD_SIZE},
      {"element 3", 32, 3, nullptr, 0, 0, ISO16610_ERROR_BAD_OPTION},
      {"element -1", 32, -1, nullptr, 0, 0, ISO16610_ERROR_BAD_OPTION},
      {"profile of 0 points", 32, 0, element, 0, 0, ISO16610_ERROR_BAD_OPTION},
      {"centre past the end", 32, 0, element, 2, 2, ISO16610_ERROR_BAD_OPTION},
      {"negative centre", 32, 0, element, 2, -1, ISO16610_ERROR_BAD_OPTION},
      {"NaN in the profile", 32, 0, element, 3, 1, ISO16610_ERROR_BAD_OPTION},
  };
  for (int id = kFirstMorphological; id < kRobustSpline; ++id)
    for (const Case& c : cases) {
      // The initialisers follow the field order of the record: size, missing value, element,
      // profile, length, centre.
      Iso16610MorphologicalOptions options{c.size, DBL_MAX, c.kind, c.profile, c.length, c.centre};
      EXPECT_EQ(Bind(kFilterNames[id])(z.data(), out.data(), nullptr, 64, 0.01, 0.1, &options), c.expected)
          << kFilterNames[id] << ": " << c.what;
      // The output is never refilled, so it must still hold 7 after all the filters and cases.
      EXPECT_EQ(out, std::vector<double>(64, 7.0));
    }

  using Defaults = int32_t (*)(Iso16610MorphologicalOptions*);
  // Bind does not fit here, because this export takes an options record and not the filter
  // arguments.
  const auto defaults = reinterpret_cast<Defaults>(dlsym(handle_, "fnciso16610_41_getdefaultoptions"));
  EXPECT_EQ(defaults(nullptr), ISO16610_ERROR_NULL_ARGUMENT);
  // Covers sizes below and just above the 32 bytes used in the rows above.
  for (int32_t size : {0, 24, 33}) {
    Iso16610MorphologicalOptions options{size, 1.0, 7, nullptr, 5, 6};
    EXPECT_EQ(defaults(&options), ISO16610_ERROR_BAD_RECORD_SIZE) << size;
    // The 7 set beforehand must survive, which shows that a refused record does not get the
    // default element.
    EXPECT_EQ(options.element, 7);
  }
}

}  // namespace
