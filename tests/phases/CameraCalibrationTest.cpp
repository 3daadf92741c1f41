// The camera-constant calibration's own rules: the constant as the sample-information
// window shows it, and the marker lines moved to a new calibration.
#include <gtest/gtest.h>

#include "PhasesFixture.h"
#include "common/PatternGeometry.h"
#include "phases/CameraCalibration.h"
#include "phases/MarkerList.h"

namespace qv::test {
namespace {

TEST(CameraConstantText, IsCutNeverRounded) {
  const std::pair<double, const char*> cases[] = {
      {25.08, "25.08"}, {25.089, "25.08"}, {25.0999, "25.09"}, {25, "25"}, {0.57, "0.57"}, {1999.999, "1999.99"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(CameraConstantCutText(value), text) << value;
}

class MarkerLinesFollowCalibration : public PhasesTest {
 protected:
  void TearDown() override {
    EnableLimitSettingFlag = false;
    PeakPositionLowerLimits.Erase();
    PeakPositionUpperLimits.Erase();
    PhasesTest::TearDown();
  }
  // Marker `i` with lines at the given Q [1/nm], placed under the present calibration.
  static void SetLines(int16_t i, std::initializer_list<double> q) {
    MarkerRecord& m = Markers(i);
    ResizePhaseArrays(m, static_cast<int16_t>(q.size()));
    m.DIndexMax = static_cast<int16_t>(q.size());
    long j = 1;
    for (double v : q) {
      m.Q1pernm(j) = v;
      m.Position(j) = RpixelfromQ1pernm(v, 25.08, 254, 0.02508);
      m.x0(j) = m.Position(j) + 1.5;  // as a fit left it
      ++j;
    }
    if (NMarkers < i) NMarkers = i;
  }
};

TEST_F(MarkerLinesFollowCalibration, PositionsStartValuesAndLimitsMove) {
  SetLines(1, {26.7, 30.8});
  ResizePhaseArrays(Markers(2), 1);  // a marker without lines
  NMarkers = 2;
  SetLines(3, {43.6});
  const double before = Markers(1).Position(2);
  EnableLimitSettingFlag = true;
  MinPeakPos = 3;
  MaxPeakPos = 5;
  PeakPositionLowerLimits.ReDim(1, 10, 1, 6860);
  PeakPositionUpperLimits.ReDim(1, 10, 1, 6860);

  // The radius of a line grows with the camera constant.
  CurrentPictureInfo.ExperimentalInfo.Llambda = 25.08 * 1.1;
  RefreshMarkerRSpace();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_NEAR(Markers(1).Position(2), 1.1 * before, 1e-9 * before);
  for (int16_t i : {1, 3})
    for (long j = 1; j <= Markers(i).DIndexMax; ++j) {
      const MarkerRecord& m = Markers(i);
      EXPECT_DOUBLE_EQ(m.Position(j), RpixelfromQ1pernm(m.Q1pernm(j), 25.08 * 1.1, 254, 0.02508));
      EXPECT_EQ(m.x0(j), m.Position(j));
      EXPECT_DOUBLE_EQ(PeakPositionLowerLimits(i, j), 0.97 * m.x0(j));
      EXPECT_DOUBLE_EQ(PeakPositionUpperLimits(i, j), 1.05 * m.x0(j));
    }
  EXPECT_EQ(Markers(2).DIndexMax, 0);

  // Without limit setting the limits stay as they were.
  EnableLimitSettingFlag = false;
  const double lower = PeakPositionLowerLimits(1, 1);
  CurrentPictureInfo.ExperimentalInfo.Llambda = 25.08;
  RefreshMarkerRSpace();
  EXPECT_NEAR(Markers(1).Position(2), before, 1e-9 * before);
  EXPECT_EQ(PeakPositionLowerLimits(1, 1), lower);
}

}  // namespace
}  // namespace qv::test
