#include "common/NumberText.h"

#include "common/NumberInput.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

// Digits and decimal exponent of |x| rounded to `sig` significant digits:
// x = 0.d1d2d3... * 10^exp10 (digits without trailing zeros).
void Digits(double x, int sig, std::string& digits, int& exp10) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", sig - 1, std::fabs(x));
  // buf: d.ddddde+XX
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  exp10 = std::atoi(p + 1) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string General(double x, int sig, int expLimit) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  if (x == 0) return "0";
  std::string d;
  int e;
  Digits(x, sig, d, e);
  std::string out = x < 0 ? "-" : "";
  const int sciExp = e - 1;  // exponent of d1.d2d3...
  if (sciExp < -4 || sciExp >= expLimit) {
    out += d[0];
    if (d.size() > 1) {
      out += '.';
      out.append(d, 1);
    }
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", sciExp < 0 ? '-' : '+', std::abs(sciExp));
    return out + eb;
  }
  if (e <= 0) return out + "0." + std::string(static_cast<size_t>(-e), '0') + d;
  if (static_cast<int>(d.size()) <= e) return out + d + std::string(static_cast<size_t>(e) - d.size(), '0');
  return out + d.substr(0, static_cast<size_t>(e)) + "." + d.substr(static_cast<size_t>(e));
}

// Rounds the decimal digit string of |x| (taken at 15 significant digits) to `decimals`
// places, halves away from zero. Returns integer-part digits and fraction digits.
void FixedDigits(double x, int decimals, std::string& intPart, std::string& frac) {
  std::string d;
  int e;
  if (x == 0) {
    d = "0";
    e = 1;
  } else {
    Digits(x, 15, d, e);
  }
  // Place digits in a buffer: value = 0.d * 10^e
  std::string all;  // digits with implied decimal point after position `point`
  int point;
  if (e <= 0) {
    all = std::string(static_cast<size_t>(-e), '0') + d;
    point = 0;
  } else {
    all = d;
    if (static_cast<int>(all.size()) < e) all += std::string(static_cast<size_t>(e) - all.size(), '0');
    point = e;
  }
  const int keep = point + decimals;
  if (static_cast<int>(all.size()) < keep) all += std::string(static_cast<size_t>(keep) - all.size(), '0');
  bool roundUp = static_cast<int>(all.size()) > keep && all[static_cast<size_t>(keep)] >= '5';
  all.resize(static_cast<size_t>(keep));
  if (roundUp) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (all[static_cast<size_t>(i)] == '9') {
        all[static_cast<size_t>(i)] = '0';
      } else {
        ++all[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      all.insert(all.begin(), '1');
      ++point;
    }
  }
  intPart = all.substr(0, static_cast<size_t>(point));
  frac = all.substr(static_cast<size_t>(point));
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "" : intPart.substr(nz);
}

}  // namespace

std::string NumText(double x) { return General(x, 15, 15); }
std::string NumText(float x) { return General(static_cast<double>(x), 7, 7); }

std::string StrText(double x) {
  std::string s = NumText(x);
  return (std::isnan(x) || x >= 0) ? " " + s : s;
}

std::string FormatNumber(double x, std::string_view pattern) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  // Split pattern: integer placeholders, fraction placeholders, exponent part, literal suffix.
  size_t ePos = pattern.find_first_of("Ee");
  std::string_view mant = pattern.substr(0, ePos);
  std::string_view expo = ePos == std::string_view::npos ? std::string_view{} : pattern.substr(ePos);
  bool percent = false;
  std::string suffix;
  while (!mant.empty() && mant.back() != '0' && mant.back() != '#' && mant.back() != '.') {
    if (mant.back() == '%') percent = true;
    suffix.insert(suffix.begin(), mant.back());
    mant.remove_suffix(1);
  }
  size_t dot = mant.find('.');
  std::string_view ip = mant.substr(0, dot);
  std::string_view fp = dot == std::string_view::npos ? std::string_view{} : mant.substr(dot + 1);
  int minInt = 0;
  for (char c : ip)
    if (c == '0') ++minInt;
  int minFrac = 0, maxFrac = static_cast<int>(fp.size());
  for (char c : fp)
    if (c == '0') ++minFrac;
  if (percent) x *= 100;

  bool negative = std::signbit(x) && x != 0;
  double v = std::fabs(x);
  std::string expText;
  if (!expo.empty()) {
    // Scientific: mantissa with minInt integer digits (at least 1).
    int intDigits = std::max(1, minInt);
    int e = 0;
    if (v != 0) {
      e = static_cast<int>(std::floor(std::log10(v))) - (intDigits - 1);
      double m = v / std::pow(10.0, e);
      std::string ipart, fpart;
      FixedDigits(m, maxFrac, ipart, fpart);
      if (static_cast<int>(ipart.size()) > intDigits) {  // rounding carried into a new digit
        ++e;
        m = v / std::pow(10.0, e);
      }
      v = m;
    }
    int zeros = 0;
    for (char c : expo.substr(2)) if (c == '0') ++zeros;
    char sign = e < 0 ? '-' : (expo.size() > 1 && expo[1] == '+' ? '+' : '\0');
    expText = std::string(1, expo[0]);
    if (sign) expText += sign;
    std::string digits = std::to_string(std::abs(e));
    if (static_cast<int>(digits.size()) < zeros) digits.insert(0, static_cast<size_t>(zeros) - digits.size(), '0');
    expText += digits;
  }
  std::string ipart, fpart;
  FixedDigits(v, maxFrac, ipart, fpart);
  while (static_cast<int>(fpart.size()) > minFrac && !fpart.empty() && fpart.back() == '0') fpart.pop_back();
  if (static_cast<int>(ipart.size()) < minInt) ipart.insert(0, static_cast<size_t>(minInt) - ipart.size(), '0');
  bool allZero = ipart.find_first_not_of('0') == std::string::npos && fpart.find_first_not_of('0') == std::string::npos;
  std::string out = (negative && !allZero) ? "-" : "";
  out += ipart;
  if (dot != std::string_view::npos && (!fpart.empty() || ipart.empty())) out += "." + fpart;
  if (dot != std::string_view::npos && fpart.empty() && !ipart.empty()) out += ".";
  return out + expText + suffix;
}

