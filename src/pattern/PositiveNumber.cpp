#include "pattern/PositiveNumber.h"

#include <cmath>

namespace qv {

PositiveNumberResult ParsePositiveNumberText(const std::string& text) {
  PositiveNumberResult r;
  bool separatorSeen = false;
  size_t separatorAt = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    const char c = text[i - 1];
    if (c == '.' || c == ',') {
      if (separatorSeen) {
        r = {0, false, "Incorrect character in a number (several decimal separators). Please correct"};
        return r;
      }
      separatorSeen = true;
      separatorAt = i;
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (!separatorSeen)
        r.Value = r.Value * 10 + digit;
      else
        r.Value += digit / std::pow(10.0, static_cast<double>(i - separatorAt));
    } else {
      r = {0, false, "Incorrect character. A positive number is anticipated"};
      return r;
    }
  }
  return r;
}

}  // namespace qv
