// The amorphous-peak estimate from three points (against numpy.polyfit on the logarithms)
// with its refusals and limits, and the partial curves of the modelled distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "PhasesFixture.h"
#include "fitting/FitState.h"
#include "phases/AmorphousPeaks.h"
#include "phases/MarkerList.h"
#include "phases/ModelledDistribution.h"
#include "phases/PartialCurves.h"

namespace qv::test {
namespace {

class Amorphous : public PhasesTest {
 protected:
  void SetUp() override {
    PhasesTest::SetUp();
    R_to_QConst = 0.125;
    IncludeAmorphousFlag = VaryAmorphousFlag = true;
  }
  void TearDown() override {
    NAmorphousPeaks = 0;
    AmorphousPointCount = 0;
    AmorphousModelQuantifiedFlag = false;
    IncludeAmorphousFlag = VaryAmorphousFlag = false;
    R_to_QConst = 0;
    PhasesTest::TearDown();
  }
  // Peak `i` of the definition from its three (channel, height) points.
  static void Points(int16_t i, const double (&x)[3], const double (&h)[3]) {
    for (int k = 0; k < 3; ++k) {
      AmorphousPeakDefinitionPoints(k + 1, i) = x[k];
      AmorphousPeakDefinitionData(k + 1, i) = h[k];
    }
  }
};

TEST_F(Amorphous, ThreePointsGiveTheGaussianThroughThem) {
  const char* data = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(data ? data : "tests/data") + "/fitting/amorphous.txt");
  ASSERT_TRUE(in);
  std::vector<std::array<double, 9>> cases;
  std::array<double, 9> c{};
  while (in >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> c[5] >> c[6] >> c[7] >> c[8]) cases.push_back(c);
  ASSERT_EQ(cases.size(), 2u);

