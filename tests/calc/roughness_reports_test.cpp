// The roughness reports: value rules, the English and German texts, the sampling-length count from
// QVS_NUM_PARTS, the W-profile line on standard output, and the output-text grammar they follow.
#include "calc/roughness_reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "calc/roughness_output_text.h"
#include "calc/roughness_report_values.h"

namespace {

using namespace calc;

// Stands for a parameter that could not be computed. The table below expects both signs of it to
// print as the caller's invalid text, so the sample results can place it in a field to exercise
// that path.
constexpr double kInvalid = core::InvalidValue;
const std::wstring kEnglishInvalid = L"invalid";
const std::wstring kGermanInvalid = L"ungültig";

TEST(RoughnessReportValues, FormatRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    ReportRule rule;
    const wchar_t* shown;
  } cases[] = {
      {0.05, ReportRule::kA, L"0.0500"},  {0.15, ReportRule::kA, L"0.150"},
      {0.1, ReportRule::kA, L"0.1000"},   {0.0, ReportRule::kA, L"0.0000"},
      {-2.0, ReportRule::kA, L"-2.0000"}, {kInvalid, ReportRule::kA, L"x"},
      {-kInvalid, ReportRule::kA, L"x"},  {1e-310, ReportRule::kA, L"x"},
      {nan, ReportRule::kA, L"x"},        {inf, ReportRule::kA, L"x"},
      {-inf, ReportRule::kA, L"x"},       {std::numeric_limits<double>::min(), ReportRule::kA, L"x"},
      {0.5, ReportRule::kB, L"0.5000"},   {1.5, ReportRule::kB, L"1.500"},
      {1.0, ReportRule::kB, L"1.0000"},   {2.0, ReportRule::kC, L"2.000"},
      {0.0123, ReportRule::kD, L"1.230"}, {12.0, ReportRule::kE, L"12"},
      {12.5, ReportRule::kE, L"12"},      {13.5, ReportRule::kE, L"14"},
      {1.234, ReportRule::kF, L"1.23"},   {12.345, ReportRule::kG, L"12.35"},
      {0.5, ReportRule::kG, L"0.500"},    {1.0, ReportRule::kG, L"1.000"},
      {0.0123, ReportRule::kP, L"1.2"},   {1e-310, ReportRule::kP, L"x"},
  };
  // The rule and the value go into the message because a mismatch would otherwise not tell which
  // row of the table failed.
  for (const auto& c : cases)
    EXPECT_EQ(FormatReportValue(c.v, c.rule, L"x"), c.shown) << c.v << " rule " << static_cast<int>(c.rule);
}

TEST(RoughnessReportValues, TimesHundredIsTestedOnTheValueItself) {
  // 1e307 is showable, and so is its hundredfold text even though that exceeds the largest double.
  EXPECT_EQ(FormatReportValue(1e307, ReportRule::kP, L"x"), L"inf");
}

// Values chosen to exercise every rule, an invalid and a subnormal value.
Iso4287Result SampleParameters() {
  // Only the first five slots of each list are filled below. The tests on longer lists expect the
  // remaining slots to read 0.0000, so they depend on a fresh result starting out as zeros.
  Iso4287Result p;
  // The storage order differs from the order of the reports: slots 0 to 3 hold Ra, Rz, Rt and Rq,
  // while the reports start with Rt, Ra, Rq. Distinct values make a swapped index visible in the
  // expected texts.
  const double head[] = {0.5, 2.5, 3.25, 0.05, 1.2, 1.3, -0.25, 3.1, 0.0421, kInvalid, 0.0123, 12.0};
  for (std::size_t i = 0; i < 12; ++i) p[i] = head[i];
  // The per-sampling-length lists of Rz, Rp and Rv start at 12, 62 and 112, so each has room for
  // 50 entries. Entry 2 of Rp, for example, is slot 64 with 1.1 + 0.2 = 1.3.
  for (std::size_t i = 0; i < 5; ++i) {
    p[12 + i] = 2.1 + 0.1 * static_cast<double>(i);
    p[62 + i] = 1.1 + 0.1 * static_cast<double>(i);
    p[112 + i] = 0.9 + 0.1 * static_cast<double>(i);
  }
  // Slots 162 to 167 follow the third list and feed Rmax, Rlq, Rda, Rla, Rpmax and Rvmax. The
  // subnormal at the end makes Rvmax print as invalid.
  const double tail[] = {2.6, 0.03, 0.0456, 0.2, 1.5, 1e-310};
  for (std::size_t i = 0; i < 6; ++i) p[162 + i] = tail[i];
  return p;
}

