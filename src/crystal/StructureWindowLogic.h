// What the structure window decides, without the window: its file commands and the
// read-outs of the current structure.
#pragma once
#include <string>

#include "state/CrystalState.h"

namespace qv {

// The texts of the structure window's read-out labels. Computing them also sets the
// structure's AtomDensity (atoms per nm^3; 0 when the volume is not positive).
struct StructureReadouts {
  std::string NumPosInCell;      // positions in the cell
  std::string NAtomInCell;       // atoms in the cell (occupancy-weighted)
  std::string NAtomInAsymmetric; // atoms in the asymmetric unit
  std::string VCell;             // volume, "###0.0"
  std::string Density;           // atoms/nm^3, "###0.0"; empty without a volume
  std::string Densitycm3;        // g/cm^3, "###0.000"; empty without a volume
  std::string UnitCellMass;      // "###0.0"
};
StructureReadouts ComputeStructureReadouts(CrystalStructure& s);

// The composition as the window's ten element rows show it. Computing it sets each
// element's EleAtFraction = EleAtomsInCell / CumulAt; with CumulAt not positive it shows
// its message once per element instead and leaves the fractions.
struct CompositionRows {
  std::string NoManEle;             // number of elements
  std::string Symbol[10];           // rows 1..10; empty beyond the elements
  std::string Fraction[10];         // "#0.0000"
  std::string Sum;                  // "#0.0000"
  std::string UnitCellMass;         // "###0.0"
};
CompositionRows FillAtFractions(CrystalStructure& s);

// "Load Structure": a .str file chosen in the open dialog into CurrentStructure (left as
// it was when the dialog is cancelled or the file refused).
void LoadStructureCommand();
// "Save Structure": refuses an empty position list with its message; otherwise writes
// CurrentStructure to a file chosen in the save dialog and marks it defined once it was
// written (a cancelled or failed save leaves the flag as it was). True when written.
bool SaveStructureCommand();

}  // namespace qv
