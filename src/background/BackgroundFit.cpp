#include "background/BackgroundFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "background/ManualPoints.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "distribution/MemoriesShownByTheirCommands.h"
#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Fits.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/StoresKept.h"
#include "state/EllipseMetric.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

// exp() of a larger argument overflows a double.
constexpr double kExpLimit = 709.78;

void Status(const std::string& text) { Plat().SetStatusText(StatusPanel::Status, text); }

long Round(double x) { return static_cast<long>(RoundHalfEven(x)); }

enum class Outcome { Done, Cancelled, Failed };

// The model parameters, kept so that a fit that does not complete can put them back.
struct ModelParameters {
  VbArray<double> coefficients = BKGPolynomialCoefficients;
  double c2 = BKGLogCoef2, c1 = BKGLogCoef1, c0 = BKGLogCoef0;
  double centre = BKGNormCentre, logHeight = BKGLogHeight, width = BKGNormWidth, variance = BKGNormVariance,
         centreExp = BKGNormCentreExp;
  int16_t nSpline = NBKGSplinePoints;
  VbArray<double> y2 = BKGSplineY2;
  VbArray<double> fitted = BKGFitted;
  double fittedMax = BKGFittedMax;

  void Restore() const {
    BKGPolynomialCoefficients = coefficients;
    BKGLogCoef2 = c2;
    BKGLogCoef1 = c1;
    BKGLogCoef0 = c0;
    BKGNormCentre = centre;
    BKGLogHeight = logHeight;
    BKGNormWidth = width;
    BKGNormVariance = variance;
    BKGNormCentreExp = centreExp;
    NBKGSplinePoints = nSpline;
    BKGSplineY2 = y2;
    BKGFitted = fitted;
    BKGFittedMax = fittedMax;
  }
};

// The per-channel arrays of the fit hold at least the channels 1..Rdim.
void EnsureChannels() {
  const long n = std::max<long>(Rdim, 1);
  for (VbArray<double>* a : {&BKGFitted, &BKGFittedSigma})
    if (!a->IsAllocated()) a->ReDim(1, n);
    else if (a->UBound() < n) a->ReDimPreserve(n);
}

void EnsureFitXY() {
  const long n = std::max<long>({static_cast<long>(Rdim), static_cast<long>(NBKGPoints), 1L});
  for (VbArray<double>* a : {&BKGFitX, &BKGFitY})
    if (!a->IsAllocated() || a->UBound() < n) a->ReDim(1, n);
}

// Runs one fill or fit routine inside the progress protocol. A fit that does not complete
// leaves the background and its parameters as they were before it; a completed fit runs
// the completion `done`.
template <class Body>
void Run(const char* name, long maximum, bool isFit, Body body, const std::function<void()>& done = {}) {
  // Only a fit routine writes the model.
  std::optional<ModelParameters> before;
  if (isFit) before.emplace();
  Outcome outcome = Outcome::Failed;
  // Inside a profile fit (which refits the background at its evaluations) the fit's cancel
  // request, its "Cancel" panel and its status stay as they were.
  // The refits inside an evaluation of the fit are steps of the fit: they let no events run
  // (the fit does, once per iteration) and keep the fit's panels.
  const bool inFit = FitRunningFlag;
  const bool inEvaluation = inFit && FitEvaluationRunningFlag;
  const bool cancelRequested = UserAbort;
  {
    std::optional<LongOperation> own, inside;
    if (inEvaluation) {
      inside.emplace(LongOperation::Inside{});
    } else {
      own.emplace("Calculating background", maximum);
      Status("Calculating background... Please wait ...");
    }
    try {
      outcome = body(inEvaluation ? *inside : *own);
    } catch (const std::exception& e) {
      ShowError(name, e);
      outcome = Outcome::Failed;
    }
  }
  if (inFit && !inEvaluation) {
    UserAbort = UserAbort || cancelRequested;
    Plat().ShowCancelPanel(true);
    Status("Fitting... Please wait ...");
  }
  if (outcome == Outcome::Done) {
    if (done) done();
    return;
  }
  if (before) before->Restore();
  ErrorOccurred = true;
  if (outcome == Outcome::Cancelled) Status("Operation terminated by User");
}

// What every completed fit does: the flags, the previous point list and the redraw.
void CompleteFit(bool spline) {
  // Inside a profile fit, whose evaluations refit the background many times, the fit tells
  // it where it holds for the fit's result.
  BKGFittedNotPositiveFlag = !(BKGFittedMax > 0);
  if (BKGFittedNotPositiveFlag && !FitRunningFlag) MsgBox(FittedBackgroundNotPositiveText(spline));
  BKGFittedFlag = true;
  ShowPeaks = false;
  ShowBKG = true;
  BKGExistFlag = true;
  RefreshShowCheckBoxes();
  // A fit runs with the distribution window disabled and sets its menus as it ends: the
  // background it refits at each of its evaluations leaves them alone (their refresh took
  // most of the time of such a fit).
  if (BackgroundHooks.RefreshMenus && !FitRunningFlag) BackgroundHooks.RefreshMenus();
  ErrorOccurred = false;
  NBKGFitPoints = NBKGPoints;
  if (NBKGPoints >= 1) {
    OldBKGX.ReDim(1, NBKGPoints);
    OldBkgY.ReDim(1, NBKGPoints);
    for (long i = 1; i <= NBKGPoints; ++i) {
      OldBKGX(i) = BKGPointsX(i);
      OldBkgY(i) = BKGPointsY(i);
    }
  }
  if (BackgroundHooks.EnableRecall) BackgroundHooks.EnableRecall(true);
  if (!FitRunningFlag) {
    FillTomb();
    ShowTomb();
  }
}

}  // namespace

