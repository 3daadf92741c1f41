// One evaluation of the profile fit's objective, against plain loops doing the same
// evaluation's work for the same figure of merit: 2,000 channels, three phases of 100
// pseudo-Voigt lines each, phase analysis (scales solved by least squares); and 1,000
// channels of a gross distribution with the background refitted at the evaluation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <random>
#include <vector>

#include "fitting/FitState.h"
#include "fitting/Objective.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PeakShapes.h"
#include "common/Convert.h"
#include "state/BackgroundState.h"
#include "state/RadialState.h"
#include "common/LinearAlgebra.h"
#include "phases/MarkerList.h"
#include "BenchPlatform.h"
#include "platform/Platform.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace {

constexpr int kChannels = 2000, kPhases = 3, kLines = 100;

void Prepare() {
  static qvbench::QuietPlatform platform;
  qv::SetPlatform(&platform);
  using namespace qv;
  Rdim = kChannels;
  R_to_QConst = 0.01;
  FitMeasuredArray.ReDim(1, Rdim);
  FitChannelArray.ReDim(1, Rdim);
  FittedDistribution.ReDim(1, Rdim);
  BKGFitted.ReDim(1, Rdim);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (long i = 1; i <= Rdim; ++i) {
    FitMeasuredArray(i) = 50 + 20 * u(rng);
    FitChannelArray(i) = FitMeasuredArray(i);
  }
  FitTo = "Net";
  FitTargetHasBackgroundFlag = false;
  FittingStartChan = 1;
  FittingStopChan = kChannels;
  PeakShapeDescription = "Pseudo-Voigt";
  FitCriterionName = "R-weighted pattern";
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  QuantificationSetupFlag = true;
  NMarkers = kPhases;
  for (int16_t p = 1; p <= kPhases; ++p) {
    MarkerRecord& m = Markers(p);
    m = MarkerRecord{};
    m.Name = "P" + std::to_string(p);
    m.DIndexMax = kLines;
    ResizePhaseArrays(m, kLines);
    for (long j = 1; j <= kLines; ++j) {
      m.Position(j) = 10 + u(rng) * (kChannels - 20);
      m.x0(j) = m.Position(j);
      m.Intensity(j) = j == 1 ? 100 : 100 * u(rng);
      m.WGauss(j) = 4 + 4 * u(rng);
      m.WLorentz(j) = m.WGauss(j);
      m.GaussFractionPV(j) = 0.5;
      m.IncludePeakFlag(j) = true;
    }
    m.WilsonWeight = 1;
    m.UnitCellMaxAbsIntensity = 1000;
    MarkerStructures(p).Volume = 100;
  }
  sqDf = std::sqrt(kChannels - 1.0);
  NFitParameters = 0;
  Inp.ReDim(1, 1);
}

void BM_FitEvaluation(benchmark::State& state) {
  Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(qv::FUNK(qv::Inp));
  state.SetLabel("ref:PseudoVoigtValues");
}
BENCHMARK(BM_FitEvaluation)->Unit(benchmark::kMillisecond);

