// The reports of the bundled sample profile (a turned surface with feed marks and scratches, 4000
// points over 2 mm), to the printed digit: a guard that changes to how missing samples and
// rounding noise are treated leave the report of a real profile as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "roughness_real_kit_fixture.h"

namespace {

using RoughnessSampleReportTest = roughness_test::RealKitTest;

// Sends the first series of the bundled profile through Run, first with index 48 and then with
// index 47, using four parameter strings for each, and compares the whole report text with a
// stored one. The comparison is exact, so a changed label, order, space, unit or printed digit
// fails, while a numeric change too small to reach the printed digits passes. A failed load yields
// an empty vector, which the size assertion in the test turns into a stop before the first run.
// The cases share one constant input and nothing else, so their order does not matter.
std::vector<double> SamplePrimaryProfile() {
  std::vector<std::vector<double>> series;
  std::vector<std::wstring> labels;
  std::vector<int> kinds;
  // LoadDataFile takes these as further arguments, but only the series are used here; labels,
  // kinds, end and parameters are dropped on return.
  int64_t end = 0;
  std::map<std::string, double> parameters;
  // The folder macro is joined to the rest of the path as adjacent string literals, so it must
  // expand to a literal and not to a variable.
  const std::string path = SG_TEST_DATA_DIR "/../../resources/samples/profile.txt";
  // The path is widened one byte at a time, which keeps an ASCII path intact. The emptiness check
  // comes after the load because the load fills the series, and it is what makes index 0 valid
  // below.
  if (!core::LoadDataFile(std::wstring(path.begin(), path.end()), series, labels, kinds, end, parameters) ||
      series.empty())
    return {};
  return series[0];
}

TEST_F(RoughnessSampleReportTest, ReportsOfTheSampleProfile) {
  const std::vector<double> primary = SamplePrimaryProfile();
  // A fatal check, since every stored report depends on this length. 4000 points over 2 mm are
  // 0.0005 mm apart, so 0.25 mm is 500 points and 0.3 mm is 600, and 500 + 5 * 600 + 500 uses up
  // the profile exactly.
  ASSERT_EQ(primary.size(), 4000u);
  // Start-up and run-off 0.25 mm, cut-off 0.25 mm, five sampling lengths of 0.3 mm: 2 mm.
  struct Case {
    // 48 yields the report with the R parameters and their values per sampling length, 47 the
    // shorter one with the W parameters.
    int index;
    // The first field selects the filter: 0 none, 1 Gaussian, 3 spline, 19 ISO 13565-1. The
    // lengths in mm follow and are the same in all cases, so differences between reports of one
    // index come from the filter alone.
    const wchar_t* parameters;
    const wchar_t* report;
  };
  // The stored numbers hang together, which helps to judge a changed report. With the Gaussian
  // filter the five Rz values average (1.013 + 1.031 + 0.957 + 1.019 + 0.960) / 5 = 0.996, Rmax is
  // the largest of them, and Rt = Rpmax + Rvmax = 0.494 + 0.658 = 1.152. Wt under index 48 equals
  // Wt under 47 for each real filter, 1.785 here; without a filter, 48 shows 0.0000 and 47 shows
  // 2.804. The two reports also print alike quantities differently: unfiltered, Rpc is 34.795 and
  // Wpc is 35.
  const Case cases[] = {
      {48, L"0;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Rt = 2.804 µm#Total height;Ra = 0.516 µm#Arithmetical mean deviation;"
       L"Rq = 0.623 µm#Root mean square;Rz = 1.878 µm#Mean depth;Rp = 0.905 µm#Mean peak height;"
       L"Rv = 0.973 µm#Mean valley depth;Rsk = 0.0624#Skewness;Rku = 2.248#Kurtosis;"
       L"Rsm = 0.287 mm#Mean width of profile elements;Rc = 1.425 µm#Mean height of profile elements;"
       L"Rdq = 6.4 %#RSM profile slope;Rpc = 34.795#Number of peaks}Roughness Parameters (samples){"
       L"Rz = 1.878 µm#Root Mean Sqare{Rz[0] = 2.092 µm;Rz[1] = 2.063 µm;"
       L"Rz[2] = 1.498 µm;Rz[3] = 1.657 µm;Rz[4] = 2.077 µm}Rp = 0.905 µm#Mean peak height{"
       L"Rp[0] = 1.181 µm;Rp[1] = 0.572 µm;Rp[2] = 1.313 µm;Rp[3] = 0.293 µm;"
       L"Rp[4] = 1.165 µm}Rv = 0.973 µm#Mean valley depth{Rv[0] = 0.910 µm;"
       L"Rv[1] = 1.491 µm;Rv[2] = 0.185 µm;Rv[3] = 1.364 µm;Rv[4] = 0.912 µm}"
       L"}Roughness Parameters(other) {Rmax = 2.092 µm#Maximum depth;Rlq = 0.0610 mm#RMS wavelength;"
       L"Rda = 5.1 %#Arithmetical mean slope;Rla = 0.0635 mm#Arithmetical mean wavelength;"
       L"Rpmax = 1.313 µm#Maximum peak height;Rvmax = 1.491 µm#Maximum valley depth;"
       L"Wt = 0.0000 µm#Waviness height}"},
      {48, L"1;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Rt = 1.152 µm#Total height;Ra = 0.185 µm#Arithmetical mean deviation;"
       L"Rq = 0.223 µm#Root mean square;Rz = 0.996 µm#Mean depth;Rp = 0.415 µm#Mean peak height;"
       L"Rv = 0.581 µm#Mean valley depth;Rsk = -0.3250#Skewness;Rku = 2.367#Kurtosis;"
       L"Rsm = 0.0852 mm#Mean width of profile elements;Rc = 0.752 µm#Mean height of profile elements;"
       L"Rdq = 6.4 %#RSM profile slope;Rpc = 117.324#Number of peaks}Roughness Parameters (samples){"
       L"Rz = 0.996 µm#Root Mean Sqare{Rz[0] = 1.013 µm;Rz[1] = 1.031 µm;"
       L"Rz[2] = 0.957 µm;Rz[3] = 1.019 µm;Rz[4] = 0.960 µm}Rp = 0.415 µm#Mean peak height{"
       L"Rp[0] = 0.494 µm;Rp[1] = 0.386 µm;Rp[2] = 0.405 µm;Rp[3] = 0.362 µm;"
       L"Rp[4] = 0.428 µm}Rv = 0.581 µm#Mean valley depth{Rv[0] = 0.519 µm;"
       L"Rv[1] = 0.645 µm;Rv[2] = 0.552 µm;Rv[3] = 0.658 µm;Rv[4] = 0.532 µm}"
       L"}Roughness Parameters(other) {Rmax = 1.031 µm#Maximum depth;Rlq = 0.0220 mm#RMS wavelength;"
       L"Rda = 5.1 %#Arithmetical mean slope;Rla = 0.0229 mm#Arithmetical mean wavelength;"
       L"Rpmax = 0.494 µm#Maximum peak height;Rvmax = 0.658 µm#Maximum valley depth;"
       L"Wt = 1.785 µm#Waviness height}"},
      {48, L"3;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Rt = 1.068 µm#Total height;Ra = 0.181 µm#Arithmetical mean deviation;"
       L"Rq = 0.218 µm#Root mean square;Rz = 0.981 µm#Mean depth;Rp = 0.409 µm#Mean peak height;"
       L"Rv = 0.572 µm#Mean valley depth;Rsk = -0.2927#Skewness;Rku = 2.343#Kurtosis;"
       L"Rsm = 0.0763 mm#Mean width of profile elements;Rc = 0.708 µm#Mean height of profile elements;"
       L"Rdq = 6.4 %#RSM profile slope;Rpc = 131.145#Number of peaks}Roughness Parameters (samples){"
       L"Rz = 0.981 µm#Root Mean Sqare{Rz[0] = 0.972 µm;Rz[1] = 0.995 µm;"
       L"Rz[2] = 0.936 µm;Rz[3] = 1.008 µm;Rz[4] = 0.996 µm}Rp = 0.409 µm#Mean peak height{"
       L"Rp[0] = 0.455 µm;Rp[1] = 0.395 µm;Rp[2] = 0.359 µm;Rp[3] = 0.395 µm;"
       L"Rp[4] = 0.440 µm}Rv = 0.572 µm#Mean valley depth{Rv[0] = 0.517 µm;"
       L"Rv[1] = 0.600 µm;Rv[2] = 0.577 µm;Rv[3] = 0.613 µm;Rv[4] = 0.556 µm}"
       L"}Roughness Parameters(other) {Rmax = 1.008 µm#Maximum depth;Rlq = 0.0215 mm#RMS wavelength;"
       L"Rda = 5.1 %#Arithmetical mean slope;Rla = 0.0224 mm#Arithmetical mean wavelength;"
       L"Rpmax = 0.455 µm#Maximum peak height;Rvmax = 0.613 µm#Maximum valley depth;"
       L"Wt = 1.872 µm#Waviness height}"},
      {48, L"19;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Rt = 1.259 µm#Total height;Ra = 0.206 µm#Arithmetical mean deviation;"
       L"Rq = 0.257 µm#Root mean square;Rz = 1.059 µm#Mean depth;Rp = 0.352 µm#Mean peak height;"
       L"Rv = 0.707 µm#Mean valley depth;Rsk = -1.2252#Skewness;Rku = 2.847#Kurtosis;"
       L"Rsm = 0.104 mm#Mean width of profile elements;Rc = 0.790 µm#Mean height of profile elements;"
       L"Rdq = 6.4 %#RSM profile slope;Rpc = 96.577#Number of peaks}Roughness Parameters (samples){"
       L"Rz = 1.059 µm#Root Mean Sqare{Rz[0] = 1.094 µm;Rz[1] = 1.114 µm;"
       L"Rz[2] = 1.010 µm;Rz[3] = 1.088 µm;Rz[4] = 0.990 µm}Rp = 0.352 µm#Mean peak height{"
       L"Rp[0] = 0.452 µm;Rp[1] = 0.320 µm;Rp[2] = 0.355 µm;Rp[3] = 0.282 µm;"
       L"Rp[4] = 0.353 µm}Rv = 0.707 µm#Mean valley depth{Rv[0] = 0.642 µm;"
       L"Rv[1] = 0.794 µm;Rv[2] = 0.655 µm;Rv[3] = 0.807 µm;Rv[4] = 0.638 µm}"
       L"}Roughness Parameters(other) {Rmax = 1.114 µm#Maximum depth;Rlq = 0.0253 mm#RMS wavelength;"
       L"Rda = 5.1 %#Arithmetical mean slope;Rla = 0.0255 mm#Arithmetical mean wavelength;"
       L"Rpmax = 0.452 µm#Maximum peak height;Rvmax = 0.807 µm#Maximum valley depth;"
       L"Wt = 1.685 µm#Waviness height}"},
      {47, L"0;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Wt = 2.804 µm;Wa = 0.516 µm;Wq = 0.623 µm;"
       L"Wz = 1.878 µm;Wp = 0.905 µm;Wv = 0.973 µm;Wsk = 0.0624;Wku = 2.248;"
       L"Wsm = 0.2874 mm;Wc = 1.425 µm;Wdq = 6.422 %;Wpc = 35}"},
      {47, L"1;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Wt = 1.785 µm;Wa = 0.451 µm;Wq = 0.524 µm;"
       L"Wz = 1.192 µm;Wp = 0.623 µm;Wv = 0.569 µm;Wsk = 0.0907;Wku = 1.835;"
       L"Wsm = 0.7835 mm;Wc = 1.705 µm;Wdq = 0.508 %;Wpc = 13}"},
      {47, L"3;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Wt = 1.872 µm;Wa = 0.478 µm;Wq = 0.554 µm;"
       L"Wz = 1.260 µm;Wp = 0.658 µm;Wv = 0.602 µm;Wsk = 0.0933;Wku = 1.817;"
       L"Wsm = 0.7853 mm;Wc = 1.791 µm;Wdq = 0.530 %;Wpc = 13}"},
      {47, L"19;0.25;0.25;0.3",
       L"Roughness Parameters (ISO4287){Wt = 1.685 µm;Wa = 0.437 µm;Wq = 0.504 µm;"
       L"Wz = 1.136 µm;Wp = 0.597 µm;Wv = 0.539 µm;Wsk = 0.1061;Wku = 1.779;"
       L"Wsm = 0.7838 mm;Wc = 1.592 µm;Wdq = 0.466 %;Wpc = 13}"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that text left by one case cannot satisfy the next.
    std::wstring report;
    // The returned series is ignored, because only the report text is under test.
    Run(c.index, c.parameters, primary, report);
    // Not fatal, so one run shows every filter that changed. The wstring on the left makes this a
    // comparison of contents and not of pointers, and the message names index and parameters
    // because no trace does.
    EXPECT_EQ(report, c.report) << c.index << " " << c.parameters;
  }
}

}  // namespace
