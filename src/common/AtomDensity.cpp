#include "common/AtomDensity.h"

#include "common/NumberText.h"

namespace qv {

std::string AtomDensityRangeText() {
  return "a density must be a number above 0 and at most " + NumText(kGreatestAtomDensity) +
         " atom/nm3 (10 atoms per cubic Angstrom, which no solid or liquid in a laboratory comes near)";
}

std::string LowAtomDensityNote(double rho) {
  if (!(rho > 0 && rho < kLeastCondensedAtomDensity)) return {};
  return "The density " + NumText(rho) +
         " atom/nm3 is taken. It is below that of every element's solid or liquid (the least, caesium, holds "
         "about 8.5 atom/nm3): if it is a density in g/cm3, the number density is 602.2 x density / mean atomic "
         "mass in atom/nm3 (silicon, 2.33 g/cm3: 50 atom/nm3).";
}

}  // namespace qv
