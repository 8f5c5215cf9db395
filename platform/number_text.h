#pragma once
// Locale-independent number conversion. Qt sets the C library's locale from the environment, so
// plain strtod and printf would read and write a decimal comma under a German locale.
#include <string>

namespace platform {

// strtod in the "C" locale: leading white space, "." as decimal point, inf/nan/hex forms.
double ParseDoubleC(const char* text, char** end);

// printf-style formatting in the "C" locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shortest text that reads back to the same double ("0.1", "1e+300").
std::string ShortestDoubleText(double value);

}  // namespace platform
