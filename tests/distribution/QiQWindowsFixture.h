// The pair-correlation road through the windows as a user drives it: "Calculate Q*i(Q)" of
// the distribution window, its list of sources, the structure window's composition. The
// structure and the scattering choice begin as the program's; every store the road fills
// (the scattering amplitudes, the transmission window, the spline, the base line) is put back
// after the test.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frmDocument.h"
#include "background/DirectBeam.h"
#include "background/ManualPoints.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "crystal/CrystalWindows.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/PairCorrelationWork.h"
#include "distribution/frmDSChart.h"
#include "pattern/PatternWindowFixture.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "state/SplineState.h"

namespace qv::test {

// Iron typed into the structure window as the composition.
inline void IronComposition(frmStructureDef* sw) {
  sw->OptcfromManual->click();
  sw->TxtNoManEle->setText("1");
  auto* chooser = sw->findChild<QComboBox*>("CmbManualEle");
  ASSERT_NE(chooser, nullptr);
  QTest::mouseClick(sw->LblEle[0], Qt::LeftButton);
  chooser->setCurrentIndex(chooser->findText("Fe 26"));
  emit chooser->activated(chooser->currentIndex());
  sw->TxtManAtFract[0]->setText("1");
}

class QiQWindowsTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    ScatterFactorChoice = 0;
    TestfWithoutNormalizationFlag = false;
  }
  void ResetHooks() override {
    ForgetDistributionWindow();
    CurrentStructure = fStructure = CrystalStructure{};
    ForgetPairCorrelationWork();
    ShowfFlag = false;
    TestfWithoutNormalizationFlag = false;
    DecaySelectionFlag = WindowRequestedFlag = false;
    ChartInUseFlag = false;
    QAxis.Erase();
    SplineShownFlag = SplineEditFlag = ShowOnlySplineFlag = SplineForCorrectionFlag = false;
    BaseLineModeFlag = DirectBeamCorrectionModeFlag = false;
    WindowLeftChannel = WindowRightChannel = 0;
    DecayLengthRight = 10;
    XAxisAuto = YAxisAuto = true;
    BKGSelectionActive = false;
    NBKGFitPoints = 0;
  }

  QAction* Item(const char* name) {
    QAction* a = fChart->MenuEntry(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // Compare memory m loaded from a file of the test data's distribution folder through the
  // distribution window's File menu.
  void LoadIntoMemory(int m, const std::string& file) {
    const char* data = std::getenv("QV_TEST_DATA");
    plat.AnswerFile(std::string(data ? data : "../../tests/data") + "/distribution/" + file, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", m)->trigger();
  }
  // "Calculate Q*i(Q)", answered Yes, and `source` chosen in the list of sources.
  void StartRoadWith(const char* source) {
    plat.AnswerMsgBox(MsgResult::Yes, "Calculate QiQ");
    Item("mnuProcessQiQ")->trigger();
    ASSERT_TRUE(fChart->FrmSelectQiQSource->isVisibleTo(fChart));
    const auto found = fChart->LstQiQSource->findItems(source, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << source;
    plat.AnswerMsgBox(MsgResult::OK, "OK: specify the composition");
    fChart->LstQiQSource->setCurrentItem(found.first());
  }
  // Iron typed into the open structure window and its scattering calculated, normalised over
  // lowest..Rdim (each of `notes` answered OK on the way) and not subtracted.
  void ScatterIron(long lowest, const std::vector<std::string>& notes = {}) {
    frmStructureDef* sw = fStructureDef;
    ASSERT_NE(sw, nullptr);
    IronComposition(sw);
    if (HasFatalFailure()) return;
    plat.AnswerInput(std::to_string(lowest), "Specify lowest point for normalizing f");
    plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
    for (const std::string& n : notes) plat.AnswerMsgBox(MsgResult::OK, n);
    plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
    sw->CmdScatter->click();
  }
  // "Calculate Q*i(Q)" answered Yes, the source chosen in its list, iron typed into the
  // structure window and its scattering calculation normalised over lowest..Rdim; the
  // transmission window it offers is cancelled.
  void QiQFrom(const char* source, long lowest, const std::vector<std::string>& notes) {
    StartRoadWith(source);
    if (HasFatalFailure()) return;
    ScatterIron(lowest, notes);
    if (HasFatalFailure()) return;
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_TRUE(QiQCurve.Present);
    if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
  }
  // G(r), its linear start and Q*i'(Q).
  void QiQPrime() {
    Chart("mnuProcessGr")->trigger();
    ASSERT_NE(fDSChart, nullptr);
    MenuItem(fDSChart, "mnuRoNull")->trigger();
    fDSChart->CmdOKRoNull->click();
    MenuItem(fDSChart, "nmuQiQPrime")->trigger();
    ASSERT_TRUE(QiQPrimeCurve.Present);
  }
};

}  // namespace qv::test
