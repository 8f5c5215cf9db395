/*
 * Writes the result texts of the roughness steps in English or German, with the separators that
 * the output text parsers read as a tree. Tables of positions and rules pick values out of an
 * Iso4287Result. The waviness and ISO 13565 reports put their value texts into a format string,
 * while the roughness report joins fixed pieces and values directly. Texts and values are matched
 * by order alone, so a table and its wording must change together. Nothing is escaped: an invalid
 * text holding ";", "{", "}" or "#" would change the tree.
 */
#include "calc/roughness_reports.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "calc/double_to_int.h"
#include "calc/roughness_report_values.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace calc {
namespace {

constexpr int kEnglish = 0;
constexpr int kGerman = 1;

using R = ReportRule;
using P = Iso4287Result;

struct ReportValue {
  std::size_t position;
  ReportRule rule;
};

// W-profile values in the order of the format's "%s".
constexpr ReportValue kWavinessValues[] = {
    {P::kRt, R::kA},  {P::kRa, R::kA},  {P::kRq, R::kA},  {P::kRz, R::kA},
    {P::kRp, R::kC},  {P::kRv, R::kC},  {P::kRsk, R::kB}, {P::kRku, R::kB},
    {P::kRsm, R::kB}, {P::kRc, R::kC},  {P::kRdq, R::kD}, {P::kRPc, R::kE},
};

// R-profile report, group 1 (parameters) and group 3 (others; the waviness height follows them):
// the text before each value, then the group's closing text.
constexpr ReportValue kParameterValues[] = {
    {P::kRt, R::kA},  {P::kRa, R::kA},  {P::kRq, R::kA}, {P::kRz, R::kA},
    {P::kRp, R::kA},  {P::kRv, R::kA},  {P::kRsk, R::kA}, {P::kRku, R::kA},
    {P::kRsm, R::kA}, {P::kRc, R::kA},  {P::kRdq, R::kP}, {P::kRPc, R::kA},
};
constexpr ReportValue kOtherValues[] = {
    {P::kRz1max, R::kA}, {P::kRlq, R::kA},   {P::kRda, R::kP},
    {P::kRla, R::kA},    {P::kRpmax, R::kA}, {P::kRvmax, R::kA},
};

// Entry i ends item i - 1 with its unit and tooltip and then starts item i, so " µm#Total
// height;Ra = " stands between the Rt and Ra values. These pieces do not pass through FillFormat,
// so a percent sign is written once.
constexpr const wchar_t* kParameterTexts[2][12] = {
    {L"Roughness Parameters (ISO4287){Rt = ", L" µm#Total height;Ra = ",
     L" µm#Arithmetical mean deviation;Rq = ", L" µm#Root mean square;Rz = ",
     L" µm#Mean depth;Rp = ", L" µm#Mean peak height;Rv = ", L" µm#Mean valley depth;Rsk = ",
     L"#Skewness;Rku = ", L"#Kurtosis;Rsm = ", L" mm#Mean width of profile elements;Rc = ",
     L" µm#Mean height of profile elements;Rdq = ", L" %#RSM profile slope;Rpc = "},
    {L"Kenngrößen (ISO4287){Rt = ", L" µm#Rautiefe;Ra = ",
     L" µm#Arithmetischer Mittenrauwert;Rq = ", L" µm#Quadratischer Mittenrauwert;Rz = ",
     L" µm#Gemittelte Rautiefe;Rp = ", L" µm#Mittlere Glättungstiefe;Rv = ",
     L" µm#Mittlere Riefentiefe;Rsk = ", L"#Schiefe;Rku = ", L"#Kurtosis;Rsm = ",
     L" mm#Mittlerer Rillenabstand;Rc = ", L" µm#Mittl. Höhe der Profilelemente;Rdq = ",
     L" %#Mittl. quadrat. Profilsteigung;Rpc = "},
};
constexpr const wchar_t* kParameterClosing[2] = {L"#Number of peaks}", L"/cm#Spitzenzahl}"};

// One entry more than kOtherValues: the seventh ends Rvmax and starts Wt, whose value is a
// separate argument.
constexpr const wchar_t* kOtherTexts[2][7] = {
    {L"Roughness Parameters(other) {Rmax = ", L" µm#Maximum depth;Rlq = ",
     L" mm#RMS wavelength;Rda = ", L" %#Arithmetical mean slope;Rla = ",
     L" mm#Arithmetical mean wavelength;Rpmax = ", L" µm#Maximum peak height;Rvmax = ",
     L" µm#Maximum valley depth;Wt = "},
    {L"Kenngrößen (Sonstige){Rmax = ", L" µm#Maximale Rautiefe;Rlq = ",
     L" mm#Mittl. quadrat. Wellenlänge;Rda = ", L" %#Mittl. arithm. Profilneigung;Rla = ",
     L" mm#Mittlere Wellenlänge;Rpmax = ", L" µm#Maximale Profilkuppenhöhe;Rvmax = ",
     L" µm#Maximale Profiltaltiefe;Wt = "},
};
constexpr const wchar_t* kOtherClosing[2] = {L" µm#Waviness height}", L" µm#Wellentiefe}"};

// Group 2: the title, then per list its item text before the value and after it.
constexpr const wchar_t* kSamplesTitle[2] = {L"Roughness Parameters (samples){",
                                             L"Kenngrößen (Einzelmessstrecken){"};
// The value at overall becomes the parent item; the values from firstEntry on, at consecutive
// positions, become its children.
struct SamplesList {
  const wchar_t* label;  // "Rz", also the entries' "Rz["
  std::size_t overall;
  std::size_t firstEntry;
  const wchar_t* tooltip[2];
};
constexpr SamplesList kSamplesLists[] = {
    {L"Rz", P::kRz, P::kRzPerSamplingLength, {L"Root Mean Sqare", L"Gemittelte Rautiefe"}},
    {L"Rp", P::kRp, P::kRpPerSamplingLength, {L"Mean peak height", L"Mittlere Glättungstiefe"}},
    {L"Rv", P::kRv, P::kRvPerSamplingLength, {L"Mean valley depth", L"Mittlere Riefentiefe"}},
};

// Must be checked before language is used as an index into the two-row tables above.
bool IsReportLanguage(int language) { return language == kEnglish || language == kGerman; }

std::wstring ValueText(const Iso4287Result& parameters, const ReportValue& value,
                       const std::wstring& invalidText) {
  return FormatReportValue(parameters[value.position], value.rule, invalidText);
}

// Replaces each "%s" by the next text and "%%" by "%"; other characters stay.
std::wstring FillFormat(const std::wstring& format, std::span<const std::wstring> texts) {
  // Inserted texts are not scanned again, so a "%" in the invalid text stays as it is. "Wdq = %s
  // %%" with the text "12.340" gives "Wdq = 12.340 %".
  std::wstring out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      if (format[i + 1] == L's') {
        // A "%s" with no text left disappears; texts left over are ignored.
        if (next < texts.size()) out += texts[next++];
        ++i;
        continue;
      }
      if (format[i + 1] == L'%') {
        out += L'%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::vector<std::wstring> WavinessValueTexts(const std::wstring& invalidText,
                                             const Iso4287Result& parameters) {
  std::vector<std::wstring> texts;
  for (const ReportValue& value : kWavinessValues) texts.push_back(ValueText(parameters, value, invalidText));
  return texts;
}

}  // namespace

// The "%s" places follow kWavinessValues, so the W labels show the R positions of the result
// passed in. An unknown language gives an empty format and hence an empty report.
std::wstring GetWavinessReportFormat(int language) {
  if (language == kEnglish)
    return L"Roughness Parameters (ISO4287){Wt = %s µm;Wa = %s µm;Wq = %s µm;Wz = %s µm;Wp = %s µm;"
           L"Wv = %s µm;Wsk = %s;Wku = %s;Wsm = %s mm;Wc = %s µm;Wdq = %s %%;Wpc = %s}";
  if (language == kGerman)
    return L"Kenngrößen (ISO4287){Wt = %s µm;Wa = %s µm;Wq = %s µm;Wz = %s µm;Wp = %s µm;"
           L"Wv = %s µm;Wsk = %s;Wku = %s;Wsm = %s mm;Wc = %s µm;Wdq = %s %%;Wpc = %s}";
  return {};
}

// The "%s" places follow the texts array in FormatIso13565Report. FindOutputTextValue matches
// "name = " exactly at the start of an item, so renaming Mr1, Mr2, Rpk or Rvk, or changing the
// spaces around "=", would hide the value from a lookup by that name.
std::wstring GetIso13565ReportFormat(int language) {
  if (language == kEnglish)
    return L"Roughness Parameters (ISO13565){Rk = %s µm;Mr1 = %s %%;Mr2 = %s %%;Rpk = %s µm;"
           L"Rvk = %s µm;Rpkx = %s µm;Rvkx = %s µm;A1 = %s µm*%%;A2 = %s µm*%%;t = %s µm;"
           L"m = %s µm/%%;R1 = %s;R2 = %s}";
  if (language == kGerman)
    return L"Kenngrößen (ISO13565){Rk = %s µm;Mr1 = %s %%;Mr2 = %s %%;Rpk = %s µm;"
           L"Rvk = %s µm;Rpkx = %s µm;Rvkx = %s µm;A1 = %s µm*%%;A2 = %s µm*%%;t = %s µm;"
           L"m = %s µm/%%;R1 = %s;R2 = %s}";
  return {};
}

std::wstring FormatWavinessValueLine(const std::wstring& invalidText, const Iso4287Result& parameters) {
  std::wstring line;
  const std::vector<std::wstring> texts = WavinessValueTexts(invalidText, parameters);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line += L'\t';
    line += texts[i];
  }
  return line;
}

