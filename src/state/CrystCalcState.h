// The records of the single-crystal calculator windows.
#pragma once
#include <cstdint>

#include "common/VbArray.h"
#include "state/PictureState.h"

namespace qv {

// One calculator's record: the picture part (exactly the fields of the current picture
// record) and the calculator's measured data. The measured data arrive with the
// spot-pattern indexing; for now the two diffraction orders of spots 1 and 2.
struct SingleCrystalInfo : PictureInfo {
  int16_t Order1 = 0;  // order of spot 1 (box TxtOrder5)
  int16_t Order3 = 0;  // order of spot 2 (box TxtOrder3)
};

// One record per calculator window, 1..NCrystCalc.
inline VbArray<SingleCrystalInfo> CrystCalcPictureInfo{1, 0};

}  // namespace qv
