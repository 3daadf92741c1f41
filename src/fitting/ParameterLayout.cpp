#include "fitting/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "crystal/Structure.h"
#include "fitting/FitNotices.h"
#include "fitting/FitState.h"
#include "fitting/Objective.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/FitServices.h"
#include "fitting/FitSupport.h"
#include "fitting/FitWindow.h"
#include "fitting/Simplex.h"
#include "phases/AtomicPositions.h"
#include "phases/CameraCalibration.h"
#include "phases/MarkerCalculation.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/FitResultState.h"
#include "state/PictureState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr double kEightPiSquared = 78.95683520871471;
constexpr double kNoLimit = 1e38;

// Messages the decoder would otherwise show at every evaluation: once per fit. Inside an
// evaluation they are kept with it (the fit tells those of its result).
std::set<std::string> shownThisFit;
void OncePerFit(const std::string& text) {
  if (KeepingEvaluationNotices() || shownThisFit.insert(text).second) MsgBox(text);
}

bool Selected(const MarkerRecord& m, long j) { return m.IncludePeakFlag(j) && !m.NeglectFlag(j); }

bool SameStructure(int16_t m, int16_t s) { return MarkerStructures(m).Name == MarkerStructureNames(s); }

// The lowest phase of structure name s; 0 when none bears it.
int16_t FirstPhaseOf(int16_t s) {
  for (int m = 1; m <= NMarkers; ++m)
    if (SameStructure(m, s)) return m;
  return 0;
}
// The last phase of s (the start of its Gauss weight); 0 when none.
int16_t LastPhaseOf(int16_t s) {
  int16_t last = 0;
  for (int m = 1; m <= NMarkers; ++m)
    if (SameStructure(m, s)) last = m;
  return last;
}

enum class WidthMode { None, Independent, PerMarker, PerStructure, Common };

WidthMode ChosenWidthMode() {
  if (IndependentWidthsFlag) return DifferentWidthPerMarkerFlag ? WidthMode::None : WidthMode::Independent;
  if (DifferentWidthPerMarkerFlag) return WidthMode::PerMarker;
  if (DifferentWidthPerStructureFlag) return WidthMode::PerStructure;
  return WidthMode::Common;
}

void Collapse(MarkerRecord& m, long j) {
  ExcludeInNextCycleFlags(MarkerIndexOf(m))(j) = true;
  FitResultsDecodedFlag = true;
}

double Positive(double w) { return w > 0 ? w : PeakWidth; }

// A decoded entry outside the domain of its quantity, `beyond` the border in units of the
// quantity's scale: the decoder replaces it, and the minimisers score the point as outside.
void Outside(double beyond) {
  DecodedDomainExcess += 1e-9 + (std::isnan(beyond) ? 1.0 : std::max(beyond, 0.0));
}
// A line's width lies in its physical range: at least one channel (a line narrower than a
// channel falls between the channels the distribution samples, and its area stops meaning
// anything) and at most the fitting interval (a line wider than the interval is background).
// A width outside lies outside the decoder's domain, so the simplex keeps to the range.
void CheckWidthRange(double w) {
  if (w < kNarrowestLineWidth) Outside((kNarrowestLineWidth - w) / kNarrowestLineWidth);
  const double widest = WidestLineWidth();
  if (w > widest) Outside((w - widest) / widest);
}
// A width taken from the vector: at or below 0, or outside the range, it lies outside.
void CheckWidthEntry(double w) {
  if (!(w > 0)) Outside(-w / PeakWidth);
  else CheckWidthRange(w);
}

// The pair check of a pseudo-Voigt line's two widths.
void PairCheck(MarkerRecord& m, long j) {
  if (!(m.WGauss(j) > 0) && !(m.WLorentz(j) > 0)) {
    Collapse(m, j);
    m.WGauss(j) = PeakWidth;
    m.WLorentz(j) = PeakWidth;
  } else if (m.WGauss(j) < 0 || std::isnan(m.WGauss(j))) {
    m.WGauss(j) = PeakWidth;
  } else if (m.WLorentz(j) < 0 || std::isnan(m.WLorentz(j))) {
    m.WLorentz(j) = PeakWidth;
  }
}

// Limits read from a 2-D limit table when it holds the element, else none.
void TableLimits(const VbArray2<double>& lo, const VbArray2<double>& hi, long m, long j, double& lower, double& upper) {
  if (lo.IsAllocated() && hi.IsAllocated() && m <= lo.UBound(1) && j <= lo.UBound(2) && m <= hi.UBound(1) &&
      j <= hi.UBound(2) && m >= 1 && j >= 1) {
    lower = lo(m, j);
    upper = hi(m, j);
  }
}
void ArrayLimits(const VbArray<double>& lo, const VbArray<double>& hi, long i, double& lower, double& upper) {
  if (lo.IsAllocated() && hi.IsAllocated() && i >= lo.LBound() && i <= lo.UBound() && i >= hi.LBound() &&
      i <= hi.UBound()) {
    lower = lo(i);
    upper = hi(i);
  }
}
const VbArray<double>& CoefLower(int16_t c) {
  switch (c) {
    case 1: return MarkerWidthParameter1LowerLimits;
    case 2: return MarkerWidthParameter2LowerLimits;
    case 3: return MarkerWidthParameter3LowerLimits;
    default: return MarkerWidthParameter4LowerLimits;
  }
}
const VbArray<double>& CoefUpper(int16_t c) {
  switch (c) {
    case 1: return MarkerWidthParameter1UpperLimits;
    case 2: return MarkerWidthParameter2UpperLimits;
    case 3: return MarkerWidthParameter3UpperLimits;
    default: return MarkerWidthParameter4UpperLimits;
  }
}
VbArray<double>& MarkerCoef(int16_t c) {
  switch (c) {
    case 1: return MarkerWidthParameter1;
    case 2: return MarkerWidthParameter2;
    case 3: return MarkerWidthParameter3;
    default: return MarkerWidthParameter4;
  }
}
double& CommonCoef(int16_t c) {
  switch (c) {
    case 1: return WidthFormulaGaussA;
    case 2: return WidthFormulaGaussB;
    case 3: return WidthFormulaLorentzA;
    default: return WidthFormulaLorentzB;
  }
}

// The coefficients a width-formula unit takes for the present shape.
std::vector<int16_t> FormulaCoefficients(int shape) {
  if (shape == 0) return {1, 2};
  if (shape == 1) return {3, 4};
  if (DifferentGaussLorentzWidthFlag) return {1, 2, 3, 4};
  return {1, 2};
}

void PushFormula(std::vector<ParamDesc>& out, ParamKind kind, int16_t marker, int16_t unit, int shape) {
  const std::vector<int16_t> coefs = FormulaCoefficients(shape);
  for (size_t i = 0; i < coefs.size(); ++i) {
    ParamDesc d{kind};
    d.marker = marker;
    d.unit = unit;
    d.coef = coefs[i];
    d.closes = i + 1 == coefs.size();
    out.push_back(d);
  }
}

// Marks the last descriptor of a group as closing it.
void CloseLast(std::vector<ParamDesc>& out, size_t groupStart) {
  if (out.size() > groupStart) out.back().closes = true;
}

}  // namespace

void ResetOncePerFitMessages() { shownThisFit.clear(); }
void ShowOncePerFit(const std::string& text) { OncePerFit(text); }

// ---------------------------------------------------------------- the walk

void ModelLevelLayout(std::vector<ParamDesc>& out) {
  if (VaryCellParametersFlag) {
    const size_t start = out.size();
    for (int16_t k = 1; k <= 6; ++k)
      if (VaryaCellFlag[static_cast<size_t>(k)]) out.push_back({ParamKind::CellParameter, 0, 0, 0, k});
    CloseLast(out, start);
  }
  if (VaryGrainSizeFlag) {
    if (CommonGrainSizeForAllFlag) {
      out.push_back({ParamKind::GrainSizeCommon});
    } else if (GrainSizePerStructureFlag) {
      for (int s = 1; s <= NMarkerStructureNames; ++s) out.push_back({ParamKind::GrainSizeStructure, 0, 0, static_cast<int16_t>(s)});
    }
  }
  if (RefineAtomicPositionsFlag) out.push_back({ParamKind::AtomicCoordinate});
  if (ApplyDWFlag && VaryDWFlag) {
    if (CommonDWInAllFlag) {
      out.push_back({ParamKind::ThermalCommon});
    } else if (CommonDWPerStructureFlag) {
      for (int s = 1; s <= NMarkerStructureNames; ++s) out.push_back({ParamKind::ThermalStructure, 0, 0, static_cast<int16_t>(s)});
    } else if (VaryDWOnlyIn1StructureFlag) {
      OncePerFit("This options is not ready yet");
    } else {
      for (int s = 1; s <= NMarkerStructureNames; ++s) {
        const int16_t f = FirstPhaseOf(s);
        if (f == 0) continue;
        const size_t start = out.size();
        for (int e = 1; e <= Markers(f).NEle_Marker; ++e) out.push_back({ParamKind::ThermalElement, f, 0, static_cast<int16_t>(s), static_cast<int16_t>(e)});
        CloseLast(out, start);
      }
    }
  }
  if (!KeepAllPositionsFixedFlag && !FitIndividualPositionsFlag && FitIncludePeakFlagsInitialised)
    out.push_back({ParamKind::CameraConstant});
  if (VaryAmorphousFlag)
    for (int a = 1; a <= NAmorphousPeaks; ++a)
      if (a <= AmorphousPeakIncludeFlags.UBound() && AmorphousPeakIncludeFlags(a)) {
        out.push_back({ParamKind::AmorphousPosition, 0, static_cast<int16_t>(a)});
        out.push_back({ParamKind::AmorphousArea, 0, static_cast<int16_t>(a)});
        out.push_back({ParamKind::AmorphousWidth, 0, static_cast<int16_t>(a)});
      }
  if (IncludeManualPeaksFlag && VaryManualPeaksFlag)
    for (int m = 1; m <= IdentifiedPeakCount; ++m)
      if (m <= ManualPeakIncludeFlags.UBound() && ManualPeakIncludeFlags(m)) {
        if (VaryManualPositionFlag) out.push_back({ParamKind::ManualPosition, 0, static_cast<int16_t>(m)});
        out.push_back({ParamKind::ManualValue, 0, static_cast<int16_t>(m)});
        if (VaryManualWidthFlag) out.push_back({ParamKind::ManualWidth, 0, static_cast<int16_t>(m)});
      }
}