// The phases' line profiles on channels 1..n from the first `lines` lines of their markers
// (the Gaussian half only on the channels where exp() is not exactly 0 in double precision,
// which changes no value; the Lorentzian half on every channel), and the single-precision copy
// of them that the program keeps (PartialModelledDistributions).
void LineProfiles(long n, long lines, std::vector<double>& prof, std::vector<float>& partial) {
  constexpr double kExpZero = -746.0;
  std::fill(prof.begin(), prof.end(), 0.0);
  for (int16_t p = 1; p <= kPhases; ++p) {
    const qv::MarkerRecord& m = qv::Markers(p);
    double* y = prof.data() + static_cast<size_t>(p - 1) * n;
    for (long j = 1; j <= lines; ++j) {
      const double x0 = m.x0(j), eta = m.GaussFractionPV(j), A = m.Intensity(j);
      const double wG = m.WGauss(j), wL = m.WLorentz(j);
      const double height = A * eta / (qv::kGaussNorm * wG), k = -2 / (wG * wG);
      const double reach = std::sqrt(kExpZero / k);
      const long lo = std::max(1L, static_cast<long>(std::floor(x0 - reach)));
      const long hi = std::min(n, static_cast<long>(std::ceil(x0 + reach)));
      for (long ch = lo; ch <= hi; ++ch) {
        const double d = static_cast<double>(ch) - x0;
        y[ch - 1] += height * std::exp(k * d * d);
      }
      const double c = (2 * (A * (1 - eta)) / qv::kFitPi) * wL, w2 = wL * wL;
      for (long ch = 1; ch <= n; ++ch) {
        const double d = static_cast<double>(ch) - x0;
        y[ch - 1] += c / (4 * d * d + w2);
      }
    }
  }
  for (size_t i = 0; i < prof.size(); ++i) partial[i] = static_cast<float>(prof[i]);
}

// The floor: the evaluation's own work in plain loops. Each phase's unit-scale profile
// (the Gaussian half only on the channels where exp() is not exactly 0 in double precision,
// which changes no value; the Lorentzian half on every channel) with its single-precision
// copy, the normal equations of the phases' scales and their solution, the model and the
// weighted figure of merit. Its result is checked against the
// path's before the timing.
double PlainEvaluation(std::vector<double>& prof, std::vector<float>& partial) {
  constexpr long n = kChannels;
  LineProfiles(n, kLines, prof, partial);
  const double* yo = qv::FitMeasuredArray.Data();
  const double* sd = qv::FitChannelArray.Data();
  qv::VbArray2<double> a(0, kPhases - 1, 0, kPhases - 1);
  qv::VbArray<double> b(0, kPhases - 1);
  for (int i = 0; i < kPhases; ++i) {
    const double* pi = prof.data() + static_cast<size_t>(i) * n;
    double bi = 0;
    for (long ch = 0; ch < n; ++ch) bi += pi[ch] * yo[ch];
    b(i) = bi;
    for (int k = i; k < kPhases; ++k) {
      const double* pk = prof.data() + static_cast<size_t>(k) * n;
      double s = 0;
      for (long ch = 0; ch < n; ++ch) s += pi[ch] * pk[ch];
      a(i, k) = a(k, i) = s;
    }
  }
  if (!qv::MatInv_GJ(a, kPhases, b)) return -1;
  double scale[kPhases];
  for (int i = 0; i < kPhases; ++i) scale[i] = static_cast<float>(b(i));  // kept in single precision
  double S2 = 0, F = 0;
  for (long ch = 0; ch < n; ++ch) {
    double model = 0;
    for (int p = 0; p < kPhases; ++p) model += scale[p] * prof[static_cast<size_t>(p) * n + ch];
    const double y = yo[ch], s = sd[ch];
    S2 += y * y / s;
    if (!(y > 0)) continue;
    const double d = y - model;
    F += d * d / s;
  }
  return std::sqrt(F / S2) / qv::sqDf;
}