std::string FittedBackgroundNotPositiveText(bool spline) {
  return std::string(spline ? "Fitted background is <= ZERO in FitBKGSplineToBKGY" : "Fitted background is <= ZERO ") +
         InformDeveloperText;
}

namespace {

double Limit(double v) { return std::clamp(v, 0.0, std::max(GrossMax, 0.0)); }

// The least-squares parabola v = a2 u^2 + a1 u + a0 of n pairs, in closed form. The sums
// are taken over u shifted to a mean of 1 (closely spaced logarithms would otherwise lose
// most of their digits in the powers; the closed form needs a sum of u other than 0), and
// the coefficients shifted back.
void Parabola(const VbArray<double>& u, const VbArray<double>& v, long lo, long n, double& a2, double& a1,
              double& a0) {
  double shift = 0;
  for (long i = lo; i < lo + n; ++i) shift += u(i);
  shift = shift / static_cast<double>(n) - 1;
  double S1 = 0, S2 = 0, S3 = 0, S4 = 0, T0 = 0, T1 = 0, T2 = 0;
  for (long i = lo; i < lo + n; ++i) {
    const double x = u(i) - shift, y = v(i);
    S1 += x;
    S2 += x * x;
    S3 += x * x * x;
    S4 += x * x * x * x;
    T0 += y;
    T1 += x * y;
    T2 += x * x * y;
  }
  const double dn = static_cast<double>(n);
  const double P = T0 * S1 - dn * T1, R = S1 * S1 - dn * S2, W = S1 * S3 - S2 * S2;
  a2 = Div((dn * S2 - S1 * S1) * (S1 * T2 - S2 * T1) + P * W, R * (S2 * S3 - S1 * S4) + W * (S1 * S2 - dn * S3));
  a1 = Div(P + a2 * (dn * S3 - S1 * S2), R);
  a0 = Div(T2 - a2 * S4 - a1 * S3, S2);
  a0 += a2 * shift * shift - a1 * shift;
  a1 -= 2 * a2 * shift;
}

// The log-normal parameters that follow from the parabola in ln(channel).
void LogNormalFromParabola(double a2, double a1, double a0) {
  BKGLogCoef2 = a2;
  BKGLogCoef1 = a1;
  BKGLogCoef0 = a0;
  const double t = Div(-a1, 2 * a2);
  BKGNormCentre = t;
  BKGLogHeight = a0 - t * (a2 * t);
  BKGNormWidth = std::exp(BKGLogHeight);
  BKGNormVariance = Div(-1.0, 2 * a2);
  BKGNormCentreExp = std::exp(t);
}

bool RingSource(const std::string& s) {
  for (const char* name : {"Gross", "Gross from Corrected", "Gross Above Average", "Maximal Values Along Rings",
                           "Minimal Values Along Rings", "Gross Integral", "Gross from Corrected Integral", "Merged"})
    if (s == name) return true;
  return false;
}

}  // namespace

std::vector<std::string> BackgroundSources() {
  std::vector<std::string> s{"Gross"};
  if (GrossFromCorrectedExistFlag) s.emplace_back("Gross from Corrected");
  if (GrossAboveAverageExistFlag) s.emplace_back("Gross Above Average");
  if (MaxOfRingExistFlag) s.emplace_back("Maximal Values Along Rings");
  if (MinOfRingExistFlag) s.emplace_back("Minimal Values Along Rings");
  if (MergedExistFlag) s.emplace_back("Merged");
  if (GrossIntegralExistFlag) s.emplace_back("Gross Integral");
  if (GrossFromCorrectedIntegralExistFlag) s.emplace_back("Gross from Corrected Integral");
  for (int m = 1; m <= NCompareMemories && m <= 5; ++m) s.push_back("Memory " + std::to_string(m));
  return s;
}

bool IsBackgroundSourceName(const std::string& source) {
  // A memory deleted since it was chosen is a source that cannot be read (its reader's
  // Problem says so), not an unexpected name.
  return RingSource(source) || SourceMemoryNumber(source) > 0 || source == kDeletedMemory;
}

int16_t SourceMemoryNumber(const std::string& source) {
  if (source.size() == 8 && source.compare(0, 7, "Memory ") == 0 && source[7] >= '1' && source[7] <= '5')
    return static_cast<int16_t>(source[7] - '0');
  return 0;
}

BackgroundSourceReader::BackgroundSourceReader(const std::string& source)
    : source_(source), missing_(MissingDistributionText(source)) {
  const int16_t m = SourceMemoryNumber(source);
  if (m > 0) {
    if (m <= NCompareMemories) own_ = OwnPointsOf(m, source);
  } else if (source == "Merged") {
    own_ = OwnPointsOf(0, source);
  }
}

