// The text of a fit report: the summary of the cycle, the calibration, the amorphous
// peaks, the refined lines of every phase, the phase-analysis summary and the manual
// peaks, appended piece by piece to the newest result document.
#include <cmath>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "fitting/FitDriver.h"
#include "fitting/FitReport.h"
#include "fitting/FitReportText.h"
#include "fitting/FitState.h"
#include "fitting/Objective.h"
#include "fitting/ParameterLayout.h"
#include "fitting/Simplex.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

const std::string kCrLf = "\r\n";

std::string F(double v, const char* pattern) { return FormatNumber(v, pattern); }
std::string G(double v) { return NumText(v); }
std::string G(float v) { return NumText(v); }
std::string G(int v) { return NumText(v); }
std::string TrueFalse(bool b) { return b ? "True" : "False"; }
// Cut to one or two decimals: the largest multiple of 0.1 (0.01) not above the value.
std::string Cut1(double v) { return NumText(std::floor(v * 10) / 10); }
std::string Cut2(double v) { return NumText(std::floor(v * 100) / 100); }

void Append(const std::string& text) {
  if (NDocuments < 1) Raise(ErrSubscript);
  DocumentWindows().AppendText(NDocuments, text);
}

enum class Shape { Lorentzian, Gaussian, PseudoVoigt, Other };

Shape ActiveShape() {
  if (PeakShapeDescription == "Lorentzian") return Shape::Lorentzian;
  if (PeakShapeDescription == "Gaussian") return Shape::Gaussian;
  if (PeakShapeDescription == "Pseudo-Voigt") return Shape::PseudoVoigt;
  return Shape::Other;
}

struct ShapeLiterals {
  const char* problem;
  const char* forPhase;
  const char* shortWidth;
  const char* longWidth;
  const char* excludedWidth;
};

ShapeLiterals LiteralsOf(Shape s) {
  switch (s) {
    case Shape::Lorentzian:
      return {"Problem: Markers(phase).ALorentz(Markers(phase).StrongLine)=", "  for phase=",
              " [%] within this phase.  Lorentz-Width=", "  Lorentz-Width=", " [%])  Lorentz-Width="};
    case Shape::Gaussian:
      return {"Problem: Markers(phase).AGauss(Markers(phase).StrongLine)=", "   for phase=",
              " [%] within this phase.  Gauss-Width=", "  Gauss-Width=", " [%])  Gauss-Width="};
    default:
      return {"Problem: Markers(phase).APseudoVoigt(Markers(phase).StrongLine)=", "  for phase=", "", "", ""};
  }
}

// The values of the lines of one phase as the report reads them.
struct PhaseView {
  const MarkerRecord& m;
  Shape shape;
  double intensitySum = 0, amplitudeSum = 0;
  double R = R_to_QConst;

  double A(long j) const {
    switch (shape) {
      case Shape::Lorentzian: return m.ALorentz(j);
      case Shape::Gaussian: return m.AGauss(j);
      default: return m.APseudoVoigt(j);
    }
  }
  double W(long j) const { return shape == Shape::Lorentzian ? m.WLorentz(j) : m.WGauss(j); }
  // A phase without a strong line has no amplitude to compare with.
  double StrongA() const {
    const long SL = m.StrongLine;
    return SL >= 1 && SL <= m.DIndexMax ? A(SL) : 0.0;
  }
  bool Problem() const { return !(StrongA() > 0); }
  std::string Share(long j) const { return F(100 * A(j) / StrongA(), "##0.0"); }
  // 100 w / x0; "n/a" at x0 = 0.
  std::string RelativeWidth(long j) const {
    if (m.x0(j) == 0) return "n/a";
    return F(100 * W(j) / m.x0(j), "##0.000");
  }
  // (A / amplitude sum) / (I / intensity sum); "n/a" when a sum or I is 0.
  std::string TextureIndex(long j) const {
    if (amplitudeSum == 0 || intensitySum == 0 || m.Intensity(j) == 0) return "n/a";
    return F((A(j) / amplitudeSum) / (m.Intensity(j) / intensitySum), "##0.000");
  }
  std::string ProblemText(int16_t p) const {
    const ShapeLiterals lit = LiteralsOf(shape);
    return kCrLf + lit.problem + G(StrongA()) + lit.forPhase + G(int(p));
  }
  // "    (h k l): d=... x0=" up to the position in 1/nm, with the patterns of the x0 and R x0.
  std::string Position(long j, const char* x0Pattern, const char* qPattern) const {
    return kCrLf + "    " + m.Label(j) + ": d=" + F(m.d(j), "##0.000") + " [Angstrom]   x0=" +
           F(m.x0(j), x0Pattern) + " [chan] = " + F(R * m.x0(j), qPattern) + " [1/nm]";
  }
};

