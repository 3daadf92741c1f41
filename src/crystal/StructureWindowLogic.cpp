#include "crystal/StructureWindowLogic.h"

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"
#include "platform/Platform.h"

namespace qv {

StructureReadouts ComputeStructureReadouts(CrystalStructure& s) {
  StructureReadouts r;
  const float atoms = AtomsInCell(s);
  r.NumPosInCell = std::to_string(s.NPositions);
  r.NAtomInCell = NumText(atoms);
  r.NAtomInAsymmetric = NumText(AtomsInAsymmetric(s));
  r.VCell = FormatNumber(s.Volume, "###0.0");
  if (s.Volume > 0) {
    s.AtomDensity = atoms * 1000.0 / s.Volume;
    r.Density = FormatNumber(s.AtomDensity, "###0.0");
    r.Densitycm3 = FormatNumber(s.CellMass * 1.6605 / s.Volume, "###0.000");
  } else {
    s.AtomDensity = 0;
  }
  r.UnitCellMass = FormatNumber(s.CellMass, "###0.0");
  return r;
}

CompositionRows FillAtFractions(CrystalStructure& s) {
  CompositionRows r;
  r.NoManEle = std::to_string(s.NElements);
  double sum = 0;
  for (long e = 1; e <= s.NElements; ++e) {
    // A composition typed by hand has no cell to count in: its fractions are the ones typed.
    if (s.CumulAt > 0)
      s.EleAtFraction(e) = s.EleAtomsInCell(e) / s.CumulAt;
    else if (!s.ManualCompositionFlag)
      MsgBox("Error: CurrentStructure.CumulAt = 0  in FillFormAtFractionsFromCurrentStructure");
    sum += s.EleAtFraction(e);
    if (e <= 10) {
      r.Symbol[e - 1] = s.EleSymbol(e);
      r.Fraction[e - 1] = FormatNumber(s.EleAtFraction(e), "#0.0000");
    }
  }
  r.Sum = FormatNumber(sum, "#0.0000");
  r.UnitCellMass = FormatNumber(s.CellMass, "###0.0");
  return r;
}

void LoadStructureCommand() {
  SelectStructureFileInDialog = true;
  CurrentStructure.FillWyckoffListFlag = true;
  ErrorOccurred = false;
  OpenStructure(CurrentStructure);
}

bool SaveStructureCommand() {
  if (CurrentStructure.NPositions < 1) {
    MsgBox("Your list of structure elements (positions) is empty. First use the 'Add to list' button to create a "
           "structure!");
    return false;
  }
  SaveStructure(CurrentStructure);
  if (ErrorOccurred) return false;
  CurrentStructure.StructureDefined = true;
  return true;
}

}  // namespace qv
