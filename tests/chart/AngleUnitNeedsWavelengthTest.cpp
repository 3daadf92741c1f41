// The X unit "2TetaB [mrad]" chosen in the axis dialog of a pattern calibrated by its camera
// constant: without a wavelength the angle cannot be known, and the unit is refused with a
// word instead of drawing every point at 0; with the voltage typed it is taken.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "chart/AxisDialog.h"
#include "chart/ChartDisplay.h"
#include "state/RautoMax.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

class AngleUnitTest : public AllWindowsTest {
 protected:
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
  }
};

TEST_F(AngleUnitTest, TheAngleNeedsAWavelengthOrACameraLength) {
  OpenFromFileMenu(WriteRingBmp());
  Pattern("mnuEditSampleInfo")->trigger();
  ASSERT_NE(fSampleInfo, nullptr);
  fSampleInfo->OptLlambda->click();
  fSampleInfo->TxtLlambda->setText("25");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  Pattern("mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  ASSERT_EQ(CurrentPictureInfo.ExperimentalInfo.LambdaA, 0);

  bool cancel = false;
  emit fChart->Chart()->AxisActivated(ChartAxisX, 1, 0, cancel);
  ASSERT_NE(fAxis, nullptr);
  ASSERT_TRUE(fAxis->IsShown());
  fAxis->OptXunit[2]->click();
  ASSERT_EQ(ChartXUnit, 2);
  const double qMax = fChart->Chart()->Maximum(ChartAxisX);
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, kXUnitNeedsWavelengthText);
  fAxis->OptXunit[3]->click();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(ChartXUnit, 2) << "the unit stays what the calibration allows";
  EXPECT_TRUE(fAxis->OptXunit[2]->isChecked());
  EXPECT_EQ(fChart->Chart()->Maximum(ChartAxisX), qMax);
  EXPECT_TRUE(fAxis->isEnabled());

  // The voltage gives the wavelength, and with it the angle.
  Pattern("mnuEditSampleInfo")->trigger();
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->CmdOKSample->click();
  ASSERT_GT(CurrentPictureInfo.ExperimentalInfo.LambdaA, 0);
  plat.messages.clear();
  fAxis->OptXunit[3]->click();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(ChartXUnit, 3);
  EXPECT_GT(TwoThetaAxis(kRing), 0);
  EXPECT_GT(fChart->Chart()->Maximum(ChartAxisX), 0);
}

}  // namespace
}  // namespace qv::test
