// The conversion of a structure into space group 1 (P 1): every position of the unit
// cell becomes a site of its own.
#pragma once
#include "state/CrystalState.h"

namespace qv {

// Rewrites s as a triclinic structure in P 1, named after it with "_P1": the same cell,
// one site ("1 a", multiplicity 1) per position in position order, with its element,
// occupancy, <u^2> and coordinates at full precision (folded into the cell with FoldIntoCell,
// as the cell transformation folds them); composition, counts and density
// derived again; ConvertedToP1Flag set. A structure without positions or with a lattice
// parameter that is not positive is refused with a message and left as it was.
// True when converted.
bool ConvertToP1(CrystalStructure& s);

}  // namespace qv