Iso13565Result SampleMaterialParameters() {
  // The marker in rvk and the NaN in a2 reach the invalid text by different routes. mr1 and mr2
  // lie on either side of 1, where their number of decimals changes.
  Iso13565Result p;
  p.rk = 1.234;
  p.rpk = 0.456;
  p.rvk = kInvalid;
  p.mr1 = 12.345;
  p.mr2 = 0.5;
  p.rpkStar = 0.1;
  p.rvkStar = 2.0;
  p.a1 = 3.14159;
  p.a2 = std::numeric_limits<double>::quiet_NaN();
  p.t = 1.5;
  p.m = -0.0302;
  p.r1 = 17;
  p.r2 = 1617;
  return p;
}

// The environment is shared by the whole process, so a value from the shell or from an earlier
// test would change the length of the lists. Clearing it again in TearDown matters because a
// failed ASSERT leaves the test body early, with the variable still set.
class RoughnessReportTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("QVS_NUM_PARTS"); }
  void TearDown() override { unsetenv("QVS_NUM_PARTS"); }
};

TEST_F(RoughnessReportTest, WavinessReportInBothLanguages) {
  const Iso4287Result p = SampleParameters();
  // Formatting the waviness report also writes a line to standard output, so the capture has to
  // start before the call. It must be collected before the next one starts, as GoogleTest allows
  // one stdout capture at a time.
  testing::internal::CaptureStdout();
  const std::wstring english = FormatWavinessReport(GetWavinessReportFormat(0), kEnglishInvalid, p);
  const std::string englishLine = testing::internal::GetCapturedStdout();
  EXPECT_EQ(english,
            L"Roughness Parameters (ISO4287){Wt = 3.250 µm;Wa = 0.500 µm;Wq = 0.0500 µm;Wz = 2.500 µm;"
            L"Wp = 1.200 µm;Wv = 1.300 µm;Wsk = -0.2500;Wku = 3.100;Wsm = 0.0421 mm;Wc = invalid µm;"
            L"Wdq = 1.230 %;Wpc = 12}");
  // The line carries the same twelve texts in the same order as the report, without labels or
  // units. An invalid value still takes its column, so the positions do not shift.
  EXPECT_EQ(englishLine, "3.250\t0.500\t0.0500\t2.500\t1.200\t1.300\t-0.2500\t3.100\t0.0421\tinvalid\t1.230\t12\n");

  testing::internal::CaptureStdout();
  const std::wstring german = FormatWavinessReport(GetWavinessReportFormat(1), kGermanInvalid, p);
  const std::string germanLine = testing::internal::GetCapturedStdout();
  EXPECT_EQ(german,
            L"Kenngrößen (ISO4287){Wt = 3.250 µm;Wa = 0.500 µm;Wq = 0.0500 µm;Wz = 2.500 µm;"
            L"Wp = 1.200 µm;Wv = 1.300 µm;Wsk = -0.2500;Wku = 3.100;Wsm = 0.0421 mm;Wc = ungültig µm;"
            L"Wdq = 1.230 %;Wpc = 12}");
  // The line is UTF-8, the program's narrow code page.
  EXPECT_EQ(germanLine,
            "3.250\t0.500\t0.0500\t2.500\t1.200\t1.300\t-0.2500\t3.100\t0.0421\tung\xC3\xBCltig\t1.230\t12\n");
}

