// The integration started from the pattern window as a user would: a ring pattern opened
// from the File menu, the view moved off the ring's centre, then "Calculate &Distribution"
// or the button "Calculate distribution".
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/PatternWindows.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

constexpr double kTrueCentre = kSide / 2.0 + 0.5;  // pixel (x, y) from 1 has its middle at x - 0.5

class RadialWindowsTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    RegisterRadialWindows();
  }
  void ResetHooks() override { RadialHooks = {}; }

  void OpenRingPattern() { OpenFromFileMenu(WriteRingBmp()); }
};

TEST_F(RadialWindowsTest, MenuIntegratesAndRefinesTheCentre) {
  OpenRingPattern();
  w->VScrollPosX->setValue(1312);  // the view 2.7 pixels right of the ring's centre
  w->VScrollPosY->setValue(1265);  // and 2 pixels above it
  ASSERT_DOUBLE_EQ(CentreX, 131.2);
  QAction* menu = MenuItem(w, "mnuProcessRadial");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());
  menu->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(GrossExistFlag);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, kTrueCentre, 1.0);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, kTrueCentre, 1.0);
  EXPECT_NEAR(PeakR, kRing, 1);
  EXPECT_GT(Gross(kRing), 200);
  // The refined view is shown in the position controls, and the window works again.
  EXPECT_EQ(w->VScrollPosX->value(), static_cast<int>(std::floor(ScrollStepsPerPixel * CentreX)));
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(IntegrationInProgress);
  EXPECT_FALSE(PreprocessingOnly);
}

TEST_F(RadialWindowsTest, ButtonWithoutAPictureRefuses) {
  plat.AnswerMsgBox(MsgResult::OK, "There is no active Picture in the Project. First load one!");
  w->CmdCalcDistr->click();
  EXPECT_FALSE(GrossExistFlag);
}

}  // namespace
}  // namespace qv::test
