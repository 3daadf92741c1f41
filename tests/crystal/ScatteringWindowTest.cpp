// "Calculate elastic scattering for this composition" through the real windows: a ring
// pattern calibrated and integrated, a composition typed into the structure window, the
// curves scaled to the distribution and handed to its chart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "common/CommonState.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

class ScatteringWindow : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    InstallWindowServices();
    InstallDocumentWindows();
    InitForms();
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    ScatterFactorChoice = 0;
    TestfWithoutNormalizationFlag = false;
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    SetDocumentWindows(nullptr);
    CurrentStructure = fStructure = CrystalStructure{};
    fMeanSq.Erase();
    fSqMean.Erase();
    fExistFlag = ShowfFlag = false;
    ScatterFactorChoice = 0;
    TestfWithoutNormalizationFlag = false;
    // The distribution integrated here is gone with the next test's picture.
    ChartInUseFlag = false;
    QAxis.Erase();
  }
  void CalibratedDistribution() {
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(ChartInUseFlag);
  }
  template <class T>
  T* Child(QWidget* parent, const char* name) {
    T* c = parent->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
};

TEST_F(ScatteringWindow, ManualCompositionGivesScaledCurvesOnTheChart) {
  CalibratedDistribution();
  auto* sw = TheInstance<frmStructureDef>();
  sw->ShowWindow();
  Child<QRadioButton>(sw, "OptcfromManual")->click();
  EXPECT_TRUE(sw->FrmManualc->isEnabled());
  sw->TxtNoManEle->setText("1");
  auto* chooser = Child<QComboBox>(sw, "CmbManualEle");
  EXPECT_TRUE(chooser->isEnabled());
  EXPECT_FALSE(sw->LblEle[1]->isEnabled());
  // The first click opens the chooser; a choice gives the row its element.
  QTest::mouseClick(sw->LblEle[0], Qt::LeftButton);
  EXPECT_TRUE(chooser->isVisibleTo(sw));
  chooser->setCurrentIndex(chooser->findText("Fe 26"));
  emit chooser->activated(chooser->currentIndex());
  EXPECT_EQ(S(sw->LblEle[0]->text()), "Fe");
  EXPECT_FALSE(chooser->isVisibleTo(sw));
  sw->TxtManAtFract[0]->setText("1");
  EXPECT_EQ(S(sw->LblSumAtFract->text()), "1.0000");

  // Accept both default channels; keep the measured data.
  plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
  plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
  Child<QPushButton>(sw, "CmdScatter")->click();
  EXPECT_TRUE(plat.messages.size() == 3u) << plat.messages.back();
  EXPECT_EQ(LoadedInstance<frmStructureDef>(), nullptr);  // closed after the calculation
  ASSERT_TRUE(fExistFlag);
  EXPECT_TRUE(ShowfFlag);
  ASSERT_EQ(fMeanSq.UBound(), Rdim);
  // One element: <f>^2 = <f^2> in every channel, scaled to the distribution.
  for (long i = 1; i <= Rdim; i += 7) EXPECT_NEAR(fMeanSq(i), fSqMean(i), 1e-9 * fSqMean(i)) << i;
  EXPECT_GT(fSqMean(1), fSqMean(Rdim));
  EXPECT_EQ(FAvSqProperties.Legend, "Manual composition_W-K");
  EXPECT_EQ(FSqAvProperties.Legend, "Manual composition_W-K");
  EXPECT_EQ(fStructure.NElements, 1);
  EXPECT_TRUE(ChartActive);
  EXPECT_EQ(plat.statusText, "Status");
}

// The refusals of the normalisation say what is missing: no fraction typed, a range of one
// channel, a distribution without counts. The curves are not stored and the window stays.
TEST_F(ScatteringWindow, NormalisationRefusalsNameWhatIsMissing) {
  CalibratedDistribution();
  auto* sw = TheInstance<frmStructureDef>();
  sw->ShowWindow();
  Child<QRadioButton>(sw, "OptcfromManual")->click();
  sw->TxtNoManEle->setText("1");
  auto* chooser = Child<QComboBox>(sw, "CmbManualEle");
  QTest::mouseClick(sw->LblEle[0], Qt::LeftButton);
  chooser->setCurrentIndex(chooser->findText("Fe 26"));
  emit chooser->activated(chooser->currentIndex());
  const auto scatter = [&](const std::string& refusal) {
    plat.AnswerMsgBox(MsgResult::OK, refusal);
    Child<QPushButton>(sw, "CmdScatter")->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u) << refusal;
    EXPECT_FALSE(plat.SawMessage("Division by zero"));
    EXPECT_FALSE(fExistFlag);
    EXPECT_NE(LoadedInstance<frmStructureDef>(), nullptr);
    plat.messages.clear();
  };
  scatter("The atomic fractions of the composition are all 0");

  sw->TxtManAtFract[0]->setText("1");
  plat.AnswerInput("40", "Specify lowest point for normalizing f");
  plat.AnswerInput("40", "Specify highest point for normalizing f");
  scatter("Normalizing f needs a range of at least two channels, the lowest below the highest: channels 40 to 40 "
          "hold 1.");

  for (long i = 1; i <= Rdim; ++i) Gross(i) = 0;
  plat.AnswerInput("20", "Specify lowest point for normalizing f");
  plat.AnswerInput("40", "Specify highest point for normalizing f");
  scatter("The distribution Gross holds no counts over channels 20 to 40");
}