bool Decomposition() { return !PhaseAnalysisOrStructureRefinementActiveFlag; }

std::string VariedText(bool varied, const char* lead) {
  return std::string(lead) + (varied ? "(varied)" : "(NOT varied)");
}

// The pseudo-Voigt widths and Gauss weight of a line (short report: indent 9, long: 10).
std::string PseudoVoigtWidths(const PhaseView& v, long j, bool longForm) {
  const MarkerRecord& m = v.m;
  const std::string indent = longForm ? "          " : "         ";
  std::string t;
  const std::string gauss = F(m.WGauss(j), "##0.00") + " [chan] = " + F(v.R * m.WGauss(j), "##0.000") + " [1/nm]";
  if (DifferentGaussLorentzWidthFlag) {
    const std::string lorentz =
        F(m.WLorentz(j), "##0.00") + " [chan] = " + F(v.R * m.WLorentz(j), "##0.000") + " [1/nm]";
    t += kCrLf + indent + "Gauss-Width=" + gauss;
    t += (longForm ? "" : kCrLf) + indent + "Lorentz-Width=" + lorentz;
  } else {
    t += kCrLf + indent + "Peak-Width(G=L)=" + gauss;
  }
  t += VariedText(VaryWidthFlag, " ");
  t += (longForm ? "           WeightOfGauss=" : "      WeightOfGauss=") + F(m.GaussFractionPV(j), "##0.000");
  t += VariedText(VaryWeigthOfGaussFlag, "   ");
  return t;
}

// A phase analysis whose scale solve found the phase absent: a result, not a problem.
bool NotFound(const MarkerRecord& m) { return PhaseAnalysisOrStructureRefinementActiveFlag && m.WilsonWeight == 0; }
std::string NotFoundText(const MarkerRecord& m) {
  // Where a better calibration may exist the fit may have ended at a minimum of its own,
  // which does not show the phase absent.
  // A fit in which no line met the data found nothing either way.
  if (NoPhaseFound() && HeldBackgroundAboveTheData())
    return kCrLf + "    " + m.Name + ": no line rises above the background held (scale 0, amount not determined)";
  if (NoLineMetTheData())
    return kCrLf + "    " + m.Name + ": no line meets the measured data (scale 0, amount not determined)";
  if (CalibrationCheck.BetterMayExist)
    return kCrLf + "    " + m.Name + ": scale 0 where the fit ended, where " +
           (CalibrationCheck.BetterUntried ? "a better calibration may exist" : "another calibration fits about as well") +
           " (amount not determined)";
  return kCrLf + "    " + m.Name + ": not found in the fitting interval (amount 0)";
}

}  // namespace

std::string CameraConstantOffText(double given, double r) {
  const double change = 100 * (given / r - 1);
  return (change >= 0 ? "+" : "") + F(change, "0.00") + " %";
}

