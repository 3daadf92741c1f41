// The readers of the numbers typed into the options window. A refused text gives 0
// and sets ErrorOccurred (cleared at the start of every reading); the readers with a
// message beep and show it in the window's warning frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// The options window's warning frame as the readers see it; an unset function is skipped.
struct OptionsWarning {
  std::function<void(const std::string&)> Show;  // writes the message and shows the frame
  std::function<void()> Hide;
};

inline constexpr const char* kSeveralSeparatorsMessage =
    "Incorrect character in a number (several decimal separators). Please correct";
inline constexpr const char* kPositiveNumberMessage = "Incorrect character. A positive number is anticipated";
inline constexpr const char* kNumberTooLargeMessage = "The number is too large. Please correct";
inline constexpr const char* kWholeNumberTooLargeMessage =
    "The number is too large. A whole number up to 32767 is anticipated";

// Digits with at most one decimal separator ("." or ","); blanks are skipped; an empty
// text is 0. A second separator, any other character or a value beyond the range of a
// single-precision number is refused with its message.
float PositiveNumberFromString(const std::string& text, const OptionsWarning& warn);
// A number of the boxes that PositiveNumberFromString reads, as they show it: up to 7
// significant digits, no trailing zeros, and never an exponent ("0.00001", "12345680"), so
// that a value shown is taken back by the box.
std::string DecimalText(float x);

// Digits only; anything else (a separator, a sign, a blank) is refused with the
// positive-number message, a value beyond 32767 with its own message.
int16_t OptionsIntNumberFromString(const std::string& text, const OptionsWarning& warn);

// A decimal ("0.25", "0,25") or a ratio of whole numbers ("2/3"); a ratio over 0 gives its
// numerator. A separator or slash after another one, or any other character, is refused
// silently.
double DecRatioNumberFromString(const std::string& text, const OptionsWarning& warn);

}  // namespace qv
