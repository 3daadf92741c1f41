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
#include "state/BackgroundState.h"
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
double ExtraPeaksAt(long ch, double nonPhase) {
  if (!IncludeAmorphousFlag && !IncludeManualPeaksFlag) return 0;
  const double bkg = BKGFitted.IsAllocated() && ch >= BKGFitted.LBound() && ch <= BKGFitted.UBound() ? BKGFitted(ch) : 0;
  return nonPhase - bkg;
}

// The phases' unit-scale profiles over the window: those of this evaluation in double
// precision where they are at hand, else PartialModelledDistributions.
class Profiles {
 public:
  explicit Profiles(const FitChannelRange& w) : w_(w) {
    const PhaseProfileSet& prof = LastPhaseProfiles;
    if (prof.phases == NMarkers && prof.window.first == w.first && prof.window.last == w.last &&
        prof.profile.size() == static_cast<size_t>(w.Count()) * static_cast<size_t>(std::max<int16_t>(NMarkers, 0))) {
      exact_ = prof.profile.data();
      return;
    }
    const VbArray2<float>& PM = PartialModelledDistributions;
    if (w.Count() > 0 && NMarkers > 0 &&
        (PM.LBound(1) > 1 || PM.UBound(1) < NMarkers || PM.LBound(2) > w.first || PM.UBound(2) < w.last))
      Raise(ErrSubscript);
    single_ = PM.Data();
    rows_ = static_cast<long>(PM.Rows());
    r1_ = PM.LBound(1);
    c1_ = PM.LBound(2);
  }
  // Phase i's profile over the window in double precision, when at hand.
  const double* Row(long i) const {
    return exact_ ? exact_ + static_cast<size_t>(i - 1) * static_cast<size_t>(w_.Count()) : nullptr;
  }
  double operator()(long i, long ch) const {
    if (exact_) return exact_[static_cast<size_t>(i - 1) * static_cast<size_t>(w_.Count()) + (ch - w_.first)];
    return static_cast<double>(single_[(ch - c1_) * rows_ + (i - r1_)]);
  }

 private:
  FitChannelRange w_;
  const double* exact_ = nullptr;
  const float* single_ = nullptr;
  long rows_ = 0, r1_ = 0, c1_ = 0;
};

// A(i-1, k-1) = sum P_i P_k over the window: it depends on the profiles alone.
void PhaseNormalMatrix(VbArray2<double>& A) {
  const FitChannelRange w = FitWindowChannels();
  const Profiles P(w);
  const long n = w.Count();
  for (long i = 1; i <= NMarkers; ++i)
    for (long k = i; k <= NMarkers; ++k) {
      double a = 0;
      const double *pi = P.Row(i), *pk = P.Row(k);
      if (pi && pk) {
        for (long c = 0; c < n; ++c) a += pi[c] * pk[c];
      } else {
        for (long ch = w.first; ch <= w.last; ++ch) a += P(i, ch) * P(k, ch);
      }
      A(i - 1, k - 1) = a;
      A(k - 1, i - 1) = a;
    }
}