std::optional<double> BackgroundSourceReader::operator()(double x) const {
  const std::string& s = source_;
  if (!Problem().empty()) Raise(ErrInvalidCall, Problem());
  if (s == "Merged") return own_->At(x);
  const long c = Round(x);
  if (s == "Gross") return Gross(c);
  if (s == "Gross from Corrected") return GrossFromCorrected(c);
  if (s == "Gross Above Average") return GrossAboveAverage(c);
  if (s == "Maximal Values Along Rings") return MaxOfRing(c);
  if (s == "Minimal Values Along Rings") return MinOfRing(c);
  if (s == "Gross Integral") return GrossIntegral(c);
  if (s == "Gross from Corrected Integral") return GrossFromCorrectedIntegral(c);
  const int16_t m = SourceMemoryNumber(s);
  if (m < 1 || !own_ || own_->Y.empty())
    Raise(ErrSubscript, "Compare memory " + std::to_string(m) + " holds no points");
  return own_->At(x);
}

std::string BackgroundSourceReader::PointsWithoutDataText(const VbArray<double>& x, long n, bool placeholder) const {
  if (!own_ || !own_->Problem().empty() || own_->Y.empty()) return {};
  std::vector<long> points;
  std::vector<double> at;
  // A point at channel 1 or below is the placeholder of an empty list, not a point.
  for (long i = 1; i <= n; ++i)
    if ((x(i) > 1 || !placeholder) && !own_->HoldsAt(x(i))) {
      points.push_back(i);
      at.push_back(x(i));
    }
  if (points.empty()) return {};
  std::string which;
  for (size_t k = 0; k < points.size(); ++k)
    which += (k == 0 ? "" : k + 1 == points.size() ? " and " : ", ") + std::to_string(points[k]);
  return own_->NoDataText((points.size() == 1 ? "background point " : "background points ") + which, at);
}

std::optional<double> BackgroundSourceValue(const std::string& source, double x) {
  return BackgroundSourceReader(source)(x);
}

void FillBKGYfromDistribution() {
  Run("FillBKGYfromDistribution", NBKGPoints, false, [](LongOperation& op) {
    if (!IsBackgroundSourceName(BKGSource)) {
      MsgBox("Unexpected distribution to fit BKG to : " + BKGSource + "    Gross is used as default");
      BKGSource = "Gross";
    }
    const BackgroundSourceReader source(BKGSource);
    // A source that cannot be read, and points where a compare memory or the merged
    // distribution holds no data, give no heights: the background is not fitted, and the
    // heights stay as they were.
    if (!source.Problem().empty()) {
      MsgBox(source.Problem() + " Choose another distribution to fit the background to. The background is not "
             "fitted.");
      return Outcome::Failed;
    }
    if (const std::string none = source.PointsWithoutDataText(BKGPointsX, NBKGPoints); !none.empty()) {
      MsgBox(none + " Background points cannot be read from it there: remove those points or choose another "
             "distribution. The background is not fitted.");
      return Outcome::Failed;
    }
    for (long h = 1; h <= NBKGPoints; ++h) {
      if (const std::optional<double> y = source(BKGPointsX(h))) BKGPointsY(h) = *y;
      if (op.Step(h)) return Outcome::Cancelled;
    }
    return Outcome::Done;
  });
}

void FillxyFromBKGYforPoly() {
  Run("FillxyFromBKGYforPoly", NBKGPoints, false, [](LongOperation& op) {
    EnsureFitXY();
    for (long i = 1; i <= NBKGPoints; ++i) {
      BKGFitX(i) = BKGPointsX(i);
      BKGFitY(i) = BKGPointsY(i);
      if (op.Step(i)) return Outcome::Cancelled;
    }
    return Outcome::Done;
  });
}

void FitPoliBKGToxy() {
  Run(
      "FitPoliBKGToxy", NBKGPoints, true,
      [](LongOperation& op) {
        BKGModelText = "BKG model = " + BKGShape;
        const int16_t m = BKGPolynomialOrder;
        const int16_t n = NBKGPoints;
        if (m < 1 || m > 10) Raise(ErrInvalidCall, "Order of polinomial has to be selected");
        // Distinct channels among the points: fewer than coefficients leave the system singular.
        long distinct = n >= 1 ? 1 : 0;
        for (long i = 2; i <= n; ++i)
          if (BKGFitX(i) != BKGFitX(i - 1)) ++distinct;
        if (distinct < m + 1) {
          MsgBox("A polynomial of order " + std::to_string(m) + " needs at least " + std::to_string(m + 1) +
                 " background points on different channels; the background was not fitted.");
          return Outcome::Failed;
        }
        EnsureChannels();
        VbArray<double> coef(0, m);
        ErrorOccurred = false;
        PolynomialFit(BKGFitX, BKGFitY, m, n, coef);
        if (ErrorOccurred) return Outcome::Failed;
        BKGPolynomialCoefficients = coef;
        for (double x = 1; x <= BKGPointsX(1); x += 1) BKGFitted(Round(x)) = 0;
        BKGFittedMax = 0;
        op.SetMaximum(Rdim);
        std::vector<double> c(static_cast<size_t>(m) + 1);
        for (int j = 0; j <= m; ++j) c[static_cast<size_t>(j)] = coef(j);
        for (double x = BKGPointsX(1); x <= Rdim; x += 1) {
          double v = 0;
          for (int j = m; j >= 0; --j) v = v * x + c[static_cast<size_t>(j)];
          v = Limit(v);
          const long ch = Round(x);
          BKGFitted(ch) = v;
          BKGFittedMax = std::max(BKGFittedMax, v);
          if (op.Step(ch)) return Outcome::Cancelled;
        }
        return Outcome::Done;
      },
      [] { CompleteFit(false); });
}

