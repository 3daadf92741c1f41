#include "crystal/ConversionP1.h"

#include <cmath>
#include <exception>

#include "common/Messages.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/Structure.h"
#include "crystal/StructureWindowLogic.h"
#include "platform/Platform.h"

namespace qv {

bool ConvertToP1(CrystalStructure& s) {
  try {
    const long n = s.NPositions;
    if (n < 1) {
      MsgBox("Your list of structure elements (positions) is empty: there is nothing to convert into P1.");
      return false;
    }
    for (int i = 1; i <= 6; ++i) {
      if (!(s.aCell(i) > 0)) {
        MsgBox("FrmStructureDef CmdAddToList Invalid lattive parameter");
        return false;
      }
    }
    for (long i = 1; i <= n; ++i) {
      if (!std::isfinite(s.xPos(i)) || !std::isfinite(s.yPos(i)) || !std::isfinite(s.zPos(i))) {
        MsgBox("Position " + std::to_string(i) + " of the structure has an invalid coordinate: the structure was not "
               "converted into P1.");
        return false;
      }
    }

    // The P 1 structure is built apart and replaces the old one only when complete.
    CrystalStructure p;
    p.Name = s.Name + "_P1";
    InitStructure(p);
    p.CrystalSystem = kTriclinic;
    p.BravaisName = CrystalSystemName(kTriclinic);
    p.SGMin = 1;
    p.SGNumber = 1;
    p.SGSymbol = SpaceGroupSymbol.IsAllocated() && SpaceGroupSymbol.UBound() >= 1 ? SpaceGroupSymbol(1) : "P 1";
    p.Centering = "P";
    p.ReciprocalCell = s.ReciprocalCell;
    p.CellRefinedFlag = s.CellRefinedFlag;
    p.PositionsRefinedFlag = s.PositionsRefinedFlag;
    p.aCell = s.aCell;
    CalcMetricMatrix(p);

    ReDimStructureLongIndex(p, static_cast<int16_t>(n + 1));
    p.NPositions = static_cast<int16_t>(n);
    for (long i = 1; i <= n + 1; ++i) {
      const long from = std::min(i, n);  // the working entry repeats the last site
      p.AtomNumber(i) = static_cast<int16_t>(from);
      p.AtomSymbol(i) = s.AtomSymbol(from);
      p.AtomZ(i) = s.AtomZ(from);
      p.EleComboIndex(i) = s.EleComboIndex(from);
      p.Occupancy(i) = s.Occupancy(from);
      p.u2Atom(i) = s.u2Atom(from);
      p.uAtom(i) = std::sqrt(std::max(0.0, s.u2Atom(from)));
      p.WyckoffLabel(i) = "1 a";
      p.WyckoffComboIndex(i) = 0;
      p.Multiplicity(i) = 1;
      // The rule of the cell transformation: the same atom keeps the same place on both roads.
      p.xPos(i) = FoldIntoCell(s.xPos(from), s.aCell(1));
      p.yPos(i) = FoldIntoCell(s.yPos(from), s.aCell(2));
      p.zPos(i) = FoldIntoCell(s.zPos(from), s.aCell(3));
    }
    p.SelectedLongindex = static_cast<int16_t>(n + 1);
    if (SpaceGroupServices.GenerateEquivalentPositions) SpaceGroupServices.GenerateEquivalentPositions(p);
    UpdateAtFractions(p);
    ComputeStructureReadouts(p);  // the atomic density
    p.EditedFlag = true;
    p.ConvertedToP1Flag = true;
    s = std::move(p);
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdConvertToP1_Click", ": #", e);
    return false;
  }
}

}  // namespace qv