// b(i-1) = sum (y - nonphase) P_i (a target with background) or sum (y - extra peaks) P_i
// (a net target) over the window, with the non-phase part refreshed from the present
// background. False (ErrorOccurred, with the message) for an unexpected FitTo.
bool PhaseRightHandSide(VbArray<double>& b) {
  RefreshAllThatNonPhase();
  const FitChannelRange w = FitWindowChannels();
  const bool gross = GrossTypeTarget(FitTo);
  const bool net = FitTo == "Net" || FitTo == "Net Above Average";
  if (!gross && !net) {
    // (Said at the first channel: an empty window never reaches it.)
    if (w.Count() <= 0) return true;
    MsgBox("Unexpected value for FitTo : " + FitTo);
    ErrorOccurred = true;
    return false;
  }
  const long n = w.Count();
  if (n <= 0) {
    for (long i = 1; i <= NMarkers; ++i) b(i - 1) = 0;
    return true;
  }
  // What the phases are to explain on each channel: the measurement less the background
  // and the extra peaks (a target with background), less the amorphous and manual peaks
  // (a net target, which holds no background but those peaks all the same).
  if (FitMeasuredArray.LBound() > w.first || FitMeasuredArray.UBound() < w.last) Raise(ErrSubscript);
  const VbArray<double>& exact = NonPhaseModelPartInWindow;
  const bool haveExact = exact.IsAllocated() && exact.LBound() <= w.first && exact.UBound() >= w.last;
  std::vector<double> rest(static_cast<size_t>(n));
  const double* y = &FitMeasuredArray(w.first);
  if (haveExact && gross) {
    const double* e = &exact(w.first);
    for (long k = 0; k < n; ++k) rest[static_cast<size_t>(k)] = y[k] - e[k];
  } else {
    for (long ch = w.first; ch <= w.last; ++ch) {
      const double nonPhase = haveExact ? exact(ch) : static_cast<double>(NonPhaseModelPart(ch));
      rest[static_cast<size_t>(ch - w.first)] = y[ch - w.first] - (gross ? nonPhase : ExtraPeaksAt(ch, nonPhase));
    }
  }
  const Profiles P(w);
  for (long i = 1; i <= NMarkers; ++i) {
    double bi = 0;
    if (const double* p = P.Row(i)) {
      for (long k = 0; k < n; ++k) bi += rest[static_cast<size_t>(k)] * p[k];
    } else {
      for (long ch = w.first; ch <= w.last; ++ch) bi += rest[static_cast<size_t>(ch - w.first)] * P(i, ch);
    }
    b(i - 1) = bi;
  }
  return true;
}

}  // namespace

