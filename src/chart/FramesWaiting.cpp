#include "chart/FramesWaiting.h"

#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/PhasesState.h"
#include "state/RadialState.h"
#include "state/SplineState.h"

namespace qv {

std::string FrameWaitingOnTheChartRefusal() {
  const char* waits = nullptr;
  if (SplineShownFlag && SplineForCorrectionFlag)
    waits = "The knots of a correction wait on the chart: end them with OK or Cancel first.";
  else if (SplineShownFlag)
    waits = "The knots of the spline of the distribution arithmetic wait on the chart: end them with OK or Cancel "
            "first.";
  else if (PolySelectionFlag)
    waits = "The boundary of the polynomial fit of the distribution arithmetic waits on the chart: end it with OK or "
            "Cancel first.";
  else if (DecaySelectionFlag)
    waits = "The borders of a transmission window wait on the chart: end them with OK or Cancel first.";
  else if (BKGSelectionActive)
    waits = "The background points wait on the chart: end them with OK or Cancel first.";
  else if (CalibrFlag || CalibrToMemoryFlag)
    waits = "The points of a calibration wait on the chart: end them with Start or Cancel first.";
  else if (AmorphousModelQuantifiedFlag)
    waits = "The amorphous peaks being defined wait on the chart: end them with OK or Cancel first.";
  else if (PBSelectionActive)
    waits = "The peak and valley of the centre refinement wait on the chart: end them with \"Refine center\" or "
            "Cancel first.";
  return waits ? std::string(waits) + " No action" : std::string();
}

bool AFrameWaitsOnTheChart() {
  const std::string refusal = FrameWaitingOnTheChartRefusal();
  if (refusal.empty()) return false;
  MsgBox(refusal);
  return true;
}

}  // namespace qv
