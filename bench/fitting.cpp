// One evaluation of the profile fit's objective: 2,000 channels, three phases of 100
// pseudo-Voigt lines each, phase analysis (scales solved by least squares), against plain
// loops doing the same evaluation's work for the same figure of merit.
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

// The floor: the evaluation's own work in plain loops. Each phase's unit-scale profile
// (the Gaussian half only on the channels where exp() is not exactly 0 in double precision,
// which changes no value; the Lorentzian half on every channel), the normal equations of the
// phases' scales (over the profiles as the program keeps them, in single precision) and their
// solution, the model and the weighted figure of merit. Its result is checked against the
// path's before the timing.
double PlainEvaluation(std::vector<double>& prof, std::vector<float>& partial) {
  constexpr long n = kChannels;
  constexpr double kExpZero = -746.0;
  std::fill(prof.begin(), prof.end(), 0.0);
  for (int16_t p = 1; p <= kPhases; ++p) {
    const qv::MarkerRecord& m = qv::Markers(p);
    double* y = prof.data() + static_cast<size_t>(p - 1) * n;
    for (long j = 1; j <= kLines; ++j) {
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
  const double* yo = qv::FitMeasuredArray.Data();
  const double* sd = qv::FitChannelArray.Data();
  qv::VbArray2<double> a(0, kPhases - 1, 0, kPhases - 1);
  qv::VbArray<double> b(0, kPhases - 1);
  for (int i = 0; i < kPhases; ++i) {
    const float* pi = partial.data() + static_cast<size_t>(i) * n;
    double bi = 0;
    for (long ch = 0; ch < n; ++ch) bi += double(pi[ch]) * yo[ch];
    b(i) = bi;
    for (int k = 0; k < kPhases; ++k) {
      const float* pk = partial.data() + static_cast<size_t>(k) * n;
      double s = 0;
      for (long ch = 0; ch < n; ++ch) s += double(pi[ch]) * double(pk[ch]);
      a(i, k) = s;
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

}  // namespace

BENCHMARK_MAIN();