void PeakLayout(std::vector<ParamDesc>& out) {
  if (!FitIncludePeakFlagsInitialised) return;
  const WidthMode mode = ChosenWidthMode();
  const int shape = PeakShapeCode();
  if (mode == WidthMode::None || shape < 0) return;
  const bool pv = shape == 2;
  auto eachFittedLine = [&](ParamKind kind) {
    const size_t start = out.size();
    for (int m = 1; m <= NMarkers; ++m) {
      const MarkerRecord& mk = Markers(m);
      for (int j = 1; j <= mk.DIndexMax; ++j)
        if (Selected(mk, j)) out.push_back({kind, static_cast<int16_t>(m), static_cast<int16_t>(j)});
    }
    CloseLast(out, start);
  };

  // Gauss weights.
  if (pv && VaryWeigthOfGaussFlag) {
    switch (mode) {
      case WidthMode::Common: out.push_back({ParamKind::GaussWeightCommon, 1, 0, 0, 0, true}); break;
      case WidthMode::PerMarker:
        for (int m = 1; m <= NMarkers; ++m) out.push_back({ParamKind::GaussWeightMarker, static_cast<int16_t>(m), 0, 0, 0, true});
        break;
      case WidthMode::PerStructure:
        for (int s = 1; s <= NMarkerStructureNames; ++s)
          out.push_back({ParamKind::GaussWeightStructure, LastPhaseOf(s), 0, static_cast<int16_t>(s), 0, true});
        break;
      case WidthMode::Independent: eachFittedLine(ParamKind::GaussWeightLine); break;
      default: break;
    }
  }
  if (VaryAmplitudesFlag) eachFittedLine(ParamKind::Amplitude);
  if (!KeepAllPositionsFixedFlag && FitIndividualPositionsFlag) eachFittedLine(ParamKind::Position);
  if (!VaryWidthFlag) return;

  const bool gauss = shape == 0 || shape == 2;
  const bool lorentz = shape == 1 || (pv && DifferentGaussLorentzWidthFlag);
  switch (mode) {
    case WidthMode::Common:
      if (VaryWidthWithFormulaFlag) {
        PushFormula(out, ParamKind::FormulaCommon, 1, 0, shape);
      } else {
        if (gauss) out.push_back({ParamKind::WidthCommonG, 1, 0, 0, 0, true});
        if (lorentz) out.push_back({ParamKind::WidthCommonL, 1, 0, 0, 0, true});
      }
      break;
    case WidthMode::PerMarker:
      if (VaryWidthWithFormulaFlag) {
        for (int m = 1; m <= NMarkers; ++m) PushFormula(out, ParamKind::FormulaMarker, m, 0, shape);
      } else {
        if (gauss)
          for (int m = 1; m <= NMarkers; ++m) out.push_back({ParamKind::WidthMarkerG, static_cast<int16_t>(m), 0, 0, 0, true});
        if (lorentz)
          for (int m = 1; m <= NMarkers; ++m) out.push_back({ParamKind::WidthMarkerL, static_cast<int16_t>(m), 0, 0, 0, true});
      }
      break;
    case WidthMode::PerStructure:
      if (VaryWidthWithFormulaFlag) {
        for (int s = 1; s <= NMarkerStructureNames; ++s)
          PushFormula(out, ParamKind::FormulaStructure, FirstPhaseOf(s), s, shape);
      } else {
        if (gauss)
          for (int s = 1; s <= NMarkerStructureNames; ++s)
            out.push_back({ParamKind::WidthStructureG, FirstPhaseOf(s), 0, static_cast<int16_t>(s), 0, true});
        if (lorentz)
          for (int s = 1; s <= NMarkerStructureNames; ++s)
            out.push_back({ParamKind::WidthStructureL, FirstPhaseOf(s), 0, static_cast<int16_t>(s), 0, true});
      }
      break;
    case WidthMode::Independent: {
      const size_t start = out.size();
      for (int m = 1; m <= NMarkers; ++m) {
        const MarkerRecord& mk = Markers(m);
        for (int j = 1; j <= mk.DIndexMax; ++j) {
          if (!Selected(mk, j)) continue;
          if (gauss) out.push_back({ParamKind::WidthLineG, static_cast<int16_t>(m), static_cast<int16_t>(j)});
          if (lorentz) out.push_back({ParamKind::WidthLineL, static_cast<int16_t>(m), static_cast<int16_t>(j)});
        }
      }
      CloseLast(out, start);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------- start, step, limits

namespace {

double StrongLineValue(const VbArray<double>& a, int16_t m) {
  if (m < 1) return 0;
  const MarkerRecord& mk = Markers(m);
  return a(mk.StrongLine);  // a StrongLine of 0 is a subscript failure of the build
}

double AmplitudeOf(const MarkerRecord& mk, long j) {
  switch (PeakShapeCode()) {
    case 0: return mk.AGauss(j);
    case 1: return mk.ALorentz(j);
    default: return mk.APseudoVoigt(j);
  }
}

}  // namespace

double WidestLineWidth() { return std::max(FittingStopChan - FittingStartChan, 2 * kNarrowestLineWidth); }

double StartValue(const ParamDesc& d) {
  switch (d.kind) {
    case ParamKind::CellParameter: return MarkerStructures(CellRefinementSelectedPhaseNumber).aCell(d.coef);
    case ParamKind::GrainSizeCommon: return Markers(1).GrainSize;
    case ParamKind::GrainSizeStructure: {
      const int16_t f = FirstPhaseOf(d.unit);
      return f > 0 ? Markers(f).GrainSize : 0.0;
    }
    case ParamKind::AtomicCoordinate: return RefinedCoordinateValue;
    case ParamKind::ThermalCommon: return Markers(1).Ele_minusBinDW_Marker(1);
    case ParamKind::ThermalStructure: {
      const int16_t f = FirstPhaseOf(d.unit);
      return f > 0 && Markers(f).NEle_Marker >= 1 ? Markers(f).Ele_minusBinDW_Marker(1) : 0.0;
    }
    case ParamKind::ThermalElement: return Markers(d.marker).Ele_minusBinDW_Marker(d.coef);
    case ParamKind::CameraConstant: return R_to_QConst;
    case ParamKind::AmorphousPosition: return AmorphousPeakPositions(d.line);
    case ParamKind::AmorphousArea: return AmorphousPeakAreas(d.line);
    case ParamKind::AmorphousWidth: return AmorphousPeakWidths(d.line);
    case ParamKind::ManualPosition: return ManualPeakPositions(d.line);
    case ParamKind::ManualValue: return ManualPeakValues(d.line);
    case ParamKind::ManualWidth: return ManualPeakWidths(d.line);
    case ParamKind::GaussWeightCommon:
    case ParamKind::GaussWeightMarker: return StrongLineValue(Markers(d.marker).GaussFractionPV, d.marker);
    case ParamKind::GaussWeightStructure:
      return d.marker > 0 ? StrongLineValue(Markers(d.marker).GaussFractionPV, d.marker) : 0.0;
    case ParamKind::GaussWeightLine: return Markers(d.marker).GaussFractionPV(d.line);
    case ParamKind::Amplitude: {
      const double a = AmplitudeOf(Markers(d.marker), d.line);
      if (a < 0) Raise(ErrInvalidCall);  // the square root of a negative area
      return std::sqrt(a);
    }
    case ParamKind::Position: return Markers(d.marker).x0(d.line);
    case ParamKind::WidthCommonG:
    case ParamKind::WidthMarkerG:
    case ParamKind::WidthStructureG:
      return d.marker > 0 ? StrongLineValue(Markers(d.marker).WGauss, d.marker) : 0.0;
    case ParamKind::WidthCommonL:
    case ParamKind::WidthMarkerL:
    case ParamKind::WidthStructureL:
      return d.marker > 0 ? StrongLineValue(Markers(d.marker).WLorentz, d.marker) : 0.0;
    case ParamKind::WidthLineG: return Markers(d.marker).WGauss(d.line);
    case ParamKind::WidthLineL: return Markers(d.marker).WLorentz(d.line);
    case ParamKind::FormulaCommon: return CommonCoef(d.coef);
    case ParamKind::FormulaMarker:
    case ParamKind::FormulaStructure: return d.marker > 0 ? MarkerCoef(d.coef)(d.marker) : 0.0;
  }
  return 0;
}

double PerturbedValue(const ParamDesc& d, double v) {
  switch (d.kind) {
    case ParamKind::CellParameter: return v * 1.001;
    case ParamKind::GrainSizeCommon:
    case ParamKind::GrainSizeStructure: return v * 1.05 > 0 ? v * 1.05 : 5;
    case ParamKind::AtomicCoordinate: {
      const double L = MarkerStructures(RefinementSelectedPhaseNumber).aCell(RefinementSelectedCoordinateType);
      if (L == 0) Raise(ErrDivisionByZero);
      return 0.02 / L + v < 1 ? v + 0.02 / L : v - 0.02 / L;
    }
    case ParamKind::ThermalCommon:
    case ParamKind::ThermalStructure:
    case ParamKind::ThermalElement: return v > 0 ? v * 1.1 : 0.01;
    case ParamKind::CameraConstant:
    case ParamKind::AmorphousPosition:
    case ParamKind::ManualPosition: return v * 1.01;
    case ParamKind::AmorphousArea:
    case ParamKind::ManualValue: return v * 1.2;
    case ParamKind::AmorphousWidth:
    case ParamKind::ManualWidth: return v * 1.5;
    case ParamKind::GaussWeightCommon:
    case ParamKind::GaussWeightMarker:
    case ParamKind::GaussWeightStructure:
    case ParamKind::GaussWeightLine: return v * 1.2;
    case ParamKind::Amplitude: return v > 0 ? v * 1.5 : 50;
    case ParamKind::Position: return v + 1;
    default: return v * 1.5;  // widths and width-formula coefficients
  }
}

void EntryLimits(const ParamDesc& d, double start, double& lower, double& upper) {
  lower = -kNoLimit;
  upper = kNoLimit;
  (void)start;
  const int16_t m = d.marker;
  auto strongLine = [&](int16_t marker) -> long { return marker > 0 ? Markers(marker).StrongLine : 0; };
  switch (d.kind) {
    case ParamKind::CameraConstant:
      lower = CameraConstantLowerLimit;
      upper = CameraConstantUpperLimit;
      break;
    case ParamKind::AmorphousPosition:
      ArrayLimits(AmorphousPositionLowerLimits, AmorphousPositionUpperLimits, d.line, lower, upper);
      break;
    case ParamKind::AmorphousArea: ArrayLimits(AmorphousAreaLowerLimits, AmorphousAreaUpperLimits, d.line, lower, upper); break;
    case ParamKind::AmorphousWidth:
      ArrayLimits(AmorphousWidthLowerLimits, AmorphousWidthUpperLimits, d.line, lower, upper);
      break;
    case ParamKind::ManualPosition: ArrayLimits(ManualPositionLowerLimits, ManualPositionUpperLimits, d.line, lower, upper); break;
    case ParamKind::ManualValue: ArrayLimits(ManualValueLowerLimits, ManualValueUpperLimits, d.line, lower, upper); break;
    case ParamKind::ManualWidth: ArrayLimits(ManualWidthLowerLimits, ManualWidthUpperLimits, d.line, lower, upper); break;
    case ParamKind::GaussWeightCommon:
    case ParamKind::GaussWeightMarker:
    case ParamKind::GaussWeightStructure:
      TableLimits(GaussWeightLowerLimits, GaussWeightUpperLimits, m, strongLine(m), lower, upper);
      break;
    case ParamKind::GaussWeightLine: TableLimits(GaussWeightLowerLimits, GaussWeightUpperLimits, m, d.line, lower, upper); break;
    case ParamKind::Amplitude: {
      // The entry is the square root of the area: so are its limits.
      switch (PeakShapeCode()) {
        case 0: TableLimits(AGaussLowerLimits, AGaussUpperLimits, m, d.line, lower, upper); break;
        case 1: TableLimits(ALorentzLowerLimits, ALorentzUpperLimits, m, d.line, lower, upper); break;
        default: TableLimits(APseudoVoigtLowerLimits, APseudoVoigtUpperLimits, m, d.line, lower, upper); break;
      }
      lower = lower > 0 ? std::sqrt(lower) : -kNoLimit;
      upper = upper > 0 ? std::sqrt(upper) : 0;
      if (upper >= std::sqrt(kNoLimit) * 0.999) upper = kNoLimit;
      break;
    }
    case ParamKind::Position: TableLimits(PeakPositionLowerLimits, PeakPositionUpperLimits, m, d.line, lower, upper); break;
    case ParamKind::WidthCommonG:
    case ParamKind::WidthMarkerG:
    case ParamKind::WidthStructureG:
      TableLimits(GaussWidthLowerLimits, GaussWidthUpperLimits, m, strongLine(m), lower, upper);
      break;
    case ParamKind::WidthCommonL:
    case ParamKind::WidthMarkerL:
    case ParamKind::WidthStructureL:
      TableLimits(LorentzWidthLowerLimits, LorentzWidthUpperLimits, m, strongLine(m), lower, upper);
      break;
    case ParamKind::WidthLineG: TableLimits(GaussWidthLowerLimits, GaussWidthUpperLimits, m, d.line, lower, upper); break;
    case ParamKind::WidthLineL: TableLimits(LorentzWidthLowerLimits, LorentzWidthUpperLimits, m, d.line, lower, upper); break;
    case ParamKind::FormulaCommon: ArrayLimits(CoefLower(d.coef), CoefUpper(d.coef), 1, lower, upper); break;
    case ParamKind::FormulaMarker:
    case ParamKind::FormulaStructure:
      if (m > 0) ArrayLimits(CoefLower(d.coef), CoefUpper(d.coef), m, lower, upper);
      break;
    default: break;  // cell, grain, coordinate and thermal terms have no limits
  }
  // A table never filled (both limits 0) bounds nothing.
  if (lower == 0 && upper == 0) {
    lower = -kNoLimit;
    upper = kNoLimit;
  }
}

// ---------------------------------------------------------------- the vector

void NewSize(int16_t n) {
  try {
    NInp = n;
    if (n > 1) {
      SimplexValues.ReDimPreserve(n + 1);
      Inp.ReDimPreserve(n);
      if (EnableLimitSettingFlag) {
        InpLowerLimits.ReDimPreserve(n);
        InpUpperLimits.ReDimPreserve(n);
      }
      VbArray2<double> old = Simplex;
      Simplex.ReDim(1, n + 1, 1, n);
      for (long v = 1; v <= n; ++v)
        for (long j = 1; j <= n - 1; ++j) Simplex(v, j) = old(v, j);
      Inp(n) = Inp(n - 1);
      if (EnableLimitSettingFlag) {
        InpLowerLimits(n) = Inp(n - 1);
        InpUpperLimits(n) = Inp(n - 1);
      }
      for (long j = 1; j <= n - 1; ++j) Simplex(n + 1, j) = Simplex(n, j);
    } else {
      SimplexValues.ReDim(1, n + 1);
      Inp.ReDim(1, n);
      if (EnableLimitSettingFlag) {
        InpLowerLimits.ReDim(1, n);
        InpUpperLimits.ReDim(1, n);
      }
      Simplex.ReDim(1, n + 1, 1, n);
    }
  } catch (const std::exception& e) {
    ShowError("NewSize", ". #", e);
    ErrorOccurred = true;
  }
}

namespace {

// The checks of the structure kinds, after their entry was appended.
bool EntryAccepted(const ParamDesc& d, double v) {
  if (d.kind == ParamKind::CellParameter && !(v > 0)) {
    MsgBox("Error: Cell parameter is invalid : " + NumText(v));
    ErrorOccurred = true;
    return false;
  }
  if (d.kind == ParamKind::GrainSizeCommon && v < 0) {
    MsgBox("Error: Grain size (in phase 1) is invalid : " + NumText(static_cast<float>(v)));
    ErrorOccurred = true;
    return false;
  }
  if (d.kind == ParamKind::GrainSizeStructure && v < 0) {
    MsgBox("Error: Grain size (in phase" + std::to_string(FirstPhaseOf(d.unit)) + ") is invalid : " +
           NumText(static_cast<float>(v)));
    ErrorOccurred = true;
    return false;
  }
  return true;
}

// Thermal terms applied but not varied follow the structures.
void RefreshThermalTermsFromStructures() {
  for (int p = 1; p <= NMarkers; ++p) {
    MarkerRecord& m = Markers(p);
    CrystalStructure& s = MarkerStructures(p);
    for (long e = 1; e <= m.NEle_Marker; ++e) {
      long t = 0;
      for (long i = 1; i <= s.NPositions && t == 0; ++i)
        if (s.AtomZ(i) == m.Ele_Z_Marker(e)) t = i;
      if (t == 0) continue;
      if (s.u2Atom(t) < 0) {
        s.u2Atom(t) = 0;
        MsgBox("Illegal negative value was changed to zero for MarkerStructures(" + std::to_string(p) + ").u2Atom(" +
               std::to_string(t) + ") in FillFitParametersWithoutLimits");
      }
      m.Ele_minusBinDW_Marker(e) = -kEightPiSquared * s.u2Atom(t);
    }
  }
}

void IncludePass() {
  FitIncludePeakFlagsInitialised = false;
  for (int p = 1; p <= NMarkers; ++p) {
    MarkerRecord& m = Markers(p);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      const double x = m.Position(i);
      m.IncludePeakFlag(i) = FittingStartChan < x && x < FittingStopChan;
      if (m.IncludePeakFlag(i)) FitIncludePeakFlagsInitialised = true;
    }
  }
}

// The entry of the camera constant among the first `entries` of the layout (1-based); 0 when
// the camera constant is not varied.
long CameraConstantIn(const std::vector<ParamDesc>& layout, long entries) {
  for (size_t i = 0; i < layout.size() && static_cast<long>(i) < entries; ++i)
    if (layout[i].kind == ParamKind::CameraConstant) return static_cast<long>(i) + 1;
  return 0;
}

}  // namespace

std::vector<CameraConstantPoint> ScanCameraConstant(VbArray<double> v, long k, double centre, bool limited) {
  std::vector<CameraConstantPoint> points;
  if (k < 1 || k > NInp || v.UBound() < NInp || !(centre > 0)) return points;
  const auto evaluate = [&](double r) {
    v(k) = r;
    DecodedDomainExcess = 0;
    const double f = FUNK(v);
    if (!ErrorOccurred && DecodedDomainExcess == 0 && f < kFailedEvaluation)
      points.push_back({r, f, !PhaseAnalysisOrStructureRefinementActiveFlag || VaryAmplitudesFlag || !NoPhaseFound()});
    ErrorOccurred = false;
  };
  evaluate(v(k));
  // The farthest fitted line and the narrowest width of a fitted line, as the point itself
  // has them.
  const int shape = PeakShapeCode();
  double farthest = 0, narrowest = 0;
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    for (long j = 1; j <= m.DIndexMax; ++j) {
      if (!Selected(m, j)) continue;
      farthest = std::max(farthest, m.x0(j));
      for (double w : {shape == 1 ? 0.0 : m.WGauss(j), shape == 0 ? 0.0 : m.WLorentz(j)})
        if (w > 0 && (narrowest == 0 || w < narrowest)) narrowest = w;
    }
  }
  if (points.empty() || !(farthest > 0) || !(narrowest > 0)) return points;
  constexpr long kMostSteps = 200;  // on either side
  // Lines widened far beyond the measured ones (a run that ended with them smeared over the
  // interval) would set steps that stride over valleys: 0.4 % at most, 25 steps a side.
  constexpr double kWidestStep = 0.004;
  double step = std::min(0.5 * narrowest / farthest, kWidestStep);
  long steps = static_cast<long>(std::ceil(kFlatStartSearchRange / step));
  if (steps > kMostSteps) {
    steps = kMostSteps;
    step = kFlatStartSearchRange / static_cast<double>(steps);
  }
  // The steps are steps of the camera constant (which goes as 1 / R_to_QConst), so the search
  // spans kFlatStartSearchRange of it on either side, as the notes of the fit say.
  const double own = v(k);
  for (long i = -steps; i <= steps; ++i) {
    const double r = centre / (1 + static_cast<double>(i) * step);
    if (r == own) continue;
    if (limited && (r < InpLowerLimits(k) || r > InpUpperLimits(k))) continue;
    evaluate(r);
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const CameraConstantPoint& a, const CameraConstantPoint& b) { return a.value < b.value; });
  return points;
}

