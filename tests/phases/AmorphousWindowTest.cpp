// Amorphous peaks as a user defines them: a pattern with a broad diffuse ring is
// integrated, a straight background is fitted under it, "Define Amorphous between Peaks and
// BKG" opens the frame, three double-clicks on the hump and "OK" give the peak; the options
// window's amorphous choice opens the same frame. Three points that give no Gaussian
// describing them (level, on a straight line of the logarithm, a valley, two at one channel,
// extremes) are refused in words at "OK", the peak defined before kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/QtApplication.h"
#include "common/NumberText.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "state/ChartState.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/DistributionWindowLogic.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "distribution/CompareMemories.h"
#include "fitting/FitState.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/PatternWindowFixture.h"
#include "radial/RadialHooks.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "support/CurveClick.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class AmorphousWindow : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    NAmorphousPeaks = 0;
    IncludeAmorphousFlag = VaryAmorphousFlag = false;
    // A broad diffuse ring (radius 60, 1/e half-width 22 pixels) on a ground falling
    // from 40 at the middle.
    std::vector<Bytes> rows(kSide, Bytes(kSide, 20));
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
        rows[y][x] = static_cast<uint8_t>(std::lround(40 - 0.15 * r + 180 * std::exp(-std::pow((r - 60) / 22, 2))));
      }
    OpenFromFileMenu(WriteRingBmp(rows));
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_GT(R_to_QConst, 0);
  }
  void ResetHooks() override {
    ForgetDistributionWindow();
    BKGSelectionActive = false;
    AmorphousModelQuantifiedFlag = false;
    NAmorphousPeaks = 0;
    IncludeAmorphousFlag = VaryAmorphousFlag = false;
  }
  // A straight background through the flat ground on both sides of the hump.
  void FitStraightBackground() {
    fChart->MenuEntry("mnuProcessBackground")->trigger();
    const auto shape = fChart->LstBKGShape->findItems("Polinomial", Qt::MatchExactly);
    ASSERT_FALSE(shape.isEmpty());
    fChart->LstBKGShape->setCurrentItem(shape.first());
    fChart->LstN_orderBKG->setCurrentRow(0);
    const auto source = fChart->LstFitBKGTo->findItems("Gross", Qt::MatchExactly);
    fChart->LstFitBKGTo->setCurrentItem(source.first());
    DoubleClickOnCurve("Gross", 3);
    DoubleClickOnCurve("Gross", 125);
    fChart->CmndOKBKG->click();
    ASSERT_TRUE(BKGExistFlag);
  }
  static double Height(int c) { return Gross(c) - BKGFitted(c); }
};