namespace {

bool TakenByTheLogarithmicFit(long i) { return BKGPointsY(i) > 0 && (!BKGLogNormalFlag || BKGPointsX(i) > 0); }

}  // namespace

long PointsTakenByTheLogarithmicFit() {
  long n = 0;
  for (long i = 1; i <= NBKGPoints; ++i) n += TakenByTheLogarithmicFit(i);
  return n;
}

void FillxyFromBKGYforNormLogNorm(bool tell) {
  Run("FillxyFromBKGYforNormLogNorm", NBKGPoints, false, [tell](LongOperation& op) {
    EnsureFitXY();
    long kept = 0;
    std::string left;
    for (long i = 1; i <= NBKGPoints; ++i) {
      if (TakenByTheLogarithmicFit(i)) {
        ++kept;
        BKGFitX(kept) = BKGLogNormalFlag ? Log(BKGPointsX(i)) : BKGPointsX(i);
        BKGFitY(kept) = Log(BKGPointsY(i));
      } else {
        left += (left.empty() ? "" : ", ") + std::to_string(i) + " (channel " + NumText(BKGPointsX(i)) + ", " +
                NumText(BKGPointsY(i)) + " counts)";
      }
      if (op.Step(i)) return Outcome::Cancelled;
    }
    if (!left.empty() && tell)
      MsgBox("Background point(s) " + left + " hold no counts above 0: the " + BKGShape +
             " background is fitted to the logarithm of the points' heights, which has no value there, so it is "
             "fitted without them.");
    return Outcome::Done;
  });
}

void FitBkgNormLogNormToxy() {
  Run(
      "FitBkgNormLogNormToxy", NBKGPoints, true,
      [](LongOperation& op) {
        BKGModelText = "BKG model = " + BKGShape;
        // The pairs the fill left: the points above 0.
        const long n = PointsTakenByTheLogarithmicFit();
        if (n < 3) {
          MsgBox("The " + BKGShape + " background is fitted to the logarithm of the background points' heights "
                 "and needs at least 3 points whose height is above 0; " + std::to_string(n) + " of the " +
                 std::to_string(NBKGPoints) + (n == 1 ? " points is" : " points are") +
                 ". The background was not fitted.");
          return Outcome::Failed;
        }
        EnsureChannels();
        double a2 = 0, a1 = 0, a0 = 0;
        if (BKGLogNormalFlag) {
          Parabola(BKGFitX, BKGFitY, 1, n, a2, a1, a0);
          LogNormalFromParabola(a2, a1, a0);
        } else {
          double S1 = 0, S2 = 0, S3 = 0, T0 = 0, T1 = 0;
          for (long i = 1; i <= n; ++i) {
            const double u = BKGFitX(i), v = BKGFitY(i);
            S1 += u;
            S2 += u * u;
            S3 += u * u * u;
            T0 += v;
            T1 += u * v;
          }
          const double dn = static_cast<double>(n);
          a2 = Div(T0 * S1 - dn * T1, S1 * S2 - dn * S3);
          a0 = (T0 - a2 * S2) / dn;
          BKGLogCoef2 = a2;
          BKGLogCoef1 = 0;
          BKGLogCoef0 = a0;
        }
        BKGFittedMax = 0;
        op.SetMaximum(Rdim);
        const double t = BKGNormCentre;
        for (long x = 1; x <= Rdim; ++x) {
          const double lx = std::log(static_cast<double>(x));
          const double e = BKGLogNormalFlag ? a2 * (lx - t) * (lx - t) : a2 * static_cast<double>(x) * x + a0;
          if (e >= kExpLimit) {
            MsgBox("Overflow in point " + std::to_string(x));
            return Outcome::Failed;
          }
          const double v = Limit(BKGLogNormalFlag ? BKGNormWidth * std::exp(e) : std::exp(e));
          BKGFitted(x) = v;
          BKGFittedMax = std::max(BKGFittedMax, v);
          if (op.Step(x)) return Outcome::Cancelled;
        }
        return Outcome::Done;
      },
      [] { CompleteFit(false); });
}

