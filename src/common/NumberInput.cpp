#include "common/NumberInput.h"

#include <cmath>
#include <exception>
#include <limits>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

namespace {

enum class ScanResult { Number, SeveralSeparators, MisplacedMinus, InvalidCharacter, ExponentOutOfRange };

// The power of ten of the exponent that starts at text[pos] (the character after the
// "E"), held as a 32-bit float like the exponent itself. A "-" there makes the exponent
// negative, a "+" is skipped, a digit begins the exponent ("1e5" is 1E+05); any other
// character there is skipped as a plus sign. The rest is read by the leading-number
// rule; nothing readable gives 0. Returns false when the power is beyond a float.
bool ExponentPower(const std::string& text, size_t pos, float& power) {
  float sign = 1;
  if (pos < text.size()) {
    const char c = text[pos];
    if (c == '-') {
      sign = -1;
      ++pos;
    } else if (!(c >= '0' && c <= '9')) {
      ++pos;
    }
  }
  const double exponent = pos < text.size() ? LeadingNumber(std::string_view(text).substr(pos)) : 0.0;
  if (!std::isfinite(exponent) || std::fabs(exponent) > 3.4e38) return false;
  const float e = sign * static_cast<float>(exponent);
  const double p = std::pow(10.0, static_cast<double>(e));
  if (!std::isfinite(p) || p > static_cast<double>(std::numeric_limits<float>::max())) return false;
  power = static_cast<float>(p);
  return true;
}

// The scan shared by both readers.
ScanResult Scan(const std::string& text, double& result) {
  double value = 0;
  float sign = 1;
  float power = 1;
  bool separatorFound = false;
  size_t separatorPos = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == '.') {
      if (separatorFound) return ScanResult::SeveralSeparators;
      separatorFound = true;
      separatorPos = i;
    } else if (c >= '0' && c <= '9') {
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
      if (!ExponentPower(text, i + 1, power)) return ScanResult::ExponentOutOfRange;
      break;
    } else {
      return ScanResult::InvalidCharacter;
    }
  }
  result = static_cast<double>(sign) * value * static_cast<double>(power);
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
        message = "Incorrect character in: '" + text +
                  "'. A single decimal number (either sign) is anticipated for the axis limit (E-notations is "
                  "allowed)";
        break;
      case ScanResult::InvalidCharacter:
        message = "Incorrect character in: '" + text +
                  "'. A single decimal number (either sign) is anticipated for the axis limit";
        break;
      case ScanResult::ExponentOutOfRange:
        // A power of ten beyond the single range: the overflow is reported and the
        // text refused, so that no caller stores the 0.
        ErrorOccurred = true;
        Raise(ErrOverflow);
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

}  // namespace qv