TEST_F(AmorphousWindow, ThreeDoubleClicksOnTheHumpGiveItsGaussian) {
  QAction* define = fChart->MenuEntry("mnuQuantifyModelAmorphous");
  ASSERT_NE(define, nullptr);
  EXPECT_TRUE(define->isVisible());
  EXPECT_TRUE(define->isEnabled());
  // Without a background there are no heights to take; the refusal changes no setting.
  VaryAmorphousFlag = true;
  plat.AnswerMsgBox(MsgResult::OK, "no background is fitted");
  define->trigger();
  EXPECT_FALSE(fChart->FrmAmorphousDefinition->isVisible());
  EXPECT_FALSE(AmorphousModelQuantifiedFlag);
  EXPECT_FALSE(IncludeAmorphousFlag);
  EXPECT_TRUE(VaryAmorphousFlag);

  FitStraightBackground();
  define->trigger();
  EXPECT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
  EXPECT_TRUE(fChart->FrmAmorphousDefinition->isEnabled());
  EXPECT_TRUE(AmorphousModelQuantifiedFlag);
  EXPECT_TRUE(IncludeAmorphousFlag);
  EXPECT_FALSE(VaryAmorphousFlag);
  EXPECT_EQ(fChart->LblPeakNumber->text(), "1");

  const int a = 45, b = 60, c = 75;
  DoubleClickOnCurve("Gross", a);
  DoubleClickOnCurve("Fitted Background", b);  // any curve: the channel counts
  DoubleClickOnCurve("Gross", c);
  EXPECT_EQ(fChart->LblPoint1[0]->text(), "45");
  EXPECT_EQ(fChart->LblPoint1[2]->text(), "75");
  fChart->CmdOKAmorphousDefinition->click();
  EXPECT_FALSE(fChart->FrmAmorphousDefinition->isVisible());
  EXPECT_FALSE(AmorphousModelQuantifiedFlag);
  ASSERT_EQ(NAmorphousPeaks, 1);

  // The Gaussian through the three heights, by the three-point form of the parabola of
  // their logarithms (equal spacing h = 15).
  const double l1 = std::log(Height(a)), l2 = std::log(Height(b)), l3 = std::log(Height(c)), h = 15;
  const double curvature = (l1 - 2 * l2 + l3) / (h * h);  // 2 p2
  const double x0 = b - h * (l3 - l1) / (2 * (l1 - 2 * l2 + l3));
  const double w = std::sqrt(-4 / curvature);
  const double top = std::exp(l2 - curvature / 2 * (x0 - b) * (x0 - b));
  EXPECT_NEAR(AmorphousPeakPositions(1), x0, 1e-6);
  EXPECT_NEAR(AmorphousPeakWidths(1), w, 1e-6);
  EXPECT_NEAR(AmorphousPeakAreas(1), top * w * std::sqrt(3.14159265358979 / 2), 1e-6 * top * w);
  EXPECT_NEAR(AmorphousPeakPositions(1), 60, 3);  // the ring's radius
  EXPECT_DOUBLE_EQ(AmorphousWidthLowerLimits(1), 3 / R_to_QConst);
  EXPECT_DOUBLE_EQ(AmorphousPositionUpperLimits(1), 1.2 * AmorphousPeakPositions(1));

  // A second definition replaces the first; a fourth point resets the three.
  define->trigger();
  DoubleClickOnCurve("Gross", 50);
  DoubleClickOnCurve("Gross", 55);
  DoubleClickOnCurve("Gross", 58);
  plat.AnswerMsgBox(MsgResult::OK, "More than 3 points => Reset");
  DoubleClickOnCurve("Gross", 61);
  EXPECT_TRUE(fChart->LblPoint1[0]->text().isEmpty());
  fChart->CmdDefineNextPeak->click();
  EXPECT_EQ(fChart->LblPeakNumber->text(), "2");
  EXPECT_EQ(NAmorphousPeaks, 2);
  // Its Cancel leaves the first as it was, taken by the fit.
  fChart->CmdCancelAmorphous->click();
  EXPECT_FALSE(fChart->FrmAmorphousDefinition->isVisible());
  EXPECT_FALSE(AmorphousModelQuantifiedFlag);
  EXPECT_EQ(NAmorphousPeaks, 1);
  EXPECT_EQ(AmorphousPointCount, 3);
  EXPECT_TRUE(IncludeAmorphousFlag);
  EXPECT_EQ(AmorphousPeakDefinitionPoints(2, 1), b);
  EXPECT_NEAR(AmorphousPeakPositions(1), 60, 3);
}