void FitBKGSplineToBKGY() {
  Run(
      "FitBKGSplineToBKGY", NBKGPoints, true,
      [](LongOperation& op) {
        BKGModelText = "BKG model = " + BKGShape;
        const int16_t n = NBKGPoints;
        if (n < 2) Raise(ErrInvalidCall, "Too few background points");
        for (long i = 2; i <= n; ++i)
          if (!(BKGPointsX(i) > BKGPointsX(i - 1))) {
            MsgBox("Two background points lie on channel " + NumText(BKGPointsX(i)) +
                   "; the spline background was not fitted.");
            return Outcome::Failed;
          }
        EnsureChannels();
        VbArray<double> y2(1, n), work(1, n);
        ErrorOccurred = false;
        Spline(BKGPointsX, BKGPointsY, n, 0.0, 0.0, y2, work);
        if (ErrorOccurred) return Outcome::Failed;
        NBKGSplinePoints = n;
        BKGSplineY2 = y2;
        BKGFittedMax = 0;
        for (double x = 1; x <= BKGPointsX(1) - 1; x += 1) BKGFitted(Round(x)) = 0;
        op.SetMaximum(Rdim);
        for (long i = std::max<long>(Round(BKGPointsX(1)), 1); i <= Rdim; ++i) {
          const double v = Limit(SplineBackgroundAt(static_cast<double>(i)));
          BKGFitted(i) = v;
          BKGFittedMax = std::max(BKGFittedMax, v);
          if (op.Step(i)) return Outcome::Cancelled;
        }
        return Outcome::Done;
      },
      [] { CompleteFit(true); });
}

// Beyond its first and last point the spline keeps the height it has there. It runs
// through the points' heights, as measured or lowered by the fitted lines, so an end
// interval may bend steeply, and the cubic of that interval continued beyond the end point
// runs off with the cube of the distance: tens of channels out it lay thousands of counts
// below zero (or above the data). A profile fit pulled its lines into that hole, or, with
// the background refitted with the lines, lowered the points by lines placed off their
// peaks so that the continued cubic bent down under the lines, and ended there, a camera
// constant several percent off, as if converged. The spline leaves its end points with zero
// slope, so the curve goes on as smoothly as it ends.
double SplineBackgroundAt(double x) {
  const int16_t n = NBKGSplinePoints;
  if (n >= 1 && BKGPointsX.IsAllocated() && BKGPointsX.LBound() <= 1 && BKGPointsX.UBound() >= n)
    x = std::clamp(x, BKGPointsX(1), BKGPointsX(n));
  double y = 0;
  Splint(BKGPointsX, BKGPointsY, BKGSplineY2, n, x, y);
  return y;
}

bool FitBackgroundOfShape() {
  ErrorOccurred = false;
  if (BKGShape == "Polinomial") {
    FillxyFromBKGYforPoly();
    if (!ErrorOccurred) FitPoliBKGToxy();
  } else if (BKGShape == "Normal" || BKGShape == "log-Normal") {
    FillxyFromBKGYforNormLogNorm();
    if (!ErrorOccurred) FitBkgNormLogNormToxy();
  } else if (BKGShape == "Spline") {
    FillBKGYfromDistribution();
    if (!ErrorOccurred) FitBKGSplineToBKGY();
  } else {
    MsgBox("Unexpected BKGShape : " + BKGShape);
    ErrorOccurred = true;
    return false;
  }
  return true;
}

bool RefitWithPresentIntensities() {
  ErrorOccurred = false;
  if (BKGShape == "Polinomial") {
    FillxyFromBKGYforPoly();
    if (!ErrorOccurred) FitPoliBKGToxy();
  } else if (BKGShape == "Normal" || BKGShape == "log-Normal") {
    FillxyFromBKGYforNormLogNorm();
    if (!ErrorOccurred) FitBkgNormLogNormToxy();
  } else if (BKGShape == "Spline") {
    FitBKGSplineToBKGY();
  } else {
    MsgBox("Unexpected BKGShape : " + BKGShape);
    ErrorOccurred = true;
  }
  return !ErrorOccurred;
}

void ExtendBKGRange() {
  try {
    if (NBKGPoints < 1) return;
    const double xL = BKGPointsX(NBKGPoints);
    if (xL - 4 < 1) return;
    VbArray<double> u(1, 5), v(1, 5);
    for (long a = 1; a <= 5; ++a) {
      const double x = xL - 5 + static_cast<double>(a);
      const double f = BKGFitted(Round(x));
      if (!(f > 0)) return;  // no logarithm to continue from: the fit's curve stays
      u(a) = std::log(x);
      v(a) = std::log(f);
    }
    double a2 = 0, a1 = 0, a0 = 0;
    Parabola(u, v, 1, 5, a2, a1, a0);
    const ModelParameters before;
    // Without curvature (a flat or power-law tail) the parabola has no centre: the tail
    // continues as the straight line in log-log, exp(a1 ln x + a0), the same curve the
    // centred form gives in the limit.
    const bool curved = a2 != 0 && std::isfinite(-a1 / (2 * a2)) && std::fabs(-a1 / (2 * a2)) < 50;
    if (curved) {
      LogNormalFromParabola(a2, a1, a0);
    } else {
      BKGLogCoef2 = a2;
      BKGLogCoef1 = a1;
      BKGLogCoef0 = a0;
    }
    if (RmaxOfPattern > BKGFitted.UBound()) BKGFitted.ReDimPreserve(RmaxOfPattern);
    double largest = 0;
    const double t = BKGNormCentre;
    for (double x = xL; x <= RmaxOfPattern; x += 1) {
      const double u = std::log(x);
      const double d = u - t;
      const double e = curved ? a2 * d * d : (a2 * u + a1) * u + a0;
      if (e >= kExpLimit) {
        before.Restore();
        MsgBox("Overflow in ExtendBKGRange at point " + NumText(x));
        ErrorOccurred = true;
        return;
      }
      const double f = Limit(curved ? std::exp(e) * BKGNormWidth : std::exp(e));
      BKGFitted(Round(x)) = f;
      largest = std::max(largest, f);
    }
    BKGFittedMax = largest;
  } catch (const std::exception& e) {
    ShowError("ExtendBKGRange", e);
  }
}