// Zero is a valid value, so the placeholder "-" appears nowhere. The decimals of a zero depend on
// its parameter: 0.0000 for Wt, 0.000 for Wp. Skewness 0.5 prints 0.5000, where Wa would print
// 0.500, which shows that the two follow different rules. The returned line has no newline; that
// appears only in the printed output.
TEST_F(RoughnessReportTest, WavinessValueEdges) {
  Iso4287Result p;
  p[Iso4287Result::kRsk] = 0.5;
  p[Iso4287Result::kRku] = 1.5;
  p[Iso4287Result::kRPc] = 12.0;
  const std::wstring line = FormatWavinessValueLine(L"-", p);
  EXPECT_EQ(line, L"0.0000\t0.0000\t0.0000\t0.0000\t0.000\t0.000\t0.5000\t1.500\t0.0000\t0.000\t0.000\t12");
}

// Mr1 and Mr2 change their decimals with size, 12.345 giving 12.35 and 0.5 giving 0.500, while the
// heights and areas keep two. R1 and R2 are point positions and print without decimals.
TEST_F(RoughnessReportTest, Iso13565ReportInBothLanguages) {
  const Iso13565Result p = SampleMaterialParameters();
  EXPECT_EQ(FormatIso13565Report(GetIso13565ReportFormat(0), kEnglishInvalid, p),
            L"Roughness Parameters (ISO13565){Rk = 1.23 µm;Mr1 = 12.35 %;Mr2 = 0.500 %;Rpk = 0.46 µm;"
            L"Rvk = invalid µm;Rpkx = 0.10 µm;Rvkx = 2.00 µm;A1 = 3.14 µm*%;A2 = invalid µm*%;"
            L"t = 1.50 µm;m = -0.03 µm/%;R1 = 17;R2 = 1617}");
  EXPECT_EQ(FormatIso13565Report(GetIso13565ReportFormat(1), kGermanInvalid, p),
            L"Kenngrößen (ISO13565){Rk = 1.23 µm;Mr1 = 12.35 %;Mr2 = 0.500 %;Rpk = 0.46 µm;"
            L"Rvk = ungültig µm;Rpkx = 0.10 µm;Rvkx = 2.00 µm;A1 = 3.14 µm*%;A2 = ungültig µm*%;"
            L"t = 1.50 µm;m = -0.03 µm/%;R1 = 17;R2 = 1617}");
}

TEST_F(RoughnessReportTest, RoughnessReportEnglish) {
  // The waviness height 4.75 is passed separately, since it is not part of the parameter set, and
  // comes out as the last entry, Wt. This report uses other decimals than the waviness one for the
  // same slots: slope 0.0123 is 1.2 % here and 1.230 % there, and the peak count 12.000 instead of
  // 12.
  EXPECT_EQ(FormatRoughnessReport(0, kEnglishInvalid, 4.75, SampleParameters()),
            L"Roughness Parameters (ISO4287){Rt = 3.250 µm#Total height;"
            L"Ra = 0.500 µm#Arithmetical mean deviation;Rq = 0.0500 µm#Root mean square;"
            L"Rz = 2.500 µm#Mean depth;Rp = 1.200 µm#Mean peak height;Rv = 1.300 µm#Mean valley depth;"
            L"Rsk = -0.2500#Skewness;Rku = 3.100#Kurtosis;Rsm = 0.0421 mm#Mean width of profile elements;"
            L"Rc = invalid µm#Mean height of profile elements;Rdq = 1.2 %#RSM profile slope;"
            L"Rpc = 12.000#Number of peaks}"
            L"Roughness Parameters (samples){Rz = 2.500 µm#Root Mean Sqare{Rz[0] = 2.100 µm;"
            L"Rz[1] = 2.200 µm;Rz[2] = 2.300 µm;Rz[3] = 2.400 µm;Rz[4] = 2.500 µm}"
            L"Rp = 1.200 µm#Mean peak height{Rp[0] = 1.100 µm;Rp[1] = 1.200 µm;Rp[2] = 1.300 µm;"
            L"Rp[3] = 1.400 µm;Rp[4] = 1.500 µm}"
            L"Rv = 1.300 µm#Mean valley depth{Rv[0] = 0.900 µm;Rv[1] = 1.000 µm;Rv[2] = 1.100 µm;"
            L"Rv[3] = 1.200 µm;Rv[4] = 1.300 µm}}"
            L"Roughness Parameters(other) {Rmax = 2.600 µm#Maximum depth;Rlq = 0.0300 mm#RMS wavelength;"
            L"Rda = 4.6 %#Arithmetical mean slope;Rla = 0.200 mm#Arithmetical mean wavelength;"
            L"Rpmax = 1.500 µm#Maximum peak height;Rvmax = invalid µm#Maximum valley depth;"
            L"Wt = 4.750 µm#Waviness height}");
}

