#include "common/AtomDensity.h"

#include "common/NumberText.h"

namespace qv {

std::string AtomDensityRangeText() {
  return "a density must lie between " + NumText(kLeastAtomDensity) + " and " + NumText(kGreatestAtomDensity) +
         " atom/nm3 (real solids and liquids: about 8.5 for caesium to 176 for diamond)";
}

}  // namespace qv