namespace {
bool IsWidthEntry(ParamKind kind) {
  switch (kind) {
    case ParamKind::WidthCommonG:
    case ParamKind::WidthCommonL:
    case ParamKind::WidthMarkerG:
    case ParamKind::WidthMarkerL:
    case ParamKind::WidthStructureG:
    case ParamKind::WidthStructureL:
    case ParamKind::WidthLineG:
    case ParamKind::WidthLineL: return true;
    default: return false;
  }
}
}  // namespace

std::vector<CameraConstantPoint> ProfileCameraConstant(VbArray<double> v, long k, double centre, bool limited,
                                                       const std::vector<ParamDesc>& layout) {
  std::vector<CameraConstantPoint> points;
  if (k < 1 || k > NInp || v.UBound() < NInp || !(centre > 0)) return points;
  std::vector<long> widths;
  for (size_t i = 0; i < layout.size() && static_cast<long>(i) < NInp; ++i)
    if (IsWidthEntry(layout[i].kind) && v(static_cast<long>(i) + 1) > 0) widths.push_back(static_cast<long>(i) + 1);
  if (widths.empty()) return points;
  const VbArray<double> base = v;
  std::vector<size_t> areas;  // layout indices of the lines' areas (square roots)
  if (VaryAmplitudesFlag)
    for (size_t i = 0; i < layout.size() && static_cast<long>(i) < NInp; ++i)
      if (layout[i].kind == ParamKind::Amplitude) areas.push_back(i);
  const int shape = PeakShapeCode();
  const FitChannelRange w = FitWindowChannels();
  const long n = w.Count();
  const bool weighted = FitCriterionName == "R-weighted pattern";
  // The lines' areas at the point `v` holds, by least squares weighted as the figure of merit
  // weighs the channels (by 1 / counts, or 1 / the channel's variance), none below 0: the
  // profile of every line at unit area and what else the model holds are taken from one
  // evaluation with every area 1. False where that evaluation fails.
  std::vector<double> phi, rest, A, b, a;
  const auto solveAreas = [&]() {
    const size_t m = areas.size();
    for (size_t i : areas) v(static_cast<long>(i) + 1) = 1;
    DecodedDomainExcess = 0;
    (void)FUNK(v);
    if (ErrorOccurred || DecodedDomainExcess > 0 || n <= 0 || shape < 0) return false;
    phi.assign(m * static_cast<size_t>(n), 0.0);
    rest.assign(static_cast<size_t>(n), 0.0);
    for (long ch = w.first; ch <= w.last; ++ch) rest[static_cast<size_t>(ch - w.first)] = FittedDistribution(ch);
    for (size_t q = 0; q < m; ++q) {
      const ParamDesc& d = layout[areas[q]];
      const MarkerRecord& mk = Markers(d.marker);
      double* y = phi.data() + q * static_cast<size_t>(n);
      if (mk.IncludePeakFlag(d.line) && !mk.NeglectFlag(d.line)) {
        if (shape == 0 || shape == 2)
          AddPeakProfile(0, mk.AGauss(d.line), mk.x0(d.line), mk.WGauss(d.line), 0, 1, w.first, w.last, y);
        if (shape == 1 || shape == 2)
          AddPeakProfile(1, mk.ALorentz(d.line), mk.x0(d.line), 0, mk.WLorentz(d.line), 0, w.first, w.last, y);
      }
      for (long i = 0; i < n; ++i) rest[static_cast<size_t>(i)] -= y[i];
    }
    const double* yo = FitMeasuredArray.Data() - FitMeasuredArray.LBound();
    const double* sd = FitChannelArray.Data() - FitChannelArray.LBound();
    A.assign(m * m, 0.0);
    b.assign(m, 0.0);
    for (long ch = w.first; ch <= w.last; ++ch) {
      const double y = yo[ch], s = weighted ? sd[ch] : y;
      if (!(y > 0) || !(s > 0)) continue;
      const size_t i = static_cast<size_t>(ch - w.first);
      const double t = (y - rest[i]) / s;
      for (size_t p = 0; p < m; ++p) {
        const double fp = phi[p * static_cast<size_t>(n) + i];
        if (fp == 0) continue;
        b[p] += fp * t;
        for (size_t q = p; q < m; ++q) A[p * m + q] += fp * phi[q * static_cast<size_t>(n) + i] / s;
      }
    }
    for (size_t p = 0; p < m; ++p)
      for (size_t q = 0; q < p; ++q) A[p * m + q] = A[q * m + p];
    // Coordinate descent kept at or above 0.
    a.assign(m, 0.0);
    for (int sweep = 0; sweep < 60; ++sweep)
      for (size_t p = 0; p < m; ++p) {
        if (!(A[p * m + p] > 0)) continue;
        double r = b[p];
        for (size_t q = 0; q < m; ++q) r -= A[p * m + q] * a[q];
        a[p] = std::max(0.0, a[p] + r / A[p * m + p]);
      }
    for (size_t q = 0; q < m; ++q) {
      if (!std::isfinite(a[q])) return false;
      v(static_cast<long>(areas[q]) + 1) = std::sqrt(a[q]);
    }
    return true;
  };
  // The figure of merit at camera constant r with the widths times f; false outside the
  // decoder's domain, the entries' limits or where the evaluation fails.
  const auto at = [&](double r, double f, double& merit, bool& phase) {
    for (long j = 1; j <= NInp; ++j) v(j) = base(j);
    v(k) = r;
    for (long j : widths) {
      v(j) = base(j) * f;
      if (limited && (v(j) < InpLowerLimits(j) || v(j) > InpUpperLimits(j))) return false;
    }
    if (!areas.empty() && !solveAreas()) {
      ErrorOccurred = false;
      return false;
    }
    DecodedDomainExcess = 0;
    merit = FUNK(v);
    const bool ok = !ErrorOccurred && DecodedDomainExcess == 0 && merit < kFailedEvaluation;
    phase = !PhaseAnalysisOrStructureRefinementActiveFlag || VaryAmplitudesFlag || !NoPhaseFound();
    ErrorOccurred = false;
    return ok;
  };
  const auto profile = [&](double r) {
    CameraConstantPoint best{r, 0, false, 0, {}};
    const auto consider = [&](double f) {
      double merit = 0;
      bool phase = false;
      if (!at(r, f, merit, phase)) return;
      if (best.widthFactor == 0 || merit < best.merit) best = {r, merit, phase, f, v};
    };
    for (double f : {1.0, 0.5, 0.25, 0.125, 0.0625, 2.0}) consider(f);
    if (best.widthFactor == 0) return;
    // Between the factors beside the best.
    const double f0 = best.widthFactor;
    for (double f : {f0 * std::sqrt(2.0), f0 / std::sqrt(2.0)}) consider(f);
    points.push_back(best);
  };
  const double own = base(k);
  profile(own);
  constexpr double kStep = 0.0025;
  const long steps = static_cast<long>(std::ceil(kFlatStartSearchRange / kStep - 1e-9));
  for (long i = -steps; i <= steps; ++i) {
    const double r = centre / (1 + static_cast<double>(i) * kStep);
    if (r == own) continue;
    if (limited && (r < InpLowerLimits(k) || r > InpUpperLimits(k))) continue;
    profile(r);
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const CameraConstantPoint& a, const CameraConstantPoint& b) { return a.value < b.value; });
  return points;
}

