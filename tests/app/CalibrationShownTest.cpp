// The calibration as the sample-information window takes it and shows it back: by camera
// constant alone or by camera length and voltage, every road after it (integration, Q axis,
// compare memories) runs, and the constants shown are the ones the axes use.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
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
#include "pattern/CentreEllipse.h"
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

// The reference circle moved a few screen pixels off the middle: the integration (with its
// refinement of the centre) starts from the centre under the circle, and what the windows
// show is the centre it used, the one the project keeps: the distribution window's title,
// and the pattern window's boxes "Centr_X pixels" and "Centr_Y pixels", to a tenth of a
// pixel. The view is placed on it with the reference circle in the middle, on that centre;
// "Back to last Center" and a typed centre still move the view.
TEST_F(CalibrationShownTest, ChartTitleAndCentreBoxesNameTheCentreTheIntegrationUsed) {
  w->ShowWindow();
  w->HScrollCXA->setValue(w->HScrollCXA->value() + 7);
  w->VScrollCYA->setValue(w->VScrollCYA->value() - 5);
  double underX = 0, underY = 0;  // the picture point under the circle
  ReferenceCentreInPicture(underX, underY);
  ASSERT_GT(std::abs(underX - CentreX), 0.5) << "the circle was moved off the view centre";
  ASSERT_GT(std::abs(underY - CentreY), 0.5);
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  const PictureInfo& p = CurrentPictureInfo;

  auto tenth = [](double v) { return NumText(std::round(v * 10) / 10); };
  const std::string centre = "Center : " + tenth(p.IntegrationCentreX) + " , " + tenth(p.IntegrationCentreY);
  ASSERT_NE(fChart, nullptr);
  EXPECT_NE(fChart->windowTitle().toStdString().find(centre), std::string::npos)
      << fChart->windowTitle().toStdString() << " should name " << centre;
  EXPECT_EQ(w->PicPosX->text().toStdString(), tenth(p.IntegrationCentreX));
  EXPECT_EQ(w->PicPosY->text().toStdString(), tenth(p.IntegrationCentreY));
  // The reference circle in the middle of the view, on the centre used.
  EXPECT_DOUBLE_EQ(DisplayCentreX, DisplayWidthPx / 2);
  EXPECT_DOUBLE_EQ(DisplayCentreY, DisplayHeightPx / 2);
  EXPECT_EQ(w->HScrollCXA->value(), 0);
  EXPECT_EQ(w->VScrollCYA->value(), 0);
  EXPECT_EQ(w->lblRefCentrX->text().toStdString(), FormatNumber(DisplayWidthPx / 2, "####0.0"));
  double nowX = 0, nowY = 0;
  ReferenceCentreInPicture(nowX, nowY);
  EXPECT_NEAR(nowX, p.IntegrationCentreX, 1e-9);
  EXPECT_NEAR(nowY, p.IntegrationCentreY, 1e-9);

  // A typed centre pans; "Back to last Center" returns to the centre used, boxes and all.
  w->PicPosX->setText("100");
  EXPECT_DOUBLE_EQ(CentreX, 100);
  w->CmdBackToLAstCenter->click();
  EXPECT_DOUBLE_EQ(CentreX, p.IntegrationCentreX);
  EXPECT_DOUBLE_EQ(CentreY, p.IntegrationCentreY);
  EXPECT_EQ(w->PicPosX->text().toStdString(), tenth(p.IntegrationCentreX));
  EXPECT_EQ(w->PicPosY->text().toStdString(), tenth(p.IntegrationCentreY));
  EXPECT_TRUE(plat.messages.empty());
}

}  // namespace
}  // namespace qv::test
