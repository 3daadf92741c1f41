#include "options/OptionsNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "platform/Platform.h"

namespace qv {

namespace {

void Hide(const OptionsWarning& warn) {
  if (warn.Hide) warn.Hide();
}

void Refuse(const OptionsWarning& warn, const char* message) {
  Plat().Beep();
  if (warn.Show) warn.Show(message);
  ErrorOccurred = true;
}

}  // namespace

float PositiveNumberFromString(const std::string& text, const OptionsWarning& warn) {
  Hide(warn);
  ErrorOccurred = false;
  double value = 0;
  long separator = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' || c == ',') {
      if (separator >= 0) {
        Refuse(warn, kSeveralSeparatorsMessage);
        return 0;
      }
      separator = static_cast<long>(i);
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (separator < 0) {
        value = value * 10 + digit;
      } else {
        value += digit / std::pow(10.0, static_cast<double>(static_cast<long>(i) - separator));
      }
    } else if (c != ' ') {
      Refuse(warn, kPositiveNumberMessage);
      return 0;
    }
  }
  if (value > std::numeric_limits<float>::max()) {
    Refuse(warn, kNumberTooLargeMessage);
    return 0;
  }
  return static_cast<float>(value);
}

std::string DecimalText(float x) {
  if (!std::isfinite(x)) return NumText(x);
  if (x == 0) return "0";
  // The digits of |x| to 7 significant ones: x = 0.d1d2d3... * 10^point.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(x)));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  const int point = std::atoi(p + 1) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const std::string sign = x < 0 ? "-" : "";
  const auto count = static_cast<int>(digits.size());
  if (point <= 0) return sign + "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  if (count <= point) return sign + digits + std::string(static_cast<size_t>(point - count), '0');
  return sign + digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
}

int16_t OptionsIntNumberFromString(const std::string& text, const OptionsWarning& warn) {
  Hide(warn);
  ErrorOccurred = false;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      Refuse(warn, kPositiveNumberMessage);
      return 0;
    }
  }
  long long value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
    if (value > 32767) {
      Refuse(warn, kWholeNumberTooLargeMessage);
      return 0;
    }
  }
  return static_cast<int16_t>(value);
}

double DecRatioNumberFromString(const std::string& text, const OptionsWarning& warn) {
  Hide(warn);
  ErrorOccurred = false;
  double numerator = 0, denominator = 0;
  long separator = -1;
  bool slash = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' || c == ',' || c == '/') {
      if (separator >= 0 || slash) {
        ErrorOccurred = true;
        return 0;
      }
      if (c == '/') {
        slash = true;
      } else {
        separator = static_cast<long>(i);
      }
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (slash) {
        denominator = denominator * 10 + digit;
      } else if (separator >= 0) {
        numerator += digit / std::pow(10.0, static_cast<double>(static_cast<long>(i) - separator));
      } else {
        numerator = numerator * 10 + digit;
      }
    } else {
      ErrorOccurred = true;
      return 0;
    }
  }
  return slash && denominator > 0 ? numerator / denominator : numerator;
}

}  // namespace qv
