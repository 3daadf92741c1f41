#include "crystal/ManualComposition.h"

#include <gemmi/elem.hpp>

#include <algorithm>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "crystal/Structure.h"
#include "platform/Platform.h"
#include "state/CrystalState.h"

namespace qv {

std::vector<std::string> ManualElementList() {
  std::vector<std::string> list;
  for (int z = 1; z <= 98; ++z) {
    std::string symbol = gemmi::element_name(static_cast<gemmi::El>(z));
    if (symbol.size() == 1) symbol += ' ';
    list.push_back(symbol + " " + std::to_string(z));
  }
  std::sort(list.begin(), list.end());
  return list;
}

int16_t SetManualElementCount(const std::string& text, std::string& warning) {
  warning.clear();
  ErrorOccurred = false;
  long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      warning = "Incorrect character. A positive number is anticipated";
      Plat().Beep();
      ErrorOccurred = true;
      n = 0;
      break;
    }
    n = std::min<long>(n * 10 + (c - '0'), 1000);
  }
  if (n > kManualElementRows) {
    warning = "At most " + std::to_string(kManualElementRows) + " elements can be specified manually";
    n = kManualElementRows;
  }
  CrystalStructure& s = CurrentStructure;
  s.NElements = static_cast<int16_t>(n);
  ReDimStructureEle(s, s.NElements);
  return s.NElements;
}

bool ChooseManualElement(int row, const std::string& chooserText, const std::string& rowCaption,
                         std::string& caption) {
  if (chooserText.empty() || chooserText == "Select Element") return false;
  const std::string symbol = chooserText.substr(0, 2);
  if (symbol == rowCaption) return false;
  CrystalStructure& s = CurrentStructure;
  if (row < 1 || row > s.NElements) return false;
  caption = symbol;
  s.EleSymbol(row) = symbol;
  s.EleZ(row) = static_cast<int16_t>(std::atoi(chooserText.c_str() + 2));
  return true;
}

bool SetManualFraction(int row, const std::string& text, std::string& warning, std::string& sum) {
  warning.clear();
  ErrorOccurred = false;
  double numerator = 0, denominator = 0, scale = 0;
  bool slash = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      const int d = c - '0';
      if (slash) {
        denominator = denominator * 10 + d;
      } else if (scale > 0) {
        numerator += d * scale;
        scale /= 10;
      } else {
        numerator = numerator * 10 + d;
      }
    } else if ((c == '.' || c == ',') && !slash && scale == 0) {
      scale = 0.1;
    } else if (c == '/' && !slash && scale == 0) {
      slash = true;
    } else {
      warning = "Incorrect character. Either a positive decimal number\nor a ratio of two integers is anticipated";
      Plat().Beep();
      ErrorOccurred = true;
      return false;
    }
  }
  if (slash && denominator == 0) return false;
  const double value = slash ? numerator / denominator : numerator;
  CrystalStructure& s = CurrentStructure;
  if (!(value > 0) || row < 1 || row > s.NElements) return false;
  s.EleAtFraction(row) = static_cast<float>(value);
  double total = 0;
  for (long e = 1; e <= s.NElements; ++e) total += s.EleAtFraction(e);
  sum = FormatNumber(total, "###.0000");
  return true;
}

}  // namespace qv