std::vector<CameraConstantPoint> LowerValleys(const std::vector<CameraConstantPoint>& scan, double here) {
  std::vector<CameraConstantPoint> valleys;
  const long n = static_cast<long>(scan.size());
  long h = -1;
  for (long i = 0; i < n && h < 0; ++i)
    if (scan[static_cast<size_t>(i)].value == here) h = i;
  if (h < 0) return valleys;
  const auto f = [&scan](long i) { return scan[static_cast<size_t>(i)].merit; };
  // Lower than rounding and the simplex's tolerance make it.
  constexpr double kLower = 1e-6;
  for (long i = 0; i < n; ++i) {
    if (i >= h - 1 && i <= h + 1) continue;
    const CameraConstantPoint& p = scan[static_cast<size_t>(i)];
    const bool minimum = (i == 0 || f(i - 1) >= p.merit) && (i + 1 == n || f(i + 1) >= p.merit);
    if (minimum && p.phase && p.merit < f(h) * (1 - kLower)) valleys.push_back(p);
  }
  std::stable_sort(valleys.begin(), valleys.end(),
                   [](const CameraConstantPoint& a, const CameraConstantPoint& b) { return a.merit < b.merit; });
  return valleys;
}

namespace {

// A phase analysis whose start point solves every phase scale to 0 has no line of the model
// on a measured line: the figure of merit is the same wherever the lines go, and the simplex
// would end where it starts. With the camera constant varied, its range within
// kFlatStartSearchRange of the start is searched (ScanCameraConstant), and the vector starts
// from the point of lowest figure of merit at which a phase is found and the figure of merit
// is clearly lower than at the start. The driver asks for the same search after a run that
// ended with every phase scale 0 (SearchCameraConstantOnNextBuild): the start then moves
// only to a point better than itself. A start where lines meet the data is left where it is:
// the check of the result (the driver's) searches the camera constant after the run, and a
// run from elsewhere becomes the result only where it ends lower. Leaves what it found in
// FlatStart; the vertices are evaluated afterwards.
void SearchAFlatStart(const std::vector<ParamDesc>& layout, bool limited) {
  const bool asked = SearchCameraConstantOnNextBuild;
  SearchCameraConstantOnNextBuild = false;
  if (!PhaseAnalysisOrStructureRefinementActiveFlag || VaryAmplitudesFlag || NMarkers < 1 || NInp < 1) return;
  VbArray<double> v(1, NInp);
  for (long j = 1; j <= NInp; ++j) v(j) = Simplex(1, j);
  DecodedDomainExcess = 0;
  const double f0 = FUNK(v);
  if (ErrorOccurred || DecodedDomainExcess > 0) return;
  if (!asked && !NoPhaseFound()) return;
  if (!asked) FlatStart.Flat = true;
  const long k = CameraConstantIn(layout, NInp);
  if (k == 0) return;
  const double start = v(k);
  FlatStart.Searched = true;
  FlatStart.Moved = false;
  FlatStart.From = start;
  // A point where a line meets the data lowers the figure of merit by more than rounding or
  // the far tail of a line would: by a thousandth at least.
  constexpr double kMeetsTheData = 1e-3;
  double best = f0 * (1 - kMeetsTheData), found = 0;
  for (const CameraConstantPoint& p : ScanCameraConstant(v, k, start, limited))
    if (p.phase && p.merit < best) {
      best = p.merit;
      found = p.value;
    }
  ErrorOccurred = false;
  if (!(found > 0)) return;
  FlatStart.Moved = true;
  FlatStart.To = found;
  Inp(k) = found;
  for (long vtx = 1; vtx <= NInp + 1; ++vtx) Simplex(vtx, k) = found;
  Simplex(k + 1, k) = PerturbedValue(layout[static_cast<size_t>(k - 1)], found);
}

void Build(bool limited) {
  const char* name = limited ? "FillFitParametersWithLimits" : "FillFitParametersWithoutLimits";
  try {
    if (!FitFirstRunFlag) NeglectCollapsedLines();
    IncludePass();
    InitIncludeFlagsForManualAndAmorphous();
    if (ApplyDWFlag && !VaryDWFlag) RefreshThermalTermsFromStructures();
    NInp = 1;
    NewSize(NInp);
    InpIndex = 0;
    if (ErrorOccurred) return;
    std::vector<ParamDesc> layout;
    ModelLevelLayout(layout);
    if (IndependentWidthsFlag && !DifferentWidthPerMarkerFlag && VaryWidthFlag && VaryWidthWithFormulaFlag &&
        FitIncludePeakFlagsInitialised && PeakShapeCode() >= 0)
      MsgBox(std::string("Contradicting requests in ") + name +
             ": if all shapes are independent, their widths can not be connected by formula\r\nWidth are varied "
             "independently");
    PeakLayout(layout);
    if (layout.size() > static_cast<size_t>(kMaxSimplexParameters)) {
      MsgBox("The fit would vary " + std::to_string(layout.size()) + " parameters; at most " +
             std::to_string(kMaxSimplexParameters) +
             " can be varied. Please fix some of them (options) or narrow the fitting interval.");
      ErrorOccurred = true;
      return;
    }
    // Degrees of freedom of this cycle's vector.
    const long window = FitWindowChannels().Count();
    const long df = window - static_cast<long>(layout.size());
    Df = static_cast<int16_t>(std::clamp<long>(df, -32768, 32767));
    if (Df < 1) {
      MsgBox("Error in PerformPeakFit: Illegal value for Degree of Freedom = " + std::to_string(Df) +
             "\r\nCheck limit of fitting");
      ErrorOccurred = true;
      return;
    }
    sqDf = std::sqrt(static_cast<double>(Df));
    for (const ParamDesc& d : layout) {
      const double v = StartValue(d);
      ++InpIndex;
      NewSize(InpIndex);
      if (ErrorOccurred) return;
      const long k = InpIndex;
      Inp(k) = v;
      if (limited) EntryLimits(d, v, InpLowerLimits(k), InpUpperLimits(k));
      for (long vtx = 1; vtx <= k + 1; ++vtx) Simplex(vtx, k) = v;
      Simplex(k + 1, k) = PerturbedValue(d, v);
      if (!EntryAccepted(d, v)) return;
    }
    if (InpIndex == 0 && limited) {
      InpLowerLimits(1) = -kNoLimit;
      InpUpperLimits(1) = kNoLimit;
    }
    NFitParameters = InpIndex;
    SearchAFlatStart(layout, limited);
    // The start simplex, vertex by vertex. A vertex outside the decoder's domain scores
    // above every vertex inside, as the minimisers score their trial points.
    // A Normal or log-Normal background refitted through its points lowered by the lines
    // takes the logarithm of the lowered heights: start areas that lower all but two points
    // to 0 or below (or bend the refit until it overflows) leave no background to start
    // from. The entries of the lines' areas (their square roots) are then halved until the
    // start can be evaluated, at most kStartHalvings times (the areas to a millionth); what
    // the starts not taken said is forgotten. Any other vertex
    // that cannot be evaluated is a failed point of the simplex, as a failed trial point is.
    constexpr int kStartHalvings = 10;
    const bool logarithmicRefit = FitTargetHasBackgroundFlag && VaryBKGFlag &&
                                  (BKGShape == "Normal" || BKGShape == "log-Normal");
    bool anyArea = false;
    for (const ParamDesc& d : layout) anyArea = anyArea || d.kind == ParamKind::Amplitude;
    SimplexVertexOutside.assign(static_cast<size_t>(NInp) + 2, false);  // vertices 1..NInp+1
    std::vector<double> excess(static_cast<size_t>(NInp) + 2, 0.0);
    for (long vtx = 1; vtx <= NInp + 1; ++vtx) {
      TrialNotices trial;
      for (int halving = 0;; ++halving) {
        for (long j = 1; j <= NInp; ++j) Inp(j) = Simplex(vtx, j);
        DecodedDomainExcess = 0;
        SimplexValues(vtx) = FUNK(Inp);
        if (!ErrorOccurred || vtx > 1 || !logarithmicRefit || !anyArea || halving == kStartHalvings) break;
        trial.Forget();
        for (size_t i = 0; i < layout.size() && static_cast<long>(i) < NInp; ++i)
          if (layout[i].kind == ParamKind::Amplitude)
            for (long v = 1; v <= NInp + 1; ++v) Simplex(v, static_cast<long>(i) + 1) *= 0.5;
      }
      if (ErrorOccurred && vtx > 1 && logarithmicRefit) {
        trial.Forget();
        ErrorOccurred = false;
        SimplexValues(vtx) = kFailedEvaluation;
      }
      if (ErrorOccurred) return;
      excess[static_cast<size_t>(vtx)] = DecodedDomainExcess;
      SimplexVertexOutside[static_cast<size_t>(vtx)] = DecodedDomainExcess > 0;
    }
    double worstInside = -std::numeric_limits<double>::infinity(), worst = worstInside;
    for (long vtx = 1; vtx <= NInp + 1; ++vtx) {
      if (!(SimplexValues(vtx) < kFailedEvaluation)) continue;
      worst = std::max(worst, SimplexValues(vtx));
      if (!SimplexVertexOutside[static_cast<size_t>(vtx)]) worstInside = std::max(worstInside, SimplexValues(vtx));
    }
    if (!std::isfinite(worstInside)) worstInside = worst;
    for (long vtx = 1; vtx <= NInp + 1; ++vtx)
      if (SimplexVertexOutside[static_cast<size_t>(vtx)])
        SimplexValues(vtx) = ScoreOutside(worstInside, excess[static_cast<size_t>(vtx)]);
  } catch (const std::exception& e) {
    ShowError(name, ". #", e);
    ErrorOccurred = true;
  }
}

}  // namespace

