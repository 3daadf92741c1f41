// Menu states of the pattern window that follow the shared state: the composite mask's
// entries, and the hints frames after the schematic half-circles are drawn.
#include <QFrame>
#include <QGroupBox>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "pattern/CompositeMask.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/Selections.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

class PatternMenuStatesTest : public PatternWindowTest {
 protected:
  bool Enabled(const char* name) {
    QAction* a = MenuItem(w, name);
    EXPECT_NE(a, nullptr) << name;
    return a && a->isEnabled();
  }
};

TEST_F(PatternMenuStatesTest, CompositeMaskEntriesFollowTheMaskAndTheSelections) {
  OpenFromFileMenu(WriteRingBmp());
  const char* const maskCommands[] = {"mnuEditMaskDelete", "mnuProcessMaskApply", "mnuFileSaveMask", "mnuOverlayMask"};
  for (const char* m : maskCommands) EXPECT_FALSE(Enabled(m)) << m;
  EXPECT_FALSE(Enabled("mnuEditMaskAddRec"));
  EXPECT_FALSE(Enabled("mnuEditMaskAddCirc"));
  EXPECT_TRUE(Enabled("mnuEditMaskNeglectBrims"));  // the brim band is a first part too

  // A selected rectangle can be added; then the mask's commands are there.
  SelectionLimits = {10, 10, 40, 30};
  SelectionFlags[kRectangleSelected] = true;
  w->RefreshSAEDMenus();
  EXPECT_TRUE(Enabled("mnuEditMaskAddRec"));
  EXPECT_FALSE(Enabled("mnuEditMaskAddCirc"));
  MenuItem(w, "mnuEditMaskAddRec")->trigger();
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  for (const char* m : maskCommands) EXPECT_TRUE(Enabled(m)) << m;
  EXPECT_TRUE(Enabled("mnuEditMaskAddRec"));  // no rectangle mode ended: the selection stays
  MenuItem(w, "mnuOverlayMask")->trigger();
  EXPECT_TRUE(MenuItem(w, "mnuOverlayMask")->isChecked());
  EXPECT_TRUE(OverlayMaskFlag);

  // Without a mask the overlay is off and the commands are gone; the brim command stays.
  MenuItem(w, "mnuEditMaskDelete")->trigger();
  EXPECT_EQ(CurrentPictureInfo.MaskCountA, 0);
  for (const char* m : maskCommands) EXPECT_FALSE(Enabled(m)) << m;
  EXPECT_FALSE(MenuItem(w, "mnuOverlayMask")->isChecked());
  EXPECT_FALSE(OverlayMaskFlag);
  EXPECT_TRUE(Enabled("mnuEditMaskNeglectBrims"));
}

TEST_F(PatternMenuStatesTest, HalfCirclesShowOrHideBothHintsFrames) {
  Bind(fChart);
  fChart->FormLoad();
  OpenFromFileMenu(WriteRingBmp());
  IdentifiedPeakCount = 1;
  PeakTable(2) = kRing;
  UpperChannel = kRing + 20;
  for (const bool hints : {true, false}) {
    HintActiveFlag = hints;
    // Both frames start in the other state.
    for (QWidget* f : {static_cast<QWidget*>(w->FrmWarn), static_cast<QWidget*>(fChart->FrmWarn)}) {
      f->setVisible(!hints);
      f->setEnabled(!hints);
    }
    HalfCircles();
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_EQ(w->FrmWarn->isVisibleTo(w), hints);
    EXPECT_EQ(w->FrmWarn->isEnabled(), hints);
    EXPECT_EQ(fChart->FrmWarn->isVisibleTo(fChart), hints);
    EXPECT_EQ(fChart->FrmWarn->isEnabled(), hints);
  }
  IdentifiedPeakCount = 0;
}

}  // namespace
}  // namespace qv::test