std::wstring FormatWavinessReport(const std::wstring& format, const std::wstring& invalidText,
                                  const Iso4287Result& parameters) {
  const std::vector<std::wstring> texts = WavinessValueTexts(invalidText, parameters);
  // Besides returning the report, this prints the bare values as one tab-separated line on
  // standard output, even when format is empty.
  const std::string line = platform::EncodeNarrowText(FormatWavinessValueLine(invalidText, parameters) + L"\n");
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  return FillFormat(format, texts);
}

std::wstring FormatIso13565Report(const std::wstring& format, const std::wstring& invalidText,
                                  const Iso13565Result& p) {
  // R1 and R2 bypass the report rules: they are shown as whole numbers and are not replaced by the
  // invalid text.
  const auto whole = [](double v) { return std::to_wstring(DoubleToInt(v)); };
  const std::wstring texts[] = {
      FormatReportValue(p.rk, R::kF, invalidText),      FormatReportValue(p.mr1, R::kG, invalidText),
      FormatReportValue(p.mr2, R::kG, invalidText),     FormatReportValue(p.rpk, R::kF, invalidText),
      FormatReportValue(p.rvk, R::kF, invalidText),     FormatReportValue(p.rpkStar, R::kF, invalidText),
      FormatReportValue(p.rvkStar, R::kF, invalidText), FormatReportValue(p.a1, R::kF, invalidText),
      FormatReportValue(p.a2, R::kF, invalidText),      FormatReportValue(p.t, R::kF, invalidText),
      FormatReportValue(p.m, R::kF, invalidText),       whole(p.r1),
      whole(p.r2),
  };
  return FillFormat(format, texts);
}