bool NeglectCollapsedLines() {
  bool newlyLeftOut = false;
  for (int p = 1; p <= NMarkers; ++p) {
    MarkerRecord& m = Markers(p);
    const VbArray<bool>& collapsed = ExcludeInNextCycleFlags(p);
    for (long j = 1; j <= m.DIndexMax; ++j) {
      if (collapsed(j) && !m.NeglectFlag(j)) newlyLeftOut = true;
      m.NeglectFlag(j) = collapsed(j);
    }
  }
  return newlyLeftOut;
}

long CameraConstantEntry() {
  std::vector<ParamDesc> layout;
  ModelLevelLayout(layout);
  return CameraConstantIn(layout, NFitParameters);
}

void FillFitParametersWithoutLimits() { Build(false); }
void FillFitParametersWithLimits() { Build(true); }

void SetupInp(VbArray<double>& best) {
  try {
    const long n = NFitParameters >= 1 ? NFitParameters : NInp;
    best.ReDim(1, std::max<long>(n, 1));
    BestVertexIndex = 1;
    double lowest = 1e9;
    for (long i = 1; i <= n + 1; ++i)
      if (SimplexValues(i) < lowest) {
        BestVertexIndex = static_cast<int16_t>(i);
        lowest = SimplexValues(i);
      }
    for (long j = 1; j <= n; ++j) best(j) = Simplex(BestVertexIndex, j);
  } catch (const std::exception& e) {
    ShowError("SetupInp", ". #", e);
    ErrorOccurred = true;
  }
}