// Three points at channels 10, 12 and 14 (or at one channel twice) with generated heights
// above the background, defined through the frame after a good peak: a shape whose Gaussian
// is a peak of the distribution (its top among its channels, no wider than them and at least
// a tenth of the points' span, its height and area finite) is taken as that Gaussian; any
// other is refused in words at "OK", with the peak defined before, its limits and the fit's
// choice to take it as they were.
TEST_F(AmorphousWindow, ThreePointsWithoutAGaussianOfTheirOwnAreRefused) {
  FitStraightBackground();
  QAction* define = fChart->MenuEntry("mnuQuantifyModelAmorphous");
  define->trigger();
  for (int c : {45, 60, 75}) DoubleClickOnCurve("Gross", c);
  fChart->CmdOKAmorphousDefinition->click();
  ASSERT_EQ(NAmorphousPeaks, 1);
  ASSERT_TRUE(IncludeAmorphousFlag);

  struct Shape {
    std::string name;
    std::vector<int> channels;
    std::vector<double> heights;
  };
  std::vector<Shape> shapes;
  const std::vector<int> at = {10, 12, 14};
  for (double v : {1.0, 7.5, 1000.0, 1e30, 1e300}) {
    const std::string n = " of " + std::to_string(v);
    shapes.push_back({"flat" + n, at, {v, v, v}});
    shapes.push_back({"rising on a straight logarithm" + n, at, {v, 2 * v, 4 * v}});
    shapes.push_back({"falling on a straight logarithm" + n, at, {4 * v, 2 * v, v}});
    shapes.push_back({"rising, its top beyond the last point" + n, at, {v, 1.5 * v, 2 * v}});
    shapes.push_back({"falling, its top before the first point" + n, at, {2 * v, 1.5 * v, v}});
    shapes.push_back({"a V" + n, at, {2 * v, v, 2 * v}});
    shapes.push_back({"one point repeated" + n, {10, 10, 14}, {v, 2 * v, v}});
    shapes.push_back({"one point three times" + n, {12, 12, 12}, {v, v, v}});
    // A peak whose middle stands out by a relative dip of 10^-k: from a sound Gaussian to
    // one a hundred, a million, ... times wider than the points' span.
    for (int k = 1; k <= 15; ++k)
      shapes.push_back({"a peak of dip 1E-" + std::to_string(k) + n, at, {v, v * (1 + std::pow(10.0, -k)), v}});
  }
  // The extremes a double holds, and points far steeper than a Gaussian over their span.
  shapes.push_back({"a spike of the largest double", at, {1, DBL_MAX, 1}});
  shapes.push_back({"a spike from the smallest double", at, {DBL_MIN, 1e10, DBL_MIN}});
  shapes.push_back({"the largest doubles", at, {DBL_MAX / 4, DBL_MAX, DBL_MAX / 4}});
  shapes.push_back({"a peak below a height of 1", at, {1e-300, 1e-290, 1e-300}});
  shapes.push_back({"a peak half a count high", at, {0.25, 0.5, 0.25}});
  // Noise about a level: three heights 1000 +- 1 % drawn at random.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-10, 10);
  for (int k = 0; k < 12; ++k)
    shapes.push_back({"noise " + std::to_string(k), at, {1000 + noise(random), 1000 + noise(random), 1000 + noise(random)}});

  // Whether the Gaussian through the three points is a peak of the distribution, from the
  // three-point form of the parabola through their logarithms; its top and width.
  double x0 = 0, w = 0;
  const auto sound = [&x0, &w](const Shape& s) {
    const double x1 = s.channels[0], x2 = s.channels[1], x3 = s.channels[2];
    if (x1 == x2 || x2 == x3 || x1 == x3) return false;
    const double l1 = std::log(s.heights[0]), l2 = std::log(s.heights[1]), l3 = std::log(s.heights[2]);
    const double p2 = ((l3 - l2) / (x3 - x2) - (l2 - l1) / (x2 - x1)) / (x3 - x1);
    if (!(p2 < 0)) return false;
    const double p1 = (l2 - l1) / (x2 - x1) - p2 * (x1 + x2);
    w = std::sqrt(-2 / p2);
    x0 = -p1 / (2 * p2);
    const double span = x3 - x1, top = l2 - p2 * (x2 - x0) * (x2 - x0);
    return w <= Rdim && 10 * w >= span && x0 >= 1 && x0 <= Rdim && top >= 0 &&
           std::isfinite(std::sqrt(-3.14159265358979 / p2) * std::exp(top));
  };
  int taken = 0, refused = 0;
  plat.answerUnscripted = true;  // the refusals' messages
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    for (size_t k = 0; k < 3; ++k) Gross(s.channels[k]) = BKGFitted(s.channels[k]) + s.heights[k];
    const std::string before = WorkStoresBut();
    plat.messages.clear();
    define->trigger();
    ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
    for (int c : s.channels) DoubleClickOnCurve("Gross", c);
    fChart->CmdOKAmorphousDefinition->click();
    EXPECT_FALSE(fChart->FrmAmorphousDefinition->isVisible());
    if (sound(s)) {
      ++taken;
      EXPECT_FALSE(plat.SawMessage("invalid result of fit"));
      ASSERT_EQ(NAmorphousPeaks, 1);
      EXPECT_TRUE(std::isfinite(AmorphousPeakAreas(1)) && AmorphousPeakAreas(1) > 0);
      EXPECT_NEAR(AmorphousPeakPositions(1), x0, 1e-6 * w);
      EXPECT_NEAR(AmorphousPeakWidths(1), w, 1e-6 * w);
      // The good peak again, for the next shape.
      define->trigger();
      for (int c : {45, 60, 75}) DoubleClickOnCurve("Gross", c);
      fChart->CmdOKAmorphousDefinition->click();
    } else {
      ++refused;
      EXPECT_TRUE(plat.SawMessage("invalid result of fit in DetermineAmorphousParameters : peak=1"));
      // The refusal says why in words after its first line: not a bare number of the fit.
      for (const std::string& m : plat.messages) {
        if (m.find("invalid result of fit") == std::string::npos) continue;
        const size_t line = m.find("\r\n");
        EXPECT_TRUE(line != std::string::npos && m.size() > line + 40) << m;
      }
      EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), before), "");
    }
    ASSERT_EQ(NAmorphousPeaks, 1);
    EXPECT_NEAR(AmorphousPeakPositions(1), 60, 3);
  }
  plat.answerUnscripted = false;
  // Both outcomes are generated, the level and straight shapes among the refused.
  EXPECT_GE(taken, 10);
  EXPECT_GE(refused, 60);
}