void SetupMatrixForQuatifyPhase(VbArray2<double>& A, VbArray<double>& b) {
  try {
    if (!PhaseRightHandSide(b)) return;
    PhaseNormalMatrix(A);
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

// The phase scales as a linear complementarity problem: g(s) = q - M s is what raising each
// scale would gain (with the background held, M is the normal matrix A, q the right-hand
// side b and g the negative gradient of half the residual sum). The answer s >= 0 leaves
// out only phases that would gain nothing (g_j <= 0 where s_j = 0) and solves the others
// exactly (g_j = 0 where s_j > 0).
struct ScaleSystem {
  int n = 0;
  std::vector<double> M, q;  // M row by row
  double m(int i, int k) const { return M[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(k)]; }
};

// M_SS z_S = q_S over the phases of `set` (z 0 elsewhere), by elimination with partial
// pivoting; false when the system is singular to working precision.
bool SolveOverSet(const ScaleSystem& s, const std::vector<int>& set, std::vector<double>& z) {
  const size_t k = set.size();
  z.assign(static_cast<size_t>(s.n), 0.0);
  if (k == 0) return true;
  std::vector<double> a(k * k), r(k);
  double largest = 0;
  for (size_t i = 0; i < k; ++i) {
    r[i] = s.q[static_cast<size_t>(set[i])];
    for (size_t j = 0; j < k; ++j) {
      a[i * k + j] = s.m(set[i], set[j]);
      largest = std::max(largest, std::fabs(a[i * k + j]));
    }
  }
  if (!(largest > 0) || !std::isfinite(largest)) return false;
  for (size_t c = 0; c < k; ++c) {
    size_t p = c;
    for (size_t i = c + 1; i < k; ++i)
      if (std::fabs(a[i * k + c]) > std::fabs(a[p * k + c])) p = i;
    if (!(std::fabs(a[p * k + c]) > 1e-13 * largest)) return false;
    if (p != c) {
      for (size_t j = 0; j < k; ++j) std::swap(a[p * k + j], a[c * k + j]);
      std::swap(r[p], r[c]);
    }
    for (size_t i = c + 1; i < k; ++i) {
      const double f = a[i * k + c] / a[c * k + c];
      for (size_t j = c; j < k; ++j) a[i * k + j] -= f * a[c * k + j];
      r[i] -= f * r[c];
    }
  }
  for (size_t c = k; c-- > 0;) {
    double v = r[c];
    for (size_t j = c + 1; j < k; ++j) v -= a[c * k + j] * r[j];
    r[c] = v / a[c * k + c];
    if (!std::isfinite(r[c])) return false;
  }
  for (size_t i = 0; i < k; ++i) z[static_cast<size_t>(set[i])] = r[i];
  return true;
}

// The active set of Lawson and Hanson: from all scales 0, the phase that gains most is
// taken in and the set solved; a solve that drives a scale to 0 or below moves only as far
// as the set stays non-negative and takes that phase out; phases are taken in while one
// gains. With M = A the answer is the non-negative least-squares optimum.
std::vector<double> ActiveSetScales(const ScaleSystem& s) {
  constexpr double kGainTolerance = 1e-9;  // of the sum of the terms of g_j
  const int n = s.n;
  const size_t N = static_cast<size_t>(n);
  std::vector<double> x(N, 0.0), z;
  std::vector<bool> in(N, false), out(N, false);
  const int rounds = 3 * n + 10;
  for (int round = 0; round < rounds; ++round) {
    int j = -1;
    double gain = 0;
    for (int i = 0; i < n; ++i) {
      if (in[size_t(i)] || out[size_t(i)]) continue;
      double g = s.q[size_t(i)], size = std::fabs(g);
      for (int k = 0; k < n; ++k) {
        g -= s.m(i, k) * x[size_t(k)];
        size += std::fabs(s.m(i, k) * x[size_t(k)]);
      }
      if (g > kGainTolerance * size && (j < 0 || g > gain)) {
        j = i;
        gain = g;
      }
    }
    if (j < 0) break;
    in[size_t(j)] = true;
    for (int step = 0; step < rounds; ++step) {
      std::vector<int> set;
      for (int i = 0; i < n; ++i)
        if (in[size_t(i)]) set.push_back(i);
      if (!SolveOverSet(s, set, z) || (step == 0 && !(z[size_t(j)] > 0))) {
        // Its profile adds nothing the set does not have, or it gains only within rounding:
        // the phase stays out.
        in[size_t(j)] = false;
        out[size_t(j)] = true;
        break;
      }
      bool positive = true;
      for (int i : set) positive = positive && z[size_t(i)] > 0;
      if (positive) {
        x = z;
        break;
      }
      double alpha = 1;
      int stop = -1;
      for (int i : set) {
        const double zi = z[size_t(i)], xi = x[size_t(i)];
        if (zi > 0) continue;
        const double a = xi > zi ? xi / (xi - zi) : 0.0;
        if (stop < 0 || a < alpha) {
          alpha = a;
          stop = i;
        }
      }
      for (size_t i = 0; i < N; ++i) x[i] += alpha * (z[i] - x[i]);
      bool any = false;
      for (int i : set) {
        if (i == stop || !(x[size_t(i)] > 0)) {
          in[size_t(i)] = false;
          x[size_t(i)] = 0;
        }
        any = any || in[size_t(i)];
      }
      if (!any) break;
    }
  }
  return x;
}

ScaleSystem HeldBackgroundSystem(const VbArray2<double>& A, const VbArray<double>& b, int16_t n) {
  ScaleSystem s;
  s.n = n;
  s.M.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
  s.q.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    s.q[size_t(i)] = b(i);
    for (int k = 0; k < n; ++k) s.M[size_t(i) * size_t(n) + size_t(k)] = A(i, k);
  }
  return s;
}

// The scales as the model uses them: WilsonWeight (single precision), weight equal to it,
// and the relative amounts (0 for a phase not found, and for every phase when none is).
void StoreScales(const std::vector<double>& x) {
  const int16_t n = NMarkers;
  if (n < 2) {
    MarkerRecord& m = Markers(1);
    m.WilsonWeight = CSng(x[0]);
    m.weight = m.WilsonWeight;
    m.RelativeAmount = m.WilsonWeight > 0 ? 1.0f : 0.0f;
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
    StoreScales(ActiveSetScales(HeldBackgroundSystem(A, b, n)));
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
    PhaseNormalMatrix(A);

    // b at the scales s: the right-hand side on the background refitted through its points
    // lowered by the lines at the scales s.
    std::vector<double> refittedAt;
    auto rhs = [&](const std::vector<double>& s, std::vector<double>& out) {
      for (int p = 1; p <= n; ++p) Markers(p).weight = s[static_cast<size_t>(p - 1)];
      UpdateAmplitudesWithNormalizingFactors();
      if (ErrorOccurred || !refitBackground()) return false;
      ErrorOccurred = false;
      refittedAt = s;
      if (!PhaseRightHandSide(b)) return false;
      out.resize(N);
      for (size_t i = 0; i < N; ++i) out[i] = b(static_cast<int16_t>(i));
      return true;
    };

    // The gain of the scales with the background that goes with them, g(s) = b(s) - A s,
    // linearised about x: b(s) = b(x) + J (s - x), J = db/ds taken by differences. The
    // refits of the polynomial and of the spline are linear in the point heights, so b is
    // affine in the scales, J exact with a step of the scale's own size, and one
    // linearisation about s = 0 is the whole problem. The Normal and log-Normal refits are
    // linearised again about the scales found until these stay. Each solve is the active
    // set above: for every set of phases the scales and the background are their own fixed
    // point, and a phase left out gains nothing on the background of the answer. Always
    // started from s = 0, so that the evaluation does not depend on the one before.
    const bool linear = BKGShape == "Polinomial" || BKGShape == "Spline";
    std::vector<double> x(N, 0.0), bx, bh;
    ScaleSystem sys;
    sys.n = n;
    sys.M.assign(N * N, 0.0);
    sys.q.assign(N, 0.0);
    std::vector<double> J(N * N, 0.0);
    constexpr int kLinearisations = 12;
    for (int round = 0; round < kLinearisations; ++round) {
      if (!rhs(x, bx)) return false;
      for (size_t k = 0; k < N; ++k) {
        const double akk = A(static_cast<int16_t>(k), static_cast<int16_t>(k));
        double h = std::max(std::fabs(x[k]), akk > 0 ? std::fabs(bx[k]) / akk : 0.0);
        if (!(h > 0) || !std::isfinite(h)) h = 1;
        if (!linear) h *= 1e-3;
        std::vector<double> xh = x;
        xh[k] += h;
        if (!rhs(xh, bh)) return false;
        for (size_t i = 0; i < N; ++i) J[i * N + k] = (bh[i] - bx[i]) / h;
      }
      for (size_t i = 0; i < N; ++i) {
        double qi = bx[i];
        for (size_t k = 0; k < N; ++k) {
          sys.M[i * N + k] = A(static_cast<int16_t>(i), static_cast<int16_t>(k)) - J[i * N + k];
          qi -= J[i * N + k] * x[k];
        }
        sys.q[i] = qi;
      }
      std::vector<double> next = ActiveSetScales(sys);
      double size = 0, change = 0;
      for (size_t i = 0; i < N; ++i) {
        next[i] = AsStored(next[i]);
        size = std::max({size, std::fabs(next[i]), std::fabs(x[i])});
        change = std::max(change, std::fabs(next[i] - x[i]));
      }
      x = next;
      // Single precision is what the scales are kept in.
      if (linear || change <= 1e-6 * size) break;
    }
    // The model: the background refitted at exactly the scales kept.
    if (refittedAt != x && !rhs(x, bx)) return false;
    StoreScales(x);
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
