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

// One indexing solution of a calculator: the common-solution line it came from, its zone
// axis (the reduced common zone of h4 and h3), the planes of the three spots, their
// calculated spacings [Å] and the calculated angles h1-h3, h1-h4, h3-h4 [degrees].
struct SingleCrystalSolution {
  std::string SolutionText;
  std::array<int16_t, 3> Zone{};
  std::array<int16_t, 3> h1{};
  std::array<int16_t, 3> h3{};
  std::array<int16_t, 3> h4{};
  float d1 = 0, d3 = 0, d4 = 0;
  float Angle3 = 0, Angle4 = 0, Angle34 = 0;
};

// One calculator's record: the picture part (exactly the fields of the current picture
// record) and the calculator's measurement of three spots of one spot pattern. Spot 3 is
// the sum of spots 1 and 2 seen from the reference point. Positions in pattern-file
// pixels, spacings in Å, angles in degrees.
struct SingleCrystalInfo : PictureInfo {
  double Spot1X = 0, Spot1Y = 0, Measuredd1 = 0;
  double Spot2X = 0, Spot2Y = 0, Measuredd3 = 0;
  float MeasuredAngle3 = 0;            // spot 2 from spot 1
  double Spot3X = 0, Spot3Y = 0, Measuredd4 = 0;
  float MeasuredAngle4 = 0;            // spot 3 from spot 1
  float MeasuredAngle34 = 0;           // between spots 2 and 3
  float dTolerance = 0;                // spacing tolerance [%]
  float AngleTolerance = 0;            // plane-angle tolerance
  int16_t MaxPlaneIndex = 0;           // largest plane index searched
  int16_t Candidate1ListIndex = 0;     // line of the spot-1 list chosen last (from 0)
  int16_t SolutionListIndex = 0;       // line of the common-solution list chosen last (from 0)
  double ReferencePointX = 0, ReferencePointY = 0;  // the vertex of the measured angles
  int16_t Order1 = 0;                  // order of spot 1 (box TxtOrder5)
  int16_t Order3 = 0;                  // order of spot 2 (box TxtOrder3)
  int16_t MaxZoneIndex = 0;            // largest zone index searched
  float ZoneAngleTolerance = 0;
  bool PositionsFromCursorFlag = false;  // filled from the point read-out cursor
  // The calculator's solution store, solutions 1..NTotSol as elements 0..NTotSol-1.
  std::vector<SingleCrystalSolution> Solutions;
};

// One record per calculator window, 1..NCrystCalc.
inline VbArray<SingleCrystalInfo> CrystCalcPictureInfo{1, 0};
// The solution (1..NTotSol of the labelling calculator, pattern/PatternLabels.h
// LabelledCrystCalc) whose indices label the pattern; 0 when none was chosen.
inline int16_t ChosenSolutionIndex = 0;

// Set by the calculator windows: Create appends calculator window NCrystCalc + 1 with a
// fresh record; Refresh brings window k up to date from its record.
struct CrystCalcWindowHooks {
  std::function<void()> Create;
  std::function<void(int16_t)> Refresh;
  // After all records of a project are in place: window k re-runs its lists and labels.
  std::function<void(int16_t)> Restored;
};
inline CrystCalcWindowHooks CrystCalcHooks;

}  // namespace qv