// ---------------------------------------------------------------- peak descriptions

void SavePeakDescriptions(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    SavedPeakDescriptionSet& s = SavedPeakDescriptions;
    s.NLines = m.DIndexMax;
    s.StrongLine = m.StrongLine;
    s.Lines.ReDim(1, s.NLines);  // a marker without lines cannot be kept: a subscript failure
    if (s.NLines < 1) Raise(ErrSubscript);
    for (long l = 1; l <= s.NLines; ++l) {
      PeakDescription& p = s.Lines(l);
      p.IncludePeakFlag = m.IncludePeakFlag(l);
      p.NeglectFlag = m.NeglectFlag(l);
      p.CollapsedFlag = ExcludeInNextCycleFlags(phase)(l);
      p.ALorentz = m.ALorentz(l);
      p.WLorentz = m.WLorentz(l);
      p.AGauss = m.AGauss(l);
      p.WGauss = m.WGauss(l);
      p.APseudoVoigt = m.APseudoVoigt(l);
      p.GaussWeight = m.GaussFractionPV(l);
      p.LineLabel = m.Label(l);
    }
  } catch (const std::exception& e) {
    ShowError("SavePeakDescriptions", ". #", e);
    ErrorOccurred = true;
  }
}

namespace {

std::string LabelKey(const std::string& label) {
  const size_t p = label.find("_Dyn");
  return p == std::string::npos ? label : label.substr(0, p);
}

}  // namespace

void RefreshPeakDescriptions(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    const SavedPeakDescriptionSet& s = SavedPeakDescriptions;
    const std::string strongLabel =
        s.StrongLine >= 1 && s.StrongLine <= s.NLines ? LabelKey(s.Lines(s.StrongLine).LineLabel) : std::string();
    int16_t strong = 0;
    for (long l = 1; l <= m.DIndexMax; ++l) {
      const std::string key = LabelKey(m.Label(l));
      long match = 0;
      for (long i = 1; i <= s.NLines; ++i)
        if (LabelKey(s.Lines(i).LineLabel) == key) match = i;
      const bool matched = match > 0;
      if (!matched) match = s.NLines;
      const PeakDescription& p = s.Lines(match);
      m.IncludePeakFlag(l) = p.IncludePeakFlag;
      m.NeglectFlag(l) = p.NeglectFlag;
      ExcludeInNextCycleFlags(phase)(l) = p.CollapsedFlag;
      if (m.Position(l) > 0) {
        m.x0(l) = m.Position(l);
      } else {
        OncePerFit("Error in RefreshPeakDescriptions:\r\n" +
                   std::string(matched ? "A does not have valid value for line position"
                                       : "A new line turned up, without value for line position") +
                   "\r\nphase=" + std::to_string(phase) + "      line=" + std::to_string(l) + "   Label=" + m.Label(l));
      }
      m.ALorentz(l) = p.ALorentz;
      m.WLorentz(l) = p.WLorentz;
      m.AGauss(l) = p.AGauss;
      m.WGauss(l) = p.WGauss;
      m.APseudoVoigt(l) = p.APseudoVoigt;
      m.GaussFractionPV(l) = p.GaussWeight;
      // The strong line is found again by its label after the rebuild.
      if (strong == 0 && !strongLabel.empty() && key == strongLabel) strong = static_cast<int16_t>(l);
    }
    m.StrongLine = strong > 0 ? strong : s.StrongLine;
  } catch (const std::exception& e) {
    ShowError("RefreshPeakDescriptions", ". #", e);
    ErrorOccurred = true;
  }
}

void RecalculateMarker(int16_t phase) {
  SavePeakDescriptions(phase);
  CalculateMarkerForPhase(phase);
  RefreshPeakDescriptions(phase);
}

// ---------------------------------------------------------------- decoding

