#include "fitting/FitDriver.h"

#include <cmath>
#include <string>

#include "background/BackgroundFit.h"
#include "common/LongOperation.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "crystal/StructureEditing.h"
#include "crystal/StructureFile.h"
#include "chart/ChartDisplay.h"
#include "fitting/FitReport.h"
#include "fitting/FitServices.h"
#include "fitting/FitState.h"
#include "fitting/FitSupport.h"
#include "fitting/FitWindow.h"
#include "fitting/MeasuredArray.h"
#include "fitting/Objective.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PeakShapes.h"
#include "fitting/Quantification.h"
#include "fitting/Simplex.h"
#include "fitting/StartEstimates.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/ImageFilesState.h"
#include "state/PhasesState.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

// FitRunningFlag is cleared however the driver ends.
// The model's non-phase part is kept current while the fit runs (QuantificationSetupFlag).
struct RunningFlag {
  PassScope pass;  // the fit reads the distribution, the background and the markers while events run
  RunningFlag() : setup_(QuantificationSetupFlag) {
    FitRunningFlag = true;
    QuantificationSetupFlag = true;
  }
  ~RunningFlag() {
    FitRunningFlag = false;
    QuantificationSetupFlag = setup_;
  }
  bool setup_;
};

void EndOfRunPanels(const std::string& status) {
  Plat().SetStatusText(StatusPanel::Status, status);
  Plat().ShowCancelPanel(false);
  Plat().SetProgress(false, 0, 0);
  if (FitServices.DefaultPointer) FitServices.DefaultPointer();
}

void Abort(const std::string& status) {
  ShowFitResults();
  EndOfRunPanels(status);
  ShowFitted = false;
  ShowDifferenceForFitted = false;
  ShowAmorphousOnBKG = false;
  if (ImageFilesHooks.RefreshShowCheckBoxes) ImageFilesHooks.RefreshShowCheckBoxes();
  if (FitServices.EnableCopyRelint) FitServices.EnableCopyRelint(false);
}

bool ThermalTermsVariedIn(int16_t p) {
  if (CommonDWInAllFlag || CommonDWPerStructureFlag) return true;
  if (!VaryDWOnlyIn1StructureFlag && !VaryDWOnlyIn1EleFlag) return true;
  return p == DWRefinementSelectedStructureIndex;
}

void AskToSaveChangedStructures() {
  for (int k = 1; k <= NMarkerStructureNames; ++k) {
    int16_t p = 0;
    for (int q = 1; q <= NMarkers && p == 0; ++q)
      if (MarkerStructures(q).RefinementChangedFlag && MarkerStructures(q).Name == MarkerStructureNames(k)) p = q;
    if (p == 0) continue;
    CrystalStructure& s = MarkerStructures(p);
    std::string text = "Structure-related parameters changed since last save for Structure: " + s.Name +
                       "\r\n  The changed parameters:";
    if (s.CellRefinedFlag) text += "\r\n      Cell parameters";
    if (s.PositionsRefinedFlag) text += "\r\n      Atomic positions";
    if (s.OccupancyRefinedFlag) text += "\r\n      Occupancy";
    if (s.ThermalRefinedFlag) text += "\r\n      Thermal parameters";
    text += "\r\nDo you want to update the Strucure file OR save it uder new name?";
    if (MsgBox(text, MsgButtons::YesNo) != MsgResult::Yes) continue;
    const std::string oldName = s.Name;
    SaveStructure(s);
    const std::string newName = s.Name;
    MarkerStructureNames(k) = newName;
    UpdateMarkerNameForChangedStructure(p, newName);
    for (int q = static_cast<int16_t>(p + 1); q <= NMarkers; ++q) {
      CrystalStructure& t = MarkerStructures(q);
      if (t.Name != oldName) continue;
      t.Name = newName;
      t.RefinementChangedFlag = t.CellRefinedFlag = t.PositionsRefinedFlag = t.OccupancyRefinedFlag =
          t.ThermalRefinedFlag = false;
      UpdateMarkerNameForChangedStructure(q, newName);
    }
    if (newName != oldName)
      ReportText("\r\n\r\nStructure: " + oldName + " was modified and saved under new name: " + newName +
                 "\r\nMarkernames (and names of Marker-Lines) are updated accordingly\r\n" + std::string(65, '*') +
                 "\r\n");
    ShowTomb();
  }
}