namespace {

// The start a phase analysis took instead of one where no line met the data.
std::string FlatStartMoveText() {
  if (!FlatStart.Moved || !(FlatStart.From > 0) || !(FlatStart.To > 0)) return "";
  return kCrLf + (FlatStart.Flat ? "At the calibration given no line of any phase met the measured data"
                                 : "The first run ended where no line of any phase met the measured data") +
         " (every phase scale 0): the fit searched the camera constant within " + F(100 * kFlatStartSearchRange, "0") +
         " % of the one given and started " + (FlatStart.Flat ? "" : "again ") + "from the camera constant " +
         CameraConstantOffText(FlatStart.From, FlatStart.To) + " off the one given, where the phases meet the data.";
}

// The result that a run of the check of the calibration reached, where the first run ended
// higher.
std::string CalibrationCheckMoveText() {
  const CalibrationCheckRecord& c = CalibrationCheck;
  if (!c.Moved || !(FitStartCameraConstant > 0) || !(c.FirstEnd > 0) || !(c.From > 0)) return "";
  return kCrLf + "The first run ended at the camera constant " + CameraConstantOffText(FitStartCameraConstant, c.FirstEnd) +
         " off the one given, with the figure of merit " + F(c.FirstMerit, "###0.00000") +
         ". The fit searched the camera constant within " + F(100 * kFlatStartSearchRange, "0") +
         " % of the one given, with the other parameters " +
         (c.FromStartValues      ? std::string("at their start values")
          : c.FromWidthsRefitted ? "at that result, " + CalibrationRefitText()
                                 : std::string("at that result")) +
         ", and started a run from the camera constant " + CameraConstantOffText(FitStartCameraConstant, c.From) +
         " off the one given, where the figure of merit was lower: that run ended lower, and its end is the result.";
}

void ShortReport(int16_t p, const PhaseView& v) {
  const MarkerRecord& m = v.m;
  if (NotFound(m)) {
    Append(NotFoundText(m));
    return;
  }
  const long SL = m.StrongLine;
  if (SL < 1) {
    Append(kCrLf + kCrLf + "Problem: Strongline = " + G(int(SL)) + "   for phase=" + G(int(p)));
    return;
  }
  const long j = SL;
  std::string t;
  if (v.Problem()) {
    t = v.ProblemText(p);
  } else {
    t = v.Position(j, "####00.0", "####00.00") + "   Peak Area=" + F(v.A(j), "####00.0") + " (=" + v.Share(j);
    if (v.shape == Shape::PseudoVoigt) {
      t += " [%] within this phase.";
    } else {
      t += LiteralsOf(v.shape).shortWidth + F(v.W(j), "##0.00") + " [chan] = " + F(v.R * v.W(j), "##0.000") +
           " [1/nm] = " + v.RelativeWidth(j) + " %";
    }
  }
  if (Decomposition()) t += "  In Marker it would be " + F(m.Intensity(j), "##0.0") + " %";
  if (v.shape == Shape::PseudoVoigt) t += PseudoVoigtWidths(v, j, false);
  Append(t);
}

std::string ExcludedLine(int16_t p, const PhaseView& v, long j) {
  const MarkerRecord& m = v.m;
  const bool pv = v.shape == Shape::PseudoVoigt;
  if (pv && v.Problem()) return v.ProblemText(p);
  std::string t;
  if (v.Problem()) {
    t = v.ProblemText(p);
  } else if (!pv) {
    t = v.Position(j, "####00.0", "####00.00") + ";   Peak Area=" + F(v.A(j), "####00.0") + " (=" + v.Share(j) +
        " [%] within this phase. Nominal would be " + F(m.Intensity(j), "##0.0") +
        LiteralsOf(v.shape).excludedWidth + F(v.R * v.W(j), "##0.00") + " [1/nm] ;   Excluded";
  } else {
    t = v.Position(j, "####0.0", "####0.00") + ";   Peak Area=" + F(v.A(j), "#######0.0") + " (=" + v.Share(j) +
        " [%] within this phase. Nominal would be " + F(m.Intensity(j), "##0.0") + " [%])";
  }
  if (!pv) {
    if (Decomposition()) t += "  In Marker it would be " + F(m.Intensity(j), "##0.0") + " %";
    return t;
  }
  if (Decomposition()) t += "  [In Marker it would be " + F(m.Intensity(j), "##0.0") + " %]";
  t += kCrLf + "       WeightOfGauss=" + F(m.GaussFractionPV(j), "##0.000") + "  Gauss-Width=" +
       F(v.R * m.WGauss(j), "###0.00") + " [1/nm]   Lorentz-Width=" + F(v.R * m.WLorentz(j), "###0.00") +
       " [1/nm];   Excluded";
  return t;
}

std::string IncludedLine(int16_t p, const PhaseView& v, long j) {
  const MarkerRecord& m = v.m;
  const bool pv = v.shape == Shape::PseudoVoigt;
  if (pv && v.Problem()) return v.ProblemText(p);
  std::string t;
  if (v.Problem()) {
    t = v.ProblemText(p);
  } else {
    t = v.Position(j, "####00.0", "####00.00") + "   Peak Area=" + F(v.A(j), "####00.0") + " (=" + v.Share(j) +
        " [%] within this phase.";
    if (!pv)
      t += std::string(" ") + LiteralsOf(v.shape).longWidth + F(v.W(j), "##0.00") + " [chan] = " +
           F(v.R * v.W(j), "##0.000") + " [1/nm] = " + v.RelativeWidth(j) + " %";
  }
  if (!pv) t += VariedText(VaryWidthFlag, " ");
  if (Decomposition())
    t += "  [In Marker it would be " + F(m.Intensity(j), "##0.0") + " %]" + "     Texture-index = " +
         v.TextureIndex(j);
  if (pv) t += PseudoVoigtWidths(v, j, true);
  return t;
}

void LongReport(int16_t p, const PhaseView& v) {
  const MarkerRecord& m = v.m;
  Append(kCrLf + " Phase " + G(int(p)) + " : " + m.Name + "          Wilson-weight = " + G(m.WilsonWeight));
  const CrystalStructure& s = MarkerStructures(p);
  if (s.CellRefinedFlag && p == CellRefinementSelectedPhaseNumber && VaryCellParametersFlag) {
    std::string t;
    for (int i = 1; i <= 6; ++i)
      if (VaryaCellFlag[size_t(i)]) t += kCrLf + "   aCell(" + G(i) + ") = " + F(s.aCell(i), "##0.0000");
    Append(t);
  }
  if (NotFound(m)) {
    Append(NotFoundText(m));
    return;
  }
  for (long j = 1; j <= m.DIndexMax; ++j) {
    if (!m.IncludePeakFlag(j)) continue;
    Append(m.NeglectFlag(j) ? ExcludedLine(p, v, j) : IncludedLine(p, v, j));
  }
}

void PhaseAnalysisSummary() {
  if (NMarkers >= 2) Append(kCrLf + "Relative amount of the specified phases:");
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    const CrystalStructure& s = MarkerStructures(p);
    std::string t = kCrLf + "  " + m.Name + "           Wilson-weight = " + G(m.WilsonWeight);
    if (DynamicNeededFlag)
      t += "  dynamic: Blackman-correction with t=" + F(m.GrainSize, "##0.0") + " [Angstrom]" +
           VariedText(VaryGrainSizeFlag, "    ");
    else
      t += " kinematic";
    if (NMarkers > 1) t += "  : Volume % = " + F(100.0 * m.RelativeAmount, "##0.0");
    if (ApplyDWFlag) {
      for (long e = 1; e <= m.NEle_Marker; ++e) {
        const int16_t Z = m.Ele_Z_Marker(e);
        t += kCrLf + "        Z = " + G(int(Z)) + " :  BDW = " + G(-m.Ele_minusBinDW_Marker(e));
        long entry = 0;
        for (long i = 1; i <= s.NPositions && entry == 0; ++i)
          if (s.AtomZ(i) == Z) entry = i;
        // An element without a position of its own in the structure has no displacement to show.
        if (entry > 0)
          t += "     u2=" + F(s.u2Atom(entry), "#0.0000") + " [A*A]     RMSThermalDisplacement=" +
               F(s.uAtom(entry), "#0.0000") + " [ A]";
      }
      t += VaryDWFlag ? "   (DW varied)" : "   (DW NOT varied)";
    } else {
      t += kCrLf + "         DW NOT applied (i.e. <u2>=0 assumed)";
    }
    Append(t);
    if (RefineAtomicPositionsFlag && p == RefinementSelectedPhaseNumber)
      Append(kCrLf + "    " + m.Name + "  Position refined from " + G(OriginalCoordinateValue) + "  to  " +
             F(RefinedCoordinateValue, "0.0000"));
    if (VaryCellParametersFlag && p == CellRefinementSelectedPhaseNumber) {
      std::string c = kCrLf + "     " + "  Cell parameters were refined for phase " + m.Name;
      for (int i = 1; i <= 6; ++i)
        if (VaryaCellFlag[size_t(i)]) c += kCrLf + "             a(" + G(i) + ")=" + F(s.aCell(i), "###0.0000");
      Append(c);
    }
  }
}

