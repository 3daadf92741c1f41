#include "fitting/Quantification.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LinearAlgebra.h"
#include "common/Messages.h"
#include "fitting/FitNotices.h"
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

// What the phases are to explain on each channel of the window, rest(ch - first): the
// measurement less the background and the extra peaks (a target with background), less the
// amorphous and manual peaks (a net target, which holds no background but those peaks all
// the same), with the non-phase part refreshed from the present background. False
// (ErrorOccurred, with the message) for an unexpected FitTo.
bool RestToExplain(const FitChannelRange& w, std::vector<double>& rest) {
  RefreshAllThatNonPhase();
  const bool gross = GrossTypeTarget(FitTo);
  const bool net = FitTo == "Net" || FitTo == "Net Above Average";
  const long n = w.Count();
  rest.assign(static_cast<size_t>(std::max<long>(n, 0)), 0.0);
  if (!gross && !net) {
    // (Said at the first channel: an empty window never reaches it.)
    if (n <= 0) return true;
    MsgBox("Unexpected value for FitTo : " + FitTo);
    ErrorOccurred = true;
    return false;
  }
  if (n <= 0) return true;
  if (FitMeasuredArray.LBound() > w.first || FitMeasuredArray.UBound() < w.last) Raise(ErrSubscript);
  const VbArray<double>& exact = NonPhaseModelPartInWindow;
  const bool haveExact = exact.IsAllocated() && exact.LBound() <= w.first && exact.UBound() >= w.last;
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
  return true;
}