// A line the last decode collapsed that the next build would still fit.
bool AnyCollapsedLineStillFitted() {
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    const VbArray<bool>& collapsed = ExcludeInNextCycleFlags(p);
    for (long j = 1; j <= m.DIndexMax; ++j)
      if (collapsed(j) && !m.NeglectFlag(j)) return true;
  }
  return false;
}

}  // namespace

void FitBackgroundByShape() {
  if (BKGShape == "Normal" || BKGShape == "log-Normal") {
    FillxyFromBKGYforNormLogNorm();
    FitBkgNormLogNormToxy();
  } else if (BKGShape == "Polinomial") {
    FillxyFromBKGYforPoly();
    FitPoliBKGToxy();
  } else if (BKGShape == "Spline") {
    FillBKGYfromDistribution();
    FitBKGSplineToBKGY();
  } else {
    // The model has no background to start from: the fit is refused.
    MsgBox("Unexpected BKG-shape >>" + BKGShape + "<< in PerformPeakFit");
    ErrorOccurred = true;
  }
}

void PerformPeakFit() {
  try {
    if (FitTo != BKGSource && FitTo != "Net") {
      MsgBox("Contradiction\r\nBackground was fitted to " + BKGSource + "\r\nwhile you requested fitting peaks to " +
             FitTo);
      return;
    }
    RunningFlag running;
    ProjectChanged = true;
    ErrorOccurred = false;
    BestVertexIndex = 1;
    ResetOncePerFitMessages();

    if (!QuantifyContinueFlag) {
      if (NMarkers < 1 && !IncludeManualPeaksFlag && !IncludeAmorphousFlag) {
        MsgBox("No Markers are selected. First select menu >>Markers<< / >>Show more markers<<");
        return;
      }
      FillupMeasuredArray();
      if (ErrorOccurred) return;
      if (FitTargetHasBackgroundFlag && !BKGExistFlag) {
        MsgBox("First select menu >>Process<< / >>Calculate Background ..... << to define a starting estimate for "
               "Baseline");
        return;
      }
      for (int p = 1; p <= NMarkers; ++p) {
        if (Markers(p).Source == "OnTheFly") SetupWeightOfPhaseWithWilson(p);
        else SetupWeightOfPhaseWithoutWilson(p);
        InitialEstimateForSzigAndFormula(p);
        if (ErrorOccurred) return;
        InitAllPeaksFromMarkerUsingFormulaOrSzig(p);
        ResetNeglectFlag(p);
      }
      if (FitTargetHasBackgroundFlag) {
        FitBackgroundByShape();
        if (ErrorOccurred) return;
      }
      if (IncludeAmorphousFlag) {
        const FitChannelRange w = FitWindowChannels();
        for (long a = 1; a <= NAmorphousPeaks; ++a)
          for (long ch = w.first; ch <= w.last; ++ch)
            BKGFitted(ch) += GaussP(AmorphousPeakAreas(a), AmorphousPeakPositions(a), AmorphousPeakWidths(a),
                                    static_cast<double>(ch));
      }
      RefreshManPeaks();
      FitCycleCount = 0;
      LastReportedCycle = 0;
    }
    ErrorOccurred = false;
    const FitChannelRange w = FitWindowChannels();
    if (FitTargetHasBackgroundFlag && !(w.first <= BKGFitted.UBound() && BKGFitted(w.first) > 0)) {
      FitBackgroundByShape();
      if (ErrorOccurred) return;
    }
    for (VbArray<double>* a : {&FittedDistribution, &DifferenceForFitted, &AmorphousOnBKGCurve}) {
      if (!a->IsAllocated() || a->UBound() < Rdim) a->ReDim(1, std::max<long>(Rdim, 1));
      for (long i = 1; i <= Rdim; ++i)
        if (i < w.first || i > w.last) (*a)(i) = 0;
    }

    // The fit cycles. The degrees of freedom are those of each cycle's vector (the builder
    // sets Df and sqDf from its layout before it evaluates the start simplex). While
    // FitFirstRunFlag is False, a cycle whose best vertex collapsed a line is followed by
    // another one without that line (the builder neglects the collapsed lines); a cycle
    // only follows when it leaves out a line more, so the cycles end.
    for (;;) {
      SimplexIterations = 0;
      if (EnableLimitSettingFlag) FillFitParametersWithLimits();
      else FillFitParametersWithoutLimits();
      if (ErrorOccurred) {
        EndOfRunPanels("Status");
        return;
      }
      if (ShowDetailsOfFitFlag && FitCycleCount == 0) ShowFitResults();
      AnyLineCollapsedFlag = false;
      if (EnableLimitSettingFlag) AmoebaWithLimits();
      else Amoeba();
      if (UserAbort) {
        // A cancelled run is a cycle all the same: the model takes the best vertex of the moved
        // simplex, and the report shows this cycle with its goodness of fit.
        ++FitCycleCount;
        ErrorOccurred = false;
        SetupInp(BestInp);
        if (!ErrorOccurred) (void)FUNK(BestInp);
        Abort("Operation terminated by User");
        return;
      }
      if (LastSimplexEnd == SimplexEnd::Failed) {
        Abort("Status");
        ErrorOccurred = true;
        return;
      }
      if (LastSimplexEnd == SimplexEnd::LimitHits)
        MsgBox("The fit stopped because parameter " + std::to_string(LimitHitParameter) + " ran into its " +
               (LimitHitUpper ? "upper" : "lower") +
               " limit more than 10 times; the best point found so far is kept. Widen its limits or fix it.");
      ++FitCycleCount;
      // Only the evaluation of the best vertex decides: failures of rejected trial points
      // are already said.
      ErrorOccurred = false;
      SetupInp(BestInp);
      if (!ErrorOccurred) (void)FUNK(BestInp);
      if (ErrorOccurred) {
        MsgBox("Error in PerformPeakFit: the evaluation of the best parameters failed. The fit is stopped; the "
               "model holds the values of that evaluation.");
        Abort("Status");
        ErrorOccurred = true;
        return;
      }
      if (FitFirstRunFlag || !AnyLineCollapsedFlag || !AnyCollapsedLineStillFitted()) break;
    }
    if (VaryDWFlag)
      for (int p = 1; p <= NMarkers; ++p)
        if (ThermalTermsVariedIn(p)) FillThermalParametersFromRefinementResult(p);

    // The results exist before the report redraws the chart, so the chart offers the
    // fitted curve from the first fit on.
    FitResultsExist = true;
    ShowFitResults();
    if (FitServices.EnableAfterFit) FitServices.EnableAfterFit();
    EndOfRunPanels("Status");
    if (FitServices.EnableCopyRelint) FitServices.EnableCopyRelint(!PhaseAnalysisOrStructureRefinementActiveFlag);
    if (FitServices.ShowNewestDocument) FitServices.ShowNewestDocument();
    if (PhaseAnalysisOrStructureRefinementActiveFlag) AskToSaveChangedStructures();
    Plat().SetStatusText(StatusPanel::Status, "Status");
  } catch (const std::exception& e) {
    ShowError("PerformPeakFit", ". #", e);
    ErrorOccurred = true;
    Plat().SetStatusText(StatusPanel::Status, "Status");
  }
}

}  // namespace qv
