// Amorphous peaks as a user defines them: a pattern with a broad diffuse ring is
// integrated, a straight background is fitted under it, "Define Amorphous between Peaks and
// BKG" opens the frame, three double-clicks on the hump and "OK" give the peak; the options
// window's amorphous choice opens the same frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <cmath>

#include "app/QtApplication.h"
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