namespace {

void ResetLinePositions(int16_t p, bool check) {
  MarkerRecord& m = Markers(p);
  for (long l = 1; l <= m.DIndexMax; ++l) {
    if (!Selected(m, l)) continue;
    m.x0(l) = m.Position(l);
    if (check && !(m.x0(l) > 0))
      OncePerFit("Illegal value of line position in DecodeResultsFromInp. phase=" + std::to_string(p) +
                 "   line=" + std::to_string(l) + "     x0=" + NumText(m.x0(l)));
  }
}

double ThermalRule(double& v) {
  if (!(v < 0)) {
    Outside(v);
    v = 0.01;
  }
  return v;
}

void CopyStrongLineWidth(int16_t m, bool lorentz) {
  MarkerRecord& mk = Markers(m);
  if (mk.StrongLine < 1 || mk.StrongLine > mk.DIndexMax) return;
  StrongLineWidth(m) = Positive(lorentz ? mk.WLorentz(mk.StrongLine) : mk.WGauss(mk.StrongLine));
}

// Widths of marker m from its formula (a, b pairs) at the computed line positions.
void WidthsFromFormula(int16_t m, double ga, double gb, double la, double lb, int shape) {
  MarkerRecord& mk = Markers(m);
  for (long j = 1; j <= mk.DIndexMax; ++j) {
    const double x = mk.Position(j);
    if (!Selected(mk, j)) {
      // Not fitted: the formula's width where it has one, for the drawing and the report.
      const double g = ga + gb * x, l = la + lb * x;
      if ((shape == 0 || shape == 2) && g > 0) mk.WGauss(j) = g;
      if (shape == 1 && l > 0) mk.WLorentz(j) = l;
      if (shape == 2 && (DifferentGaussLorentzWidthFlag ? l : g) > 0) mk.WLorentz(j) = DifferentGaussLorentzWidthFlag ? l : g;
      continue;
    }
    if (shape == 0 || shape == 1) {
      CheckWidthEntry(shape == 0 ? ga + gb * x : la + lb * x);
    } else {
      const double g = ga + gb * x, l = DifferentGaussLorentzWidthFlag ? la + lb * x : g;
      if (g < 0 || std::isnan(g)) Outside(-g / PeakWidth);
      if (DifferentGaussLorentzWidthFlag && (l < 0 || std::isnan(l))) Outside(-l / PeakWidth);
      if (!(g > 0) && !(l > 0)) Outside(0);
      if (g > 0) CheckWidthRange(g);
      if (DifferentGaussLorentzWidthFlag && l > 0) CheckWidthRange(l);
    }
    if (shape == 0) {
      mk.WGauss(j) = ga + gb * x;
      if (!(mk.WGauss(j) > 0)) {
        Collapse(mk, j);
        mk.WGauss(j) = PeakWidth;
      }
    } else if (shape == 1) {
      mk.WLorentz(j) = la + lb * x;
      if (!(mk.WLorentz(j) > 0)) {
        Collapse(mk, j);
        mk.WLorentz(j) = PeakWidth;
      }
    } else {
      mk.WGauss(j) = ga + gb * x;
      mk.WLorentz(j) = DifferentGaussLorentzWidthFlag ? la + lb * x : mk.WGauss(j);
      PairCheck(mk, j);
    }
  }
  CopyStrongLineWidth(m, shape == 1);
}

void SetGaussWeight(MarkerRecord& mk, long j, double eta) {
  mk.GaussFractionPV(j) = eta;
  mk.AGauss(j) = eta * mk.APseudoVoigt(j);
  mk.ALorentz(j) = (1 - eta) * mk.APseudoVoigt(j);
}

double ClampWeight(double v) {
  if (!(v >= 0)) {
    Outside(-v);
    v = 0;
  }
  if (v > 1) {
    Outside(v - 1);
    v = 1;
  }
  return v;
}

void GaussWeightForMarker(int16_t m, double eta) {
  MarkerRecord& mk = Markers(m);
  for (long j = 1; j <= mk.DIndexMax; ++j)
    if (Selected(mk, j)) SetGaussWeight(mk, j, eta);
  WeightOfGauss(m) = eta;
}

// A constant width for the selected lines of marker m (G or L component).
void ConstantWidth(int16_t m, double& w, bool lorentzComponent, WidthMode mode, int shape, double* entry) {
  MarkerRecord& mk = Markers(m);
  const bool pv = shape == 2;
  for (long j = 1; j <= mk.DIndexMax; ++j) {
    const bool sel = Selected(mk, j);
    if (pv) {
      if (!sel) {
        // A line outside the window is not fitted, but it is drawn and reported with the
        // width its phase has.
        if (w > 0) {
          if (lorentzComponent) mk.WLorentz(j) = w;
          else {
            mk.WGauss(j) = w;
            if (!DifferentGaussLorentzWidthFlag) mk.WLorentz(j) = w;
          }
        }
        continue;
      }
      if (lorentzComponent) {
        mk.WLorentz(j) = w;
        PairCheck(mk, j);
      } else {
        mk.WGauss(j) = w;
        if (!DifferentGaussLorentzWidthFlag) {
          mk.WLorentz(j) = w;
          PairCheck(mk, j);
        }
      }
      continue;
    }
    double& width = shape == 1 ? mk.WLorentz(j) : mk.WGauss(j);
    if (sel || w > 0) width = w;
    // The common Lorentzian width also tests the lines that are not fitted.
    const bool tested = sel || (shape == 1 && mode == WidthMode::Common);
    if (tested && !(width > 0)) {
      Collapse(mk, j);
      width = PeakWidth;
      if (mode == WidthMode::PerStructure && entry) {
        *entry = PeakWidth;
        if (shape == 0) w = PeakWidth;
      }
    }
  }
  if (!lorentzComponent || shape == 1) StrongLineWidth(m) = Positive(w);
}

// The model-level entries. False: the decode stops here (ErrorOccurred set).
bool DecodeModelLevel(const ParamDesc& d, double& v) {
  switch (d.kind) {
    case ParamKind::CellParameter: {
      const int16_t p = CellRefinementSelectedPhaseNumber;
      MarkerStructures(p).aCell(d.coef) = v;
      if (!d.closes) return true;
      UpdateCellParametersFromRefinementBySymmetry(MarkerStructures(p));
      ErrorOccurred = false;
      RecalculateMarker(p);
      ResetLinePositions(p, true);
      for (int q = static_cast<int16_t>(p + 1); q <= NMarkers; ++q) {
        if (MarkerStructures(q).Name != CellRefinementSelectedStructureName) continue;
        for (int16_t k = 1; k <= 6; ++k)
          if (VaryaCellFlag[static_cast<size_t>(k)]) MarkerStructures(q).aCell(k) = MarkerStructures(p).aCell(k);
        UpdateCellParametersFromRefinementBySymmetry(MarkerStructures(q));
        ErrorOccurred = false;
        RecalculateMarker(q);
        ResetLinePositions(q, true);
      }
      return !ErrorOccurred;
    }
    case ParamKind::GrainSizeCommon:
    case ParamKind::GrainSizeStructure: {
      if (!(v > 0)) {
        Outside(-v / 5.0);
        v = 5.0;
      }
      for (int m = 1; m <= NMarkers; ++m) {
        if (d.kind == ParamKind::GrainSizeStructure && !SameStructure(m, d.unit)) continue;
        Markers(m).GrainSize = CSng(v);
        RecalculateMarker(m);
      }
      return true;
    }
    case ParamKind::AtomicCoordinate: {
      float c = CSng(v);
      if (c < 0) c += 1;
      if (c > 1) c -= 1;
      RefinedCoordinateValue = c;
      const int16_t p = RefinementSelectedPhaseNumber;
      ErrorOccurred = false;
      SetRedifinedAtomicPositionsInArrays(MarkerStructures(p));
      RecalculateMarker(p);
      for (int m = p; m <= NMarkers; ++m) {
        if (MarkerStructures(m).Name != PositionRefinementMarkerName) continue;
        ErrorOccurred = false;
        SetRedifinedAtomicPositionsInArrays(MarkerStructures(m));
        RecalculateMarker(m);
      }
      return !ErrorOccurred;
    }
    case ParamKind::ThermalCommon:
    case ParamKind::ThermalStructure: {
      ThermalRule(v);
      for (int m = 1; m <= NMarkers; ++m) {
        if (d.kind == ParamKind::ThermalStructure && !SameStructure(m, d.unit)) continue;
        for (long e = 1; e <= Markers(m).NEle_Marker; ++e) Markers(m).Ele_minusBinDW_Marker(e) = v;
        RecalculateMarker(m);
      }
      return true;
    }
    case ParamKind::ThermalElement: {
      const int16_t f = d.marker;
      Markers(f).Ele_minusBinDW_Marker(d.coef) = ThermalRule(v);
      if (!d.closes) return true;
      RecalculateMarker(f);
      for (int m = static_cast<int16_t>(f + 1); m <= NMarkers; ++m) {
        if (!SameStructure(m, d.unit)) continue;
        for (long e = 1; e <= Markers(m).NEle_Marker && e <= Markers(f).NEle_Marker; ++e)
          Markers(m).Ele_minusBinDW_Marker(e) = Markers(f).Ele_minusBinDW_Marker(e);
        RecalculateMarker(m);
      }
      return true;
    }
    case ParamKind::CameraConstant: {
      if (!(v > 0)) {
        // The calibration keeps its last valid value.
        OncePerFit("illegal R_to_QConst= " + NumText(v) + InformDeveloperText);
        ErrorOccurred = true;
        return false;
      }
      R_to_QConst = v;
      const PictureInfo& pic = CurrentPictureInfo;
      // The calibration keeps the mode the user chose (a camera constant alone stays valid).
      if (pic.ScannerResolution != 0)
        TakeNewCameraConstant(1595.9290680236131 / (R_to_QConst * pic.ScannerResolution));
      if (FitServices.CameraConstantChanged) FitServices.CameraConstantChanged();
      if (CalcQHook) CalcQHook();
      RefreshMarkerRSpace();
      for (int m = 1; m <= NMarkers; ++m) ResetLinePositions(m, false);
      return true;
    }
    case ParamKind::AmorphousPosition: AmorphousPeakPositions(d.line) = v; return true;
    case ParamKind::AmorphousArea: AmorphousPeakAreas(d.line) = v; return true;
    case ParamKind::AmorphousWidth:
      // A hump is at least as wide as a line.
      if (!(v >= kNarrowestLineWidth)) Outside(std::isnan(v) ? 1.0 : (kNarrowestLineWidth - v) / kNarrowestLineWidth);
      AmorphousPeakWidths(d.line) = v;
      return true;
    case ParamKind::ManualPosition: ManualPeakPositions(d.line) = v; return true;
    case ParamKind::ManualValue:
      if (v < 0) {
        Outside(-v);
        v = 0;
      }
      ManualPeakValues(d.line) = v;
      return true;
    case ParamKind::ManualWidth:
      if (v < 3.0) {
        Outside((3.0 - v) / 3.0);
        v = PeakWidth;
      }
      ManualPeakWidths(d.line) = v;
      return true;
    default: return true;
  }
}

void DecodePeak(const ParamDesc& d, double& v, WidthMode mode, int shape) {
  switch (d.kind) {
    case ParamKind::WidthCommonG:
    case ParamKind::WidthCommonL:
    case ParamKind::WidthMarkerG:
    case ParamKind::WidthMarkerL:
    case ParamKind::WidthStructureG:
    case ParamKind::WidthStructureL:
    case ParamKind::WidthLineG:
    case ParamKind::WidthLineL: CheckWidthEntry(v); break;
    default: break;
  }
  switch (d.kind) {
    case ParamKind::GaussWeightCommon: {
      const double eta = ClampWeight(v);
      for (int m = 1; m <= NMarkers; ++m) GaussWeightForMarker(m, eta);
      break;
    }
    case ParamKind::GaussWeightMarker: GaussWeightForMarker(d.marker, ClampWeight(v)); break;
    case ParamKind::GaussWeightStructure:
      for (int m = 1; m <= NMarkers; ++m)
        if (SameStructure(m, d.unit)) GaussWeightForMarker(m, ClampWeight(v));
      break;
    case ParamKind::GaussWeightLine: {
      MarkerRecord& mk = Markers(d.marker);
      SetGaussWeight(mk, d.line, ClampWeight(v));
      if (!(mk.APseudoVoigt(d.line) > 0)) Collapse(mk, d.line);
      if (d.closes)
        for (int m = 1; m <= NMarkers; ++m) {
          const MarkerRecord& k = Markers(m);
          if (k.StrongLine >= 1 && k.StrongLine <= k.DIndexMax) WeightOfGauss(m) = k.GaussFractionPV(k.StrongLine);
        }
      break;
    }
    case ParamKind::Amplitude: {
      MarkerRecord& mk = Markers(d.marker);
      const long j = d.line;
      const double a = v * v;
      if (shape == 0) {
        mk.AGauss(j) = a;
        if (!(a > 0)) Collapse(mk, j);
      } else if (shape == 1) {
        mk.ALorentz(j) = a;
        if (!(a > 0)) {
          Collapse(mk, j);
          if (mode == WidthMode::Independent || mode == WidthMode::PerMarker) mk.WLorentz(j) = PeakWidth;
          if (mode == WidthMode::PerStructure) {
            mk.ALorentz(j) = 3;
            v = std::sqrt(3.0);  // the entry holds square roots of areas
          }
        }
      } else {
        mk.APseudoVoigt(j) = a;
        mk.AGauss(j) = a * mk.GaussFractionPV(j);
        mk.ALorentz(j) = (1 - mk.GaussFractionPV(j)) * a;
        if (!(a > 0)) Collapse(mk, j);
      }
      break;
    }
    case ParamKind::Position: {
      MarkerRecord& mk = Markers(d.marker);
      mk.x0(d.line) = v;
      if (!(v > 0))
        OncePerFit("Illegal value of line position in DecodeResultsFromInp. phase=" + std::to_string(d.marker) +
                   "   line=" + std::to_string(d.line) + "     x0=" + NumText(v));
      break;
    }
    case ParamKind::WidthCommonG:
    case ParamKind::WidthCommonL: {
      double w = v;
      for (int m = 1; m <= NMarkers; ++m)
        ConstantWidth(m, w, d.kind == ParamKind::WidthCommonL, mode, shape, nullptr);
      break;
    }
    case ParamKind::WidthMarkerG:
    case ParamKind::WidthMarkerL: {
      double w = v;
      ConstantWidth(d.marker, w, d.kind == ParamKind::WidthMarkerL, mode, shape, nullptr);
      break;
    }
    case ParamKind::WidthStructureG:
    case ParamKind::WidthStructureL: {
      double w = v;
      for (int m = 1; m <= NMarkers; ++m)
        if (SameStructure(m, d.unit)) ConstantWidth(m, w, d.kind == ParamKind::WidthStructureL, mode, shape, &v);
      break;
    }
    case ParamKind::WidthLineG:
    case ParamKind::WidthLineL: {
      MarkerRecord& mk = Markers(d.marker);
      const long j = d.line;
      if (shape == 2) {
        if (d.kind == ParamKind::WidthLineG) {
          mk.WGauss(j) = v;
          if (!DifferentGaussLorentzWidthFlag) {
            mk.WLorentz(j) = v;
            PairCheck(mk, j);
          }
        } else {
          mk.WLorentz(j) = v;
          PairCheck(mk, j);
        }
      } else {
        double& width = shape == 1 ? mk.WLorentz(j) : mk.WGauss(j);
        width = v;
        if (!(width > 0)) {
          Collapse(mk, j);
          width = PeakWidth;
        }
      }
      if (d.closes)
        for (int m = 1; m <= NMarkers; ++m) CopyStrongLineWidth(m, shape == 1);
      break;
    }
    case ParamKind::FormulaCommon:
      CommonCoef(d.coef) = v;
      if (d.closes)
        for (int m = 1; m <= NMarkers; ++m)
          WidthsFromFormula(m, WidthFormulaGaussA, WidthFormulaGaussB, WidthFormulaLorentzA, WidthFormulaLorentzB, shape);
      break;
    case ParamKind::FormulaMarker:
      MarkerCoef(d.coef)(d.marker) = v;
      if (d.closes)
        WidthsFromFormula(d.marker, MarkerWidthParameter1(d.marker), MarkerWidthParameter2(d.marker),
                          MarkerWidthParameter3(d.marker), MarkerWidthParameter4(d.marker), shape);
      break;
    case ParamKind::FormulaStructure:
      // The structure's coefficients reach every marker of that structure.
      for (int m = 1; m <= NMarkers; ++m)
        if (SameStructure(m, d.unit)) MarkerCoef(d.coef)(m) = v;
      if (d.closes)
        for (int m = 1; m <= NMarkers; ++m)
          if (SameStructure(m, d.unit))
            WidthsFromFormula(m, MarkerWidthParameter1(m), MarkerWidthParameter2(m), MarkerWidthParameter3(m),
                              MarkerWidthParameter4(m), shape);
      break;
    default: break;
  }
}

}  // namespace

