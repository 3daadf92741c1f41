// Texts a user may type into a box that takes a number, generated about the ends of the
// single and double ranges, and what the C library reads from each: a box either takes the
// number so read or refuses the text in words naming the box, changing nothing.
#pragma once
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <locale.h>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace qv::test {

// Mantissas about the largest and smallest single and double (either side of the halfway
// points beyond them), times the powers of ten about the ends of either range, either
// sign; then texts that are no plain number: a letter, nothing, a comma, blanks, NaN,
// infinities, a sign doubled, a zero with a power beyond the range.
inline std::vector<std::string> TypedNumberTexts() {
  std::vector<std::string> texts;
  const char* const mantissas[] = {"1", "9.99999", "3.4028236", "1.401298", "1.7976931348623159", "2.4703282292062328"};
  std::vector<int> powers;
  for (int e = 37; e <= 39; ++e) powers.push_back(e);
  for (int e = -38; e >= -46; --e) powers.push_back(e);
  for (int e = 307; e <= 310; ++e) powers.push_back(e);
  for (int e = -322; e >= -325; --e) powers.push_back(e);
  for (const char* sign : {"", "-"})
    for (const char* m : mantissas)
      for (int e : powers) texts.push_back(sign + std::string(m) + "E" + std::to_string(e));
  for (const char* t : {"+1E38", "1e+39", "0.0001E-321", "1E400", "-1E-400", "0E400", "x", "", "1,5", " 2 ", "NaN",
                        "nan", "inf", "-Infinity", "+-1", "1E", "2x"})
    texts.emplace_back(t);
  return texts;
}

// What strtod reads from the text: the number when it reads the whole text (blanks either
// side) as a finite number that is 0 only where the text is; none otherwise.
// The C library's readers in the C locale, whatever the locale the program runs in.
inline locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

inline std::optional<double> StrtodReading(const std::string& text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const std::string s = text.substr(b, text.find_last_not_of(' ') - b + 1);
  char* end = nullptr;
  errno = 0;
  const double v = strtod_l(s.c_str(), &end, CLocale());
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  if (v == 0 && errno == ERANGE) return std::nullopt;
  return v;
}

// The same for a box that keeps its number as a single: strtof's reading.
inline std::optional<float> StrtofReading(const std::string& text) {
  if (!StrtodReading(text)) return std::nullopt;
  const size_t b = text.find_first_not_of(' ');
  const std::string s = text.substr(b, text.find_last_not_of(' ') - b + 1);
  errno = 0;
  const float v = strtof_l(s.c_str(), nullptr, CLocale());
  if (!std::isfinite(v) || (v == 0 && errno == ERANGE)) return std::nullopt;
  return v;
}

// Texts typed into a box that the decimal reader reads (a comma or a point its separator):
// the texts above, each also with a comma for its point, and texts of the faults of its own
// form: a second separator, a sign out of place or a "+", blanks, letters after a number or
// its exponent, a separator or a sign alone, a number or an exponent cut short.
inline std::vector<std::string> DecimalBoxTexts() {
  std::vector<std::string> texts = TypedNumberTexts();
  const size_t n = texts.size();
  for (size_t i = 0; i < n; ++i)
    if (const size_t dot = texts[i].find('.'); dot != std::string::npos)
      texts.push_back(texts[i].substr(0, dot) + "," + texts[i].substr(dot + 1));
  for (const char* t : {"1.2.3", "1,2.3", "5-", "--5", "-0,25E3", "+5", " 2", "2 ", "12abc", "1E+3abc", ".", ",",
                        "-", "1e", "1E-", "1E+", "7.", ",5", "-0", "E5", "1E5.5", "0,0E-99", "1e-5-"})
    texts.emplace_back(t);
  return texts;
}

// The form the decimal reader takes: an optional "-" first, digits with at most one "," or
// "." (a digit at least), then optionally "E" or "e", an optional sign and digits.
inline bool HasDecimalForm(const std::string& text) {
  static const std::regex form(R"(-?([0-9]+[.,]?[0-9]*|[.,][0-9]+)([eE][+-]?[0-9]+)?)");
  return std::regex_match(text, form);
}

// What the decimal reader reads from a text that is not empty: a text of its form whose
// number a single holds (its nearest single neither infinite nor 0 where the number is not),
// read to the nearest double; none otherwise.
inline std::optional<double> DecimalReading(const std::string& text) {
  if (!HasDecimalForm(text)) return std::nullopt;
  std::string s = text;
  for (char& c : s)
    if (c == ',') c = '.';
  if (!StrtofReading(s)) return std::nullopt;
  return StrtodReading(s);
}

// The same for a box that keeps a single: the number read to the nearest single.
inline std::optional<float> DecimalSingleReading(const std::string& text) {
  if (!DecimalReading(text)) return std::nullopt;
  std::string s = text;
  for (char& c : s)
    if (c == ',') c = '.';
  return StrtofReading(s);
}

// A text on its way to a number of the reader's form ("-", ".", "1E", "1E-"), which a box
// read at every keystroke waits on.
inline bool DecimalTextIncomplete(const std::string& text) {
  return !text.empty() && !HasDecimalForm(text) && HasDecimalForm(text + "0");
}

// The messages shown, without the prompts of the input boxes (those that begin with one of
// `prompts`), which the scripted platform records among them.
inline std::vector<std::string> MessagesShown(const std::vector<std::string>& messages,
                                              std::initializer_list<std::string> prompts) {
  std::vector<std::string> shown;
  for (const std::string& m : messages) {
    bool prompt = false;
    for (const std::string& p : prompts) prompt = prompt || m.rfind(p, 0) == 0;
    if (!prompt) shown.push_back(m);
  }
  return shown;
}

}  // namespace qv::test
