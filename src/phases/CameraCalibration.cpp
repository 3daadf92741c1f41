#include "phases/CameraCalibration.h"

#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";

const char* BoolText(bool b) { return b ? "True" : "False"; }

// A pick lies on the distribution: strictly above channel 1, at most UpperChannel.
bool PickValid(double channel) { return channel > 1 && channel <= UpperChannel; }

bool Inside(const VbArray<double>& a, long j) { return a.IsAllocated() && j >= a.LBound() && j <= a.UBound(); }

bool Inside(const VbArray2<double>& a, long i, long j) {
  return a.IsAllocated() && i >= a.LBound(1) && i <= a.UBound(1) && j >= a.LBound(2) && j <= a.UBound(2);
}

// The reference pick's radius under the calibration in force now. The reference is a Q (a
// marker line, a memory's point) picked as its radius under the calibration then in force; a
// camera constant, a resolution or a wavelength given since (in the sample information while
// the pair waits) places that Q at another radius, which the pair is to be taken at, as if
// the pair had been picked after the change.
double ReferenceRadiusNow() {
  const PictureInfo& p = CurrentPictureInfo;
  const ExperimentalInfoRecord& x = p.ExperimentalInfo;
  const bool asPicked = x.Llambda == CalibrMarkerLlambda && p.ScannerResolution == CalibrMarkerResolution &&
                        x.LambdaA == CalibrMarkerLambdaA;
  if (asPicked || !(CalibrMarkerLlambda > 0) || !(CalibrMarkerResolution > 0)) return CalibrMarkerR;
  const double q = Q1pernmfromRpixel(CalibrMarkerLlambda, static_cast<float>(CalibrMarkerResolution), CalibrMarkerR,
                                     CalibrMarkerLambdaA);
  return LinePlaceFromQ1pernm(q, x.Llambda, p.ScannerResolution, x.LambdaA);
}

}  // namespace

CalibrationStart CheckCalibrationStart(bool againstMemory) {
  const PictureInfo& p = CurrentPictureInfo;
  if (!p.ResolutionGiven || !p.ExperimentalInfo.CameraLengthValidFlag) {
    MsgBox("First you must fill in camera constant [mmA] and resolution [pixel/inch] data in the Info Window");
    return CalibrationStart::NotCalibrated;
  }
  if (!againstMemory && NMarkers == 0) {
    MsgBox(std::string("No Markers are active") + kCrLf + "Please acivate a Marker to calibrate your measured "
           "distribution to");
    return CalibrationStart::NothingToPick;
  }
  if (againstMemory && NCompareMemories == 0) {
    MsgBox(std::string("No Compare Memories are active") + kCrLf + "Please fill a Memory to calibrate your "
           "measured distribution to");
    return CalibrationStart::NothingToPick;
  }
  return CalibrationStart::Ready;
}

void BeginCalibrationMode(bool againstMemory) {
  if (againstMemory) {
    ShowCompareMemories = true;
    ShowMarkers = false;
  } else {
    ShowMarkers = true;
  }
  ShowBKG = false;
  ShowPeaks = false;
  ErrorOccurred = false;
  CalibrMarkerR = 0;
  CalibrMarkerLlambda = CalibrMarkerResolution = CalibrMarkerLambdaA = 0;
  CalibrMeasuredR = 0;
  CalibrFlag = !againstMemory;
  CalibrToMemoryFlag = againstMemory;
}

void EndCalibrationMode() {
  CalibrFlag = false;
  CalibrToMemoryFlag = false;
}

std::string CameraConstantCutText(double llambda) {
  // The product by 100 of a value typed with two decimals may fall a hair below the whole
  // number (25.08 * 100 = 2507.9999...); that hair is not a digit to cut.
  const double hundredths = std::floor(llambda * 100 * (1 + 1e-12));
  return NumText(hundredths / 100);
}

CalibrationOutcome ApplyCalibration() {
  CalibrationOutcome out;
  ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  if (!CalibrFlag && !CalibrToMemoryFlag) {
    ProjectChanged = true;
    MsgBox(std::string("Unexpected combination of control Flags in Calibration, CalibrFlag=") + BoolText(CalibrFlag) +
           "  CalibrToMemoryFlag=" + BoolText(CalibrToMemoryFlag) + InformDeveloperText);
  } else {
    EndCalibrationMode();
    if (!PickValid(CalibrMeasuredR) || !PickValid(CalibrMarkerR)) {
      MsgBox("No selection was made for calibration => Abort");
      return out;
    }
    const double reference = ReferenceRadiusNow();
    if (!PickValid(reference)) {
      MsgBox("The reference picked lies beyond the channels of the distribution with the camera constant, "
             "resolution and wavelength given since it was picked => Abort");
      return out;
    }
    ProjectChanged = true;
    x.Llambda = x.Llambda * CalibrMeasuredR / reference;
    if (CalcQHook) CalcQHook();
    RefreshMarkerRSpace();
  }
  out.showValues = true;
  out.LlambdaText = CameraConstantCutText(x.Llambda);
  TakeNewCameraConstant(x.Llambda);
  if (x.CameraLength > 0) out.CameraLengthText = FormatNumber(x.CameraLength, "#####00.0");
  return out;
}

void TakeNewCameraConstant(double llambda) {
  ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  x.Llambda = llambda;
  x.CameraLength = x.Llambda > 0 && x.LambdaA > 0 && x.E0ValidFlag ? x.Llambda / x.LambdaA : 0.0;
  // A camera constant given without a voltage calibrates the pattern all the same.
  x.CameraLengthValidFlag = x.Llambda > 0;
}

void RefreshMarkerRSpace() {
  try {
    const PictureInfo& p = CurrentPictureInfo;
    for (long i = 1; i <= NMarkers; ++i) {
      MarkerRecord& m = Markers(i);
      for (long j = m.DIndexMin; j <= m.DIndexMax; ++j) {
        if (!Inside(m.Q1pernm, j) || !Inside(m.Position, j)) continue;
        const double r = LinePlaceFromQ1pernm(m.Q1pernm(j), p.ExperimentalInfo.Llambda, p.ScannerResolution,
                                           p.ExperimentalInfo.LambdaA);
        m.Position(j) = r;
        if (!Inside(m.x0, j)) continue;
        m.x0(j) = r;
        if (!EnableLimitSettingFlag) continue;
        if (Inside(PeakPositionLowerLimits, i, j)) PeakPositionLowerLimits(i, j) = (1 - MinPeakPos / 100.0) * r;
        if (Inside(PeakPositionUpperLimits, i, j)) PeakPositionUpperLimits(i, j) = (1 + MaxPeakPos / 100.0) * r;
      }
    }
  } catch (const std::exception& e) {
    ShowError("RefreshMarkerRSpace", ": ", e);
  }
}

}  // namespace qv
