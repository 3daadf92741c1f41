// The calibration as the sample-information window takes it and shows it back: by camera
// constant alone or by camera length and voltage, every road after it (integration, Q axis,
// compare memories) runs, and the constants shown are the ones the axes use.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "pattern/PatternView.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

class CalibrationShownTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    OpenFromFileMenu(WriteRingBmp());
  }
  void ResetHooks() override {
    ApplyMemoryMenusHook = nullptr;
    ChartMenuRefreshHooks.clear();
    MultiCompClear();
    CalcQHook = nullptr;
    SetDocumentWindows(nullptr);
  }
};

// Pixel size 100 microns and the camera constant 10 mm*A, with and without a voltage: the
// integration and the Q axis come without a word, the angle axis where a wavelength gives
// the camera length, and "Copy" of the gross distribution goes into memory 1.
TEST_F(CalibrationShownTest, CameraConstantAloneReachesEveryRoad) {
  const struct {
    const char* voltage;
    bool angleKnown;
  } cases[] = {{"", false}, {"200", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("voltage '") + c.voltage + "'");
    MultiCompClear();
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    ASSERT_NE(fSampleInfo, nullptr);
    fSampleInfo->OptCCDIP->click();
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->OptLlambda->click();
    fSampleInfo->TxtE0->setText(c.voltage);
    fSampleInfo->TxtLlambda->setText("10");
    fSampleInfo->CmdOKSample->click();
    MenuItem(w, "mnuProcessRadial")->trigger();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    fChart->Calc_Q();
    ASSERT_TRUE(QAxisValidFlag);
    // Q = 2 pi / d with d = L lambda / R: pixel 80 is R = 8 mm, so Q = 2 pi * 0.8 1/A.
    EXPECT_NEAR(QAxis(80), 2 * M_PI * 0.8 * 10, 0.05);  // in 1/nm
    if (c.angleKnown) {
      // The camera length from the constant and the wavelength: 2 theta = atan(R / L).
      const double L = 10 / CurrentPictureInfo.ExperimentalInfo.LambdaA;
      EXPECT_NEAR(TwoThetaAxis(80), 2000 * std::atan(8.0 / (2 * L)), 1e-3);
    } else {
      EXPECT_EQ(TwoThetaAxis(80), 0.0f);
    }
    QAction* copy = fChart->MenuEntry("mnuDistributionGross");
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(NCompareMemories, 1) << "the gross distribution goes into a compare memory";
  }
}

// The k constant shown beside the total constant is the one in use, Q / 2 pi, and not a
// box of its own: a stale value or a choice that does nothing is not offered.
TEST_F(CalibrationShownTest, KConstantShowsTheValueInUse) {
  CurrentPictureInfo.ExperimentalInfo.KCalibrationModeFlag = true;  // as an older project may hold it
  CalibrateAndIntegrate();
  ASSERT_TRUE(QAxisValidFlag);
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  ASSERT_NE(fSampleInfo, nullptr);
  const double q = CurrentPictureInfo.ExperimentalInfo.QCalibrationConstant;
  ASSERT_GT(q, 0);
  EXPECT_NEAR(fSampleInfo->TxtQCalibrationConstant->text().toDouble(), q, 1e-4);
  EXPECT_NEAR(fSampleInfo->TxtKCalibrationConstant->text().toDouble(), q / (2 * M_PI), 1e-4);
  EXPECT_TRUE(fSampleInfo->TxtKCalibrationConstant->isReadOnly() || !fSampleInfo->TxtKCalibrationConstant->isEnabled());
  EXPECT_FALSE(fSampleInfo->OptTotalCalibrationConstant->isEnabled());

  // A new camera length: both constants follow.
  fSampleInfo->TxtL->setText("500");
  const double q2 = CurrentPictureInfo.ExperimentalInfo.QCalibrationConstant;
  EXPECT_NEAR(q2, 2 * q, 1e-6 * q);
  EXPECT_NEAR(fSampleInfo->TxtKCalibrationConstant->text().toDouble(), q2 / (2 * M_PI), 1e-4);
}

// The reference circle moved on the screen: the integration takes the centre under the
// circle, and the distribution window's title names that centre, the one the project keeps,
// not the middle of the view.
TEST_F(CalibrationShownTest, ChartTitleNamesTheCentreTheIntegrationUsed) {
  w->ShowWindow();
  w->HScrollCXA->setValue(w->HScrollCXA->value() + 7);
  w->VScrollCYA->setValue(w->VScrollCYA->value() - 5);
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  const PictureInfo& p = CurrentPictureInfo;
  ASSERT_GT(std::abs(p.IntegrationCentreX - CentreX), 0.5) << "the circle was moved off the view centre";
  ASSERT_GT(std::abs(p.IntegrationCentreY - CentreY), 0.5);
  auto tenth = [](double v) { return NumText(std::round(v * 10) / 10); };
  const std::string centre = "Center : " + tenth(p.IntegrationCentreX) + " , " + tenth(p.IntegrationCentreY);
  ASSERT_NE(fChart, nullptr);
  EXPECT_NE(fChart->windowTitle().toStdString().find(centre), std::string::npos)
      << fChart->windowTitle().toStdString() << " should name " << centre;
}

}  // namespace
}  // namespace qv::test
