#include "fitting/StartEstimates.h"

#include <cmath>
#include <string>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "fitting/FitState.h"
#include "fitting/PeakShapes.h"
#include "platform/Platform.h"
#include "state/ProcessVariables.h"

namespace qv {

namespace {

constexpr double kSmallestStrongWidth = 3.0;
constexpr double kUpperAreaLimit = 1e38;

bool StrongLineMissing(const MarkerRecord& m) {
  if (m.StrongLine != 0) return false;
  MsgBox("Strongline was not determined for phase " + m.Name + "\r\nOperation Aborted");
  ErrorOccurred = true;
  return true;
}

void RaiseTooSmallWidth(int16_t p) {
  if (!(StrongLineWidth(p) >= kSmallestStrongWidth)) StrongLineWidth(p) = PeakWidth;
}

// Start areas of line i from its height intensity x weight and the strong-line width.
void StartAreas(MarkerRecord& m, int16_t p, long i, bool lorentz, bool gaussAndPv) {
  const double H = m.Intensity(i) * m.weight;
  const double w = StrongLineWidth(p);
  if (lorentz) {
    m.ALorentz(i) = H * w * kFitPi / 2;
    if (!(m.ALorentz(i) > 0)) m.ALorentz(i) = 5.0;
  }
  if (gaussAndPv) {
    m.AGauss(i) = H * w * std::sqrt(1.570796326794895);
    if (!(m.AGauss(i) > 0)) m.AGauss(i) = 5.0;
    m.APseudoVoigt(i) = H * w * std::sqrt(1.570796326794895);
    if (!(m.APseudoVoigt(i) > 0)) m.APseudoVoigt(i) = 5.0;
  }
}

void SplitPseudoVoigt(MarkerRecord& m, long i) {
  if (PeakShapeDescription != "Pseudo-Voigt") return;
  m.AGauss(i) = m.GaussFractionPV(i) * m.APseudoVoigt(i);
  m.ALorentz(i) = (1 - m.GaussFractionPV(i)) * m.APseudoVoigt(i);
}

}  // namespace

void EnsureFitLimitArrays() {
  if (!PeakPositionLowerLimits.IsAllocated() || !MarkerWidthParameter1LowerLimits.IsAllocated() ||
      !AGaussLowerLimits.IsAllocated() || !APseudoVoigtUpperLimits.IsAllocated()) {
    // Keeps the limit options as they are; only the arrays are made.
    const float keep[] = {MinLl, MaxLl, MinPeakPos, MaxPeakPos, MinPeakAmpl, MaxPeakAmpl, MinPeakWidth, MaxPeakWidth};
    InitFitParameterLimits();
    MinLl = keep[0], MaxLl = keep[1], MinPeakPos = keep[2], MaxPeakPos = keep[3];
    MinPeakAmpl = keep[4], MaxPeakAmpl = keep[5], MinPeakWidth = keep[6], MaxPeakWidth = keep[7];
  }
}

void GetPeakWidthForStrongLineFromFormula(int16_t p) {
  try {
    MarkerRecord& m = Markers(p);
    if (StrongLineMissing(m)) return;
    if (WidthFormulaGaussA == 0 && WidthFormulaGaussB == 0 && WidthFormulaLorentzA == 0 && WidthFormulaLorentzB == 0) {
      ErrorOccurred = true;
      return;
    }
    MarkerWidthParameter1(p) = WidthFormulaGaussA;
    MarkerWidthParameter2(p) = WidthFormulaGaussB;
    MarkerWidthParameter3(p) = WidthFormulaLorentzA;
    MarkerWidthParameter4(p) = WidthFormulaLorentzB;
    if (EnableLimitSettingFlag) {
      EnsureFitLimitArrays();
      for (VbArray<double>* a :
           {&MarkerWidthParameter1LowerLimits, &MarkerWidthParameter2LowerLimits, &MarkerWidthParameter3LowerLimits,
            &MarkerWidthParameter4LowerLimits, &MarkerWidthParameter1UpperLimits, &MarkerWidthParameter2UpperLimits,
            &MarkerWidthParameter3UpperLimits, &MarkerWidthParameter4UpperLimits})
        (*a)(p) = (*a)(1);
    }
    const double xs = m.Position(m.StrongLine);
    if (PeakShapeDescription == "Lorentzian") {
      StrongLineWidth(p) = MarkerWidthParameter3(p) + MarkerWidthParameter4(p) * xs;
    } else if (PeakShapeDescription == "Gaussian" || PeakShapeDescription == "Pseudo-Voigt") {
      StrongLineWidth(p) = MarkerWidthParameter1(p) + MarkerWidthParameter2(p) * xs;
    } else {
      MsgBox("Unexpected Peak-shape is specified in >>GetPeakWidthForStrongLineFromFormula<< " + InformDeveloperText);
      ErrorOccurred = true;
    }
    RaiseTooSmallWidth(p);
  } catch (const std::exception& e) {
    ShowError("GetPeakWidthForStrongLineFromFormula", ". #", e);
    ErrorOccurred = true;
  }
}

void InitialEstimateForSzigAndFormula(int16_t p) {
  try {
    MarkerRecord& m = Markers(p);
    if (StrongLineMissing(m)) return;
    const double xs = m.Position(m.StrongLine);
    double width;
    if (PeakShapeDescription == "Lorentzian") {
      width = LocalWidthLorentz(xs, PeakWidth);
    } else if (PeakShapeDescription == "Gaussian" || PeakShapeDescription == "Pseudo-Voigt") {
      width = LocalWidthGauss(xs, PeakWidth);
    } else {
      MsgBox("Unexpected Peak-shape is specified in >>PerformPeakFit<< " + InformDeveloperText);
      ErrorOccurred = true;
      return;
    }
    if (ErrorOccurred) return;  // the window of the estimate left the arrays
    StrongLineWidth(p) = width;
    RaiseTooSmallWidth(p);
    if (!(R_to_QConst != 0)) Raise(ErrDivisionByZero);
    MarkerWidthParameter1(p) = 0.45 / R_to_QConst;
    MarkerWidthParameter3(p) = 0.45 / R_to_QConst;
    MarkerWidthParameter2(p) = 0.005;
    MarkerWidthParameter4(p) = 0.005;
    const double B = StrongLineWidth(p) / (MarkerWidthParameter2(p) * xs + MarkerWidthParameter1(p));
    MarkerWidthParameter1(p) *= B;
    MarkerWidthParameter2(p) *= B;
    MarkerWidthParameter3(p) *= B;
    MarkerWidthParameter4(p) *= B;
    if (EnableLimitSettingFlag) {
      EnsureFitLimitArrays();
      MarkerWidthParameter1LowerLimits(p) = 0.1 / R_to_QConst;
      MarkerWidthParameter3LowerLimits(p) = 0.1 / R_to_QConst;
      MarkerWidthParameter2LowerLimits(p) = 0.001;
      MarkerWidthParameter4LowerLimits(p) = 0.001;
      MarkerWidthParameter1UpperLimits(p) = 3 / R_to_QConst;
      MarkerWidthParameter3UpperLimits(p) = 3 / R_to_QConst;
      MarkerWidthParameter2UpperLimits(p) = 1.0;
      MarkerWidthParameter4UpperLimits(p) = 1.0;
    }
  } catch (const std::exception& e) {
    ShowError("InitialEstimateForSzigAndFormula", ". #", e);
    ErrorOccurred = true;
  }
}

void InitAllPeaksFromMarkerUsingFormulaOrSzig(int16_t p) {
  try {
    MarkerRecord& m = Markers(p);
    const long n = m.DIndexMax;
    if (EnableLimitSettingFlag) EnsureFitLimitArrays();
    for (long i = 1; i <= n; ++i) {
      m.x0(i) = m.Position(i);
      m.WLorentz(i) = VaryWidthWithFormulaFlag ? MarkerWidthParameter3(p) + MarkerWidthParameter4(p) * m.x0(i)
                                               : StrongLineWidth(p);
      StartAreas(m, p, i, true, false);
      if (EnableLimitSettingFlag) {
        PeakPositionLowerLimits(p, i) = (1 - MinPeakPos / 100.0) * m.x0(i);
        PeakPositionUpperLimits(p, i) = (1 + MaxPeakPos / 100.0) * m.x0(i);
        ALorentzLowerLimits(p, i) = MinPeakAmpl;
        ALorentzUpperLimits(p, i) = kUpperAreaLimit;
        LorentzWidthLowerLimits(p, i) = MinPeakWidth;
        LorentzWidthUpperLimits(p, i) = MaxPeakWidth;
        // The Gaussian area and width get the same limits as the Lorentzian ones.
        AGaussLowerLimits(p, i) = MinPeakAmpl;
        AGaussUpperLimits(p, i) = kUpperAreaLimit;
        GaussWidthLowerLimits(p, i) = MinPeakWidth;
        GaussWidthUpperLimits(p, i) = MaxPeakWidth;
      }
      m.WGauss(i) = VaryWidthWithFormulaFlag ? MarkerWidthParameter1(p) + MarkerWidthParameter2(p) * m.x0(i)
                                             : StrongLineWidth(p);
      StartAreas(m, p, i, false, true);
      m.GaussFractionPV(i) = WeightOfGauss(p);
      SplitPseudoVoigt(m, i);
      if (EnableLimitSettingFlag) {
        GaussWeightLowerLimits(p, i) = 0;
        GaussWeightUpperLimits(p, i) = 1;
        APseudoVoigtLowerLimits(p, i) = MinPeakAmpl;
        APseudoVoigtUpperLimits(p, i) = kUpperAreaLimit;
      }
    }
    FitValidFlag = true;
  } catch (const std::exception& e) {
    ShowError("InitAllPeaksFromMarkerUsingFormulaOrSzig", ". #", e);
    ErrorOccurred = true;
  }
}

void InitAmplitudesFromRefreshedMarkers(int16_t p) {
  try {
    MarkerRecord& m = Markers(p);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      StartAreas(m, p, i, true, true);
      SplitPseudoVoigt(m, i);
    }
  } catch (const std::exception& e) {
    ShowError("InitAmplitudesFromRefreshedMarkers", ". #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
