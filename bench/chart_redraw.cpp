// A redraw of the distribution chart with 12 curves of 4096 channels, the paint included,
// drawn as the program draws it: the channel curves filled into the chart's table
// (FillTomb), the table, scales and the program's own curve styles handed to the chart
// control (ShowTomb: the wide dashed "Fitted Background", the wide dotted "Net Above
// Average", the records' pens of the others), and the chart painted on the offscreen
// platform. Smooth curves (noisy:0) and curves that jitter from channel to channel (noisy:1).
//
// The floor, BM_Reference_ChartSolidPens, is the same redraw of the same table with every
// curve drawn with a solid pen of its own width and colour: the paint without dashes.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <cmath>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "chart/QtChartControl.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace {

constexpr int kChannels = 4096, kCurves = 12;

// The distribution window as far as the redraw needs it: its chart control.
class BenchView final : public qv::ChartWindowView {
 public:
  explicit BenchView(qv::QtChartControl& c) : chart_(c) {}
  qv::ChartControlModel* Chart() override { return &chart_; }
  double ChartWidthTwips() override { return chart_.WidthTwips(); }
  double ChartHeightTwips() override { return chart_.HeightTwips(); }
  std::array<std::string, 4> SampleTexts() override { return {"Au film", "", "", ""}; }

 private:
  qv::QtChartControl& chart_;
};

// The twelve channel curves of a pattern, with or without channel-to-channel jitter.
void MakeCurves(bool noisy) {
  using namespace qv;
  Rdim = CompareRdim = RautoMax = kChannels;
  uint32_t seed = 12345;
  int k = 0;
  const auto fill = [&](VbArray<double>& a, double& max) {
    a.ReDim(1, kChannels);
    max = 0;
    for (int r = 1; r <= kChannels; ++r) {
      seed = seed * 1664525U + 1013904223U;
      const double jitter = noisy ? ((seed >> 8) % 1000) * 0.05 : 0.0;
      a(r) = 100.0 / (1 + 0.01 * r) + 10 * k + 20 * std::exp(-std::pow((r - 300 * (k + 1)) / 8.0, 2)) + jitter;
      max = std::max(max, a(r));
    }
    ++k;
  };
  fill(Gross, GrossMax);
  fill(GrossFromCorrected, GrossFromCorrectedMax);
  fill(GrossAboveAverage, GrossAboveAverageMax);
  fill(MaxOfRing, MaxOfRingMax);
  fill(MinOfRing, MinOfRingMax);
  fill(GrossIntegral, GrossIntegralMax);
  fill(BKGFitted, BKGFittedMax);
  fill(Net, NetMax);
  fill(NetAboveAverage, NetAboveAverageMax);
  fill(Filtered, FilteredMax);
  fill(SigmaOfFiltered, SigmaOfFilteredMax);
  fill(FirstDifference, FirstDifferenceMax);
  GrossExistFlag = GrossFromCorrectedExistFlag = BKGExistFlag = NetExistFlag = NetAboveAverageExistFlag = true;
  for (const CurveKind& c : CurveCatalogue()) *c.Flag = false;
  ShowGross = ShowGrossFromCorrected = ShowGrossAboveAverageFlag = ShowMaxOfRingFlag = ShowMinOfRingFlag = true;
  ShowGrossIntegralFlag = ShowBKG = ShowNet = ShowNetAboveAverage = true;
  ShowFiltered = ShowSigmaOfFiltered = ShowFirstDifference = true;
  ShowNormalizedFlag = false;
  ChartXUnit = 1;
  XAxisAuto = YAxisAuto = true;
  LowerChannel = 1;
  PatternTitle = "Au";
  TwipsPerPixelX = 15;
}

void Redraw(benchmark::State& state, bool solidPens) {
  MakeCurves(state.range(0) != 0);
  qv::QtChartControl chart;
  chart.resize(1200, 800);
  chart.show();
  BenchView view(chart);
  qv::ChartView = &view;
  for (auto _ : state) {
    qv::FillTomb();
    qv::ShowTomb(chart, view);
    if (solidPens)
      for (int s = 1; s <= chart.SeriesCount(); s += 2) chart.SetPenStyle(s, qv::ChartPenSolid);
    chart.Refresh();
  }
  qv::ChartView = nullptr;
  if (chart.Plot()->plottableCount() != kCurves) state.SkipWithError("not every curve was drawn");
  if (!solidPens && (chart.Series(2 * 7 - 1).PenStyle == qv::ChartPenSolid ||
                     chart.Series(2 * 9 - 1).PenStyle == qv::ChartPenSolid))
    state.SkipWithError("the background and net-above-average curves were not drawn with their own pens");
  state.counters["noisy"] = static_cast<double>(state.range(0));
  if (!solidPens) state.SetLabel("ref:ChartSolidPens");
}

void BM_ChartRedrawWithPaint(benchmark::State& state) { Redraw(state, false); }
void BM_Reference_ChartSolidPens(benchmark::State& state) { Redraw(state, true); }
BENCHMARK(BM_ChartRedrawWithPaint)->ArgName("noisy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_ChartSolidPens)->ArgName("noisy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
