// The refinement of the integration centre on an 8192 x 8192 picture at a long camera
// length: the picture of the tests (tests/radial/LargeRingPicture.h: six sharp rings from 480
// to 2400 pixels, Poisson counts, the centre 8.8 pixels right of the middle and 7.1 above
// it), calibrated for 200 kV, 1000 mm and 100 micron pixels, the refinement started from the
// picture's middle, where the program puts the view, after the means-only integration there
// that finds the peak and valley rings.
//
// The path (BM_RefineCentre8192) is the refinement as the program runs it: the search for the
// centre of the picture's point symmetry (its reduced pictures built, from the whole picture and
// from the start), and the final full integration about the centre found.
// Its floor (BM_Reference_RefineCentre8192) is the least work for the same output: that
// final integration alone, about the centre found, given it. Their ratio is what the search
// costs beside the integration it ends with. Both integrate on the same threads (every core,
// as the program does); the path and its floor are timed in interleaved rounds, and the
// path reports the floor's time of the same rounds as "floor_ms" (bench/run_all.sh takes the
// ratio from it). Before the timing the floor's distribution is checked equal, channel by
// channel, to the one the refinement ended with, and the centre found to lie within a pixel
// of the rings' centre without a message.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "../tests/radial/LargeRingPicture.h"
#include "BenchPlatform.h"
#include "BenchReference.h"

#include "common/Convert.h"
#include "pattern/PatternView.h"
#include "pattern/PictureMeasure.h"
#include "pattern/SampleInfo.h"
#include "platform/Platform.h"
#include "radial/CentreRefinement.h"
#include "radial/DistributionMeasures.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialIntegration.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace {

constexpr int kSide = 8192;
const qv::test::LargeRingPicture& Picture() {
  static const qv::test::LargeRingPicture picture(kSide);
  return picture;
}

qvbench::QuietPlatform& Platform() {
  static qvbench::QuietPlatform platform;
  return platform;
}

// The picture in the pattern, calibrated; once.
void MakePicture() {
  static bool made = false;
  qv::SetPlatform(&Platform());
  if (made) return;
  made = true;
  qv::ResetProcessVariables();
  qv::PatternPixels.ReDim(1, kSide, 1, kSide);
  Picture().FillColumns(qv::PatternPixels.Data());
  auto& p = qv::CurrentPictureInfo;
  p.Size = {static_cast<int16_t>(kSide), static_cast<int16_t>(kSide)};
  p.PictureLoadedFlag = p.BmpVersionReadyFlag = true;
  qv::ApplyAcceleratingVoltageText("200");
  qv::ApplyCameraLengthText("1000");
  qv::ApplyPixelSizeText("100");
  qv::QAxisValidFlag = true;
  qv::R_to_QConst = qv::UpdateQCalibrationConstant();
}

// The pattern window's view on (x, y) at magnification 1, the reference circle in the middle.
void ViewOn(double x, double y) {
  qv::Magnification = 1;
  qv::DisplayWidthPx = qv::PictureWidthPx = qv::VisibleWidth = kSide;
  qv::DisplayHeightPx = qv::PictureHeightPx = qv::VisibleHeight = kSide;
  qv::DisplayCentreX = qv::DisplayCentreY = kSide / 2.0;
  qv::CentreX = x;
  qv::CentreY = y;
}

// Untimed: the view on the picture's middle, the channels sized, the means-only integration
// there, the peak and valley rings and the peak width, as "Calculate distribution" has them
// when the refinement starts.
void BeforeTheRefinement() {
  const double middle = qv::PictureMiddle(kSide);
  ViewOn(middle, middle);
  auto& p = qv::CurrentPictureInfo;
  p.IntegrationCentreX = p.IntegrationCentreY = middle;
  qv::Rdim = qv::CInt(qv::LargestCornerDistance(middle, middle, kSide, kSide));
  qv::UpperChannel = static_cast<int16_t>(qv::Rdim - 1);
  qv::CompareRdim = qv::Rdim;
  qv::InitProcessRelatedVariables(qv::Rdim);
  qv::RefineCenterFlag = true;
  qv::PreprocessingOnly = true;
  qv::IntegrationInProgress = false;
  qv::RadialIntegr();
  qv::RedrawBeforePeakSearch[0] = false;
  qv::GetMinMax();
  qv::FindWidth();
}

