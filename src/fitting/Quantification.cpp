#include "fitting/Quantification.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LinearAlgebra.h"
#include "common/Messages.h"
#include "fitting/FitState.h"
#include "fitting/FitWindow.h"
#include "fitting/PhaseProfiles.h"
#include "phases/ModelledDistribution.h"
#include "platform/Platform.h"
#include "state/PhasesState.h"

namespace qv {

namespace {

bool GrossTypeTarget(const std::string& t) {
  for (const char* g : {"Gross", "Gross from Corrected", "Gross Above Average", "Maximal Values Along Rings", "Merged",
                        "Memory 1", "Memory 2", "Memory 3", "Memory 4", "Memory 5", "Gross Integral",
                        "Gross from Corrected Integral"})
    if (t == g) return true;
  return false;
}

// The first line of intensity 100 (or 999): its index and the divisor.
int16_t FindStrongLine(const MarkerRecord& m, double& scale) {
  for (long i = 1; i <= m.DIndexMax; ++i) {
    const double I = m.Intensity(i);
    if (std::fabs(I - 100) < 0.01) {
      scale = 100;
      return static_cast<int16_t>(i);
    }
    if (std::fabs(I - 999) < 0.01) {
      scale = 999;
      return static_cast<int16_t>(i);
    }
  }
  return 0;
}

void KeepWeightPositive(MarkerRecord& m) {
  if (!(m.weight > 0)) {
    MsgBox("No line with 100% intensity is present in Marker file: " + m.Name + "\r\nMarkers(phase).weight was set to 1");
    m.weight = 1;
  }
}

}  // namespace

double CellVolumeOfPhase(int16_t phase) {
  const CrystalStructure& s = MarkerStructures(phase);
  if (s.Volume > 0) return s.Volume;
  constexpr double kDeg = 3.14159265358979 / 180;
  const double ca = std::cos(s.aCell(4) * kDeg), cb = std::cos(s.aCell(5) * kDeg), cg = std::cos(s.aCell(6) * kDeg);
  return s.aCell(1) * s.aCell(2) * s.aCell(3) * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

namespace {

// The non-phase part of the model without the background: the amorphous and manual peaks.
double ExtraPeaksAt(long ch) {
  if (!IncludeAmorphousFlag && !IncludeManualPeaksFlag) return 0;
  const double bkg = BKGFitted.IsAllocated() && ch >= BKGFitted.LBound() && ch <= BKGFitted.UBound() ? BKGFitted(ch) : 0;
  return double(NonPhaseModelPart(ch)) - bkg;
}

}  // namespace

void SetupMatrixForQuatifyPhase(VbArray2<double>& A, VbArray<double>& b) {
  try {
    RefreshAllThatNonPhase();
    const FitChannelRange w = FitWindowChannels();
    const bool gross = GrossTypeTarget(FitTo);
    const bool net = FitTo == "Net" || FitTo == "Net Above Average";
    VbArray2<float>& PM = PartialModelledDistributions;
    if (w.Count() > 0 && NMarkers > 0 &&
        (PM.LBound(1) > 1 || PM.UBound(1) < NMarkers || PM.LBound(2) > w.first || PM.UBound(2) < w.last))
      Raise(ErrSubscript);
    const float* P = PM.Data();
    const long rows = static_cast<long>(PM.Rows()), r1 = PM.LBound(1), c1 = PM.LBound(2);
    auto partial = [&](long i, long ch) { return static_cast<double>(P[(ch - c1) * rows + (i - r1)]); };
    for (long i = 1; i <= NMarkers; ++i) {
      double bi = 0;
      for (long ch = w.first; ch <= w.last; ++ch) {
        if (gross) bi += (FitMeasuredArray(ch) - double(NonPhaseModelPart(ch))) * partial(i, ch);
        // A net target holds no background, but the amorphous and manual peaks are in it
        // all the same: they are not the phases' to explain.
        else if (net) bi += partial(i, ch) * (FitMeasuredArray(ch) - ExtraPeaksAt(ch));
        else {
          MsgBox("Unexpected value for FitTo : " + FitTo);
          ErrorOccurred = true;
          return;
        }
      }
      b(i - 1) = bi;
      for (long k = 1; k <= NMarkers; ++k) {
        double a = 0;
        for (long ch = w.first; ch <= w.last; ++ch) a += partial(i, ch) * partial(k, ch);
        A(i - 1, k - 1) = a;
      }
    }
  } catch (const std::exception& e) {
    ShowError("SetupMatrixForQuatifyPhase", ": #", e);
  }
}

void SetupWeightOfPhaseWithoutWilson(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    m.StrongLine = 0;
    double scale = 100;
    const int16_t i = FindStrongLine(m, scale);
    if (i > 0) {
      const long ch = static_cast<long>(RoundHalfEven(m.Position(i)));
      const double v = FitTargetHasBackgroundFlag ? FitMeasuredArray(ch) - BKGFitted(ch) : FitMeasuredArray(ch);
      m.weight = v / scale;
      m.StrongLine = i;
    }
    KeepWeightPositive(m);
  } catch (const std::exception& e) {
    ShowError("SetupWeightOfPhaseWithoutWilson", ": #", e);
  }
}

void SetupWeightOfPhaseWithWilson(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    m.StrongLine = 0;
    double scale = 100;
    const int16_t i = FindStrongLine(m, scale);
    if (i > 0) {
      // A phase an earlier fit found absent (scale 0) starts again from unit scale.
      m.weight = m.WilsonWeight > 0 ? static_cast<double>(m.WilsonWeight) : 1.0;
      m.StrongLine = i;
    }
    KeepWeightPositive(m);
  } catch (const std::exception& e) {
    ShowError("SetupWeightOfPhaseWithWilson", ": #", e);
  }
}

