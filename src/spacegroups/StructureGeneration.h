// The space-group generator serving the crystal-structure record: the structure's number,
// setting flags and site coordinates go in, its Wyckoff labels and the orbit of the selected
// site come back.
#pragma once

#include "state/CrystalState.h"

namespace qv {

// Fills NWyckoff, WyckoffLabels, NGenerated and GeneratedPositions of the structure from the
// orbit of site SelectedLongindex (unreduced, as the generator gives it). A setting that is not
// available clears labels and positions and sets ErrorOccurred; a number outside 1..230 (0: no
// group chosen yet) leaves the structure as it was without a message; a bad site index raises
// before anything is written.
// The Wyckoff list of the structure window is refilled, when FillWyckoffListFlag is set, after
// the labels are stored and only for CurrentStructure.
void GenerateStructurePositions(CrystalStructure& s);
// As GenerateStructurePositions, then the orbit brought into the cell and thinned to its
// distinct positions, the site's own position first. False when no orbit was made; a number
// outside 1..230 is reported ("Space group number 0 is outside 1 to 230.") and changes nothing.
bool GenerateDistinctStructurePositions(CrystalStructure& s);

// Installs the generator as the structure subsystem's space-group service.
void InstallSpaceGroupServices();

}  // namespace qv