TEST_F(ScatteringWindow, HydrogenUnderWeickenmeierKohlIsRefusedOnce) {
  CalibratedDistribution();
  auto* sw = TheInstance<frmStructureDef>();
  sw->ShowWindow();
  Child<QRadioButton>(sw, "OptcfromManual")->click();
  sw->TxtNoManEle->setText("2");
  auto* chooser = Child<QComboBox>(sw, "CmbManualEle");
  for (int k = 0; k < 2; ++k) {
    QTest::mouseClick(sw->LblEle[k], Qt::LeftButton);
    const char* element = k == 0 ? "H  1" : "O  8";
    chooser->setCurrentIndex(chooser->findText(element));
    emit chooser->activated(chooser->currentIndex());
  }
  sw->TxtManAtFract[0]->setText("2/3");
  sw->TxtManAtFract[1]->setText("1/3");
  plat.AnswerMsgBox(MsgResult::OK, "The Weickenmeier - Kohl parameters do not cover");
  Child<QPushButton>(sw, "CmdScatter")->click();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_FALSE(fExistFlag);
  // The window stays loaded, hidden by its button.
  ASSERT_NE(LoadedInstance<frmStructureDef>(), nullptr);
  EXPECT_FALSE(sw->IsShown());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(ScatteringWindow, CompositionOfTheStructureIsShownWhole) {
  // Eleven elements: more than the manual rows, all kept when the window shows them.
  CurrentStructure.SGNumber = 1;
  for (int z = 20; z <= 30; ++z) {
    const auto i = static_cast<int16_t>(CurrentStructure.NPositions + 1);
    ReDimStructureLongIndex(CurrentStructure, static_cast<int16_t>(i + 1));
    CurrentStructure.NPositions = i;
    CurrentStructure.AtomNumber(i) = i;
    CurrentStructure.AtomSymbol(i) = "X" + std::to_string(z);
    CurrentStructure.AtomZ(i) = static_cast<int16_t>(z);
    CurrentStructure.Occupancy(i) = 1;
  }
  auto* sw = TheInstance<frmStructureDef>();
  sw->ShowWindow();
  Child<QRadioButton>(sw, "OptcfromManual")->click();
  sw->OptcfromStructure->click();
  EXPECT_FALSE(sw->FrmManualc->isEnabled());
  EXPECT_EQ(CurrentStructure.NElements, 11);
  EXPECT_EQ(S(sw->TxtNoManEle->text()), "11");
  EXPECT_FLOAT_EQ(CurrentStructure.EleAtFraction(11), 1.0f / 11);
  EXPECT_TRUE(plat.messages.empty());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(ScatteringWindow, WithoutNormalizationTheCurvesStayUnscaled) {
  InitSH();
  CalibratedDistribution();
  auto* sw = TheInstance<frmStructureDef>();
  sw->ShowWindow();
  Child<QRadioButton>(sw, "OptcfromManual")->click();
  sw->TxtNoManEle->setText("1");
  auto* chooser = Child<QComboBox>(sw, "CmbManualEle");
  QTest::mouseClick(sw->LblEle[0], Qt::LeftButton);
  chooser->setCurrentIndex(chooser->findText("Cu 29"));
  emit chooser->activated(chooser->currentIndex());
  sw->TxtManAtFract[0]->setText("0.5");
  Child<QRadioButton>(sw, "OptFangHua")->click();
  Child<QCheckBox>(sw, "ChkTestfWithoutNormalization")->click();
  EXPECT_TRUE(TestfWithoutNormalizationFlag);
  // The double-scattering correction asks for its range; its Cancel keeps the curves.
  plat.AnswerInput(std::nullopt, "Specify lowest point for normalizing f");
  Child<QPushButton>(sw, "CmdScatter")->click();
  // No normalisation: the fractions are used as typed: <f>^2 a quarter, <f^2> a half of f^2.
  EXPECT_EQ(plat.messages.size(), 1u);
  ASSERT_TRUE(fExistFlag && ShowfFlag);
  const double f = [] {
    const PlainElasticAmplitudes plain;  // the curves' own amplitude
    return FSqMeanJSFH(QAxis(10) / 62.8318530717958);
  }();
  EXPECT_TRUE(ScatRelativisticFlag) << "as the calculation found it";
  EXPECT_NEAR(fSqMean(10), f, 1e-12 * f);
  EXPECT_NEAR(fMeanSq(10), f / 2, 1e-12 * f);
  EXPECT_EQ(FAvSqProperties.Legend, "Manual composition_JS-FH");
  EXPECT_EQ(LoadedInstance<frmStructureDef>(), nullptr);
}

}  // namespace
}  // namespace qv::test
