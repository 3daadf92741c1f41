// The records of the single-crystal calculator windows.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/VbArray.h"
#include "state/PictureState.h"

namespace qv {

// One entry of a calculator's list of common solutions.
struct SingleCrystalSolution {
  std::string Text;                   // the list text
  std::array<int16_t, 12> Indices{};  // zone U V W, h1 k1 l1, h3 k3 l3, h4 k4 l4
  std::array<float, 6> Values{};      // d1, d3, d4 [Å]; angle 3, angle 4, angle 34 [degrees]
};

// One calculator's record: the picture part (exactly the fields of the current picture
// record) and the calculator's measurement of three spots of one spot pattern. Spot 4 is
// the sum of spots 1 and 3 seen from the reference point. Positions in pattern-file
// pixels, spacings in Å, angles in degrees.
struct SingleCrystalInfo : PictureInfo {
  double X1 = 0, Y1 = 0, D1 = 0;       // spot 1 (box Txtd5)
  double X3 = 0, Y3 = 0, D3 = 0;       // spot 3
  float Angle3 = 0;                    // spot 3 from spot 1
  double X4 = 0, Y4 = 0, D4 = 0;       // spot 4
  float Angle4 = 0;                    // spot 4 from spot 1
  float Angle34 = 0;                   // between spots 3 and 4
  float DTolerance = 0;                // spacing tolerance [%]
  float AngleTolerance = 0;            // plane-angle tolerance
  int16_t MaxIndex = 0;                // largest plane index searched
  int16_t ListIndexToBeTried = 0;      // 0-based candidate of spot 1 re-tried after a load
  int16_t CommonSolutionIndex = 0;     // 0-based chosen entry of the common solutions
  double RefX = 0, RefY = 0;           // the vertex of the measured angles
  int16_t Order1 = 0;                  // order of spot 1 (box TxtOrder5)
  int16_t Order3 = 0;                  // order of spot 3 (box TxtOrder3)
  int16_t MaxZoneIndex = 0;            // largest zone index searched
  float ZoneAngleTolerance = 0;
  bool FromCursorFlag = false;         // filled from the point read-out cursor
  // The calculator's stored solutions and the number of the chosen one.
  std::vector<SingleCrystalSolution> Solutions;
  int16_t ChosenSolution = 0;
};

// One record per calculator window, 1..NCrystCalc.
inline VbArray<SingleCrystalInfo> CrystCalcPictureInfo{1, 0};
// The calculator whose chosen solution labels the pattern (0: none).
inline int16_t LabelledCrystCalcWindow = 0;

// Set by the calculator windows: Create appends calculator window NCrystCalc + 1 with a
// fresh record; Refresh brings window k up to date from its record.
struct CrystCalcWindowHooks {
  std::function<void()> Create;
  std::function<void(int16_t)> Refresh;
};
inline CrystCalcWindowHooks CrystCalcHooks;

}  // namespace qv