  BeginAmorphousDefinition();
  EXPECT_TRUE(AmorphousModelQuantifiedFlag);
  Points(1, {cases[0][0], cases[0][1], cases[0][2]}, {cases[0][3], cases[0][4], cases[0][5]});
  NextAmorphousPeak();
  // Growing keeps the first peak's points; the new one starts empty.
  EXPECT_EQ(AmorphousPeakDefinitionPoints(2, 1), 110);
  EXPECT_EQ(AmorphousPeakDefinitionData(3, 2), 0);
  Points(2, {cases[1][0], cases[1][1], cases[1][2]}, {cases[1][3], cases[1][4], cases[1][5]});
  ASSERT_TRUE(FinishAmorphousDefinition());
  EXPECT_FALSE(AmorphousModelQuantifiedFlag);
  EXPECT_FALSE(ErrorOccurred);
  ASSERT_EQ(NAmorphousPeaks, 2);
  for (int16_t i = 1; i <= 2; ++i) {
    const auto& e = cases[size_t(i - 1)];
    EXPECT_NEAR(AmorphousPeakPositions(i), e[6], 1e-9 * e[6]);
    EXPECT_NEAR(AmorphousPeakWidths(i), e[7], 1e-9 * e[7]);
    EXPECT_NEAR(AmorphousPeakAreas(i), e[8], 1e-9 * e[8]);
    EXPECT_FALSE(AmorphousPeakIncludeFlags(i));  // the fit's include pass decides
    EXPECT_DOUBLE_EQ(AmorphousPositionLowerLimits(i), 0.8 * AmorphousPeakPositions(i));
    EXPECT_DOUBLE_EQ(AmorphousPositionUpperLimits(i), 1.2 * AmorphousPeakPositions(i));
    EXPECT_EQ(AmorphousAreaLowerLimits(i), 0);
    EXPECT_EQ(AmorphousAreaUpperLimits(i), 1e38);
    EXPECT_DOUBLE_EQ(AmorphousWidthLowerLimits(i), 3 / 0.125);
    EXPECT_DOUBLE_EQ(AmorphousWidthUpperLimits(i), 50 / 0.125);
  }
  // The first peak (height 200, half height 10 either side of 110) in closed form:
  // w = 10 sqrt(2 / ln 2), area = 200 w sqrt(pi/2).
  const double w = 10 * std::sqrt(2 / std::log(2.0));
  EXPECT_NEAR(AmorphousPeakPositions(1), 110, 1e-9);
  EXPECT_NEAR(AmorphousPeakWidths(1), w, 1e-9);
  EXPECT_NEAR(AmorphousPeakAreas(1), 200 * w * std::sqrt(3.14159265358979 / 2), 1e-6);
}

// Every unusable peak drops all amorphous peaks and both amorphous settings.
TEST_F(Amorphous, UnusablePeaksDropEverything) {
  const struct {
    const char* what;
    double x[3], h[3];
    const char* message;
  } cases[] = {
      {"valley", {100, 110, 120}, {200, 100, 200}, "p(2) ="},
      {"height below 1", {100, 110, 120}, {0.2, 0.5, 0.2}, "dummy ="},
      {"a point on the background", {100, 110, 120}, {50, 0, 40}, "point 2 height =0"},
      {"a point below the background", {100, 110, 120}, {50, 80, -3}, "point 3 height =-3"},
      {"two points only", {100, 110, 0}, {50, 80, 0}, "point 3 height =0"},
  };
  for (const auto& c : cases) {
    BeginAmorphousDefinition();
    Points(1, {100, 110, 120}, {100, 200, 100});  // a good first peak
    NextAmorphousPeak();
    Points(2, c.x, c.h);
    IncludeAmorphousFlag = VaryAmorphousFlag = true;
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    ASSERT_TRUE(FinishAmorphousDefinition()) << c.what;
    EXPECT_TRUE(ErrorOccurred) << c.what;
    EXPECT_EQ(NAmorphousPeaks, 0) << c.what;
    EXPECT_FALSE(IncludeAmorphousFlag) << c.what;
    EXPECT_FALSE(VaryAmorphousFlag) << c.what;
    EXPECT_FALSE(AmorphousPeakDefinitionPoints.IsAllocated()) << c.what;
  }
  EXPECT_TRUE(plat.SawMessage("invalid result of fit in DetermineAmorphousParameters : peak=2  p(2) ="));
}

// Without a calibration nothing is written and the definition goes on.
TEST_F(Amorphous, OkWithoutCalibrationIsRefused) {
  BeginAmorphousDefinition();
  Points(1, {100, 110, 120}, {100, 200, 100});
  AmorphousPeakPositions.ReDim(1, 1);
  AmorphousPeakPositions(1) = 77;
  R_to_QConst = 0;
  plat.AnswerMsgBox(MsgResult::OK, "camera constant is not calibrated");
  EXPECT_FALSE(FinishAmorphousDefinition());
  EXPECT_TRUE(AmorphousModelQuantifiedFlag);
  EXPECT_EQ(NAmorphousPeaks, 1);
  EXPECT_EQ(AmorphousPeakPositions(1), 77);
  R_to_QConst = 0.5;
  EXPECT_TRUE(FinishAmorphousDefinition());
  EXPECT_NEAR(AmorphousPeakPositions(1), 110, 1e-9);
  EXPECT_DOUBLE_EQ(AmorphousWidthUpperLimits(1), 100);
}

TEST_F(Amorphous, CancelLeavesNoPeaks) {
  BeginAmorphousDefinition();
  NextAmorphousPeak();
  EXPECT_EQ(NAmorphousPeaks, 2);
  CancelAmorphousDefinition();
  EXPECT_EQ(NAmorphousPeaks, 0);
  EXPECT_FALSE(AmorphousModelQuantifiedFlag);
  EXPECT_FALSE(IncludeAmorphousFlag);
  EXPECT_FALSE(VaryAmorphousFlag);
  NextAmorphousPeak();  // nothing to go on from
  EXPECT_EQ(NAmorphousPeaks, 0);
}

class Partials : public PhasesTest {
 protected:
  void SetUp() override {
    PhasesTest::SetUp();
    QuantificationRunningFlag = false;
    Rdim = 120;
    FitMeasuredArray.ReDim(1, Rdim);
    FittingStartChan = 10;
    FittingStopChan = 110;
    PeakShapeDescription = "Pseudo-Voigt";
    FitTo = "Gross";
    NetExistFlag = false;
  }
  void TearDown() override {
    FittingStartChan = FittingStopChan = 0;
    FitMeasuredArray.Erase();
    ModelledDistributionExists = false;
    ShowModelledFlag = ShowGross = ShowBKG = ShowNet = ShowMarkers = ShowFitted = false;
    FitTo = "Gross";
    PhasesTest::TearDown();
  }
  static void Phase(int16_t p, double x0, double intensity, float weight) {
    NMarkers = std::max<int16_t>(NMarkers, p);
    MarkerRecord& m = Markers(p);
    m = MarkerRecord{};
    m.Name = "Phase" + std::to_string(p);
    m.Source = "OnTheFly";
    m.WilsonWeight = weight;
    m.DIndexMax = 1;
    ResizePhaseArrays(m, 1);
    m.x0(1) = x0;
    m.Intensity(1) = intensity;
    m.WGauss(1) = m.WLorentz(1) = 5;
    m.GaussFractionPV(1) = 0.5;
    m.IncludePeakFlag(1) = true;
  }
};

TEST_F(Partials, OnePhaseOrTheSumBecomesTheModelledCurve) {
  Phase(1, 40, 100, 0.5f);
  Phase(2, 80, 60, 2.0f);
  CalculateModelledDistribution(false);
  std::vector<float> total(size_t(Rdim + 1));
  for (long c = 1; c <= Rdim; ++c) total[size_t(c)] = ModelledDistribution(c);
  ShowMarkers = true;
  ShowFitted = false;
  ShowGross = false;
  ShowPeaks = true;

  plat.AnswerMsgBox(MsgResult::OK, "Wilson-weight for");
  EXPECT_EQ(ShowPartial(0), "Wilson-weight for\r\nphase 1  =  0.5");
  for (long c = 1; c <= Rdim; ++c)
    EXPECT_FLOAT_EQ(ModelledDistribution(c), 0.5f * PartialModelledDistributions(1, c)) << c;
  EXPECT_GT(ModelledDistribution(40), 0);
  EXPECT_TRUE(ShowModelledFlag);
  EXPECT_TRUE(ShowGross);   // the fitted distribution
  EXPECT_TRUE(ShowBKG);     // with its background
  EXPECT_TRUE(ShowMarkers); // kept
  EXPECT_FALSE(ShowFitted);
  EXPECT_FALSE(ShowPeaks);  // every other curve hidden

  // The sum rebuilds the model from the partials.
  plat.AnswerMsgBox(MsgResult::OK, "phase 2  =  2");
  EXPECT_EQ(ShowPartial(2), "Wilson-weight for\r\nphase 1  =  0.5\r\nphase 2  =  2");
  for (long c = 1; c <= Rdim; ++c) EXPECT_NEAR(ModelledDistribution(c), total[size_t(c)], 1e-5) << c;
}

TEST_F(Partials, RefusalsLeaveTheModelAlone) {
  plat.AnswerMsgBox(MsgResult::OK, "No partial exists.");
  EXPECT_FALSE(PartialModelsAvailable());
  EXPECT_TRUE(plat.SawMessage("No partial exists.\r\nPlease Quantify a distribution first!"));
  Phase(1, 40, 100, 0.5f);
  CalculateModelledDistribution(false);
  EXPECT_TRUE(PartialModelsAvailable());
  const float before = ModelledDistribution(40);
  plat.AnswerMsgBox(MsgResult::OK, "None of the Partials has been selected. Please select one");
  EXPECT_EQ(ShowPartial(-1), "");
  // A partial table shorter than the channels fails whole: the model keeps its values.
  Rdim = 200;
  plat.AnswerMsgBox(MsgResult::OK, "Error in ShowPartial: 9 : ");
  EXPECT_EQ(ShowPartial(0), "");
  EXPECT_EQ(ModelledDistribution(40), before);
  Rdim = 120;
  FitTo = "Net";
  NetExistFlag = true;
  plat.AnswerMsgBox(MsgResult::OK, "Wilson-weight for");
  ShowPartial(0);
  EXPECT_TRUE(ShowNet);
  EXPECT_FALSE(ShowBKG);
  NetExistFlag = false;
}

}  // namespace
}  // namespace qv::test
