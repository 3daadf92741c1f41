#include "common/NumberInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

std::string SingleValueRangeFault(double value, bool digitsOtherThanZero) {
  const float single = static_cast<float>(value);
  if (!std::isfinite(single)) return "it lies beyond what a number can hold (3.402823E+38 either side of 0)";
  if (digitsOtherThanZero && single == 0)
    return "it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not 0";
  return "";
}

namespace {

enum class ScanResult {
  Number,
  SeveralSeparators,
  MisplacedMinus,
  InvalidCharacter,
  Incomplete,          // no digit where one is needed: ".", "-", "e5", "1e", "1e+"
  ExponentOutOfRange,  // a number beyond the single range written with a power of ten beyond -45 to 38
  ValueOutOfRange,     // a number beyond the largest single ("10E38", 39 nines)
  ValueTooSmall        // a number other than 0 nearer to 0 than the smallest single ("0.5E-45")
};

// The number the text holds, written without a decimal separator: the sign, the digits
// without their leading zeros and the power of ten of the last digit ("-1234e-3"), a form
// every conversion reads alike whatever the locale, rounded to its type once.
struct ScannedNumber {
  std::string text;
  bool zero = true;
};

// Saturates far beyond any power of ten a number can have, so that no sum overflows.
constexpr int64_t kExponentLimit = 1000000000000LL;

// The exponent that starts at text[pos] (the character after the "E"): an optional "+" or
// "-", then one or more digits up to the end of the text.
ScanResult ScanExponent(const std::string& text, size_t pos, int64_t& exponent, int64_t& written) {
  int64_t sign = 1;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') sign = -1;
    ++pos;
  }
  if (pos >= text.size()) return ScanResult::Incomplete;
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      magnitude = std::min(magnitude * 10 + (c - '0'), kExponentLimit);
    } else {
      return c == '-' ? ScanResult::MisplacedMinus : ScanResult::InvalidCharacter;
    }
  }
  exponent = sign * magnitude;
  written = exponent;
  return ScanResult::Number;
}

// The scan shared by both readers: an optional leading "-", digits with at most one
// separator (at least one digit), then optionally "E" or "e" and the exponent, and
// nothing else. An empty text is 0. The number must be one a single holds, 0 or one whose
// nearest single is neither 0 nor infinite: the boxes keep their numbers as singles, or
// write them into files that keep singles.
ScanResult Scan(const std::string& text, ScannedNumber& number) {
  number = ScannedNumber{};
  bool negative = false;
  bool separatorFound = false;
  bool digitFound = false;
  std::string digits;        // significant digits, from the first that is not 0
  int64_t fractionDigits = 0;  // every digit after the separator: "0.05" is 5e-2
  int64_t exponent = 0;
  int64_t writtenExponent = 0;
  if (text.empty()) {
    number.text = "0";
    return ScanResult::Number;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == '.') {
      if (separatorFound) return ScanResult::SeveralSeparators;
      separatorFound = true;
    } else if (c >= '0' && c <= '9') {
      digitFound = true;
      if (c != '0' || !digits.empty()) digits += c;
      if (separatorFound) ++fractionDigits;
    } else if (c == '-') {
      if (i != 0) return ScanResult::MisplacedMinus;
      negative = true;
    } else if (c == 'E' || c == 'e') {
      if (!digitFound) return ScanResult::Incomplete;
      const ScanResult scanned = ScanExponent(text, i + 1, exponent, writtenExponent);
      if (scanned != ScanResult::Number) return scanned;
      break;
    } else {
      return ScanResult::InvalidCharacter;
    }
  }
  if (!digitFound) return ScanResult::Incomplete;
  std::string out = negative ? "-" : "";
  if (digits.empty()) {
    number.text = out + "0";
    return ScanResult::Number;
  }
  const int64_t lastPower = exponent - fractionDigits;
  const int64_t firstPower = lastPower + static_cast<int64_t>(digits.size()) - 1;  // the number is 10^firstPower or more
  const bool writtenWithin = writtenExponent >= -45 && writtenExponent <= 38;
  const ScanResult beyond = writtenWithin ? ScanResult::ValueOutOfRange : ScanResult::ExponentOutOfRange;
  const ScanResult tooNear = writtenWithin ? ScanResult::ValueTooSmall : ScanResult::ExponentOutOfRange;
  // 10^39 and more round to no single, nor does less than 10^-46: their digits need not be read.
  if (firstPower > 38) return beyond;
  if (firstPower < -46) return tooNear;
  out += digits + "e" + std::to_string(lastPower);
  // A number is held where its nearest single is neither infinite nor 0, as the boxes keep it:
  // below the largest single plus half its last step, above half the smallest single, so
  // that the ends printed ("3.4028235E38", "1.401298E-45", "1E-45") are taken. The single
  // is rounded from the digits typed, never through a double.
  float single = 0;
  const auto asSingle = std::from_chars(out.data(), out.data() + out.size(), single);
  if (asSingle.ec == std::errc::result_out_of_range || (asSingle.ec == std::errc{} && !std::isfinite(single)))
    return firstPower >= 0 ? beyond : tooNear;
  if (asSingle.ec != std::errc{} || asSingle.ptr != out.data() + out.size()) return ScanResult::InvalidCharacter;
  if (single == 0) return tooNear;
  number.text = out;
  number.zero = false;
  return ScanResult::Number;
}

