// The composition typed by hand in the structure window: up to ten elements with their
// atomic fractions, written into the element arrays of CurrentStructure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

inline constexpr int kManualElementRows = 10;

// The element chooser's list: the 98 elements Z = 1..98 as symbol, a blank and Z, sorted
// by symbol ("Ac 89", "Ag 47", ... "Zr 40"); one-letter symbols get two blanks ("I  53").
std::vector<std::string> ManualElementList();

// "No. of elements": digits only. A text with another character is refused with
// `warning` (and a beep) and counts as 0; more than ten rows are limited to ten with a
// warning. n > 0 sizes the composition to n elements keeping the ones given; n <= 0
// empties it. Returns the number of rows in use.
int16_t SetManualElementCount(const std::string& text, std::string& warning);

// The choice of the element of row `row` (1..10) from the chooser's text: true when the
// row took a new element (its symbol in `caption`, its Z in EleZ(row)); false when the
// chooser shows no element or the row already shows that symbol.
bool ChooseManualElement(int row, const std::string& chooserText, const std::string& rowCaption,
                         std::string& caption);

// The atomic fraction of row `row` (1..10): a positive decimal or a ratio of whole
// numbers. A refused text sets `warning`; a value <= 0 changes nothing. True when the
// fraction was stored; `sum` is then the sum of the fractions, "###.0000".
bool SetManualFraction(int row, const std::string& text, std::string& warning, std::string& sum);

}  // namespace qv