int RoughnessReportSamplingLengthCount() {
  const int count = core::GetEnvironmentInt("QVS_NUM_PARTS").value;
  // The cap keeps the entry loop of FormatRoughnessReport within the capacity of a list. A count
  // of zero or less gives lists without entries.
  return std::min(count, static_cast<int>(Iso4287Result::kSamplingLengthCapacity));
}

std::wstring FormatRoughnessReport(int language, const std::wstring& invalidText,
                                   double wavinessHeightUm, const Iso4287Result& parameters) {
  if (!IsReportLanguage(language)) return {};
  std::wstring out;

  // The three groups follow each other without ";", because "}" already ends the current item.
  for (std::size_t i = 0; i < std::size(kParameterValues); ++i)
    out += kParameterTexts[language][i] + ValueText(parameters, kParameterValues[i], invalidText);
  out += kParameterClosing[language];

  const int count = RoughnessReportSamplingLengthCount();
  out += kSamplesTitle[language];
  for (const SamplesList& list : kSamplesLists) {
    // Gives, for example, "Rz = 1.235 µm#Gemittelte Rautiefe{Rz[0] = 1.100 µm;Rz[1] = 1.300 µm}",
    // the entries counted from 0.
    out += list.label;
    out += L" = " + FormatReportValue(parameters[list.overall], R::kA, invalidText) + L" µm#" +
           list.tooltip[language] + L"{";
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += L";";
      out += list.label;
      out += L"[" + std::to_wstring(i) + L"] = " +
             FormatReportValue(parameters[list.firstEntry + static_cast<std::size_t>(i)], R::kA, invalidText) +
             L" µm";
    }
    // Closes this list; the brace after the loop closes the samples group. Without both, the next
    // group would become a child of this one.
    out += L"}";
  }
  out += L"}";

  for (std::size_t i = 0; i < std::size(kOtherValues); ++i)
    out += kOtherTexts[language][i] + ValueText(parameters, kOtherValues[i], invalidText);
  // The waviness height gets the same showability test, so an unusable one appears as the invalid
  // text after "Wt = ".
  out += kOtherTexts[language][6] + FormatReportValue(wavinessHeightUm, R::kA, invalidText);
  out += kOtherClosing[language];
  return out;
}

}  // namespace calc