namespace {

// The text without its blanks either side and without a leading "+".
std::string Trimmed(std::string_view text) {
  const size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const size_t e = text.find_last_not_of(" \t\r\n");
  std::string s(text.substr(b, e - b + 1));
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  return s;
}

// Digits, a point, signs and an exponent's letter only, and no second sign after a "+".
bool HasNumberCharacters(const std::string& s, std::string_view text) {
  if (s.empty()) return false;
  const size_t b = text.find_first_not_of(" \t\r\n");
  if (text[b] == '+' && s[0] == '-') return false;  // "+-1"
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  return true;
}

// The power of ten of the first digit other than 0 of a number's text ("0.05E3": 1), the
// exponent saturating far beyond any a number can have; 0 for a text of zeros.
long long LeadingPower(const std::string& s) {
  const size_t e = s.find_first_of("eE");
  const std::string mantissa = s.substr(0, e);
  long long exponent = 0;
  if (e != std::string::npos) {
    size_t i = e + 1;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    for (; i < s.size(); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000000000LL);
    if (negative) exponent = -exponent;
  }
  const size_t dot = mantissa.find('.');
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  const size_t point = dot == std::string::npos ? mantissa.size() : dot;
  return exponent + (first < point ? static_cast<long long>(point - first - 1) : -static_cast<long long>(first - point));
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  const std::string s = Trimmed(text);
  if (!HasNumberCharacters(s, text)) return std::nullopt;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string ParseNumberRangeFault(std::string_view text) {
  const std::string s = Trimmed(text);
  if (!HasNumberCharacters(s, text)) return {};
  double v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc::result_out_of_range || p != s.data() + s.size()) return {};
  if (LeadingPower(s) > 0) return "it lies beyond what a number can hold (1.79769313486232E+308 either side of 0)";
  return "it lies nearer to 0 than a number can hold (4.94065645841247E-324 either side of 0), and is not 0";
}

std::string TypedNumberRefusal(const std::string& box, std::string_view text) {
  if (ParseNumber(text)) return {};
  std::string why = ParseNumberRangeFault(text);
  if (why.empty()) why = "it is not a number";
  return "'" + std::string(text) + "' is not taken for " + box + ": " + why + ".";
}

std::string SingleRangeFault(std::string_view text) {
  return ParseNumber(text) ? NumberRangeFault(Trimmed(text)) : ParseNumberRangeFault(text);
}

std::string TypedSingleRefusal(const std::string& box, std::string_view text) {
  if (!ParseNumber(text)) return TypedNumberRefusal(box, text);
  const std::string why = SingleRangeFault(text);
  if (why.empty()) return {};
  return "'" + std::string(text) + "' is not taken for " + box + ": " + why + ".";
}

double LeadingNumber(std::string_view text, bool* outOfRange) {
  if (outOfRange) *outOfRange = false;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string s;
  size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) s += text[j++];
  bool digits = false, dot = false;
  for (; j < text.size(); ++j) {
    char c = text[j];
    if (std::isdigit(static_cast<unsigned char>(c))) { s += c; digits = true; }
    else if (c == '.' && !dot) { s += c; dot = true; }
    else break;
  }
  if (!digits) return 0;
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    std::string ex = "e";
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ex += text[k++];
    bool ed = false;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) { ex += text[k++]; ed = true; }
    if (ed) s += ex;
  }
  if (s[0] == '+') s.erase(0, 1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    if (outOfRange) *outOfRange = true;
    return 0;
  }
  return v;
}

}  // namespace qv
