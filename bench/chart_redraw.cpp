// A redraw of the distribution chart with 12 curves of 4096 channels, the paint included:
// the table handed to the chart control, its curves rebuilt and the chart painted on the
// offscreen platform. Smooth curves (0) and curves that jitter from channel to channel (1).
// No memory-speed reference: the paint is not a pass over memory.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <cmath>

#include "chart/QtChartControl.h"

namespace {

constexpr int kChannels = 4096, kCurves = 12;

void BM_ChartRedrawWithPaint(benchmark::State& state) {
  const bool noisy = state.range(0) != 0;
  qv::VbArray2<double> t(1, kChannels, 1, 2 * kCurves);
  uint32_t seed = 12345;
  for (int r = 1; r <= kChannels; ++r)
    for (int k = 0; k < kCurves; ++k) {
      seed = seed * 1664525U + 1013904223U;
      const double jitter = noisy ? ((seed >> 8) % 1000) * 0.05 : 0.0;
      t(r, 2 * k + 1) = r;
      t(r, 2 * k + 2) = 100.0 / (1 + 0.01 * r) + 10 * k + 20 * std::exp(-std::pow((r - 300 * (k + 1)) / 8.0, 2)) + jitter;
    }
  qv::QtChartControl chart;
  chart.resize(1200, 800);
  chart.SetChartType(qv::ChartTypeXY);
  chart.SetColumnCount(2 * kCurves);
  chart.SetMinimum(qv::ChartAxisX, 0);
  chart.SetMaximum(qv::ChartAxisX, kChannels);
  chart.show();
  for (auto _ : state) {
    chart.SetChartData(t);
    chart.Refresh();
  }
  if (chart.Plot()->plottableCount() != kCurves) state.SkipWithError("not every curve was drawn");
  state.counters["noisy"] = noisy ? 1 : 0;
}
BENCHMARK(BM_ChartRedrawWithPaint)->ArgName("noisy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