// Three points picked at the first three channels and at the last three, on Gaussians whose
// top lies from two channels before the first to a channel beyond the last in quarters: a top
// among the channels (1 to the last) is taken where it lies, a fraction between channels
// among them; a top below channel 1 or beyond the last is refused in words at "OK", naming
// the channels, the peak defined before kept. A top at channel 0.5 was taken.
TEST_F(AmorphousWindow, AGaussianWhoseTopLiesOutsideTheChannelsIsRefused) {
  FitStraightBackground();
  QAction* define = fChart->MenuEntry("mnuQuantifyModelAmorphous");
  const auto good = [&] {
    define->trigger();
    for (int c : {45, 60, 75}) DoubleClickOnCurve("Gross", c);
    fChart->CmdOKAmorphousDefinition->click();
  };
  good();
  ASSERT_EQ(NAmorphousPeaks, 1);
  const double goodTop = AmorphousPeakPositions(1);
  const int last = Rdim;
  std::vector<std::pair<std::vector<int>, double>> cases;
  for (int k = 0; k <= 18; ++k) cases.push_back({{1, 2, 3}, -2 + 0.25 * k + 0.05});
  for (int k = 0; k <= 13; ++k) cases.push_back({{last - 2, last - 1, last}, last - 2 + 0.25 * k + 0.05});
  int taken = 0, refused = 0;
  for (const auto& [channels, x0] : cases) {
    SCOPED_TRACE("a top at channel " + NumText(x0));
    // Heights on a Gaussian six channels wide, 1000 at its top, above the background.
    for (int c : channels) Gross(c) = BKGFitted(c) + 1000 * std::exp(-2 * (c - x0) * (c - x0) / 36);
    const std::string before = WorkStoresBut();
    plat.messages.clear();
    plat.answerUnscripted = true;
    define->trigger();
    ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
    for (int c : channels) DoubleClickOnCurve("Gross", c);
    fChart->CmdOKAmorphousDefinition->click();
    plat.answerUnscripted = false;
    EXPECT_FALSE(fChart->FrmAmorphousDefinition->isVisible());
    ASSERT_EQ(NAmorphousPeaks, 1);
    if (x0 >= 1 && x0 <= last) {
      ++taken;
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
      EXPECT_NEAR(AmorphousPeakPositions(1), x0, 1e-6);
      EXPECT_NEAR(AmorphousPeakWidths(1), 6, 1e-6);
      good();
    } else {
      ++refused;
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_NE(plat.messages[0].find("The top of the Gaussian through its three points lies at channel "),
                std::string::npos)
          << plat.messages[0];
      EXPECT_NE(plat.messages[0].find(", outside the channels of the distribution (1 to " + NumText(last) + ")"),
                std::string::npos)
          << plat.messages[0];
      EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), before), "");
    }
    EXPECT_NEAR(AmorphousPeakPositions(1), goodTop, 1e-9);
  }
  EXPECT_GE(taken, 12);
  EXPECT_GE(refused, 12);
}

