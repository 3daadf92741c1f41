// The pair-correlation road through the distribution window as a user drives it:
// "Calculate Q*i(Q)" offers the sources, the choice opens the structure window, whose
// scattering calculation goes on to Q*i(Q) and the transmission window of the arithmetic
// window, or, with the double-scattering switch on, to the double-scattering correction.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "background/DirectBeam.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "crystal/CrystalWindows.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

class PairCorrelationWindowTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    InstallWindowServices();
    InstallDocumentWindows();
    DValuesHintShownFlag = true;
    InitForms();
    ResetChartMenusToEmpryProject();
    MultiCompClear();
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    ScatterFactorChoice = 0;
    TestfWithoutNormalizationFlag = false;
    OpenFromFileMenu(WriteRingBmp());
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    MenuItem(w, "mnuProcessRadial")->trigger();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    ASSERT_GT(Rdim, 60);
  }
  void ResetHooks() override {
    ApplyMemoryMenusHook = nullptr;
    ChartMenuRefreshHooks.clear();
    MultiCompClear();
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    CurrentStructure = fStructure = CrystalStructure{};
    fMeanSq.Erase();
    fSqMean.Erase();
    fExistFlag = ShowfFlag = false;
    TestfWithoutNormalizationFlag = false;
    DecaySelectionFlag = WindowRequestedFlag = false;
    DiffFromQiQPrime.Erase();
    Even1.Erase();
    Cos1.Erase();
    Even2.Erase();
    NEvenPoints = 0;
    ChartInUseFlag = false;
    QAxis.Erase();
  }

  QAction* Item(const char* name) {
    QAction* a = fChart->MenuEntry(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  static void Copy3Memories() {
    for (int m = 0; m < 3; ++m) {
      CopyFrom = "Gross";
      CopyToCompareMemory();
    }
  }
  // "Calculate Q*i(Q)", answered Yes, and the source chosen in the list.
  void StartRoadWith(const char* source) {
    plat.AnswerMsgBox(MsgResult::Yes, "Calculate QiQ");
    Item("mnuProcessQiQ")->trigger();
    ASSERT_TRUE(fChart->FrmSelectQiQSource->isVisibleTo(fChart));
    const auto found = fChart->LstQiQSource->findItems(source, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << source;
    plat.AnswerMsgBox(MsgResult::OK, "OK: specify the composition");
    fChart->LstQiQSource->setCurrentItem(found.first());
  }
  // Iron typed into the structure window as the composition.
  void IronComposition(frmStructureDef* sw) {
    sw->OptcfromManual->click();
    sw->TxtNoManEle->setText("1");
    auto* chooser = sw->findChild<QComboBox*>("CmbManualEle");
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(sw->LblEle[0], Qt::LeftButton);
    chooser->setCurrentIndex(chooser->findText("Fe 26"));
    emit chooser->activated(chooser->currentIndex());
    sw->TxtManAtFract[0]->setText("1");
  }
};

TEST_F(PairCorrelationWindowTest, QiQFromGrossThroughTheStructureWindowToTheTransmissionWindow) {
  // Any answer but Yes leaves everything as it was.
  plat.AnswerMsgBox(MsgResult::Cancel, "This operation may modify your original Gross");
  Item("mnuProcessQiQ")->trigger();
  EXPECT_FALSE(fChart->FrmSelectQiQSource->isVisibleTo(fChart));

  Copy3Memories();
  StartRoadWith("Gross");
  ASSERT_EQ(fChart->LstQiQSource->count(), 4);
  EXPECT_EQ(fChart->LstQiQSource->item(3)->text(), "Memory-3");
  EXPECT_FALSE(fChart->FrmSelectQiQSource->isVisibleTo(fChart));
  EXPECT_TRUE(QiQModeFlag);
  EXPECT_EQ(QiQSource, "Gross");
  ASSERT_NE(fStructureDef, nullptr);
  EXPECT_TRUE(fStructureDef->IsShown());

  IronComposition(fStructureDef);
  plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
  plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
  fStructureDef->CmdScatter->click();
  ASSERT_TRUE(QiQCurve.Present);
  EXPECT_TRUE(QiQCurve.Shown);
  // The arithmetic window chose its window operation on Q*i(Q) and opened the frame of
  // the window borders on the distribution window.
  ASSERT_NE(fMath, nullptr);
  EXPECT_EQ(MathOperation, "ApplyWindow");
  EXPECT_TRUE(DecaySelectionFlag);
  EXPECT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
  // Three double-clicks on the chart reset both boundaries; "Cancel" then restores the
  // default window.
  bool cancel = false;
  for (int channel : {20, 40}) emit fChart->Chart()->PointActivated(1, channel, 0, cancel);
  EXPECT_EQ(WindowLeftChannel, 20);
  EXPECT_EQ(WindowRightChannel, 40);
  plat.AnswerMsgBox(MsgResult::OK, "You selected more that two boundaries => Restart selection");
  emit fChart->Chart()->PointActivated(1, 50, 0, cancel);
  EXPECT_EQ(WindowLeftChannel, 0);
  EXPECT_EQ(WindowRightChannel, 0);
  fChart->CmdCancelDecay->click();
  EXPECT_EQ(WindowRightChannel, Rdim);
  EXPECT_EQ(WindowLeftChannel, DefaultWindowLeftChannel());
  EXPECT_GT(WindowLeftChannel, 0);
  EXPECT_FALSE(DecaySelectionFlag);
  EXPECT_FALSE(fChart->FrmDecayWindow->isVisibleTo(fChart));
  // The steps on Q*i(Q) are offered now.
  for (const char* name : {"mnuProcessGr", "mnuDiifFromQiQPrime", "mnuCorrectGrosswithDiff"})
    EXPECT_TRUE(Item(name)->isEnabled()) << name;
  EXPECT_FALSE(Item("mnuTrendQiQGrossAboveAverage")->isEnabled());
}

TEST_F(PairCorrelationWindowTest, DoubleScatteringSwitchAndCorrection) {
  QAction* sw = Item("mnuPairDoubleScattering");
  ASSERT_FALSE(sw->isChecked());
  sw->trigger();
  EXPECT_TRUE(sw->isChecked());
  EXPECT_TRUE(TestfWithoutNormalizationFlag);

  StartRoadWith("Gross");
  ASSERT_NE(fStructureDef, nullptr);
  EXPECT_TRUE(fStructureDef->ChkTestfWithoutNormalization->isChecked());
  // Twice: off and on again, the box following the mark.
  sw->trigger();
  EXPECT_FALSE(TestfWithoutNormalizationFlag);
  EXPECT_FALSE(fStructureDef->ChkTestfWithoutNormalization->isChecked());
  sw->trigger();
  EXPECT_TRUE(fStructureDef->ChkTestfWithoutNormalization->isChecked());

  const double before = Gross(Rdim - 2);
  IronComposition(fStructureDef);
  plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
  plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::OK, "Expected next steps");
  fStructureDef->CmdScatter->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_TRUE(QiQCurve.Present);
  EXPECT_NE(Gross(Rdim - 2), before);  // the source is corrected in place
  EXPECT_GE(NDocuments, 1);
  EXPECT_NE(DocumentWindows().Text(NDocuments).find("(weight of Double-scattering)"), std::string::npos);
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MemoryName(1), "Double scattered component");
  EXPECT_TRUE(Item("mnuProcessGr")->isEnabled());
}

