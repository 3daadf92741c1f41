#include "fitting/FitReport.h"

#include <string>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "fitting/FitServices.h"
#include "fitting/FitState.h"
#include "fitting/FitWindow.h"
#include "fitting/Objective.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PeakShapes.h"
#include "phases/ModelledDistribution.h"
#include "phases/PartialCurves.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"

namespace qv {

namespace {

void EnsureCurve(VbArray<double>& a) {
  if (!a.IsAllocated() || a.LBound() != 1 || a.UBound() < Rdim) a.ReDim(1, std::max<long>(Rdim, 1));
}

}  // namespace

void UpdateFitCurves() {
  EnsureCurve(FittedDistribution);
  EnsureCurve(DifferenceForFitted);
  EnsureCurve(AmorphousOnBKGCurve);
  const FitChannelRange w = FitWindowChannels();
  for (long i = w.first; i <= w.last; ++i) {
    DifferenceForFitted(i) = FitMeasuredArray(i) - FittedDistribution(i);
    AmorphousOnBKGCurve(i) = BKGFitted(i);
  }
  if (IncludeAmorphousFlag)
    for (long a = 1; a <= NAmorphousPeaks; ++a)
      if (AmorphousPeakIncludeFlags(a))
        for (long i = w.first; i <= w.last; ++i)
          AmorphousOnBKGCurve(i) +=
              GaussP(AmorphousPeakAreas(a), AmorphousPeakPositions(a), AmorphousPeakWidths(a), static_cast<double>(i));
}

void ShowFitResults() {
  try {
    const bool keptMarkers = ShowMarkers, keptModelled = ShowModelledFlag,
               keptDifferenceModelled = ShowDifferenceForModelledFlag, keptDifferenceFitted = ShowDifferenceForFitted;
    const bool startingGuess = !(FitCycleCount != 0 && FitCycleCount != LastReportedCycle);
    if (startingGuess && NInp >= 1 && Simplex.IsAllocated() && Simplex.UBound(1) >= NInp &&
        Simplex.UBound(2) >= NInp) {
      Inp.ReDim(1, NInp);
      for (long j = 1; j <= NInp; ++j) Inp(j) = Simplex(j, j);
      (void)FUNK(Inp);
    }
    UpdateFitCurves();

    // The curves of the fit and its source.
    ClearCurveSelection();
    ShowFitted = true;
    ShowMarkers = keptMarkers;
    ShowModelledFlag = keptModelled;
    ShowDifferenceForModelledFlag = keptDifferenceModelled;
    ShowDifferenceForFitted = keptDifferenceFitted;
    ShowFittedSourceCurve();
    ApplyCurveSelection();
    // A "Cancel" while the chart is built ends the report here: the caller puts back.
    if (UserAbort) return;
    CalculateModelledDistribution(false);
    ErrorOccurred = false;
    FillTomb();
    if (UserAbort) return;
    ShowTomb();
  } catch (const std::exception& e) {
    ShowError("ShowFitResults", ". #", e);
    ErrorOccurred = true;
    return;
  }
  const bool startingGuess = !(FitCycleCount != 0 && FitCycleCount != LastReportedCycle);
  // The report of a result leaves the collapsed lines out of what follows. (Not the starting
  // guess: the vector about to be run was built with those lines.)
  if (!FitFirstRunFlag && !startingGuess) (void)NeglectCollapsedLines();
  WriteFitReportText(startingGuess);
}

}  // namespace qv