void ResetNeglectFlag(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    VbArray<bool>& collapsed = ExcludeInNextCycleFlags(phase);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      m.NeglectFlag(i) = false;
      collapsed(i) = false;
    }
  } catch (const std::exception& e) {
    ShowError("ResetNeglectFlag", ": #", e);
  }
}

void InitIncludePeakFlagFromMarker(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      const double x = m.Position(i);
      m.IncludePeakFlag(i) = FittingStartChan < x && x < FittingStopChan;
      if (m.IncludePeakFlag(i)) FitIncludePeakFlagsInitialised = true;
    }
  } catch (const std::exception& e) {
    ShowError("InitIncludePeakFlagFromMarker", ": #", e);
  }
}

namespace {

void TellPhasesWithoutLines() {
  std::string missing;
  for (int i = 1; i <= NMarkers; ++i) {
    const MarkerRecord& m = Markers(i);
    bool any = false;
    for (long j = 1; j <= m.DIndexMax && !any; ++j) any = m.IncludePeakFlag(j);
    if (!any) missing += m.Name + "\r\n";
  }
  if (!missing.empty())
    MsgBox("Problem: the following phase(s) do not have lines in the selected interval:\r\n" + missing +
           "Delete them and fit again!");
}

// A x = b over the phases in `active` (the others 0), A and b from 0 over n phases.
// False when the system is singular (the solver's message, ErrorOccurred set).
bool SolveOver(const VbArray2<double>& A, const VbArray<double>& b, int16_t n, const std::vector<bool>& active,
               std::vector<double>& x) {
  x.assign(static_cast<size_t>(n), 0.0);
  std::vector<int16_t> idx;
  for (int16_t i = 0; i < n; ++i)
    if (active[static_cast<size_t>(i)]) idx.push_back(i);
  const int16_t k = static_cast<int16_t>(idx.size());
  if (k == 0) return true;
  if (k == 1) {
    const double a = A(idx[0], idx[0]);
    if (a == 0) Raise(ErrDivisionByZero);
    x[static_cast<size_t>(idx[0])] = b(idx[0]) / a;
    return true;
  }
  VbArray2<double> a(0, k - 1, 0, k - 1);
  VbArray<double> r(0, k - 1);
  for (int16_t i = 0; i < k; ++i) {
    r(i) = b(idx[static_cast<size_t>(i)]);
    for (int16_t j = 0; j < k; ++j) a(i, j) = A(idx[static_cast<size_t>(i)], idx[static_cast<size_t>(j)]);
  }
  if (!MatInv_GJ(a, k, r) || ErrorOccurred) {
    ErrorOccurred = true;
    return false;
  }
  for (int16_t i = 0; i < k; ++i) x[static_cast<size_t>(idx[static_cast<size_t>(i)])] = r(i);
  return true;
}

// The non-negative solve: a phase whose scale solves to zero or below gets 0 and the
// others are solved again without it, until every phase left has a positive scale.
bool SolveNonNegative(const VbArray2<double>& A, const VbArray<double>& b, int16_t n, std::vector<bool>& active,
                      std::vector<double>& x) {
  for (;;) {
    if (!SolveOver(A, b, n, active, x)) return false;
    bool dropped = false;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
      if (active[i] && !(x[i] > 0)) {
        active[i] = false;
        x[i] = 0;
        dropped = true;
      }
    if (!dropped) return true;
  }
}

// The scales as the model uses them: WilsonWeight (single precision), weight equal to it,
// and the relative amounts (0 for every phase when none is present).
void StoreScales(const std::vector<double>& x) {
  const int16_t n = NMarkers;
  if (n < 2) {
    MarkerRecord& m = Markers(1);
    m.WilsonWeight = CSng(x[0]);
    m.weight = m.WilsonWeight;
    m.RelativeAmount = 1;
    return;
  }
  float sum = 0;
  for (int j = 1; j <= n; ++j) {
    MarkerRecord& m = Markers(j);
    m.WilsonWeight = CSng(x[static_cast<size_t>(j - 1)]);
    m.weight = m.WilsonWeight;
    if (m.UnitCellMaxAbsIntensity == 0) Raise(ErrDivisionByZero);
    m.RelativeAmount = CSng(m.WilsonWeight / m.UnitCellMaxAbsIntensity * CellVolumeOfPhase(j));
    sum += m.RelativeAmount;
  }
  for (int k = 1; k <= n; ++k) Markers(k).RelativeAmount = sum == 0 ? 0.0f : Markers(k).RelativeAmount / sum;
}

// Scales rounded as WilsonWeight holds them.
double AsStored(double x) { return static_cast<double>(CSng(x)); }

}  // namespace

