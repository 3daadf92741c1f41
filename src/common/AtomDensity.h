// The atomic number density rho0 [atoms per nm^3] that the pair-distribution analysis
// divides by and scales with. Matter spans a wide range: gases and aerogels hold a few atoms
// per nm^3 or less, caesium about 8.5, diamond 176, and hydrides compressed in a diamond-anvil
// cell more (H3S about 270, LaH10 about 330). Every road that takes a density refuses only
// what no matter has: a value that is not a number or not finite, 0 or below, or one beyond
// ten atoms per cubic Angstrom (a slip of a unit such as atoms per cm^3). A value typed below
// that of every element's solid or liquid is taken, with a word that it may be a density in
// g/cm^3.
#pragma once
#include <cmath>
#include <string>

namespace qv {

inline constexpr double kGreatestAtomDensity = 10000;
// The density the direct-space analysis starts with, and the one a project whose density
// cannot be taken opens with.
inline constexpr double kDefaultAtomDensity = 50;
// Below this no element is solid or liquid (caesium, the least dense, holds about 8.5).
inline constexpr double kLeastCondensedAtomDensity = 8;

// False for a NaN, an infinity, 0 or below and above kGreatestAtomDensity. A density that
// lies at the limit but for the rounding of the arithmetic that made it (picked on a linear
// start drawn with 10000, 10000.000000000002) is the limit: its text reads "10000", and a
// refusal that says "at most 10000" of it would not be true.
inline bool AtomDensityInRange(double rho) {
  return std::isfinite(rho) && rho > 0 && rho <= kGreatestAtomDensity * (1 + 1e-12);
}

// "a density must be a number above 0 and at most 10000 atom/nm3 (10 atoms per cubic
// Angstrom, which no solid or liquid in a laboratory comes near)"
std::string AtomDensityRangeText();

// For a density taken below kLeastCondensedAtomDensity: that it lies below every element's
// solid or liquid and how a density in g/cm^3 becomes one in atom/nm3; empty otherwise.
std::string LowAtomDensityNote(double rho);

}  // namespace qv
