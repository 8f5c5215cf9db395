#pragma once
// The localized parameter reports of the roughness operations, written as output text (see
// roughness_output_text.h): the W-profile report (ISO 4287 parameters of the mean line), the
// R-profile report (ISO 4287 parameters of the roughness profile, per sampling length and others)
// and the ISO 13565 report of the Abbott curve. Language 0 is English, 1 German; any other gives
// an empty text. A value that cannot be shown is replaced by the caller's invalid text.
#include <string>

#include "calc/roughness_results.h"

namespace calc {

std::wstring GetWavinessReportFormat(int language);
std::wstring GetIso13565ReportFormat(int language);

// Fills the format's "%s" in order (Wt, Wa, Wq, Wz, Wp, Wv, Wsk, Wku, Wsm, Wc, Wdq, Wpc from the
// first 12 parameters) and turns "%%" into "%". Also writes the twelve value texts, separated by
// tabs, as one line to standard output, where a measuring application may read them.
std::wstring FormatWavinessReport(const std::wstring& format, const std::wstring& invalidText,
                                  const Iso4287Result& parameters);

// The twelve value texts of the W-profile report joined by tabs (the standard-output line without
// its line end).
std::wstring FormatWavinessValueLine(const std::wstring& invalidText, const Iso4287Result& parameters);

std::wstring FormatIso13565Report(const std::wstring& format, const std::wstring& invalidText,
                                  const Iso13565Result& parameters);

// wavinessHeightUm: Wt of the mean line over the evaluation range (shown last).
std::wstring FormatRoughnessReport(int language, const std::wstring& invalidText,
                                   double wavinessHeightUm, const Iso4287Result& parameters);

// Entries per sampling length listed by the R-profile report: QVS_NUM_PARTS (5 when missing or not
// a number), at most 50; 0 or less lists none.
int RoughnessReportSamplingLengthCount();

}  // namespace calc
