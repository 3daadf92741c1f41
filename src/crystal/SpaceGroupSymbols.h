// The space-group symbols: short and full Hermann-Mauguin symbol of each number 1..230
// (entry 0 stays empty). The first letter of the short symbol is the lattice centring.
#pragma once
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

inline VbArray<std::string> SpaceGroupSymbol;      // 0..230, short symbols ("P 21/c")
inline VbArray<std::string> SpaceGroupFullSymbol;  // 0..230, full symbols ("P 1 21/c 1 ")

// Writes entries 1..230 of both tables (every call the same constants).
void InitSpaceGroupSymbols();

// The centring letter of a space-group number 1..230 ("P", "A", "C", "F", "I", "R");
// one blank for any other number.
std::string CentringOfSpaceGroup(int16_t number);

}  // namespace qv