void ManualPeaks() {
  Append(kCrLf + " Manually specified peaks:");
  const double R = R_to_QConst;
  if (ManualPeakIncludeFlags.IsAllocated()) {
    for (long k = ManualPeakIncludeFlags.LBound(); k <= ManualPeakIncludeFlags.UBound(); ++k) {
      if (!ManualPeakIncludeFlags(k)) continue;
      const double x = ManualPeakPositions(k), v = ManualPeakValues(k), w = ManualPeakWidths(k);
      if (R * x > 0) {
        Append(kCrLf + "    d=" + F(62.8318530717958 / (R * x), "##0.000") + " [Angstrom]   x0=" + F(x, "####00.0") +
               " [chan] = " + F(R * x, "####00.00") + " [1/nm];   Peak Area=" + F(v, "######0.0") +
               "  Gauss-Width=" + F(w, "##0.0") + " [chan] = " + F(R * w, "###0.00") + " [1/nm] = " +
               F(100 * w / x, "##0.000") + " %");
      } else {
        Append(kCrLf + " Problem: x0L=" + G(x) + "    R_to_QConst=" + G(R));
      }
    }
  }
  Append(kCrLf);
}

}  // namespace

std::string FitParameterName(int16_t j) {
  std::vector<ParamDesc> layout;
  ModelLevelLayout(layout);
  PeakLayout(layout);
  if (j < 1 || static_cast<size_t>(j) > layout.size()) return "parameter " + G(int(j));
  const ParamDesc& d = layout[size_t(j - 1)];
  const auto line = [&d](const char* what) {
    std::string t = std::string(what) + " of line ";
    if (d.marker >= 1 && d.marker <= NMarkers && d.line >= 1 && d.line <= Markers(d.marker).DIndexMax)
      return t + Markers(d.marker).Label(d.line);
    return t + G(int(d.line)) + " of phase " + G(int(d.marker));
  };
  const auto phase = [&d](const std::string& what) {
    if (d.marker >= 1 && d.marker <= NMarkers) return what + " of phase " + Markers(d.marker).Name;
    if (d.unit >= 1 && d.unit <= NMarkerStructureNames)
      return what + " of structure " + MarkerStructureNames(d.unit);
    return what + " of all phases";
  };
  static const char* const kCell[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  switch (d.kind) {
    case ParamKind::CellParameter:
      return std::string("cell parameter ") + (d.coef >= 1 && d.coef <= 6 ? kCell[d.coef - 1] : "?");
    case ParamKind::GrainSizeCommon:
    case ParamKind::GrainSizeStructure: return phase("grain size");
    case ParamKind::AtomicCoordinate: return "refined atomic coordinate";
    case ParamKind::ThermalCommon:
    case ParamKind::ThermalStructure:
    case ParamKind::ThermalElement: return phase("thermal term");
    case ParamKind::CameraConstant: return "camera constant";
    case ParamKind::AmorphousPosition: return "position of amorphous peak " + G(int(d.line));
    case ParamKind::AmorphousArea: return "area of amorphous peak " + G(int(d.line));
    case ParamKind::AmorphousWidth: return "width of amorphous peak " + G(int(d.line));
    case ParamKind::ManualPosition: return "position of manual peak " + G(int(d.line));
    case ParamKind::ManualValue: return "area of manual peak " + G(int(d.line));
    case ParamKind::ManualWidth: return "width of manual peak " + G(int(d.line));
    case ParamKind::GaussWeightLine: return line("Gauss weight");
    case ParamKind::GaussWeightCommon:
    case ParamKind::GaussWeightMarker:
    case ParamKind::GaussWeightStructure: return phase("Gauss weight");
    case ParamKind::Amplitude: return line("amplitude");
    case ParamKind::Position: return line("position");
    case ParamKind::WidthLineG:
    case ParamKind::WidthLineL: return line("width");
    case ParamKind::FormulaCommon:
    case ParamKind::FormulaMarker:
    case ParamKind::FormulaStructure: return phase("width-formula coefficient " + G(int(d.coef)));
    default: return phase("width");
  }
}

std::string LimitHitText() {
  const int16_t j = LimitHitParameter;
  const VbArray<double>& limits = LimitHitUpper ? InpUpperLimits : InpLowerLimits;
  const std::string value =
      limits.IsAllocated() && j >= limits.LBound() && j <= limits.UBound() ? G(limits(j)) : std::string("?");
  return kCrLf + "The run ended at the eleventh hit of parameter " + G(int(j)) + " (" + FitParameterName(j) +
         ") on its " + (LimitHitUpper ? "upper" : "lower") + " limit " + value +
         ": the best point found so far is kept.";
}

std::string DurbinWatsonText() {
  const long first = static_cast<long>(RoundHalfEven(FittingStartChan));
  const long last = static_cast<long>(RoundHalfEven(FittingStopChan));
  double N = 0, Q = 0;
  for (long i = first + 1; i <= last; ++i) {
    const double d = DifferenceForFitted(i) - DifferenceForFitted(i - 1);
    N += d * d;
    Q += DifferenceForFitted(i) * DifferenceForFitted(i);
  }
  // A model that meets every channel leaves no deviations to correlate.
  if (Q == 0) return "n/a";
  return F(N / Q, "###0.000");
}

std::string FitReportHeader(bool startingGuess) {
  if (startingGuess)
    return "Starting guess    FittingStartChan=" + Cut1(FittingStartChan) + "   FittingStopChan=" +
           Cut1(FittingStopChan);
  return "Cycle " + G(int(FitCycleCount)) + "   FittingStartChan=" + Cut1(FittingStartChan) +
         "   FittingStopChan=" + Cut1(FittingStopChan) + "  FTOL=" + G(FTOL) + "  Iterations: " +
         G(int(SimplexIterations));
}

std::string CameraText() {
  const ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  std::string t;
  // A pattern calibrated by its camera constant alone (no wavelength) has no camera length
  // to show: its constant is shown.
  if (x.CameraLengthValidFlag && x.LambdaA > 0)
    t = kCrLf + "   Camera-length = " + F(x.Llambda / x.LambdaA, "###0.0") + " [mm]     Llambda=" + Cut2(x.Llambda) +
        " [mmA]";
  else
    t = kCrLf + "     Llambda=" + Cut2(x.Llambda) + " [mmA]";
  t += (KeepAllPositionsFixedFlag || FitIndividualPositionsFlag) ? "    (L NOT varied)" : "    (L varied)";
  return t;
}

void WriteFitReportText(bool startingGuess) {
  try {
    BeginMainReport();
    if (NDocuments < 1) Raise(ErrSubscript);
    const std::string header = FitReportHeader(startingGuess);
    const std::string dw = DurbinWatsonText();
    // A value no evaluation reached (every one failed) is said, not printed.
    const double goodness = SimplexValues(BestVertexIndex);
    const std::string goodnessText = goodness < kFailedEvaluation
                                         ? F(goodness, "###0.00000")
                                         : std::string("not available (no evaluation of the model succeeded)");
    Append(kCrLf + kCrLf + header + "  N. of fitted parameters = " + G(int(NFitParameters)) +
           "   Goodness-of-fit = " + goodnessText + kCrLf +
           "Durbin-Watson statistic (measures the correlation between deviations of neighboring points).  d = " + dw +
           "     [Ideal value would be d=2]");
    Append(CameraText());
    Append(FlatStartMoveText());
    if (!startingGuess) Append(CalibrationCheckMoveText());
    if (IncludeAmorphousFlag) {
      std::string t = kCrLf + "     VaryAmorphousFlag=" + TrueFalse(VaryAmorphousFlag) + kCrLf + " Amorphous peaks:";
      for (long a = 1; a <= NAmorphousPeaks; ++a) {
        if (!AmorphousPeakIncludeFlags(a)) continue;
        t += kCrLf + "    a-Peak " + G(int(a)) + " :  Position= " + F(AmorphousPeakPositions(a), "####0.0") +
             " [chan]   Area= " + F(AmorphousPeakAreas(a), "######0.0") + "    wGauss= " +
             F(AmorphousPeakWidths(a), "###0.00") + " [chan] = " + F(R_to_QConst * AmorphousPeakWidths(a), "###0.000") +
             " [1/nm";
      }
      Append(t);
    }
    if (SimplexIterations == MaxIterations)
      Append(kCrLf + "Perfect convergence has not beeen reached in Amoeba during " + G(int(MaxIterations)) +
             " iterations. Delta-ChiSq (between farthest SIMPLEX vertices) = " + G(SimplexRelativeSpread));
    if (!startingGuess && LastSimplexEnd == SimplexEnd::LimitHits) Append(LimitHitText());
    if (!startingGuess && !FitEndWarning.empty()) Append(kCrLf + FitEndWarning);
    if (!startingGuess)
      for (const std::string& note : FitEndNotes) Append(kCrLf + "Note: " + note);
    if (FitIncludePeakFlagsInitialised) {
      const Shape shape = ActiveShape();
      Append(PhaseAnalysisOrStructureRefinementActiveFlag
                 ? kCrLf + "*** Phase Analysis / Structure Refinement ***"
                 : kCrLf + "*** Peak Decomposition ***");
      if (shape != Shape::Other) {
        for (int p = 1; p <= NMarkers; ++p) {
          PhaseView v{Markers(p), shape};
          if (Decomposition()) {
            for (long j = 1; j <= v.m.DIndexMax; ++j) {
              if (v.m.NeglectFlag(j)) continue;
              v.intensitySum += v.m.Intensity(j);
              v.amplitudeSum += v.A(j);
            }
          }
          if (PrintLongReportFlag) LongReport(p, v);
          else ShortReport(p, v);
        }
      }
      if (PhaseAnalysisOrStructureRefinementActiveFlag) PhaseAnalysisSummary();
    }
    if (IncludeManualPeaksFlag) ManualPeaks();
    LastReportedCycle = FitCycleCount;
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("ShowFitResults", ". #", e);
  }
}

std::string CalibrationRefitText() {
  return VaryAmplitudesFlag ? "the lines' widths and areas refitted at each camera constant"
                            : "the lines' widths refitted at each camera constant";
}

}  // namespace qv