TEST_F(RoughnessReportTest, RoughnessReportGerman) {
  // Minus infinity as the waviness height checks that this separate argument goes through the same
  // validity test as the stored parameters. The German text also gives the peak count a unit, /cm,
  // which the English one lacks.
  EXPECT_EQ(FormatRoughnessReport(1, kGermanInvalid, -std::numeric_limits<double>::infinity(),
                                  SampleParameters()),
            L"Kenngrößen (ISO4287){Rt = 3.250 µm#Rautiefe;Ra = 0.500 µm#Arithmetischer Mittenrauwert;"
            L"Rq = 0.0500 µm#Quadratischer Mittenrauwert;Rz = 2.500 µm#Gemittelte Rautiefe;"
            L"Rp = 1.200 µm#Mittlere Glättungstiefe;Rv = 1.300 µm#Mittlere Riefentiefe;"
            L"Rsk = -0.2500#Schiefe;Rku = 3.100#Kurtosis;Rsm = 0.0421 mm#Mittlerer Rillenabstand;"
            L"Rc = ungültig µm#Mittl. Höhe der Profilelemente;Rdq = 1.2 %#Mittl. quadrat. Profilsteigung;"
            L"Rpc = 12.000/cm#Spitzenzahl}"
            L"Kenngrößen (Einzelmessstrecken){Rz = 2.500 µm#Gemittelte Rautiefe{Rz[0] = 2.100 µm;"
            L"Rz[1] = 2.200 µm;Rz[2] = 2.300 µm;Rz[3] = 2.400 µm;Rz[4] = 2.500 µm}"
            L"Rp = 1.200 µm#Mittlere Glättungstiefe{Rp[0] = 1.100 µm;Rp[1] = 1.200 µm;Rp[2] = 1.300 µm;"
            L"Rp[3] = 1.400 µm;Rp[4] = 1.500 µm}"
            L"Rv = 1.300 µm#Mittlere Riefentiefe{Rv[0] = 0.900 µm;Rv[1] = 1.000 µm;Rv[2] = 1.100 µm;"
            L"Rv[3] = 1.200 µm;Rv[4] = 1.300 µm}}"
            L"Kenngrößen (Sonstige){Rmax = 2.600 µm#Maximale Rautiefe;"
            L"Rlq = 0.0300 mm#Mittl. quadrat. Wellenlänge;Rda = 4.6 %#Mittl. arithm. Profilneigung;"
            L"Rla = 0.200 mm#Mittlere Wellenlänge;Rpmax = 1.500 µm#Maximale Profilkuppenhöhe;"
            L"Rvmax = ungültig µm#Maximale Profiltaltiefe;Wt = ungültig µm#Wellentiefe}");
}

// There is no fallback to English: an index other than 0 or 1 yields an empty text, negative ones
// included.
TEST_F(RoughnessReportTest, OtherLanguagesGiveNothing) {
  for (int language : {2, -1}) {
    EXPECT_EQ(GetWavinessReportFormat(language), L"");
    EXPECT_EQ(GetIso13565ReportFormat(language), L"");
    EXPECT_EQ(FormatRoughnessReport(language, L"invalid", 1.0, SampleParameters()), L"");
  }
}

