// The program's text forms of numbers, independent of the locale: the point is
// always the decimal separator.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// General number form: up to 15 significant digits for a Double (7 for a Single),
// no trailing zeros, exponent form ("1.5E-05", "1E+15") below 1E-04 or from 1E+15
// (1E+07 for a Single) on. NaN and infinities give "NaN", "Inf", "-Inf".
std::string NumText(double x);
std::string NumText(float x);
inline std::string NumText(int x) { return std::to_string(x); }
inline std::string NumText(long x) { return std::to_string(x); }
inline std::string NumText(short x) { return std::to_string(x); }
// A number of channels in words: "1 channel", "41 channels", "0.5 channels".
inline std::string ChannelsText(double n) { return NumText(n) + (n == 1 ? " channel" : " channels"); }

// Print form of a number: a leading blank for zero and positive values, "-" otherwise.
std::string StrText(double x);

// Formats with a pattern such as "0", "0.00", "##0.00", "###0.000", "#.###",
// "0.0000E+00", "0.00E-00" or "0%". Halves round away from zero on the decimal value.
std::string FormatNumber(double x, std::string_view pattern);

// Reads a whole number text written in the program's form ("-1.5", "2E-3", ".5").
// Leading and trailing blanks are allowed; anything else makes the result empty.
std::optional<double> ParseNumber(std::string_view text);

// The leading-number rule: blanks skipped, reading stops at the first character that
// cannot continue a number; nothing readable gives 0. A number beyond the range of a
// Double (such as "1e999") also gives 0; outOfRange, when given, tells it apart.
double LeadingNumber(std::string_view text, bool* outOfRange = nullptr);

}  // namespace qv
