#include "pattern/PatternOpeningView.h"

#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/RadialState.h"

namespace qv {

void NoCurveBelongsToCurrentPicture() {
  for (bool* flag : {&GrossExistFlag, &ShowGross, &GrossAboveAverageExistFlag, &ShowGrossAboveAverageFlag,
                     &GrossFromCorrectedExistFlag, &ShowGrossFromCorrected, &MaxOfRingExistFlag, &ShowMaxOfRingFlag,
                     &MinOfRingExistFlag, &ShowMinOfRingFlag, &BKGExistFlag, &ShowBKG, &NetExistFlag, &ShowNet,
                     &NetAboveAverageExistFlag, &ShowNetAboveAverage, &GrossIntegralExistFlag, &ShowGrossIntegralFlag,
                     &GrossFromCorrectedIntegralExistFlag, &ShowGrossFromCorrectedIntegralFlag, &PeaksIdentified,
                     &ShowPeaks, &ShowFirstDifference, &ShowFiltered, &ShowSigmaOfFiltered, &ShowFilterCurvesOnSearch,
                     &FitResultsExist, &ShowFitted, &ModelledDistributionExists, &ShowModelledFlag,
                     &ShowAmorphousOnBKG, &ShowDifferenceForModelledFlag})
    *flag = false;
  IdentifiedPeakCount = 0;
  // The gross distribution was the picture's that went: its values go with it, so that nothing
  // passes them for the new picture's before it is integrated. The channels and their axes stay
  // with the project.
  if (Gross.IsAllocated()) Gross.Fill(0);
  if (GrossSigma.IsAllocated()) GrossSigma.Fill(0);
  if (GrossNPoints.IsAllocated()) GrossNPoints.Fill(0);
  GrossMin = GrossMaxAlt = GrossMax = 0;
  for (DistributionCurve* c : {&QiQCurve, &StructureFactorCurve, &BaseLineCurve, &QiQPrimeCurve}) {
    c->Present = false;
    c->Shown = false;
  }
}

}  // namespace qv