void BM_Reference_PseudoVoigtValues(benchmark::State& state) {
  Prepare();
  std::vector<double> prof(static_cast<size_t>(kPhases) * kChannels);
  std::vector<float> partial(prof.size());
  const double path = qv::FUNK(qv::Inp), plain = PlainEvaluation(prof, partial);
  if (!(std::abs(plain - path) <= 1e-12 * std::abs(path))) {
    state.SkipWithError(("the plain evaluation gives " + std::to_string(plain) + ", the path " + std::to_string(path))
                            .c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainEvaluation(prof, partial));
}
BENCHMARK(BM_Reference_PseudoVoigtValues)->Unit(benchmark::kMillisecond);

// One evaluation with "vary background" in a phase analysis: 1,000 channels of a gross
// distribution, three phases of 30 pseudo-Voigt lines each, an order-2 polynomial
// background refitted at the evaluation through 13 points lowered by the lines: the phase
// scales are the least-squares optimum of the model with the background moving with them
// (the background at zero scales, its answer to each scale, the scales solved over each
// line's profile less that answer, the background refitted at them).
constexpr int kVariedChannels = 1000, kVariedLines = 30, kVariedPoints = 13;
constexpr double kVariedScales[kPhases] = {2, 3, 4};

void PrepareVaried() {
  static qvbench::QuietPlatform platform;
  qv::SetPlatform(&platform);
  using namespace qv;
  Rdim = kVariedChannels;
  R_to_QConst = 0.01;
  for (VbArray<double>* a : {&FitMeasuredArray, &FitChannelArray, &FittedDistribution, &BKGFitted, &Gross}) {
    a->ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) (*a)(i) = 0;
  }
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> u(0, 1);
  NMarkers = kPhases;
  for (int16_t p = 1; p <= kPhases; ++p) {
    MarkerRecord& m = Markers(p);
    m = MarkerRecord{};
    m.Name = "P" + std::to_string(p);
    m.DIndexMax = kVariedLines;
    ResizePhaseArrays(m, kVariedLines);
    for (long j = 1; j <= kVariedLines; ++j) {
      m.Position(j) = 20 + u(rng) * (kVariedChannels - 40);
      m.x0(j) = m.Position(j);
      m.Intensity(j) = j == 1 ? 100 : 100 * u(rng);
      m.WGauss(j) = 4 + 2 * u(rng);
      m.WLorentz(j) = m.WGauss(j);
      m.GaussFractionPV(j) = 0.6;
      m.IncludePeakFlag(j) = true;
    }
    m.WilsonWeight = 1;
    m.UnitCellMaxAbsIntensity = 1000;
    MarkerStructures(p).Volume = 100;
  }
  // The gross distribution: the background, the lines at their scales and some noise.
  for (long i = 1; i <= Rdim; ++i) {
    const double x = static_cast<double>(i);
    double y = 300 + 0.2 * x - 1e-4 * x * x + 5 * u(rng);
    for (int16_t p = 1; p <= kPhases; ++p) {
      const MarkerRecord& m = Markers(p);
      for (long j = 1; j <= kVariedLines; ++j)
        y += kVariedScales[p - 1] * (GaussP(0.6 * m.Intensity(j), m.x0(j), m.WGauss(j), x) +
                                     LorentzP(0.4 * m.Intensity(j), m.x0(j), m.WLorentz(j), x));
    }
    Gross(i) = y;
    FitMeasuredArray(i) = y;
    FitChannelArray(i) = y;
  }
  GrossMax = 1e9;
  FitTo = "Gross";
  BKGSource = "Gross";
  FitTargetHasBackgroundFlag = true;
  BKGShape = "Polinomial";
  BKGPolynomialOrder = 2;
  NBKGPoints = kVariedPoints;
  BKGPointsX.ReDim(1, kVariedPoints);
  BKGPointsY.ReDim(1, kVariedPoints);
  for (long k = 1; k <= kVariedPoints; ++k) BKGPointsX(k) = 10 + (k - 1) * (kVariedChannels - 20) / (kVariedPoints - 1.0);
  VaryBKGFlag = true;
  IncludeAmorphousFlag = IncludeManualPeaksFlag = false;
  FittingStartChan = 1;
  FittingStopChan = kVariedChannels;
  PeakShapeDescription = "Pseudo-Voigt";
  FitCriterionName = "R-weighted pattern";
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  QuantificationSetupFlag = true;
  FitRunningFlag = true;  // as inside a fit: the refits do not redraw the chart
  sqDf = std::sqrt(kVariedChannels - 1.0);
  NFitParameters = 0;
  Inp.ReDim(1, 1);
}

