#include "fitting/PeakShapes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "fitting/FitState.h"
#include "platform/Platform.h"

namespace qv {

namespace {

bool IsGrossTarget(const std::string& t) {
  for (const char* g : {"Gross", "Gross from Corrected", "Gross Integral", "Gross from Corrected Integral",
                        "Gross Above Average", "Maximal Values Along Rings", "Merged", "Memory 1", "Memory 2",
                        "Memory 3", "Memory 4", "Memory 5"})
    if (t == g) return true;
  return false;
}
bool IsNetTarget(const std::string& t) { return t == "Net" || t == "Net Above Average"; }

// The net profile over a..b (values below 1 raised to 1), its maximum and the edge mean.
struct LocalProfile {
  long a = 0, b = 0;
  double ymax = 0, xmax = 0, yedge = 0;
};

// The half width of the window about x0 that the measured array (and the background, for a
// target that carries it) hold whole: W, or less where the line lies within W of their ends;
// 0 where fewer than a channel on each side is held (a line at or beyond an end).
double HeldHalfWidth(double x0, double W) {
  if (!FitMeasuredArray.IsAllocated() || !(W > 0) || !std::isfinite(x0)) return 0;
  double lo = static_cast<double>(FitMeasuredArray.LBound()), hi = static_cast<double>(FitMeasuredArray.UBound());
  if (!IsNetTarget(FitTo)) {
    if (!BKGFitted.IsAllocated()) return 0;
    lo = std::max(lo, static_cast<double>(BKGFitted.LBound()));
    hi = std::min(hi, static_cast<double>(BKGFitted.UBound()));
  }
  // The window's ends are rounded to channels: half a channel less keeps them inside.
  const double held = std::min({W, x0 - lo - 0.5, hi - x0 - 0.5});
  return held >= 1 ? held : 0;
}

LocalProfile ReadLocalProfile(double x0, double W, bool gaussian) {
  LocalProfile p;
  p.a = static_cast<long>(RoundHalfEven(x0 - W));
  p.b = static_cast<long>(RoundHalfEven(x0 + W));
  bool reported = false;
  VbArray<double> y(p.a, p.b);
  for (long ch = p.a; ch <= p.b; ++ch) {
    bool gross = IsGrossTarget(FitTo);
    if (!gross && !IsNetTarget(FitTo)) {
      if (gaussian) {
        Plat().Beep();
        Plat().Beep();
        Plat().SetStatusText(StatusPanel::Status, "Unexpected input data >>" + FitTo +
                                                      "<< are selected in LocalWidthGauss; Defaulted to Gross " +
                                                      InformDeveloperText);
        FitTo = "Gross";
        gross = true;
      } else if (!reported) {
        // Said once per estimate, not once per channel.
        MsgBox("Unexpected input data >>" + FitTo + "<< are selected in PerformPeakFit " + InformDeveloperText);
        reported = true;
      }
    }
    y(ch) = gross ? FitMeasuredArray(ch) - BKGFitted(ch) : FitMeasuredArray(ch);
    if (y(ch) < 1) y(ch) = 1;
  }
  p.ymax = y(p.a);
  p.xmax = static_cast<double>(p.a);
  for (long ch = p.a; ch <= p.b; ++ch)
    if (y(ch) > p.ymax) {
      p.ymax = y(ch);
      p.xmax = static_cast<double>(ch);
    }
  p.yedge = (y(p.b) + y(p.a)) / 2;
  return p;
}

bool RatioWithin(double yedge, double g) {
  const float r = static_cast<float>(yedge / g);
  return r >= static_cast<float>(1 - 1.0 / 100) && r <= static_cast<float>(1 + 1.0 / 100);
}

}  // namespace

double LocalWidthGauss(double x0, double W) {
  try {
    // A strong line near or beyond an end of the distribution is measured over the channels
    // held; one without a channel held on each side gets the default width.
    W = HeldHalfWidth(x0, W);
    if (!(W > 0)) return PeakWidth;
    const LocalProfile p = ReadLocalProfile(x0, W, true);
    double w = PeakWidth;
    for (int pass = 1; pass <= 10; ++pass) {
      const double A = w * p.ymax * kGaussNorm;
      const double g = GaussP(A, p.xmax, w, x0 - W);
      if (g <= 1) return PeakWidth;
      if (RatioWithin(p.yedge, g)) return w;
      const double L = -std::log(p.yedge / g);
      double w2 = 2 * w * w * W * W / (w * w * L + 2 * W * W);
      if (!(w2 > 0)) w2 = w * w / 4;
      w = std::sqrt(w2);
    }
    return w;
  } catch (const std::exception& e) {
    ShowError("LocalWidthGauss", ". #", e);
    ErrorOccurred = true;
    return 0;
  }
}

double LocalWidthLorentz(double x0, double W) {
  try {
    // A strong line near or beyond an end of the distribution is measured over the channels
    // held; one without a channel held on each side gets the default width.
    W = HeldHalfWidth(x0, W);
    if (!(W > 0)) return PeakWidth;
    const LocalProfile p = ReadLocalProfile(x0, W, false);
    double w = PeakWidth;
    for (int pass = 1; pass <= 10; ++pass) {
      const double A = p.ymax * kFitPi * w / 2;
      const double g = LorentzP(A, p.xmax, w, x0 - W);
      if (RatioWithin(p.yedge, g)) return w;
      w = w * std::sqrt(p.yedge / g);
    }
    return w;
  } catch (const std::exception& e) {
    ShowError("LocalWidthLorentz", ". #", e);
    ErrorOccurred = true;
    return 0;
  }
}

}  // namespace qv
