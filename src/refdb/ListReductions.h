// The reductions of the reference search's result list: cards not deleted or rejected,
// cards with a line in a d range, cards whose three strongest lines match the measured ones.
// Each keeps the lines (and ResultRecords) of the cards that pass, in their order.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

class CardFile;

// The number in a card field ("2.35", "3,1"): digits, one decimal separator ("." or ","),
// every character after the separator one decimal place; any other character beeps and is
// skipped. Accumulated in single precision. Clears ErrorOccurred.
float NumberFromCardField(const std::string& text);
// The same for typed or measured values, with a message for each refused character
// ("Incorrect character in a number (several decimal separators)", "Incorrect character. A
// positive number is anticipated").
float PositiveNumberFromText(const std::string& text);
inline float PositiveNumberFromString(const std::string& text) { return PositiveNumberFromText(text); }

// |measured(k) - card(k)| < measured(k) x tolerance / 100 for k = 1..3, in single precision.
bool StrongLinesAreWithinLimits(const std::array<float, 3>& measured, const std::array<float, 3>& card,
                                float tolerance);

// The card tests, for result-list position i (1..ResultCount), on an open card file.
bool CardIsValid(CardFile& file, int32_t i);
bool CardHasLineInDRange(CardFile& file, int32_t i);
void GetThreeStrongestLines(CardFile& file, int32_t i, std::array<float, 3>& lines);

// The common reduction with a card test. A card file that cannot be read gives one message
// and leaves the list as it was; false then.
bool ReduceResultList(std::vector<std::string>& lines, const std::function<bool(CardFile&, int32_t)>& test);

// "Do NOT show Deleted or Rejected patterns".
void DoNotShowDeleted(std::vector<std::string>& lines);
// "Reduce list to those elements, which contain a d-value between" LowD and HighD.
void ReduceToGivenD(std::vector<std::string>& lines);
// "Reduce List to phases with similar three strongest lines": the captions of the measured
// lines and the tolerance text (percent).
void ReduceWith3Strongest(std::vector<std::string>& lines, const std::array<std::string, 3>& measured,
                          const std::string& tolerance);

}  // namespace qv