// b(i-1) = sum rest P_i over the window (rest as above).
bool PhaseRightHandSide(VbArray<double>& b) {
  const FitChannelRange w = FitWindowChannels();
  std::vector<double> rest;
  if (!RestToExplain(w, rest)) return false;
  const long n = w.Count();
  if (n <= 0) {
    for (long i = 1; i <= NMarkers; ++i) b(i - 1) = 0;
    return true;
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

// The phase scales as a non-negative least-squares problem, min |t - Q s|^2 over s >= 0, held
// in its normal equations: M = Q^T Q (symmetric), q = Q^T t, and g(s) = q - M s what raising
// each scale would gain (the negative gradient of half the residual sum). The answer leaves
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

struct ScaleSolve {
  std::vector<double> x;
  bool capped = false;  // the rounds' cap ended the solve before every gain was spent
};

// The active set of Lawson and Hanson: from all scales 0, the phase that gains most is
// taken in and the set solved; a solve that drives a scale to 0 or below moves only as far
// as the set stays non-negative and takes that phase out, which a later round may take in
// again; phases are taken in while one gains. A phase whose own solve gives it no positive
// scale (its profile adds nothing the set does not have, or it gains only within rounding)
// waits until the scales change, then it may be tried again.
ScaleSolve ActiveSetScales(const ScaleSystem& s) {
  constexpr double kGainTolerance = 1e-9;  // of the sum of the terms of g_j
  const int n = s.n;
  const size_t N = static_cast<size_t>(n);
  ScaleSolve out;
  std::vector<double>& x = out.x;
  x.assign(N, 0.0);
  std::vector<double> z;
  std::vector<bool> in(N, false), waiting(N, false);
  const int rounds = ScaleSolveRoundCap > 0 ? ScaleSolveRoundCap : 3 * n + 10;
  for (int round = 0;; ++round) {
    int j = -1;
    double gain = 0;
    for (int i = 0; i < n; ++i) {
      if (in[size_t(i)] || waiting[size_t(i)]) continue;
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
    if (j < 0) return out;
    if (round == rounds) {
      out.capped = true;
      return out;
    }
    in[size_t(j)] = true;
    for (int step = 0; step < n + 2; ++step) {  // each step takes a phase out
      std::vector<int> set;
      for (int i = 0; i < n; ++i)
        if (in[size_t(i)]) set.push_back(i);
      if (!SolveOverSet(s, set, z) || (step == 0 && !(z[size_t(j)] > 0))) {
        in[size_t(j)] = false;
        waiting[size_t(j)] = true;
        break;
      }
      bool positive = true;
      for (int i : set) positive = positive && z[size_t(i)] > 0;
      waiting.assign(N, false);  // the scales change: every phase may be tried again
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

// The normal equations of min |t - Q s|^2 for the columns Q (phase by phase, `count` values
// each) and the target t.
ScaleSystem NormalEquations(const std::vector<double>& Q, const std::vector<double>& t, int n, size_t count) {
  ScaleSystem s;
  s.n = n;
  const size_t N = static_cast<size_t>(n);
  s.M.assign(N * N, 0.0);
  s.q.assign(N, 0.0);
  for (size_t i = 0; i < N; ++i) {
    const double* qi = Q.data() + i * count;
    double b = 0;
    for (size_t c = 0; c < count; ++c) b += qi[c] * t[c];
    s.q[i] = b;
    for (size_t k = i; k < N; ++k) {
      const double* qk = Q.data() + k * count;
      double a = 0;
      for (size_t c = 0; c < count; ++c) a += qi[c] * qk[c];
      s.M[i * N + k] = s.M[k * N + i] = a;
    }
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
    const ScaleSolve solve = ActiveSetScales(HeldBackgroundSystem(A, b, n));
    ScaleSolveCappedFlag = ScaleSolveCappedFlag || solve.capped;
    StoreScales(solve.x);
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
    const FitChannelRange w = FitWindowChannels();
    const size_t count = static_cast<size_t>(std::max<long>(w.Count(), 0));

    // The phases' unit-scale profiles over the window, phase by phase.
    std::vector<double> P(N * count, 0.0);
    {
      const Profiles prof(w);
      for (size_t i = 0; i < N; ++i) {
        const long p = static_cast<long>(i) + 1;
        if (const double* row = prof.Row(p)) std::copy(row, row + count, P.begin() + static_cast<long>(i * count));
        else
          for (size_t c = 0; c < count; ++c) P[i * count + c] = prof(p, w.first + static_cast<long>(c));
      }
    }

    // What the phases are to explain at the scales s: the measurement less the background
    // refitted through its points lowered by the lines at s, less the extra peaks.
    std::vector<double> refittedAt;
    auto restAt = [&](const std::vector<double>& s, std::vector<double>& rest) {
      for (int p = 1; p <= n; ++p) Markers(p).weight = s[static_cast<size_t>(p - 1)];
      UpdateAmplitudesWithNormalizingFactors();
      if (ErrorOccurred || !refitBackground()) {
        refittedAt.clear();  // the background stores hold what the failed refit left
        return false;
      }
      ErrorOccurred = false;
      refittedAt = s;
      return RestToExplain(w, rest);
    };
    // Scales of a trial (a difference or a step towards the solve's scales) at which the
    // Normal or log-Normal refit cannot be made (the lines lower too many points to 0 or
    // below, or its curve overflows) are a trial not taken, not a failed evaluation: the
    // scales where the evaluation stands could be refitted, and what the trial said is
    // forgotten.
    auto trialRestAt = [&](const std::vector<double>& s, std::vector<double>& rest) {
      TrialNotices trial;
      if (restAt(s, rest)) return true;
      trial.Forget();
      ErrorOccurred = false;
      return false;
    };
    // Half the residual sum of the model at the scales s, whose rest is `rest`.
    auto residual = [&](const std::vector<double>& s, const std::vector<double>& rest) {
      double f = 0;
      for (size_t c = 0; c < count; ++c) {
        double r = rest[c];
        for (size_t i = 0; i < N; ++i) r -= s[i] * P[i * count + c];
        f += r * r;
      }
      return 0.5 * f;
    };

    // The model the figure of merit scores is y - rest(s) + P s, the background moving with
    // the scales: the scales are the non-negative least-squares optimum of that model. About
    // the scales x, rest(s) = rest(x) + D (s - x) with D = d rest / d s, taken by differences,
    // so the residual is t - Q s with Q = P - D (each line less the background's answer to
    // it) and t = rest(x) - D x: one least-squares problem of the scales. The refits of the
    // polynomial and of the spline are linear in the point heights, so D is exact with a
    // step of the scale's own size, and the problem about s = 0 is the whole problem. The
    // Normal and log-Normal refits are linearised again about the scales found (D by central
    // differences), each step taken only as far as the residual falls, until the full step
    // is below the precision of the scales. Always started from s = 0, so that the
    // evaluation depends on its parameters and the data alone.
    const bool linear = BKGShape == "Polinomial" || BKGShape == "Spline";
    constexpr double kCentralStep = 1e-5;  // of the scale, for the Normal and log-Normal refits
    std::vector<double> x(N, 0.0), rest, restStep, restBack, Q(N * count), t(count);
    if (!restAt(x, rest)) return false;
    double f = residual(x, rest);
    bool roundsCapped = !linear, endedShort = false;
    bool solveCapped = false;
    for (int round = 0; round < std::max(BackgroundRelinearisationCap, 1); ++round) {
      bool blocked = false;
      for (size_t k = 0; k < N; ++k) {
        const double* pk = P.data() + k * count;
        double pr = 0, pp = 0;
        for (size_t c = 0; c < count; ++c) {
          pr += pk[c] * rest[c];
          pp += pk[c] * pk[c];
        }
        double h = std::max(std::fabs(x[k]), pp > 0 ? std::fabs(pr) / pp : 0.0);
        if (!(h > 0) || !std::isfinite(h)) h = 1;
        // The Normal and log-Normal refits by central differences: a forward difference is off
        // by half the curvature times the step, and the rounds would stop at the fixed point
        // of that inexact linearisation, short of the optimum. The step is small beside the
        // scale (a point's height lowered by the lines may be a few counts, where its
        // logarithm bends), large beside the rounding of the refit.
        if (!linear) h *= kCentralStep;
        std::vector<double> xh = x;
        xh[k] += h;
        if (linear) {
          if (!restAt(xh, restStep)) return false;
          for (size_t c = 0; c < count; ++c) Q[k * count + c] = pk[c] - (restStep[c] - rest[c]) / h;
          continue;
        }
        // A side that cannot be refitted leaves the one-sided difference of the other.
        const bool up = trialRestAt(xh, restStep);
        xh[k] = x[k] - h;
        const bool down = trialRestAt(xh, restBack);
        if (!up && !down) {
          blocked = true;
          break;
        }
        if (!up) restStep = rest;
        if (!down) restBack = rest;
        const double span = up && down ? 2 * h : h;
        for (size_t c = 0; c < count; ++c) Q[k * count + c] = pk[c] - (restStep[c] - restBack[c]) / span;
      }
      if (blocked) {
        // No difference of a scale could be refitted: the scales stay where they are.
        roundsCapped = false;
        endedShort = true;
        break;
      }
      for (size_t c = 0; c < count; ++c) {
        double v = rest[c];
        for (size_t k = 0; k < N; ++k) v += (Q[k * count + c] - P[k * count + c]) * x[k];
        t[c] = v;
      }
      ScaleSolve solve = ActiveSetScales(NormalEquations(Q, t, n, count));
      solveCapped = solve.capped;
      std::vector<double> next = solve.x;
      for (double& v : next) v = AsStored(v);
      if (linear) {
        x = next;
        break;
      }
      // Near the optimum the full step of the linearisation is what is left to go: the
      // scales have settled when it is below what single precision tells apart.
      double size = 0, full = 0;
      for (size_t i = 0; i < N; ++i) {
        size = std::max({size, std::fabs(next[i]), std::fabs(x[i])});
        full = std::max(full, std::fabs(next[i] - x[i]));
      }
      const bool settled = full <= 1e-6 * size;
      // The step towards the solve's scales: the one of lowest residual of the full step, the
      // half step and the least of the parabola through the residuals at 0, 1/2 and 1 (where
      // the background bends, the linearisation overshoots and its steps alternate about the
      // optimum), else the step halved until the residual falls.
      std::vector<double> best, bestRest, trial;
      double fBest = f;
      const auto tryStep = [&](double a, double& fa) {
        trial.resize(N);
        for (size_t i = 0; i < N; ++i) trial[i] = a == 1 ? next[i] : AsStored(x[i] + a * (next[i] - x[i]));
        if (!trialRestAt(trial, restStep)) {
          fa = std::numeric_limits<double>::infinity();
          return true;
        }
        fa = residual(trial, restStep);
        if (fa < fBest) {
          fBest = fa;
          best = trial;
          bestRest = restStep;
        }
        return true;
      };
      double f1 = 0, fHalf = 0, fa = 0;
      if (!tryStep(1, f1)) return false;
      if (!settled) {
        if (!tryStep(0.5, fHalf)) return false;
        const double c = 2 * (f1 - 2 * fHalf + f), b = f1 - f - c;
        const double least = c > 0 ? -b / (2 * c) : 0;
        if (least > 0.02 && least < 0.98 && std::fabs(least - 0.5) > 0.02 && !tryStep(least, fa)) return false;
        for (double a = 0.25; best.empty() && a > 1e-4; a *= 0.5)
          if (!tryStep(a, fa)) return false;
      }
      if (best.empty()) {
        // No step lowers the residual: the scales stay, at the optimum only when the full
        // step was already below the precision of the scales.
        roundsCapped = false;
        endedShort = !settled;
        break;
      }
      x = best;
      rest = bestRest;
      f = fBest;
      if (settled) {
        roundsCapped = false;
        break;
      }
    }
    ScaleSolveCappedFlag = ScaleSolveCappedFlag || solveCapped;
    BackgroundRoundsCappedFlag = BackgroundRoundsCappedFlag || roundsCapped;
    BackgroundSolveEndedShortFlag = BackgroundSolveEndedShortFlag || endedShort;
    // The model: the background refitted at exactly the scales kept.
    if (refittedAt != x && !restAt(x, rest)) return false;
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
