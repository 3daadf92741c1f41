// The windows of the spot-pattern and Kikuchi-line indexing. The single-crystal
// calculators are the one tool window with several instances: CrystCalcWindows
// 1..NCrystCalc (element 0 stays empty), each with its record in CrystCalcPictureInfo.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

class frmMarkKikuchiLines;
class frmManageSet;
class frmCrystCalc;

inline frmMarkKikuchiLines* fMarkKikuchiLines = nullptr;
inline frmManageSet* fManageSet = nullptr;

inline int16_t NCrystCalc = 0;
inline VbArray<frmCrystCalc*> CrystCalcWindows{0, 0};

}  // namespace qv
