// One evaluation of the profile fit's objective: 2,000 channels, three phases of 100
// pseudo-Voigt lines each, phase analysis (scales solved by least squares), against a plain
// loop computing the same pseudo-Voigt values over the same channels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "fitting/FitState.h"
#include "fitting/Objective.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PeakShapes.h"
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

// The floor: the same pseudo-Voigt values, every line on every channel, in a plain loop.
void BM_Reference_PseudoVoigtValues(benchmark::State& state) {
  Prepare();
  std::vector<double> y(kChannels);
  for (auto _ : state) {
    std::fill(y.begin(), y.end(), 0.0);
    for (int16_t p = 1; p <= kPhases; ++p) {
      const qv::MarkerRecord& m = qv::Markers(p);
      for (long j = 1; j <= kLines; ++j)
        for (long c = 1; c <= kChannels; ++c)
          y[size_t(c - 1)] += qv::GaussP(0.5 * m.Intensity(j), m.x0(j), m.WGauss(j), double(c)) +
                              qv::LorentzP(0.5 * m.Intensity(j), m.x0(j), m.WLorentz(j), double(c));
    }
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_Reference_PseudoVoigtValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
