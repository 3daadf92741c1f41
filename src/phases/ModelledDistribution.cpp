#include "phases/ModelledDistribution.h"

#include <cmath>
#include <string>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/MarkerState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;

double LorentzProfile(double A, double x0, double w, double x) {
  const double den = 4 * (x - x0) * (x - x0) + w * w;
  return den > 0 ? (2 * A / kPi) * w / den : 0;
}
double GaussProfile(double A, double x0, double w, double x) {
  if (!(w > 0)) return 0;
  return A / (std::sqrt(kPi / 2) * w) * std::exp(-2 * (x - x0) * (x - x0) / (w * w));
}

// The channels of the fitting interval, each array index once, within 1..Rdim.
template <class F>
void ForIntervalChannels(F f) {
  for (double c = FittingStartChan; c <= FittingStopChan; c += 1.0) {
    const long j = static_cast<long>(RoundHalfEven(c));
    if (j >= 1 && j <= Rdim) f(j);
  }
}

void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

void RefreshAllThatNonPhase() {
  try {
    if (!QuantificationRunningFlag) return;
    if (!NonPhaseModelPart.IsAllocated() || NonPhaseModelPart.UBound() < Rdim) NonPhaseModelPart.ReDim(1, Rdim);
    for (long j = 1; j <= Rdim; ++j) NonPhaseModelPart(j) = 0;
    ForIntervalChannels([](long j) {
      const bool bkg = BKGFitted.IsAllocated() && j >= BKGFitted.LBound() && j <= BKGFitted.UBound();
      NonPhaseModelPart(j) = bkg ? static_cast<float>(BKGFitted(j)) : 0.0f;
    });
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

    const std::string& shape = PeakShapeDescription;
    const bool lorentz = shape == "Lorentzian", gauss = shape == "Gaussian", pv = shape == "Pseudo-Voigt";
    if (lorentz || gauss || pv) {
      for (int16_t p = 1; p <= NMarkers; ++p) {
        MarkerRecord& m = Markers(p);
        if (m.WilsonWeight == 0) {
          m.WilsonWeight = 1.0f;
          if (m.Source == "OnTheFly") MsgBox("WilsonWeight(" + std::to_string(p) + ") was zero. Set to 1");
        }
        const double W = m.WilsonWeight;
        for (long j = 1; j <= m.DIndexMax; ++j) {
          if (!m.IncludePeakFlag(j) || m.NeglectFlag(j)) continue;
          const double I = m.Intensity(j), x0 = m.x0(j), wL = m.WLorentz(j), wG = m.WGauss(j);
          const double eta = m.GaussFractionPV(j);
          ForIntervalChannels([&](long c) {
            double total, partial;
            if (lorentz) {
              total = LorentzProfile(W * I, x0, wL, c);
              partial = LorentzProfile(I, x0, wL, c);
            } else if (gauss) {
              total = GaussProfile(W * I, x0, wG, c);
              partial = GaussProfile(I, x0, wG, c);
            } else {
              total = GaussProfile(W * eta * I, x0, wG, c) + LorentzProfile((1 - eta) * W * I, x0, wL, c);
              partial = GaussProfile(eta * I, x0, wG, c) + LorentzProfile((1 - eta) * I, x0, wL, c);
            }
            ModelledDistribution(c) = static_cast<float>(double(ModelledDistribution(c)) + total);
            PartialModelledDistributions(p, c) =
                static_cast<float>(double(PartialModelledDistributions(p, c)) + partial);
          });
        }
      }
    }
    // The measurement minus the model over the interval, also where no line contributes.
    ForIntervalChannels([](long c) {
      const double measured =
          FitMeasuredArray.IsAllocated() && c >= FitMeasuredArray.LBound() && c <= FitMeasuredArray.UBound()
              ? FitMeasuredArray(c)
              : 0.0;
      DifferenceForModelled(c) = static_cast<float>(measured - ModelledDistribution(c));
    });
    ModelledDistributionExists = true;
    Call(ImageFilesHooks.RefreshShowCheckBoxes);
    Call(ImageFilesHooks.RefreshChartMenus);
  } catch (const std::exception& e) {
    ShowError("CalculateModelledDistribution", ": #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
