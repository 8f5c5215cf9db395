#pragma once
// The formula texts that the fitting operations write into a step's output text: items separated
// by ";" so that the output tree shows one line per term. Numbers use FormatNumber with the
// caller's placeholder for values that have no display form; a term's sign is "-" for a value
// below 0, else "+", followed by the absolute value. The formats are fixed (not translated).
#include <span>
#include <string>

namespace calc {

// "f(x) =;<slope>x;<sign> <|intercept|>"
std::wstring LinearFormula(double slope, double intercept, const std::wstring& placeholder);

// "f(x) =;<a2>x²;<sign> <|a1|>x;<sign> <|a0|>"
std::wstring QuadraticFormula(double a2, double a1, double a0, const std::wstring& placeholder);

// "f(x) =" and then ";<sign> <|c|> * x^<t>" for t = 0, 1, ..., degree (lowest power first);
// coefficients are given highest power first, as FitPolynomial returns them.
std::wstring PolynomialFormula(std::span<const double> coefficients, const std::wstring& placeholder);

// "f(x) = ;<amplitude> *;sin(2PI * <periods> / n * x <sign> <|phase|>)"
std::wstring SineFormula(double amplitude, double periods, double phase, const std::wstring& placeholder);

// "f(x) =;<A> *;exp(<B> * x)"
std::wstring ExponentialFormula(double factor, double exponent, const std::wstring& placeholder);

// "f(x) =;<A> *;x^<b>"
std::wstring PowerFormula(double factor, double exponent, const std::wstring& placeholder);

}  // namespace calc