// The list of sampling-length entries of the R-profile report for a value of QVS_NUM_PARTS.
TEST_F(RoughnessReportTest, SamplingLengthCountFromTheEnvironment) {
  // Five is the default, also for text that holds no number. Negative counts become 0, and 80 is
  // cut to 50, the room each list has. Without that limit entry 50 of Rz would be read from slot
  // 62, which belongs to Rp.
  const struct {
    const char* value;  // null: unset
    int entries;
  } cases[] = {{nullptr, 5}, {"7", 7}, {"80", 50}, {"50", 50}, {"0", 0}, {"-3", 0}, {"abc", 5}, {"", 5}};
  for (const auto& c : cases) {
    // Null means the variable does not exist at all, which setenv cannot express, hence the
    // separate branch.
    if (c.value) {
      setenv("QVS_NUM_PARTS", c.value, 1);
    } else {
      unsetenv("QVS_NUM_PARTS");
    }
    const std::wstring report = FormatRoughnessReport(0, L"invalid", 1.0, SampleParameters());
    const auto items = ParseOutputText(report);
    // These size checks are ASSERTs because the lines after them index into the vectors, which
    // would be out of range if the parse gave fewer items.
    ASSERT_EQ(items.size(), 3u);
    const OutputTextItem& samples = items[1];
    ASSERT_EQ(samples.children.size(), 3u);
    for (const OutputTextItem& list : samples.children)
      EXPECT_EQ(list.children.size(), static_cast<std::size_t>(c.entries)) << (c.value ? c.value : "unset");
    // With no entries the braces are still written, and the next parameter follows the closing
    // brace directly, without a semicolon.
    if (c.entries == 0) {
      EXPECT_NE(report.find(L"#Root Mean Sqare{}Rp = "), std::wstring::npos);
      EXPECT_NE(report.find(L"#Mean valley depth{}}"), std::wstring::npos);
    }
    // Entry 4 is the last one the sample fills, 2.1 + 0.4 = 2.5. Entries 5 and 6 come from slots
    // it leaves at zero.
    if (c.entries == 7) {
      EXPECT_EQ(samples.children[0].children[4].label, L"Rz[4] = 2.500 µm");
      EXPECT_EQ(samples.children[0].children[5].label, L"Rz[5] = 0.0000 µm");
      EXPECT_EQ(samples.children[2].children[6].label, L"Rv[6] = 0.0000 µm");
    }
    // Rp[49] is slot 62 + 49 = 111, the last before the Rv list. An index one too high would show
    // 0.900, the first Rv value, instead of zero.
    if (c.entries == 50) {
      EXPECT_EQ(samples.children[1].children[49].label, L"Rp[49] = 0.0000 µm");
    }
  }
}

TEST_F(RoughnessReportTest, EveryReportIsWellFormedOutputText) {
  const std::wstring reports[] = {
      FormatRoughnessReport(0, L"invalid", 4.75, SampleParameters()),
      FormatRoughnessReport(1, L"ungültig", 4.75, SampleParameters()),
      FormatIso13565Report(GetIso13565ReportFormat(0), L"invalid", SampleMaterialParameters()),
      FormatIso13565Report(GetIso13565ReportFormat(1), L"ungültig", SampleMaterialParameters()),
  };
  // The captured lines are discarded; the capture only keeps the waviness values out of the test
  // log.
  testing::internal::CaptureStdout();
  const std::wstring waviness[] = {
      FormatWavinessReport(GetWavinessReportFormat(0), L"invalid", SampleParameters()),
      FormatWavinessReport(GetWavinessReportFormat(1), L"ungültig", SampleParameters()),
  };
  testing::internal::GetCapturedStdout();

  for (const std::wstring& report : reports) EXPECT_TRUE(IsWellFormedOutputText(report)) << report;
  for (const std::wstring& report : waviness) {
    EXPECT_TRUE(IsWellFormedOutputText(report)) << report;
    const auto items = ParseOutputText(report);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].children.size(), 12u);
  }

  const auto rough = ParseOutputText(reports[0]);
  ASSERT_EQ(rough.size(), 3u);
  EXPECT_EQ(rough[0].label, L"Roughness Parameters (ISO4287)");
  ASSERT_EQ(rough[0].children.size(), 12u);
  // The parser splits an entry at the # sign: name, value and unit stay together in the label, and
  // the rest becomes the tooltip.
  EXPECT_EQ(rough[0].children[0].label, L"Rt = 3.250 µm");
  EXPECT_EQ(rough[0].children[0].tooltip, L"Total height");
  EXPECT_EQ(rough[0].children[11].label, L"Rpc = 12.000");
  EXPECT_EQ(rough[0].children[11].tooltip, L"Number of peaks");
  EXPECT_EQ(rough[1].children[0].label, L"Rz = 2.500 µm");
  EXPECT_EQ(rough[1].children[0].tooltip, L"Root Mean Sqare");
  // The blank before the opening brace belongs to the label, so code that looks this group up by
  // name has to include it.
  EXPECT_EQ(rough[2].label, L"Roughness Parameters(other) ");
  EXPECT_EQ(rough[2].children.size(), 7u);

  const auto german = ParseOutputText(reports[1]);
  ASSERT_EQ(german.size(), 3u);
  EXPECT_EQ(german[0].children[11].label, L"Rpc = 12.000/cm");
  EXPECT_EQ(german[0].children[11].tooltip, L"Spitzenzahl");

  const auto material = ParseOutputText(reports[2]);
  ASSERT_EQ(material.size(), 1u);
  EXPECT_EQ(material[0].children.size(), 13u);
  // The lookup returns the number as printed, not the one computed: 12.345 comes back as 12.35 and
  // 0.456 as 0.46. Exact comparison works because the text and the literal are the same decimal.
  EXPECT_EQ(FindOutputTextValue(reports[2], L"Mr1"), 12.35);
  EXPECT_EQ(FindOutputTextValue(reports[2], L"Mr2"), 0.5);
  EXPECT_EQ(FindOutputTextValue(reports[2], L"Rpk"), 0.46);
  EXPECT_FALSE(FindOutputTextValue(reports[2], L"Rvk").has_value()) << "shown as invalid";
}