// Why a number is refused for its size, "" for any other outcome of the scan.
std::string RangeFault(ScanResult scanned) {
  switch (scanned) {
    case ScanResult::ExponentOutOfRange:
      return "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)";
    case ScanResult::ValueOutOfRange:
      return SingleValueRangeFault(std::numeric_limits<double>::infinity(), true);
    case ScanResult::ValueTooSmall:
      return SingleValueRangeFault(0, true);
    default:
      return "";
  }
}

template <class T>
T Converted(const ScannedNumber& number) {
  T value = 0;
  std::from_chars(number.text.data(), number.text.data() + number.text.size(), value);
  return value;
}

// The reader: the scan, and its message when the text is refused; 0 then.
template <class T>
T Read(const std::string& text) {
  ErrorOccurred = false;
  try {
    ScannedNumber number;
    std::string message;
    const ScanResult scanned = Scan(text, number);
    switch (scanned) {
      case ScanResult::Number:
        return Converted<T>(number);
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
      case ScanResult::ValueOutOfRange:
      case ScanResult::ValueTooSmall: {
        // A number beyond the range is the user's, not a fault of the program: it is
        // refused in words, so that no caller stores the 0.
        std::string why = RangeFault(scanned);
        why[0] = 'I';
        message = "Incorrect number in: '" + text + "'. " + why + ". Please correct";
        break;
      }
    }
    MsgBox(message, MsgButtons::OK, MsgIcon::Exclamation);
    ErrorOccurred = true;
    return 0;
  } catch (const std::exception& e) {
    ShowError("DecNumberFromString", ": ", e);
    return 0;
  }
}

// Why the scan refuses a text, in the reader's words, to follow a colon; "" for a number.
std::string RefusalReason(ScanResult scanned) {
  switch (scanned) {
    case ScanResult::Number:
      return "";
    case ScanResult::SeveralSeparators:
      return "incorrect character (several decimal separators)";
    case ScanResult::MisplacedMinus:
    case ScanResult::Incomplete:
      return "incorrect character; a single decimal number (either sign) is anticipated (E-notations is allowed)";
    case ScanResult::InvalidCharacter:
      return "incorrect character; a single decimal number (either sign) is anticipated";
    default:
      return RangeFault(scanned);
  }
}

// The reader of a box: the number, or 0 after the refusal naming the box.
template <class T>
T ReadBox(const std::string& text, const std::string& label) {
  ErrorOccurred = false;
  try {
    ScannedNumber number;
    const ScanResult scanned = Scan(text, number);
    if (scanned == ScanResult::Number) return Converted<T>(number);
    MsgBox(TypedDecimalRefusal(label, text), MsgButtons::OK, MsgIcon::Exclamation);
    ErrorOccurred = true;
    return 0;
  } catch (const std::exception& e) {
    ShowError("DecNumberFromString", ": ", e);
    return 0;
  }
}

// The silent reader of a box: the number, or nothing with the words of its refusal.
template <class T>
std::optional<T> ReadTyped(const std::string& label, const std::string& text, const std::string& after,
                           std::string& refusal) {
  refusal.clear();
  ScannedNumber number;
  const ScanResult scanned = Scan(text, number);
  if (scanned == ScanResult::Number) return Converted<T>(number);
  refusal = TypedTextRefusal(label, text, RefusalReason(scanned) + ". " + after);
  return std::nullopt;
}

}  // namespace

std::optional<double> NumberTypedInto(const std::string& label, const std::string& text, const std::string& after,
                                      std::string& refusal) {
  return ReadTyped<double>(label, text, after, refusal);
}

std::optional<float> SingleTypedInto(const std::string& label, const std::string& text, const std::string& after,
                                     std::string& refusal) {
  return ReadTyped<float>(label, text, after, refusal);
}

std::string TypedValueRefusal(const std::string& label, const std::string& text, const std::string& rule,
                              const std::string& after) {
  return TypedTextRefusal(label, text, rule + ". " + after);
}

std::string PromptLabel(std::string prompt) {
  while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == ':' || prompt.back() == '=' ||
                             prompt.back() == '!'))
    prompt.pop_back();
  return prompt;
}

double DecNumberFromString(const std::string& text) { return Read<double>(text); }

float DecSingleFromString(const std::string& text) { return Read<float>(text); }

std::string TypedDecimalRefusal(const std::string& label, const std::string& text) {
  ScannedNumber number;
  const std::string why = RefusalReason(Scan(text, number));
  if (why.empty()) return "";
  return TypedTextRefusal(label, text, why + ". Please correct");
}

std::string TypedTextRefusal(const std::string& label, const std::string& text, const std::string& why) {
  return "'" + text + "' is not taken for \"" + label + "\": " + why;
}

double DecNumberFromBox(const std::string& text, const std::string& label) { return ReadBox<double>(text, label); }

float DecSingleFromBox(const std::string& text, const std::string& label) { return ReadBox<float>(text, label); }

std::string NumberRangeFault(const std::string& text) {
  ScannedNumber number;
  return text.empty() ? "" : RangeFault(Scan(text, number));
}

bool StringIsAWholeNumber(const std::string& text) {
  ErrorOccurred = false;
  size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > 32767) return false;
  }
  return true;
}

bool StringIsAValidNumber(const std::string& text) {
  ErrorOccurred = false;
  bool result = true;
  try {
    if (text.empty()) return false;
    ScannedNumber number;
    result = Scan(text, number) == ScanResult::Number;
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