void DecodeResultsFromInp(VbArray<double>& vector) {
  try {
    if (!(R_to_QConst > 0)) {
      OncePerFit("Problem in DecodeResultsFromInp:\r\n R_to_QConst=" + NumText(R_to_QConst));
      ErrorOccurred = true;
      return;
    }
    if (!(PeakWidth > 0)) PeakWidth = 1 / R_to_QConst;
    DecodedDomainExcess = 0;
    FitParameterIndex = 0;
    auto take = [&]() -> double& {
      ++FitParameterIndex;
      return vector(FitParameterIndex);
    };
    std::vector<ParamDesc> layout;
    ModelLevelLayout(layout);
    bool statusShown = false;
    for (const ParamDesc& d : layout) {
      if (d.kind == ParamKind::CameraConstant || d.kind > ParamKind::CameraConstant) {
        if (!statusShown) Plat().SetStatusText(StatusPanel::Status, "Decoding new parameters. ... Wait, please!");
        statusShown = true;
      }
      double& v = take();
      if (!DecodeModelLevel(d, v)) {
        ErrorOccurred = true;
        return;
      }
    }
    if (!statusShown) Plat().SetStatusText(StatusPanel::Status, "Decoding new parameters. ... Wait, please!");
    layout.clear();
    PeakLayout(layout);
    const WidthMode mode = ChosenWidthMode();
    const int shape = PeakShapeCode();
    for (const ParamDesc& d : layout) DecodePeak(d, take(), mode, shape);
    if (FitParameterIndex != NFitParameters) {
      OncePerFit("Error in DecodeResultsFromInp: the parameter vector holds " + std::to_string(NFitParameters) +
                 " entries, but " + std::to_string(FitParameterIndex) +
                 " were decoded. The fit is stopped." + InformDeveloperText);
      ErrorOccurred = true;
    }
  } catch (const std::exception& e) {
    ShowError("DecodeResultsFromInp", ". #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