void CalculateSigmaBKGFitted() {
  try {
    EnsureChannels();
    for (long i = 1; i <= Rdim; ++i) {
      const double b = BKGFitted(i);
      const long pixels = GrossNPoints.IsAllocated() && i <= GrossNPoints.UBound() ? GrossNPoints(i) : 0;
      BKGFittedSigma(i) = b >= 1 && pixels > 0 ? std::sqrt(b) / std::sqrt(static_cast<double>(pixels)) : 1.0;
    }
  } catch (const std::exception& e) {
    ShowError("CalculateSigmaBKGFitted", e);
  }
}

int16_t FarthestCornerDistance() {
  const PictureInfo& p = CurrentPictureInfo;
  const float cx = static_cast<float>(p.IntegrationCentreX), cy = static_cast<float>(p.IntegrationCentreY);
  const float w = p.Size[0], h = p.Size[1];
  float d = 0;
  for (const auto& [x, y] : {std::pair<float, float>{0, 0}, {w, h}, {w, 0}, {0, h}})
    d = std::max(d, std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)));
  return static_cast<int16_t>(std::min<double>(RoundHalfEven(d), 32767));
}

bool GetNet() {
  try {
    const std::string& s = BKGSource;
    // A memory source is read from memory FitToMemoryNumber, which the background's frame
    // sets with it; where the fit options cleared it since, the memory the source names.
    const int16_t m = SourceMemoryNumber(s) == 0                     ? 0
                      : FitToMemoryNumber >= 1 && FitToMemoryNumber <= 5 ? FitToMemoryNumber
                                                                          : SourceMemoryNumber(s);
    // The memory the background was fitted to, deleted since: no memory stored afterwards
    // takes its place.
    if (s == kDeletedMemory) {
      MsgBox("The background was fitted to a compare memory that has been deleted since. Fit the background again "
             "to another distribution. No action");
      return false;
    }
    if (!RingSource(s) && SourceMemoryNumber(s) == 0) Raise(ErrInvalidCall, "Unknown source " + s);
    // The memory the background was fitted to, deleted since: refused in words, as the
    // background's own source list refuses it.
    if (SourceMemoryNumber(s) > 0 && (m < 1 || m > NCompareMemories || NPointsInMemory(m) < 1)) {
      MsgBox("The background was fitted to Memory " + std::to_string(m) +
             ", which holds no points now. Fit the background again to another distribution. No action");
      return false;
    }
    const BackgroundSourceReader source(m > 0 ? "Memory " + std::to_string(m) : s);
    if (!source.Problem().empty()) {
      MsgBox(source.Problem() + " No action");
      return false;
    }
    LateStartNoticesKept notice;  // a failure below leaves it to the next command
    source.TellWhereItBegins();
    for (VbArray<double>* a : {&Net, &NetSigma})
      if (!a->IsAllocated() || a->UBound() < Rdim) a->ReDim(1, std::max<long>(Rdim, 1));
    const bool gross = s == "Gross", corrected = s == "Gross from Corrected";
    NetSigmaAvailable = gross || corrected;
    const double first = NBKGPoints >= 1 ? BKGPointsX(1) : 1.0;
    NetMax = 0;
    for (long i = 1; i <= Rdim; ++i) {
      // A compare memory or the merged distribution has no net intensity outside its Q range.
      double v = i >= first && source.HoldsChannel(i) ? source(static_cast<double>(i)).value_or(0.0) - BKGFitted(i) : 0.0;
      const double bs = BKGFittedSigma(i);
      if (gross) NetSigma(i) = std::sqrt(bs * bs + GrossSigma(i) * GrossSigma(i));
      else if (corrected) NetSigma(i) = std::sqrt(GrossFromCorrectedSigma(i) * GrossFromCorrectedSigma(i) + bs * bs);
      else NetSigma(i) = bs;
      if (!(v >= 0)) v = 0;
      Net(i) = v;
      NetMax = std::max(NetMax, v);
    }
    NetSource = BKGSource;
    NetExistFlag = true;
    notice.Done();
    return true;
  } catch (const std::exception& e) {
    ShowError("GetNet", e);
    return false;
  }
}

