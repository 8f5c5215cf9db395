/*
 * Assembles display formulas by joining fixed text pieces with numbers from core::FormatNumber.
 * Leading factors are formatted with their own sign, while additive terms go through SignedTerm,
 * which splits sign and magnitude so that a negative term does not read as a plus followed by a
 * minus. The functions keep no state and check no input; the placeholder is passed on unchanged.
 */
#include "calc/curve_fit_formula.h"

#include <cmath>

#include "core/utilities.h"

namespace calc {
namespace {

// NaN and negative zero do not compare below 0, so both get the plus sign.
const wchar_t* SignOf(double value) { return value < 0 ? L"-" : L"+"; }

// "<sign> <number>", the number being the absolute value.
std::wstring SignedTerm(double value, const std::wstring& placeholder) {
  return std::wstring(SignOf(value)) + L" " + core::FormatNumber(std::fabs(value), placeholder);
}

}  // namespace

std::wstring LinearFormula(double slope, double intercept, const std::wstring& placeholder) {
  return L"f(x) =;" + core::FormatNumber(slope, placeholder) + L"x;" + SignedTerm(intercept, placeholder);
}

std::wstring QuadraticFormula(double a2, double a1, double a0, const std::wstring& placeholder) {
  return L"f(x) =;" + core::FormatNumber(a2, placeholder) + L"x\u00B2;" + SignedTerm(a1, placeholder) +
         L"x;" + SignedTerm(a0, placeholder);
}

std::wstring PolynomialFormula(std::span<const double> coefficients, const std::wstring& placeholder) {
  std::wstring text = L"f(x) =";
  const std::size_t m = coefficients.size();
  // Walks the highest-first coefficients backwards: with three of them, t = 0 reads index 2. Even
  // the first term carries a sign, and an empty span leaves just the opening text.
  for (std::size_t t = 0; t < m; ++t) {
    text += L";" + SignedTerm(coefficients[m - 1 - t], placeholder) + L" * x^" + std::to_wstring(t);
  }
  return text;
}

std::wstring SineFormula(double amplitude, double periods, double phase, const std::wstring& placeholder) {
  return L"f(x) = ;" + core::FormatNumber(amplitude, placeholder) + L" *;sin(2PI * " +
         core::FormatNumber(periods, placeholder) + L" / n * x " + SignedTerm(phase, placeholder) + L")";
}

std::wstring ExponentialFormula(double factor, double exponent, const std::wstring& placeholder) {
  return L"f(x) =;" + core::FormatNumber(factor, placeholder) + L" *;exp(" +
         core::FormatNumber(exponent, placeholder) + L" * x)";
}

std::wstring PowerFormula(double factor, double exponent, const std::wstring& placeholder) {
  return L"f(x) =;" + core::FormatNumber(factor, placeholder) + L" *;x^" +
         core::FormatNumber(exponent, placeholder);
}

}  // namespace calc
