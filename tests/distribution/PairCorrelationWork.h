// What a calculation of the pair correlation leaves behind, which its tests clear after
// them: the means of the scattering amplitudes over the channels and the transform's working
// arrays.
#pragma once
#include "state/CrystalState.h"
#include "state/PairCorrelationState.h"

namespace qv::test {

inline void ForgetPairCorrelationWork() {
  fMeanSq.Erase();
  fSqMean.Erase();
  fExistFlag = false;
  DiffFromQiQPrime.Erase();
  Even1.Erase();
  Cos1.Erase();
  Even2.Erase();
  EvenPointsQ.Erase();
  NEvenPoints = 0;
}

}  // namespace qv::test