bool CalculateNetAboveAverage() {
  UserAbort = false;
  ErrorOccurred = false;
  const long H = CurrentPictureInfo.Size[1], W = CurrentPictureInfo.Size[0];
  const long n = std::max<long>(Rdim, 1);
  NetAboveAverage.ReDim(1, n);
  NetAboveAverageNPoints.ReDim(1, n);
  NetAboveAverageMax = 0;
  bool cancelled = false;
  {
    LongOperation op("Calculating Net Above Average", H);
    const double first = NBKGPoints >= 1 ? BKGPointsX(1) : 1.0;
    const long rows = std::min<long>(H, PatternPixels.UBound(1)), cols = std::min<long>(W, PatternPixels.UBound(2));
    for (long y = 1; y <= rows && !cancelled; ++y) {
      for (long x = 1; x <= cols; ++x) {
        const double r = CalcD(static_cast<int>(y), static_cast<int>(x));
        if (r < first || r > UpperChannel) continue;
        const long k = Round(r);
        if (k < 1 || k > Rdim) continue;
        const float pixel = PatternPixels(y, x);
        if (!(pixel >= static_cast<float>(Gross(k)))) continue;
        NetAboveAverage(k) += pixel - BKGFitted(k);
        ++NetAboveAverageNPoints(k);
      }
      cancelled = op.Step(y);
    }
  }
  for (long i = 1; i <= Rdim; ++i) {
    if (NetAboveAverageNPoints(i) > 0) NetAboveAverage(i) /= NetAboveAverageNPoints(i);
    NetAboveAverageMax = std::max(NetAboveAverageMax, NetAboveAverage(i));
  }
  if (cancelled) {
    Status("Operation terminated by User");
    return false;
  }
  NetAboveAverageExistFlag = true;
  return true;
}

namespace {

// Two values of a store alike: arrays element by element, bit for bit (a NaN stays a NaN).
template <class T>
bool Same(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) return std::memcmp(&a, &b, sizeof(T)) == 0;
  else return a == b;
}
template <class T>
bool Same(const VbArray<T>& a, const VbArray<T>& b) {
  if (a.LBound() != b.LBound() || a.Size() != b.Size()) return false;
  for (long i = a.LBound(); i <= a.UBound(); ++i)
    if (!Same(a(i), b(i))) return false;
  return true;
}

// Stores as the frame found them, and as its last own action left them: what changed
// between two of its actions was done beside it (another window, another command) and is
// taken into what its Cancel puts back, so that the Cancel undoes the frame's work alone.
template <class... T>
class FrameStores {
 public:
  explicit FrameStores(T&... stores) : stores_(stores...), atOpen_(stores...), seen_(stores...) {}
  void Seen() { seen_ = stores_; }
  void TakeWorkBeside() { TakeWorkBeside(std::index_sequence_for<T...>{}); }
  void PutBack() { stores_ = atOpen_; }
  void Set(const std::tuple<T...>& values) { stores_ = values; }
  // What the stores hold now, to tell what a change beside the frame writes.
  std::tuple<T...> Now() const { return stores_; }
  // The stores that differ from `before` were written beside the frame: they stay.
  void TakeWrittenSince(const std::tuple<T...>& before) { TakeWrittenSince(before, std::index_sequence_for<T...>{}); }
  // The stores of `written` stay as they are.
  void TakeStores(const std::vector<const void*>& written) { TakeStores(written, std::index_sequence_for<T...>{}); }

 private:
  template <size_t... I>
  void TakeWorkBeside(std::index_sequence<I...>) {
    ((Same(std::get<I>(stores_), std::get<I>(seen_)) ? void() : void(std::get<I>(atOpen_) = std::get<I>(stores_))),
     ...);
  }
  template <size_t... I>
  void TakeStores(const std::vector<const void*>& written, std::index_sequence<I...>) {
    const auto listed = [&written](const void* store) {
      return std::find(written.begin(), written.end(), store) != written.end();
    };
    ((listed(&std::get<I>(stores_)) ? void(std::get<I>(atOpen_) = std::get<I>(stores_)) : void()), ...);
  }
  template <size_t... I>
  void TakeWrittenSince(const std::tuple<T...>& before, std::index_sequence<I...>) {
    ((Same(std::get<I>(stores_), std::get<I>(before)) ? void() : void(std::get<I>(atOpen_) = std::get<I>(stores_))),
     ...);
  }
  std::tuple<T&...> stores_;
  std::tuple<T...> atOpen_, seen_;
};

template <class... T>
std::shared_ptr<FrameStores<T...>> Watch(T&... stores) {
  return std::make_shared<FrameStores<T...>>(stores...);
}

}  // namespace