TEST_F(PairCorrelationWindowTest, GOfRIntoTheFirstDirectSpaceMemory) {
  for (long i = 1; i <= Rdim; ++i) QiQCurve.Values(i) = std::sin(QAxis(i) * 0.3);
  QiQCurve.Present = true;
  fChart->RefreshChartMenus();
  ASSERT_TRUE(Item("mnuProcessGr")->isEnabled());
  Item("mnuProcessGr")->trigger();
  ASSERT_NE(fDSChart, nullptr);
  EXPECT_TRUE(fDSChart->IsShown());
  EXPECT_TRUE(fDSChart->CheckDSShow[0]->isEnabled());
  EXPECT_TRUE(fDSChart->CheckDSShow[0]->isChecked());
  EXPECT_TRUE(DSMemoryUsed(1));
  EXPECT_EQ(DSMemoryDescriptions(1), " Pair-correlation ");
  // One point against the sum written out.
  const long k = 300;
  double g = 0;
  for (long j = 1; j <= Rdim; ++j) g += QiQCurve.Values(j) * std::sin(QAxis(j) * DSMemoryR(k, 1));
  g *= 2 / 3.14159265358979 * QAxis(Rdim) / Rdim;
  EXPECT_NEAR(DSMemoryValues(k, 1), g, 1e-9 * (1 + std::abs(g)));
}

TEST_F(PairCorrelationWindowTest, DifferenceFromQiQPrimeAndTheCosineBench) {
  fMeanSq.ReDim(1, Rdim);
  fSqMean.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) {
    fMeanSq(i) = 1;
    fSqMean(i) = 2;
    QiQPrimeCurve.Values(i) = 0;
  }
  fExistFlag = QiQPrimeCurve.Present = QiQCurve.Present = true;
  QiQSource = "Gross";
  fChart->RefreshChartMenus();
  Item("mnuDiifFromQiQPrime")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MemoryTitle(1), "Diff-from-QiQPrime");
  EXPECT_DOUBLE_EQ(CompareI(10, 1), 2 - Gross(10));
  const double g10 = Gross(10);
  plat.AnswerMsgBox(MsgResult::No, "Result will modify >>Gross<<");
  Item("mnuCorrectGrosswithDiff")->trigger();
  EXPECT_DOUBLE_EQ(Gross(10), g10 - (2 - g10));

  // The bench on memory 1 (the difference) into memory 2.
  CopyFrom = "Gross";
  CopyToCompareMemory();
  ASSERT_EQ(NCompareMemories, 2);
  const long N = NPointsInMemory(1);
  plat.AnswerMsgBox(MsgResult::OK, "Even1(0)=");
  Item("mnuCreateEven1")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  Item("mnucos1")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  Item("mnucosM1")->trigger();
  Item("mnucopyEven1toMem2")->trigger();
  EXPECT_EQ(NEvenPoints, N);
  EXPECT_EQ(MemoryName(2), "Back Transformed");
  EXPECT_DOUBLE_EQ(CompareI(3, 2), Even2(3));
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

}  // namespace
}  // namespace qv::test