void CalculateNormalizingFactorsForPhases() {
  try {
    ErrorOccurred = false;
    if (NMarkers < 1) return;
    TellPhasesWithoutLines();
    CalculateModelledDistribution(false);
    const int16_t n = NMarkers;
    VbArray2<double> A(0, n - 1, 0, n - 1);
    VbArray<double> b(0, n - 1);
    SetupMatrixForQuatifyPhase(A, b);
    if (ErrorOccurred) return;
    std::vector<bool> active(static_cast<size_t>(n), true);
    std::vector<double> x;
    if (!SolveNonNegative(A, b, n, active, x)) return;
    StoreScales(x);
  } catch (const std::exception& e) {
    ShowError("CalculateNormalizingFactorsForPhases", ". #", e);
    ErrorOccurred = true;
  }
}

bool CalculateNormalizingFactorsWithBackgroundRefit(const std::function<bool()>& refitBackground) {
  try {
    ErrorOccurred = false;
    if (NMarkers < 1) return refitBackground();
    TellPhasesWithoutLines();
    CalculateModelledDistribution(false);
    const int16_t n = NMarkers;
    const size_t N = static_cast<size_t>(n);
    VbArray2<double> A(0, n - 1, 0, n - 1);
    VbArray<double> b(0, n - 1);
    std::vector<bool> active(N, true);

    // G(s): the background refitted with the lines at the scales s, then the scales solved
    // (over the active phases) on that background.
    std::vector<double> last;  // the scales of the last refit
    auto G = [&](const std::vector<double>& s, std::vector<double>& g) {
      last = s;
      for (int p = 1; p <= n; ++p) Markers(p).weight = s[static_cast<size_t>(p - 1)];
      UpdateAmplitudesWithNormalizingFactors();
      if (ErrorOccurred || !refitBackground()) return false;
      ErrorOccurred = false;
      SetupMatrixForQuatifyPhase(A, b);
      if (ErrorOccurred) return false;
      return SolveOver(A, b, n, active, g);
    };

    // The fixed point s = G(s), by Newton steps on G(s) - s with G's derivative taken by
    // differences (exact in one step where the background is linear in the point values:
    // the polynomial and the spline). Always started from s = 0, so that the evaluation
    // does not depend on the one before. Phases solved to zero or below drop out (scale 0)
    // and the fixed point of the others is found again.
    std::vector<double> s(N, 0.0), g, gh, step;
    constexpr int kNewtonSteps = 12;
    for (;;) {
      bool converged = false;
      for (int it = 0; it < kNewtonSteps && !converged; ++it) {
        if (!G(s, g)) return false;
        double size = 0, change = 0;
        for (size_t i = 0; i < N; ++i)
          if (active[i]) {
            size = std::max(size, std::max(std::fabs(s[i]), std::fabs(g[i])));
            change = std::max(change, std::fabs(g[i] - s[i]));
          }
        // Single precision is what the scales are kept in.
        if (change <= 1e-6 * size) {
          converged = true;
          break;
        }
        // J(i, k) = d(G_i - s_i) / d s_k over the active phases.
        std::vector<size_t> idx;
        for (size_t i = 0; i < N; ++i)
          if (active[i]) idx.push_back(i);
        const int16_t k = static_cast<int16_t>(idx.size());
        if (k == 0) break;
        VbArray2<double> J(0, k - 1, 0, k - 1);
        VbArray<double> r(0, k - 1);
        for (int16_t c = 0; c < k; ++c) {
          const size_t q = idx[static_cast<size_t>(c)];
          const double h = std::max({std::fabs(s[q]), std::fabs(g[q]), 1e-30}) * 1e-3;
          std::vector<double> sh = s;
          sh[q] += h;
          if (!G(sh, gh)) return false;
          for (int16_t i = 0; i < k; ++i) {
            const size_t pi = idx[static_cast<size_t>(i)];
            J(i, c) = ((gh[pi] - sh[pi]) - (g[pi] - s[pi])) / h;
          }
        }
        for (int16_t i = 0; i < k; ++i) r(i) = -(g[idx[static_cast<size_t>(i)]] - s[idx[static_cast<size_t>(i)]]);
        if (!MatInv_GJ(J, k, r) || ErrorOccurred) {
          ErrorOccurred = true;
          return false;
        }
        for (int16_t i = 0; i < k; ++i) {
          const size_t q = idx[static_cast<size_t>(i)];
          s[q] = AsStored(s[q] + r(i));
        }
      }
      bool dropped = false;
      for (size_t i = 0; i < N; ++i)
        if (active[i] && !(s[i] > 0)) {
          active[i] = false;
          s[i] = 0;
          dropped = true;
        }
      if (!dropped) break;
    }
    // The model: the background refitted at exactly the scales kept.
    std::vector<double> kept(N);
    for (size_t i = 0; i < N; ++i) kept[i] = AsStored(s[i]);
    if (kept != last && !G(kept, g)) return false;
    StoreScales(kept);
    UpdateAmplitudesWithNormalizingFactors();
    return !ErrorOccurred;
  } catch (const std::exception& e) {
    ShowError("CalculateNormalizingFactorsForPhases", ". #", e);
    ErrorOccurred = true;
    return false;
  }
}

void UpdateAmplitudesWithNormalizingFactors() {
  try {
    const bool pv = PeakShapeDescription == "Pseudo-Voigt";
    for (int p = 1; p <= NMarkers; ++p) {
      MarkerRecord& m = Markers(p);
      const double w = m.weight;
      for (long j = 1; j <= m.DIndexMax; ++j) {
        const double a = m.Intensity(j) * w;
        m.ALorentz(j) = a;
        m.AGauss(j) = a;
        m.APseudoVoigt(j) = a;
        if (pv) {
          m.AGauss(j) = m.GaussFractionPV(j) * m.APseudoVoigt(j);
          m.ALorentz(j) = (1 - m.GaussFractionPV(j)) * m.APseudoVoigt(j);
        }
      }
    }
  } catch (const std::exception& e) {
    ShowError("UpdateAmplitudesWithNormalizingFactors", ". #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
