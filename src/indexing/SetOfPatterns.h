// The SET of solved spot patterns (SETMembers 1..SETCount, state/IndexingState.h): adding,
// replacing and deleting members, the report of single, pair and triple solutions judged
// against the goniometer tilts, and the grain-boundary analysis of two grains recorded at
// the same two settings.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/IndexingState.h"

namespace qv {

// What the SET window asks of the calculators (installed by them).
struct SetServicesRecord {
  std::function<std::string(int16_t)> CalculatorCaption;  // window k's caption
  std::function<void(int16_t)> AddToSet;                   // window k adds its pattern
};
inline SetServicesRecord SetServices;

// Empties the SET (one blank element).
void EmptySet();
// Puts a member built apart into the SET: in place of the member with the same photo
// number, else at the end. Returns its position.
int16_t CommitSetMember(SetEntry m);
// Deletes member s (1-based): the last member takes its place.
void DeleteSetMember(int16_t s);

// One pair of members i < j: the angle between their holder positions, the tolerance and
// largest zone index of member i, and the pair solutions (solution numbers, from 1, and
// the angle between their zones).
struct SetPairSolution {
  std::string PhotoNo1, PhotoNo2;
  float ExperimentalAngle = 0;
  std::string ModelName;
  float ZoneAngleTolerance = 0;
  int16_t MaxZoneIndex = 0;
  int16_t NP = 0;
  std::vector<int16_t> Solution1, Solution2;
  std::vector<float> CalculatedAngle;
};
// SETPairSolutions(i, j), 1 <= i < j <= SETCount of the last report with two members or more.
inline std::vector<std::vector<SetPairSolution>> SETPairSolutionTable;
SetPairSolution& SETPairSolutions(int16_t i, int16_t j);

// "Show SET results": the empty-SET message, or the report appended to the newest document.
void ShowSetResults();

// The grain-boundary tool.
inline int16_t GBGrainCount = 0;
inline float GBAngleTolerance = 0;
inline std::array<std::array<std::string, 2>, 2> GBGrainPhotoNo;
inline std::array<int16_t, 2> GBGrainNP{};
inline std::vector<std::array<int16_t, 3>> GBZonesGrain1Gonio1, GBZonesGrain1Gonio2, GBZonesGrain2Gonio1,
    GBZonesGrain2Gonio2;
inline float GBGonio1Tilt = 0, GBGonio1HolderTilt = 0, GBGonio2Tilt = 0, GBGonio2HolderTilt = 0;

void GBReset();
void GBAddPair();
void GBDetermineAngle();
void GBSpecifyTolerance();

// The rotation about [x y z] by `angle` degrees: its coincidence-site Sigma (reduced to
// odd), 0 when no integer ratio gives one.
int32_t ExactSigma(int16_t x, int16_t y, int16_t z, double angle, int16_t* m = nullptr, int16_t* n = nullptr);
// The nearest low-Sigma CSL about [x y z] within 10 degrees of `angle`: Sigma reduced to
// odd (compared reduced) and its angle; Sigma 100000000 and angle 0 when none.
void NearestCSL(int16_t x, int16_t y, int16_t z, float angle, float& cslAngle, int32_t& sigma);

}  // namespace qv