// The floor: the same evaluation's work in plain loops. The unit-scale profiles; the refit
// (the points' heights read from the distribution and lowered by every line at the trial
// scales, the Gaussian half only where exp() is not exactly 0, the least-squares parabola
// through them, its values on the window) at zero scales, at each scale raised by its own
// size and at the scales found; each profile less the background's answer to its scale, the
// normal equations of those columns against the measurement less the background at zero
// scales and their solution (every scale comes out positive here), the model and the
// weighted figure of merit. Checked against the path.
struct VariedFloor {
  static constexpr long n = kVariedChannels;
  std::vector<double> prof = std::vector<double>(static_cast<size_t>(kPhases) * n), bkg = std::vector<double>(n);
  std::vector<float> partial = std::vector<float>(prof.size());
  // What the evaluation leaves besides its figure of merit: the scales, the model.
  double scale[kPhases] = {0, 0, 0};
  std::vector<double> model = std::vector<double>(n);
  std::vector<double> rest = std::vector<double>(n), Q = std::vector<double>(static_cast<size_t>(kPhases) * n);

  // The background on the window after the refit with the lines at the scales s.
  void Refit(const double* s) {
    constexpr double kPi = 3.14159265358979323846, kExpZero = -746.0;
    double S[5] = {0, 0, 0, 0, 0}, T[3] = {0, 0, 0};
    for (long k = 1; k <= kVariedPoints; ++k) {
      const double x = qv::BKGPointsX(k);
      double y = qv::Gross(static_cast<long>(qv::RoundHalfEven(x)));
      for (int16_t p = 1; p <= kPhases; ++p) {
        const qv::MarkerRecord& m = qv::Markers(p);
        for (long j = 1; j <= kVariedLines; ++j) {
          const double a = m.Intensity(j) * s[p - 1], d = x - m.x0(j);
          const double wL = m.WLorentz(j), wG = m.WGauss(j);
          y -= 2 * ((1 - m.GaussFractionPV(j)) * a) / kPi * wL / (4 * d * d + wL * wL);
          const double t = -2 * d * d / (wG * wG);
          if (t >= kExpZero) y -= m.GaussFractionPV(j) * a / (std::sqrt(kPi / 2) * wG) * std::exp(t);
        }
      }
      double xp = 1;
      for (int i = 0; i < 5; ++i) {
        S[i] += xp;
        if (i < 3) T[i] += xp * y;
        xp *= x;
      }
    }
    double B[3][3], c[3];
    for (int i = 0; i < 3; ++i) {
      c[i] = T[i];
      for (int k = 0; k < 3; ++k) B[i][k] = S[i + k];
    }
    if (!qv::MatInv_GJ(B, 3, c)) return;
    for (long ch = 1; ch <= n; ++ch) {
      const double x = static_cast<double>(ch);
      bkg[ch - 1] = c[0] + c[1] * x + c[2] * x * x;
    }
  }
  double Evaluate() {
    LineProfiles(n, kVariedLines, prof, partial);
    const double* yo = qv::FitMeasuredArray.Data();
    double zero[kPhases] = {0, 0, 0};
    Refit(zero);
    for (long ch = 0; ch < n; ++ch) rest[static_cast<size_t>(ch)] = yo[ch] - bkg[static_cast<size_t>(ch)];
    for (int k = 0; k < kPhases; ++k) {
      const double* pk = prof.data() + static_cast<size_t>(k) * n;
      double pr = 0, pp = 0;
      for (long ch = 0; ch < n; ++ch) pr += pk[ch] * rest[static_cast<size_t>(ch)], pp += pk[ch] * pk[ch];
      double s[kPhases] = {0, 0, 0};
      const double h = std::fabs(pr) / pp;
      s[k] = h;
      Refit(s);
      // rest(h e_k) - rest(0) = bkg(0) - bkg(h e_k)
      for (long ch = 0; ch < n; ++ch)
        Q[static_cast<size_t>(k) * n + ch] =
            pk[ch] - (yo[ch] - bkg[static_cast<size_t>(ch)] - rest[static_cast<size_t>(ch)]) / h;
    }
    double M[3][3], q[3];
    for (int i = 0; i < kPhases; ++i) {
      const double* qi = Q.data() + static_cast<size_t>(i) * n;
      double b = 0;
      for (long ch = 0; ch < n; ++ch) b += qi[ch] * rest[static_cast<size_t>(ch)];
      q[i] = b;
      for (int k = i; k < kPhases; ++k) {
        const double* qk = Q.data() + static_cast<size_t>(k) * n;
        double a = 0;
        for (long ch = 0; ch < n; ++ch) a += qi[ch] * qk[ch];
        M[i][k] = M[k][i] = a;
      }
    }
    if (!qv::MatInv_GJ(M, 3, q)) return -1;
    for (int i = 0; i < kPhases; ++i) {
      if (!(q[i] > 0)) return -1;  // not this floor's case
      scale[i] = static_cast<float>(q[i]);  // kept in single precision
    }
    Refit(scale);
    const double* sd = qv::FitChannelArray.Data();
    double S2 = 0, F = 0;
    for (long ch = 0; ch < n; ++ch) {
      double& mo = model[static_cast<size_t>(ch)];
      mo = bkg[ch];
      for (int p = 0; p < kPhases; ++p) mo += scale[p] * prof[static_cast<size_t>(p) * n + ch];
      const double y = yo[ch], s = sd[ch];
      S2 += y * y / s;
      if (!(y > 0)) continue;
      const double d = y - mo;
      F += d * d / s;
    }
    return std::sqrt(F / S2) / qv::sqDf;
  }
};

