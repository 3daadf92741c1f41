#include "state/ProjectArrays.h"

#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/KikuchiState.h"
#include "state/RadialState.h"

namespace qv {

namespace {
template <class T>
void SizeList(VbArray<T>& list, int16_t& count, int16_t newCount) {
  if (newCount < 0) Raise(ErrSubscript);
  list.ReDim(0, newCount);
  count = newCount;
}
}  // namespace

void SizeProjectArrays(int16_t nKL1, int16_t nKL2, int16_t nKL3, int16_t nTotal, int16_t nRestricted,
                       int16_t nDescartes, int16_t nOrientation, int16_t nOrientationDescartes, int16_t nShownBand) {
  SizeList(KikuchiCandidates1, NKikuchiCandidates1, nKL1);
  SizeList(KikuchiCandidates2, NKikuchiCandidates2, nKL2);
  SizeList(KikuchiCandidates3, NKikuchiCandidates3, nKL3);
  SizeList(TotalKikuchiSolutions, NTotalKikuchiSolutions, nTotal);
  SizeList(RestrictedKikuchiSolutions, NRestrictedKikuchiSolutions, nRestricted);
  SizeList(DescartesKikuchiSolutions, NDescartesKikuchiSolutions, nDescartes);
  SizeList(OrientedKikuchiSolutions, NOrientedKikuchiSolutions, nOrientation);
  SizeList(OrientedDescartesSolutions, NOrientedDescartesSolutions, nOrientationDescartes);
  SizeList(CalculatedKikuchiBands, NCalculatedKikuchiBands, nShownBand);
  SelectedKikuchiSolution = 0;
}

void ClearProcessFlags() {
  GrossExistFlag = false;
  GrossAboveAverageExistFlag = false;
  MaxOfRingExistFlag = false;
  MinOfRingExistFlag = false;
  BKGExistFlag = false;
  NetExistFlag = false;
  NetAboveAverageExistFlag = false;
  GrossIntegralExistFlag = false;
  GrossFromCorrectedIntegralExistFlag = false;
  FitResultsExist = false;
  ModelledDistributionExists = false;
  QiQCurve.Present = false;
  StructureFactorCurve.Present = false;
  BaseLineCurve.Present = false;
  DirectBeamCorrectionCurve.Present = false;
  PeaksIdentified = false;
}

}  // namespace qv
