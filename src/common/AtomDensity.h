// The atomic number density rho0 [atoms per nm^3] that the pair-distribution analysis
// divides by and scales with. Real solids and liquids lie between about 8.5 (caesium) and
// 176 (diamond); a density outside 5 to 200 is a slip (a density in g/cm^3, a missing
// factor of 1000) and would make g(r) and the RDF meaningless or not finite, so every road
// that takes a density refuses it with this range.
#pragma once
#include <string>

namespace qv {

inline constexpr double kLeastAtomDensity = 5;
inline constexpr double kGreatestAtomDensity = 200;

// False for a NaN as for any value outside the range.
inline bool AtomDensityInRange(double rho) { return rho >= kLeastAtomDensity && rho <= kGreatestAtomDensity; }

// "a density must lie between 5 and 200 atom/nm3 (real solids and liquids: about 8.5 for
// caesium to 176 for diamond)"
std::string AtomDensityRangeText();

}  // namespace qv