void BM_FitEvaluationVariedBackground(benchmark::State& state) {
  PrepareVaried();
  for (auto _ : state) benchmark::DoNotOptimize(qv::FUNK(qv::Inp));
  state.SetLabel("ref:VariedBackgroundScales");
  qv::FitRunningFlag = false;
}
BENCHMARK(BM_FitEvaluationVariedBackground)->Unit(benchmark::kMillisecond);

void BM_Reference_VariedBackgroundScales(benchmark::State& state) {
  PrepareVaried();
  VariedFloor floor;
  const double path = qv::FUNK(qv::Inp), plain = floor.Evaluate();
  qv::FitRunningFlag = false;
  if (!(std::abs(plain - path) <= 1e-9 * std::abs(path))) {
    state.SkipWithError(("the plain evaluation gives " + std::to_string(plain) + ", the path " + std::to_string(path))
                            .c_str());
    return;
  }
  // The same scales (both kept in single precision) and the same model on every channel.
  for (int16_t p = 1; p <= kPhases; ++p)
    if (!(std::abs(floor.scale[p - 1] - qv::Markers(p).WilsonWeight) <= 1e-6 * std::abs(floor.scale[p - 1]))) {
      state.SkipWithError(("phase " + std::to_string(p) + ": the plain scale is " + std::to_string(floor.scale[p - 1]) +
                           ", the path's " + std::to_string(qv::Markers(p).WilsonWeight))
                              .c_str());
      return;
    }
  for (long ch = 1; ch <= kVariedChannels; ++ch)
    if (!(std::abs(floor.model[static_cast<size_t>(ch - 1)] - qv::FittedDistribution(ch)) <=
          1e-9 * std::abs(qv::FittedDistribution(ch)))) {
      state.SkipWithError(("channel " + std::to_string(ch) + ": the plain model is " +
                           std::to_string(floor.model[static_cast<size_t>(ch - 1)]) + ", the path's " +
                           std::to_string(qv::FittedDistribution(ch)))
                              .c_str());
      return;
    }
  for (auto _ : state) benchmark::DoNotOptimize(floor.Evaluate());
}
BENCHMARK(BM_Reference_VariedBackgroundScales)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
