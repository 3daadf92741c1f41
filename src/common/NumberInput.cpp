#include "common/NumberInput.h"

#include <cmath>
#include <exception>
#include <limits>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

namespace {

enum class ScanResult {
  Number,
  SeveralSeparators,
  MisplacedMinus,
  InvalidCharacter,
  Incomplete,  // no digit where one is needed: ".", "-", "e5", "1e", "1e+"
  ExponentOutOfRange,
  ValueOutOfRange  // digits and power of ten that make a number beyond the single range ("10E38")
};

// The exponent that starts at text[pos] (the character after the "E"): an optional "+" or
// "-", then one or more digits up to the end of the text. Its power of ten is held as a
// 32-bit float, like the exponent itself.
ScanResult ScanExponent(const std::string& text, size_t pos, float& power) {
  float sign = 1;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') sign = -1;
    ++pos;
  }
  if (pos >= text.size()) return ScanResult::Incomplete;
  double exponent = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      exponent = exponent * 10 + (c - '0');
    } else {
      return c == '-' ? ScanResult::MisplacedMinus : ScanResult::InvalidCharacter;
    }
  }
  if (!std::isfinite(exponent) || exponent > 3.4e38) return ScanResult::ExponentOutOfRange;
  const float e = sign * static_cast<float>(exponent);
  const double p = std::pow(10.0, static_cast<double>(e));
  if (!std::isfinite(p) || p > static_cast<double>(std::numeric_limits<float>::max()))
    return ScanResult::ExponentOutOfRange;
  power = static_cast<float>(p);
  return ScanResult::Number;
}

// The scan shared by both readers: an optional leading "-", digits with at most one
// separator (at least one digit), then optionally "E" or "e" and the exponent, and
// nothing else. An empty text is 0.
ScanResult Scan(const std::string& text, double& result) {
  double value = 0;
  float sign = 1;
  float power = 1;
  bool separatorFound = false;
  bool digitFound = false;
  size_t separatorPos = 0;
  result = 0;
  if (text.empty()) return ScanResult::Number;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == '.') {
      if (separatorFound) return ScanResult::SeveralSeparators;
      separatorFound = true;
      separatorPos = i;
    } else if (c >= '0' && c <= '9') {
      digitFound = true;
      const int digit = c - '0';
      if (!separatorFound) {
        value = value * 10 + digit;
      } else {
        value += digit / std::pow(10.0, static_cast<double>(i - separatorPos));
      }
    } else if (c == '-') {
      if (i != 0) return ScanResult::MisplacedMinus;
      sign = -1;
    } else if (c == 'E' || c == 'e') {
      if (!digitFound) return ScanResult::Incomplete;
      const ScanResult exponent = ScanExponent(text, i + 1, power);
      if (exponent != ScanResult::Number) return exponent;
      break;
    } else {
      return ScanResult::InvalidCharacter;
    }
  }
  if (!digitFound) return ScanResult::Incomplete;
  const double number = static_cast<double>(sign) * value * static_cast<double>(power);
  // The boxes that this reader serves hold their numbers as singles, where one beyond the
  // range would be infinite: it is refused as a power of ten beyond the range is.
  if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max()))) return ScanResult::ValueOutOfRange;
  result = number;
  return ScanResult::Number;
}

}  // namespace

double DecNumberFromString(const std::string& text) {
  ErrorOccurred = false;
  try {
    double result = 0;
    std::string message;
    switch (Scan(text, result)) {
      case ScanResult::Number:
        return result;
      case ScanResult::SeveralSeparators:
        message = "Incorrect character in : '" + text + "' (several decimal separators). Please correct";
        break;
      case ScanResult::MisplacedMinus:
      case ScanResult::Incomplete:
        message = "Incorrect character in: '" + text +
                  "'. A single decimal number (either sign) is anticipated for the axis limit (E-notations is "
                  "allowed)";
        break;
      case ScanResult::InvalidCharacter:
        message = "Incorrect character in: '" + text +
                  "'. A single decimal number (either sign) is anticipated for the axis limit";
        break;
      case ScanResult::ExponentOutOfRange:
        // A power of ten beyond the single range is the user's number, not a fault of the
        // program: it is refused in words, so that no caller stores the 0.
        message = "Incorrect number in: '" + text +
                  "'. Its power of ten lies beyond what a number can hold (10 to the power -45 to 38). Please "
                  "correct";
        break;
      case ScanResult::ValueOutOfRange:
        message = "Incorrect number in: '" + text +
                  "'. It lies beyond what a number can hold (3.402823E+38 either side of 0). Please correct";
        break;
    }
    MsgBox(message, MsgButtons::OK, MsgIcon::Exclamation);
    ErrorOccurred = true;
    return 0;
  } catch (const std::exception& e) {
    ShowError("DecNumberFromString", ": ", e);
    return 0;
  }
}

bool StringIsAValidNumber(const std::string& text) {
  ErrorOccurred = false;
  bool result = true;
  try {
    if (text.empty()) return false;
    double value = 0;
    result = Scan(text, value) == ScanResult::Number;
  } catch (const std::exception& e) {
    ShowError("StringIsAValidNumber", ": ", e);
  }
  return result;
}

void ComaToPoint(std::string& text) {
  try {
    for (char& c : text) {
      if (c == ',') c = '.';
    }
  } catch (const std::exception& e) {
    ShowError("ComaToPoint", ": ", e);
  }
}

bool NumberTextIsIncomplete(const std::string& text) {
  if (text.empty()) return false;
  const bool saved = ErrorOccurred;
  const bool incomplete = !StringIsAValidNumber(text) && StringIsAValidNumber(text + "0");
  ErrorOccurred = saved;
  return incomplete;
}

}  // namespace qv
