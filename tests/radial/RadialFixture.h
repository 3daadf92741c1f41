// A pattern in memory and the view of a pattern window that shows it 1:1 with the
// reference circle in the middle, so that the integration centre is the view centre.
#pragma once
#include <cmath>
#include <functional>
#include <vector>

#include "common/CommonState.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternView.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/EllipseMetric.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "support/ScriptedTest.h"

namespace qv::test {

class RadialFixture : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetProcessVariables();
    RadialHooks = {};
    CurrentPictureInfo = PictureInfo{};
    IntegrationInProgress = false;
    PreprocessingOnly = false;
    GrossExistFlag = false;  // a distribution of an earlier test is no distribution of this one
    PBSelectionActive = false;
    ShowGraphAfterIntegration = true;
    RedrawBeforePeakSearch = {};
    NextCompareMemory = 1;
    CompareRdim = 0;
  }
  void TearDown() override {
    RadialHooks = {};
    PatternPixels.ReDim(1, 1, 1, 1);
    ScriptedTest::TearDown();
  }

  // A width x height pattern with value(row, column), rows and columns from 1.
  static void MakePattern(int width, int height, const std::function<float(int row, int col)>& value) {
    PatternPixels.ReDim(1, height, 1, width);
    float* p = PatternPixels.Data();
    for (int c = 1; c <= width; ++c)
      for (int r = 1; r <= height; ++r) *p++ = value(r, c);
    auto& info = CurrentPictureInfo;
    info.Size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    info.PictureLoadedFlag = true;
    info.BmpVersionReadyFlag = true;
  }

  // The view centred on (x, y) at magnification 1, the reference circle in the middle of a
  // box of the picture's size.
  static void CentreViewOn(double x, double y) {
    const auto& info = CurrentPictureInfo;
    Magnification = 1;
    DisplayWidthPx = PictureWidthPx = VisibleWidth = info.Size[0];
    DisplayHeightPx = PictureHeightPx = VisibleHeight = info.Size[1];
    DisplayCentreX = DisplayWidthPx / 2;
    DisplayCentreY = DisplayHeightPx / 2;
    CentreX = x;
    CentreY = y;
  }

  // The ellipse metric set on the shared state and the integration centre (column, row).
  static void SetGeometry(double cx, double cy, double ecc = 0, double alpha = 0) {
    auto& info = CurrentPictureInfo;
    info.IntegrationCentreX = cx;
    info.IntegrationCentreY = cy;
    info.NumEcc = ecc;
    info.EllipseAlpha = alpha;
  }


 public:
  // The gross distribution computed the plain way: row by row, CalcD for every pixel.
  struct Reference {
    std::vector<double> mean, sigma;
    std::vector<long> count;
  };
  static Reference DirectIntegration(int channels, double limit, bool withSigma = true) {
    const long rows = static_cast<long>(PatternPixels.Rows()), cols = static_cast<long>(PatternPixels.Cols());
    Reference ref;
    ref.mean.assign(channels + 1, 0.0);
    ref.sigma.assign(channels + 1, 1.0);
    ref.count.assign(channels + 1, 0);
    std::vector<double> sum(channels + 1, 0.0);
    auto channel = [&](long r, long c) { return ChannelOfRadius(CalcD(static_cast<int>(r), static_cast<int>(c)), limit); };
    for (long r = 1; r <= rows; ++r)
      for (long c = 1; c <= cols; ++c)
        if (const int k = channel(r, c); k > 0) {
          sum[k] += PatternPixels(r, c);
          ++ref.count[k];
        }
    for (int k = 1; k <= channels; ++k) ref.mean[k] = ref.count[k] > 0 ? sum[k] / ref.count[k] : 0.0;
    if (!withSigma) return ref;
    std::vector<double> dev(channels + 1, 1.0);
    for (long r = 1; r <= rows; ++r)
      for (long c = 1; c <= cols; ++c)
        if (const int k = channel(r, c); k > 0) {
          const double d = ref.mean[k] - PatternPixels(r, c);
          dev[k] += d * d;
        }
    for (int k = 1; k <= channels; ++k)
      ref.sigma[k] = ref.count[k] < 2 ? 1.0 : std::sqrt(std::max(1.0, dev[k] / (ref.count[k] - 1)));
    return ref;
  }


 protected:
  // A Gaussian ring of height `height` and width sigma at ellipse-metric radius r0 around
  // (cx, cy), on a flat background.
  static std::function<float(int, int)> GaussianRing(double cx, double cy, double r0, double sigma, double height,
                                                     double background, double ecc = 0, double alpha = 0) {
    const double q = std::sqrt(1 - ecc * ecc), c = std::cos(alpha), s = std::sin(alpha);
    return [=](int row, int col) {
      const double dx = col - cx, dy = row - cy;
      const double u = c * dx + s * dy, v = -s * dx + c * dy;
      const double r = std::sqrt(u * u * q + v * v / q);
      return static_cast<float>(background + height * std::exp(-(r - r0) * (r - r0) / (2 * sigma * sigma)));
    };
  }
};

}  // namespace qv::test
