#include "phases/ModelledDistribution.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/MarkerState.h"
#include "state/RadialState.h"
#include "fitting/FitWindow.h"
#include "fitting/PhaseProfiles.h"

namespace qv {

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

void RefreshAllThatNonPhase() {
  try {
    if (!QuantificationRunningFlag) return;
    if (!NonPhaseModelPart.IsAllocated() || NonPhaseModelPart.LBound() != 1 || NonPhaseModelPart.UBound() < Rdim)
      NonPhaseModelPart.ReDim(1, Rdim);
    const FitChannelRange w = FitWindowChannels();
    // 0 outside the interval.
    for (long j = 1; j <= Rdim; ++j)
      if (j < w.first || j > w.last) NonPhaseModelPart(j) = 0;
    if (w.Count() <= 0) {
      NonPhaseModelPartInWindow.Erase();
      return;
    }
    VbArray<double>& y = NonPhaseModelPartInWindow;
    if (!y.IsAllocated() || y.LBound() != w.first || y.UBound() != w.last) y.ReDim(w.first, w.last);
    double* out = &y(w.first);
    for (long j = w.first; j <= w.last; ++j)
      out[j - w.first] = BKGFitted.IsAllocated() && j >= BKGFitted.LBound() && j <= BKGFitted.UBound() ? BKGFitted(j) : 0.0;
    if (IncludeAmorphousFlag)
      for (long a = 1; a <= NAmorphousPeaks; ++a)
        if (a <= AmorphousPeakIncludeFlags.UBound() && AmorphousPeakIncludeFlags(a))
          AddPeakProfile(0, AmorphousPeakAreas(a), AmorphousPeakPositions(a), AmorphousPeakWidths(a), 0, 1, w.first,
                         w.last, out);
    if (IncludeManualPeaksFlag)
      for (long m = 1; m <= IdentifiedPeakCount; ++m)
        if (m <= ManualPeakIncludeFlags.UBound() && ManualPeakIncludeFlags(m))
          AddPeakProfile(0, ManualPeakValues(m), ManualPeakPositions(m), ManualPeakWidths(m), 0, 1, w.first, w.last,
                         out);
    for (long j = w.first; j <= w.last; ++j) NonPhaseModelPart(j) = static_cast<float>(out[j - w.first]);
  } catch (const std::exception& e) {
    ShowError("RefreshAllThatNonPhase", ": #", e);
  }
}

void CalculateModelledDistribution(bool) {
  try {
    const long phases = std::max<long>(NMarkers, 1);
    PartialModelledDistributions.ReDim(1, phases, 1, std::max<long>(Rdim, 1));
    ModelledDistribution.ReDim(1, std::max<long>(Rdim, 1));
    DifferenceForModelled.ReDim(1, std::max<long>(Rdim, 1));
    RefreshAllThatNonPhase();

    // A scale of 0 solved by a fit is a phase found absent, not an unset one.
    for (int p = 1; p <= NMarkers && !FitRunningFlag && !FitResultsExist; ++p) {
      MarkerRecord& m = Markers(p);
      if (m.WilsonWeight == 0) {
        m.WilsonWeight = 1.0f;
        if (m.Source == "OnTheFly") MsgBox("WilsonWeight(" + std::to_string(p) + ") was zero. Set to 1");
      }
    }
    // Each phase's profile with unit scale; the model weights it with the phase's factor.
    PhaseProfileSet& prof = LastPhaseProfiles;
    ComputePhaseProfiles(prof);
    const FitChannelRange w = prof.window;
    for (int p = 1; p <= NMarkers; ++p) {
      const double W = Markers(p).WilsonWeight;
      for (long c = w.first; c <= w.last; ++c) {
        const double partial = prof.At(p, c);
        PartialModelledDistributions(p, c) = static_cast<float>(partial);
        ModelledDistribution(c) = static_cast<float>(double(ModelledDistribution(c)) + W * partial);
      }
    }
    // The measurement minus the model over the interval, also where no line contributes.
    for (long c = w.first; c <= w.last; ++c) {
      const double measured =
          FitMeasuredArray.IsAllocated() && c >= FitMeasuredArray.LBound() && c <= FitMeasuredArray.UBound()
              ? FitMeasuredArray(c)
              : 0.0;
      DifferenceForModelled(c) = static_cast<float>(measured - ModelledDistribution(c));
    }
    ModelledDistributionExists = true;
    Call(ImageFilesHooks.RefreshShowCheckBoxes);
    Call(ImageFilesHooks.RefreshChartMenus);
  } catch (const std::exception& e) {
    ShowError("CalculateModelledDistribution", ": #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