// The tree control reads the reports as the report grammar does: the same items under its title.
std::vector<OutputTextItem> TitleChildren(const std::vector<OutputTreeNode>& nodes, int parent) {
  // The tree is a flat list in which each node names its parent by index. Every call scans the
  // whole list for the children of one parent, so siblings keep their list order, and the
  // recursion ends at nodes that no other node names as parent.
  std::vector<OutputTextItem> items;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].parent != parent) continue;
    items.push_back({nodes[i].label, nodes[i].tooltip, TitleChildren(nodes, static_cast<int>(i))});
  }
  return items;
}

bool SameItems(const std::vector<OutputTextItem>& a, const std::vector<OutputTextItem>& b) {
  // Comparing the sizes first keeps the index into b within range. Order counts: the same items in
  // another sequence are not equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].label != b[i].label || a[i].tooltip != b[i].tooltip || !SameItems(a[i].children, b[i].children))
      return false;
  }
  return true;
}

TEST_F(RoughnessReportTest, TreeOfEveryReportMatchesTheGrammar) {
  testing::internal::CaptureStdout();
  const std::wstring reports[] = {
      FormatRoughnessReport(0, L"invalid", 4.75, SampleParameters()),
      FormatRoughnessReport(1, L"ungültig", 4.75, SampleParameters()),
      FormatIso13565Report(GetIso13565ReportFormat(0), L"invalid", SampleMaterialParameters()),
      FormatIso13565Report(GetIso13565ReportFormat(1), L"ungültig", SampleMaterialParameters()),
      FormatWavinessReport(GetWavinessReportFormat(0), L"invalid", SampleParameters()),
      FormatWavinessReport(GetWavinessReportFormat(1), L"ungültig", SampleParameters()),
  };
  testing::internal::GetCapturedStdout();
  for (const std::wstring& report : reports) {
    const auto nodes = BuildOutputTree(report, L"Output");
    // Guards against a tree that is nearly empty. The smallest report, the waviness one, already
    // needs 14 nodes: the title, one group and twelve values.
    EXPECT_GT(nodes.size(), 10u);
    // Starts at 1 because node 0 is the "Output" title itself. A negative parent on a later node
    // would put it beside the title, where the comparison below, which descends from node 0, would
    // not reach it.
    for (std::size_t i = 1; i < nodes.size(); ++i) EXPECT_GE(nodes[i].parent, 0) << "nothing beside the title";
    EXPECT_TRUE(SameItems(TitleChildren(nodes, 0), ParseOutputText(report))) << report;
  }
}

}  // namespace
