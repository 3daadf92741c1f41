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

// Why ParseNumber refuses a text of a number's form for its size, in words that follow a
// colon: its nearest double is infinite ("it lies beyond what a number can hold
// (1.79769313486232E+308 either side of 0)") or 0 while the number is not ("it lies nearer to
// 0 than a number can hold (4.94065645841247E-324 either side of 0), and is not 0"); empty for
// a text it takes and for one that is no number at all.
std::string ParseNumberRangeFault(std::string_view text);

// The refusal of a text typed into the box or input box named `box` that ParseNumber does not
// take: "'<text>' is not taken for <box>: <why>.", why being the range fault or "it is not a
// number"; empty when it is taken.
std::string TypedNumberRefusal(const std::string& box, std::string_view text);

// The same for a box whose number is kept as a single: also refused, in the words of the
// decimal reader, where ParseNumber takes the text but its nearest single is infinite or 0
// while the number is not.
std::string TypedSingleRefusal(const std::string& box, std::string_view text);

// Why a text of a number's form is refused for its size as a single: the words of
// ParseNumberRangeFault where the double does not hold it, the decimal reader's where the
// single does not; empty for a text a single holds and for one that is no number at all.
std::string SingleRangeFault(std::string_view text);

// The leading-number rule: blanks skipped, reading stops at the first character that
// cannot continue a number; nothing readable gives 0. A number beyond the range of a
// Double (such as "1e999") also gives 0; outOfRange, when given, tells it apart.
double LeadingNumber(std::string_view text, bool* outOfRange = nullptr);

}  // namespace qv
