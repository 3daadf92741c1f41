// The number boxes of the pattern window take a positive decimal number without sign or
// exponent; a comma or a point is the one decimal separator.
#pragma once
#include <string>

namespace qv {

struct PositiveNumberResult {
  double Value = 0;      // 0 when the text is refused
  bool Valid = true;
  std::string Message;   // why it was refused, worded for the hints frame
};

// Reads the text digit by digit; an empty text is 0 and valid.
PositiveNumberResult ParsePositiveNumberText(const std::string& text);

}  // namespace qv
