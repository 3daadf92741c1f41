// The space-group generator serving the crystal-structure record: the structure's number,
// setting flags and site coordinates go in, its Wyckoff labels and the orbit of the selected
// site come back.
#pragma once

#include "state/CrystalState.h"

namespace qv {

// Fills NWyckoff, WyckoffLabels, NGenerated and GeneratedPositions of the structure from the
// orbit of site SelectedLongindex (unreduced, as the generator gives it). A setting that is not
// available clears labels and positions and sets ErrorOccurred; a number outside 1..230 or a
// bad site index leaves the structure as it was.
// The Wyckoff list of the structure window is refilled, when FillWyckoffListFlag is set, after
// the labels are stored and only for CurrentStructure.
void GenerateStructurePositions(CrystalStructure& s);
// As GenerateStructurePositions, then the orbit brought into the cell and thinned to its
// distinct positions, the site's own position first. False when no orbit was made.
bool GenerateDistinctStructurePositions(CrystalStructure& s);

// Installs the generator as the structure subsystem's space-group service.
void InstallSpaceGroupServices();

}  // namespace qv