BackgroundFrameKept KeepBackgroundFrameStores() {
  auto points = Watch(NBKGPoints, NextBKGPointIndex, BKGPointsX, BKGPointsY, SelectedBKGPoint, SelectedSeries,
                      SelectedPoint, ActiveSeriesIndex, BKGPointsKeyEditedFlag, ManualStepSize, BKGPointsSetAside, NBKGFitPoints,
                      OldBKGX, OldBkgY, BKGFitX, BKGFitY);
  auto choices = Watch(BKGSource, FitTo, QiQSource, PeakSearchedDistr, FitToMemoryNumber, BKGShape, BKGLogNormalFlag,
                       BKGPolynomialOrder, NBKGPointsRequired);
  auto model = Watch(BKGPolynomialCoefficients, BKGLogCoef2, BKGLogCoef1, BKGLogCoef0, BKGNormCentre, BKGLogHeight,
                     BKGNormWidth, BKGNormVariance, BKGNormCentreExp, NBKGSplinePoints, BKGSplineY2,
                     BKGFittedNotPositiveFlag, BKGPointsLeftOutOfRefit);
  auto result = Watch(BKGFitted, BKGFittedSigma, BKGFittedMax, BKGFittedMin, BKGModelText, RmaxOfPattern);
  // Whether the project holds unsaved work is not the frame's: its own actions leave it as
  // they found it (see the frame's actions), and work done beside it keeps what it set.
  auto flags = Watch(BKGExists, BKGExistFlag, BKGFittedFlag, BKGSelectionActive, CalibrFlag, NOfCurvesToShow,
                     ShownCurveName, BKGSourceShownFlag);
  // The show flags of every curve: choosing a source shows it alone.
  struct Shown {
    bool* flag;
    bool atOpen, seen;
  };
  auto shown = std::make_shared<std::vector<Shown>>();
  for (const CurveKind& kind : CurveCatalogue())
    if (kind.Flag) shown->push_back({kind.Flag, *kind.Flag, *kind.Flag});
  for (bool* flag : {&ShowSelectedBKGPointsFlag, &ShowBKG, &ShowPeaks}) shown->push_back({flag, *flag, *flag});
  // A memory added beside the frame showed the memories, though the frame may have shown
  // them already (a memory chosen as the source): they stay shown; the last one deleted hid
  // them, and they stay hidden.
  auto memoriesShownOrHidden = std::make_shared<unsigned long>(CompareMemoriesShownOrHidden());
  // The series the memories and markers were drawn in, which the project keeps: a source
  // shown alone is drawn in other series, and a curve hidden again keeps its own.
  const auto seriesOf = [](const VbArray<PropertiesOfACurve>& records) {
    std::vector<int16_t> series;
    if (records.IsAllocated())
      for (long i = records.LBound(); i <= records.UBound(); ++i) series.push_back(records(i).SeriesNumber);
    return series;
  };
  const auto putBackSeries = [](VbArray<PropertiesOfACurve>& records, const std::vector<int16_t>& series) {
    if (!records.IsAllocated()) return;
    for (long i = records.LBound(); i <= records.UBound(); ++i)
      if (static_cast<size_t>(i - records.LBound()) < series.size())
        records(i).SeriesNumber = series[static_cast<size_t>(i - records.LBound())];
  };
  auto drawnIn = std::make_shared<std::pair<std::vector<int16_t>, std::vector<int16_t>>>(
      seriesOf(MemoryProperties), seriesOf(MarkerProperties));
  BackgroundFrameKept kept;
  kept.seen = [=] {
    points->Seen(), choices->Seen(), model->Seen(), result->Seen(), flags->Seen();
    for (Shown& s : *shown) s.seen = *s.flag;
    *memoriesShownOrHidden = CompareMemoriesShownOrHidden();
  };
  // The list of points is the frame's alone, put back whole: a command that changes it (the
  // options window's fit target reads the heights of the points picked from its source) does
  // not make part of it the work beside, which would leave the list's arrays of other sizes.
  kept.takeWorkBeside = [=] {
    choices->TakeWorkBeside(), model->TakeWorkBeside(), result->TakeWorkBeside(), flags->TakeWorkBeside();
    const bool memoriesSet = CompareMemoriesShownOrHidden() != *memoriesShownOrHidden;
    for (Shown& s : *shown)
      if (*s.flag != s.seen || (memoriesSet && s.flag == &ShowCompareMemories)) s.atOpen = *s.flag;
    *memoriesShownOrHidden = CompareMemoriesShownOrHidden();
  };
  kept.putBack = [=] {
    points->PutBack(), choices->PutBack(), model->PutBack(), result->PutBack(), flags->PutBack();
    for (const Shown& s : *shown) *s.flag = s.atOpen;
    // The redraw that follows gives the curves shown their series anew.
    putBackSeries(MemoryProperties, drawnIn->first);
    putBackSeries(MarkerProperties, drawnIn->second);
  };
  kept.setAside = [=, takeWorkBeside = kept.takeWorkBeside, putBack = kept.putBack]() -> std::function<void()> {
    const auto p = points->Now();
    const auto c = choices->Now();
    const auto m = model->Now();
    const auto r = result->Now();
    const auto f = flags->Now();
    std::vector<bool> now;
    for (const Shown& s : *shown) now.push_back(*s.flag);
    const auto series = std::make_pair(seriesOf(MemoryProperties), seriesOf(MarkerProperties));
    takeWorkBeside();
    putBack();
    return [=] {
      points->Set(p), choices->Set(c), model->Set(m), result->Set(r), flags->Set(f);
      for (size_t i = 0; i < shown->size() && i < now.size(); ++i) *(*shown)[i].flag = now[i];
      putBackSeries(MemoryProperties, series.first);
      putBackSeries(MarkerProperties, series.second);
    };
  };
  kept.besideTheFrame = [=](const std::function<void()>& change, const std::vector<const void*>& written) {
    const auto c = choices->Now();
    const auto m = model->Now();
    const auto r = result->Now();
    const auto f = flags->Now();
    std::vector<bool> was;
    for (const Shown& s : *shown) was.push_back(*s.flag);
    change();
    choices->TakeWrittenSince(c), model->TakeWrittenSince(m), result->TakeWrittenSince(r), flags->TakeWrittenSince(f);
    choices->TakeStores(written), model->TakeStores(written), result->TakeStores(written), flags->TakeStores(written);
    for (size_t i = 0; i < shown->size(); ++i) {
      Shown& s = (*shown)[i];
      if (*s.flag != was[i] || std::find(written.begin(), written.end(), s.flag) != written.end()) s.atOpen = *s.flag;
    }
  };
  return kept;
}

}  // namespace qv