struct Distribution {
  std::vector<double> mean, sigma;
  std::vector<int32_t> count;
};
Distribution Taken() {
  Distribution d;
  for (long k = 1; k <= qv::Rdim; ++k) {
    d.mean.push_back(qv::Gross(k));
    d.sigma.push_back(qv::GrossSigma(k));
    d.count.push_back(qv::GrossNPoints(k));
  }
  return d;
}
bool Same(const Distribution& a, const Distribution& b) {
  return a.mean == b.mean && a.sigma == b.sigma && a.count == b.count;
}

// The refinement once, untimed: the centre it finds and the distribution it ends with;
// false (and the reason in `error`) when the centre is not within a pixel of the rings'
// centre, a message was shown, or the refinement did not run.
bool Refined(double& x, double& y, Distribution& ended, std::string& error) {
  BeforeTheRefinement();
  if (!qv::RedrawBeforePeakSearch[0]) return error = "no distinct maximum: the refinement does not run", false;
  const int before = Platform().messages;
  qv::RefineNew();
  x = qv::CurrentPictureInfo.IntegrationCentreX;
  y = qv::CurrentPictureInfo.IntegrationCentreY;
  ended = Taken();
  if (Platform().messages != before) return error = "the refinement showed a message", false;
  if (!(std::hypot(x - Picture().CentreX, y - Picture().CentreY) < 1))
    return error = "the refinement ended more than a pixel off the rings' centre", false;
  return true;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The floor: the final integration about the centre found.
double TimedFloor(double x, double y) {
  ViewOn(x, y);
  const Clock::time_point start = Clock::now();
  qv::ShowBest();
  return Seconds(start, Clock::now());
}

double TimedRefinement() {
  BeforeTheRefinement();
  const Clock::time_point start = Clock::now();
  qv::RefineNew();
  return Seconds(start, Clock::now());
}

// Rounds of one refinement and one floor, which goes first changing from round to round.
void Rounds(benchmark::State& state, bool reportFloor) {
  MakePicture();
  double x = 0, y = 0;
  Distribution ended;
  std::string error;
  if (!Refined(x, y, ended, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  TimedFloor(x, y);
  if (!Same(Taken(), ended)) {
    state.SkipWithError("the floor's distribution differs from the refinement's");
    return;
  }
  double floorSeconds = 0;
  long rounds = 0;
  for (auto _ : state) {
    double path = 0, floor = 0;
    if (rounds % 2 == 0) {
      path = TimedRefinement();
      floor = TimedFloor(x, y);
    } else {
      floor = TimedFloor(x, y);
      path = TimedRefinement();
    }
    ++rounds;
    floorSeconds += floor;
    state.SetIterationTime(reportFloor ? floor : path);
  }
  // The last refinement of the rounds ended where the first did, with the same distribution.
  if (qv::CurrentPictureInfo.IntegrationCentreX != x || qv::CurrentPictureInfo.IntegrationCentreY != y) {
    state.SkipWithError("a refinement of the rounds ended elsewhere");
    return;
  }
  state.counters["error_x"] = x - Picture().CentreX;
  state.counters["error_y"] = y - Picture().CentreY;
  if (!reportFloor) {
    qvbench::UsesReference(state, "RefineCentre8192");
    if (rounds > 0) state.counters["floor_ms"] = floorSeconds / static_cast<double>(rounds) * 1e3;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide);
}

void BM_RefineCentre8192(benchmark::State& state) { Rounds(state, false); }
BENCHMARK(BM_RefineCentre8192)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_Reference_RefineCentre8192(benchmark::State& state) { Rounds(state, true); }
BENCHMARK(BM_Reference_RefineCentre8192)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