// Three points on a Gaussian peak of the distribution, wherever the user picks them on it:
// close together near the top of a broad hump, on either flank with the top beyond them, or
// spread over a narrow peak, at channels low and high, for tops from 10 to 1E200. Each is
// taken at "OK" with that Gaussian's top, width and area, as the parabola through the three
// points gives them, and with no message.
TEST_F(AmorphousWindow, APeakIsTakenWhereverItsThreePointsLieOnIt) {
  FitStraightBackground();
  QAction* define = fChart->MenuEntry("mnuQuantifyModelAmorphous");
  ASSERT_GT(Rdim, 100);
  const double pi = 3.14159265358979;
  int tried = 0;
  for (const int d : {1, 2, 5, 15})
    for (const int c : {d + 3, Rdim / 2, Rdim - d - 3})
      for (const double widthPerSpan : {0.2, 1.0, 10.0, 30.0, 100.0})
        for (const double topFromMiddle : {0.0, 0.5, 1.0, 3.0, -3.0})  // in units of d, then of w / 2 past a point
          for (const double top : {10.0, 1e3, 1e30, 1e200}) {
            const double w = widthPerSpan * 2 * d;
            const double x0 = std::abs(topFromMiddle) <= 1 ? c + topFromMiddle * d
                                                           : c + (topFromMiddle > 0 ? d + w / 2 : -d - w / 2);
            if (w > 0.95 * Rdim || x0 < 1 || x0 > Rdim - 1) continue;
            const auto height = [&](int x) { return top * std::exp(-2 * (x - x0) * (x - x0) / (w * w)); };
            // Heights that the gross distribution holds above the background to 12 digits.
            if (!(std::min({height(c - d), height(c), height(c + d)}) >= 1e-3)) continue;
            ++tried;
            SCOPED_TRACE("points " + std::to_string(c - d) + ", " + std::to_string(c) + ", " + std::to_string(c + d) +
                         " on a Gaussian of width " + NumText(w) + " at " + NumText(x0) + ", top " + NumText(top));
            for (int x : {c - d, c, c + d}) Gross(x) = BKGFitted(x) + height(x);
            plat.messages.clear();
            define->trigger();
            ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
            for (int x : {c - d, c, c + d}) DoubleClickOnCurve("Gross", x);
            plat.answerUnscripted = true;  // a refusal, which fails below
            fChart->CmdOKAmorphousDefinition->click();
            plat.answerUnscripted = false;
            EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
            ASSERT_EQ(NAmorphousPeaks, 1);
            EXPECT_NEAR(AmorphousPeakPositions(1), x0, 1e-6 * w);
            EXPECT_NEAR(AmorphousPeakWidths(1), w, 1e-6 * w);
            EXPECT_NEAR(AmorphousPeakAreas(1) / (top * w * std::sqrt(pi / 2)), 1, 1e-6);
          }
  EXPECT_GE(tried, 300);
}

// "Vary amorphous peaks" taken with "OK : Save as default" while none are defined starts
// the definition on the chart.
TEST_F(AmorphousWindow, OptionsWindowStartsTheDefinition) {
  FitStraightBackground();
  // Locations the options window accepts.
  for (std::string* path : {&Path_distribution, &Path_structure, &Path_EDM, &Path_XRDMarker, &Path_Pdf,
                            &Path_PdfIndex, &Path_Program, &CurrentPictureInfo.EnvironmentFile.Path})
    *path = TempDir();
  for (std::string* drive : {&Drive_distribution, &Drive_structure, &Drive_EDM, &Drive_XRDMarker, &Drive_Pdf,
                             &Drive_PdfIndex, &Drive_Program, &CurrentPictureInfo.EnvironmentFile.Drive})
    drive->clear();
  fChart->MenuEntry("mnuQuantifyFitOptions")->trigger();
  frmOptions* o = LoadedInstance<frmOptions>();
  ASSERT_NE(o, nullptr);
  // The page of the profile's additional elements, then its choice.
  QTest::mouseClick(o->tbsGeneralFit, Qt::LeftButton, {}, o->tbsGeneralFit->tabRect(3).center());
  ASSERT_TRUE(o->OptAmorphous[2]->isEnabled());
  o->OptAmorphous[2]->click();
  o->CmdOKFitParameters->click();
  EXPECT_TRUE(IncludeAmorphousFlag);
  EXPECT_TRUE(VaryAmorphousFlag);
  EXPECT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
  EXPECT_TRUE(AmorphousModelQuantifiedFlag);
  EXPECT_EQ(NAmorphousPeaks, 1);
}

}  // namespace
}  // namespace qv::test
