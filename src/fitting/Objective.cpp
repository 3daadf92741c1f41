#include "fitting/Objective.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "background/BackgroundFit.h"
#include "background/BackgroundRefit.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "fitting/FitNotices.h"
#include "fitting/FitState.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/Quantification.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/PhasesState.h"

namespace qv {

namespace {

std::vector<double> model;  // the window's model, 64-bit, indexed from the window's first channel

double Fail(const std::string& text) {
  if (!text.empty()) ShowOncePerFit(text);
  ErrorOccurred = true;
  return kFailedEvaluation;
}

enum class Shape { Spline, Polynomial, LogNormal, Normal, Unknown };

Shape BackgroundShape() {
  const std::string& s = BKGShape;
  if (s == "Spline") return Shape::Spline;
  if (s == "Polinomial") return Shape::Polynomial;
  if (s == "log-Normal") return Shape::LogNormal;
  if (s == "Normal") return Shape::Normal;
  return Shape::Unknown;
}

bool KnownBackgroundShape() { return BackgroundShape() != Shape::Unknown; }

// The background function on every channel of the window, held as fitted through its
// points or refitted with the lines; the spline, either way, held at its end points' heights
// beyond them (SplineBackgroundAt).
void BackgroundOnWindow(const FitChannelRange& w) {
  if (w.Count() <= 0) return;
  if (BKGFitted.LBound() > w.first || BKGFitted.UBound() < w.last) Raise(ErrSubscript);
  double* out = &BKGFitted(w.first) - w.first;
  switch (BackgroundShape()) {
    case Shape::Spline:
      for (long ch = w.first; ch <= w.last; ++ch) out[ch] = SplineBackgroundAt(static_cast<double>(ch));
      return;
    case Shape::Polynomial: {
      const long order = BKGPolynomialOrder;
      std::vector<double> c(static_cast<size_t>(std::max<long>(order + 1, 1)), 0.0);
      for (long k = 0; k <= order; ++k) c[static_cast<size_t>(k)] = BKGPolynomialCoefficients(k);
      for (long ch = w.first; ch <= w.last; ++ch) {
        const double x = static_cast<double>(ch);
        double y = 0, p = 1;
        for (long k = 0; k <= order; ++k) {
          y += c[static_cast<size_t>(k)] * p;
          p *= x;
        }
        out[ch] = y;
      }
      return;
    }
    case Shape::LogNormal:
      for (long ch = w.first; ch <= w.last; ++ch) {
        const double l = std::log(static_cast<double>(ch)) - BKGNormCentre;
        out[ch] = BKGNormWidth * std::exp(BKGLogCoef2 * l * l);
      }
      return;
    default:  // "Normal"
      for (long ch = w.first; ch <= w.last; ++ch) {
        const double x = static_cast<double>(ch);
        out[ch] = std::exp(BKGLogCoef2 * x * x + BKGLogCoef1 * x + BKGLogCoef0);
      }
      return;
  }
}

// The refit through the points reduced by the lines as the model now stands; the window
// then carries the refitted function (the refit itself writes the curve from the first
// point on only).
bool RefitBackgroundOnWindow(const FitChannelRange& w) {
  RecalculateBKGusingPeaks();
  if (ErrorOccurred) return false;
  BackgroundOnWindow(w);
  return true;
}

}  // namespace

double FUNK(VbArray<double>& vector) {
  // No box from inside an evaluation: what it says is kept for the end of the fit.
  const EvaluationNotices notices;
  struct Evaluating {
    bool outer = FitEvaluationRunningFlag;
    Evaluating() { FitEvaluationRunningFlag = true; }
    ~Evaluating() { FitEvaluationRunningFlag = outer; }
  } evaluating;
  try {
    // Each evaluation is judged on its own: a failure of an earlier trial point does not
    // make this one fail.
    ErrorOccurred = false;
    ScaleSolveCappedFlag = false;
    BackgroundRoundsCappedFlag = false;
    BackgroundSolveEndedShortFlag = false;
    DecodeResultsFromInp(vector);
    if (ErrorOccurred) return kFailedEvaluation;
    const FitChannelRange w = FitWindowChannels();
    if (!FittedDistribution.IsAllocated() || FittedDistribution.UBound() < Rdim)
      FittedDistribution.ReDim(1, std::max<long>(Rdim, 1));
    const long n = w.Count();
    model.assign(static_cast<size_t>(std::max<long>(n, 0)), 0.0);

    // Background. On every channel of the window the model's background is the background
    // function at that channel, whether the function is held or refitted with the lines.
    const bool phaseScales = PhaseAnalysisOrStructureRefinementActiveFlag && !VaryAmplitudesFlag;
    const bool refit = FitTargetHasBackgroundFlag && VaryBKGFlag;
    if (FitTargetHasBackgroundFlag) {
      if (!KnownBackgroundShape()) return Fail("Unexpected BKG-shape >>" + BKGShape + "<< in FUNK: the fit is stopped");
      if (refit && !phaseScales) {
        // The line amplitudes are the vector's own: one refit with them.
        if (!RefitBackgroundOnWindow(w)) return Fail("");
      } else if (!refit) {
        BackgroundOnWindow(w);
      }
    }
    // The phase scales of an analysis with the background refitted are solved with the
    // background (below): the background goes into the model once both are found.
    auto addBackground = [&] {
      if (!FitTargetHasBackgroundFlag) return;
      for (long ch = w.first; ch <= w.last; ++ch) {
        model[ch - w.first] += BKGFitted(ch);
        if (BKGFitted(ch) > BKGFittedMax) BKGFittedMax = BKGFitted(ch);
      }
    };
    if (!(refit && phaseScales)) addBackground();
    // Amorphous and manual peaks (Gaussian whatever the shape).
    if (IncludeAmorphousFlag)
      for (long a = 1; a <= NAmorphousPeaks; ++a)
        if (AmorphousPeakIncludeFlags(a))
          AddPeakProfile(0, AmorphousPeakAreas(a), AmorphousPeakPositions(a), AmorphousPeakWidths(a), 0, 1, w.first,
                         w.last, model.data());
    if (IncludeManualPeaksFlag)
      for (long m = 1; m <= IdentifiedPeakCount; ++m)
        if (ManualPeakIncludeFlags(m))
          AddPeakProfile(0, ManualPeakValues(m), ManualPeakPositions(m), ManualPeakWidths(m), 0, 1, w.first, w.last,
                         model.data());
    if (RefineAtomicPositionsFlag) {
      if (RefinedCoordinateValue < 0) RefinedCoordinateValue += 1;
      if (RefinedCoordinateValue > 1) RefinedCoordinateValue -= 1;
    }
    // Phase peaks.
    const int shape = PeakShapeCode();
    bool phasesDone = false;
    if (PhaseAnalysisOrStructureRefinementActiveFlag) {
      if (VaryAmplitudesFlag)
        return Fail(std::string("Contradictory conditions : PhaseAnalysisOrStructureRefinementActiveFlag=True") +
                    "  and VaryAmplitudesFlag=True");
      if (refit) {
        // The background and the scales of this evaluation are found together.
        if (!CalculateNormalizingFactorsWithBackgroundRefit([&w] { return RefitBackgroundOnWindow(w); }))
          return Fail("");
        addBackground();
      } else {
        CalculateNormalizingFactorsForPhases();
        UpdateAmplitudesWithNormalizingFactors();
      }
      // Every amplitude is intensity x weight: the model is the phases' unit-scale
      // profiles of this evaluation, each times its scale.
      const PhaseProfileSet& prof = LastPhaseProfiles;
      if (shape >= 0 && prof.phases == NMarkers && prof.window.first == w.first && prof.window.last == w.last &&
          prof.profile.size() == static_cast<size_t>(n) * static_cast<size_t>(std::max<int16_t>(NMarkers, 0))) {
        for (int p = 1; p <= NMarkers; ++p) {
          const double s = Markers(p).weight;
          const double* y = prof.profile.data() + static_cast<size_t>(p - 1) * n;
          for (long i = 0; i < n; ++i) model[i] += s * y[i];
        }
        phasesDone = true;
      }
    }
    if (!phasesDone && shape >= 0) {
      for (int p = 1; p <= NMarkers; ++p) {
        const MarkerRecord& m = Markers(p);
        for (long j = 1; j <= m.DIndexMax; ++j) {
          if (!m.IncludePeakFlag(j) || m.NeglectFlag(j)) continue;
          if (shape == 0 || shape == 2)
            AddPeakProfile(0, m.AGauss(j), m.x0(j), m.WGauss(j), 0, 1, w.first, w.last, model.data());
          if (shape == 1 || shape == 2)
            AddPeakProfile(1, m.ALorentz(j), m.x0(j), 0, m.WLorentz(j), 0, w.first, w.last, model.data());
        }
      }
    }
    for (long ch = w.first; ch <= w.last; ++ch) FittedDistribution(ch) = model[ch - w.first];

    // Figure of merit.
    const int criterion = FitCriterionName == "Eps-pattern" ? 0 : FitCriterionName == "R-pattern" ? 1
                          : FitCriterionName == "R-weighted pattern"                  ? 2
                                                                                      : -1;
    const double* yo = FitMeasuredArray.Data() - FitMeasuredArray.LBound();
    const double* sd = FitChannelArray.Data() - FitChannelArray.LBound();
    if (n > 0 && (FitMeasuredArray.LBound() > w.first || FitMeasuredArray.UBound() < w.last ||
                  FitChannelArray.LBound() > w.first || FitChannelArray.UBound() < w.last))
      Raise(ErrSubscript);
    double S1 = 0, S2 = 0, F = 0;
    for (long ch = w.first; ch <= w.last; ++ch) {
      const double y = yo[ch], s = sd[ch];
      S1 += y;
      S2 += y * y / s;
      if (!(y > 0)) continue;
      const double d = y - model[ch - w.first];
      switch (criterion) {
        case 0: F += d * d / y; break;
        case 1: F += std::fabs(d); break;
        case 2: F += d * d / s; break;
        default: return Fail("Unexpected value for \r\nAbort");
      }
    }
    if (!(sqDf > 0)) return Fail("Error in FUNK: Illegal value for sqDf = " + NumText(sqDf));
    if (criterion == 1) {
      if (S1 == 0) Raise(ErrDivisionByZero);
      F = F / S1;
    } else if (criterion == 2) {
      if (S2 == 0) Raise(ErrDivisionByZero);
      F = std::sqrt(F / S2);
    }
    const double result = F / sqDf;
    return std::isnan(result) ? kFailedEvaluation : result;
  } catch (const std::exception& e) {
    return Fail(ErrorMessageText("FUNK", ". #", ErrNumber(e), ErrDescription(e)));
  }
}

}  // namespace qv
