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
