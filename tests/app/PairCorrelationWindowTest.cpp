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
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "app/QtApplication.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "background/DirectBeam.h"
#include "background/ManualPoints.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "crystal/CrystalWindows.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "state/RadialState.h"
#include "state/ProcessVariables.h"
#include "state/ResultDocuments.h"
#include "state/SplineState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class PairCorrelationWindowTest : public QiQWindowsTest {
 protected:
  void SetUp() override {
    QiQWindowsTest::SetUp();
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    ASSERT_GT(Rdim, 60);
  }
  // The scattering amplitudes <f>^2 = 1 and <f^2> = 2, a measured intensity of 100 + i in
  // channel i and the pair-correlation curves sized to the channels.
  static void ModelAmplitudes() {
    InitDRFVariables(Rdim);
    fMeanSq.ReDim(1, Rdim);
    fSqMean.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) {
      fMeanSq(i) = 1;
      fSqMean(i) = 2;
      Gross(i) = 100.0 + static_cast<double>(i);
    }
    fExistFlag = true;
    QiQSource = "Gross";
  }
  // (2/pi) times the integral of Q*i(Q) sin(Q r) over channels 1..last by the trapezoid rule
  // (the channels above `last` hold no data: nothing is drawn down to their 0).
  static double TrapezoidG(long last, double r) {
    double sum = 0;
    for (long j = 1; j < last; ++j) {
      const double a = QiQCurve.Values(j), b = QiQCurve.Values(j + 1);
      sum += (QAxis(j + 1) - QAxis(j)) / 2 * (a * std::sin(QAxis(j) * r) + b * std::sin(QAxis(j + 1) * r));
    }
    return 2 / 3.14159265358979 * sum;
  }
  void SelectKnot(int knot) {
    bool cancel = false;
    emit fChart->Chart()->PointSelected(NTombRows, knot, 0, cancel);
  }
  static void Copy3Memories() {
    for (int m = 0; m < 3; ++m) {
      CopyFrom = "Gross";
      CopyToCompareMemory();
    }
  }
  // The base-line correction from Q*i'(Q) of the linear start: "G(r)", its linear start
  // taken, Q*i'(Q), then the base line with the spline's OK.
  void BaseLineFromLinearStart() {
    Item("mnuProcessGr")->trigger();
    ASSERT_NE(fDSChart, nullptr);
    MenuItem(fDSChart, "mnuRoNull")->trigger();
    fDSChart->CmdOKRoNull->click();
    MenuItem(fDSChart, "nmuQiQPrime")->trigger();
    ASSERT_TRUE(QiQPrimeCurve.Present);
    Item("mnuProcessBaseline")->trigger();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    fChart->CmdOKSpline->click();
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

// Normalisation points that reach below the first channel or beyond the last one the
// distribution holds are refused naming the points and the channels held, for every pair of
// ends about either limit: no developer's error, and every store of the work as the road
// had it before the calculation was asked for.
TEST_F(PairCorrelationWindowTest, NormalisationPointsBeyondTheChannelsAreRefusedNamingThem) {
  const long n = Rdim;
  int refused = 0;
  for (const long low : {-32767L, -1L, 0L, 1L, 2L, n / 2, n - 1, n, n + 1, 32767L})
    for (const long high : {-32767L, -1L, 0L, 1L, 2L, n / 2, n - 1, n, n + 1, n + 7, 32767L}) {
      if (low >= 1 && low <= n && high >= 1 && high <= n) continue;  // both within the channels
      SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
      StartRoadWith("Gross");
      ASSERT_NE(fStructureDef, nullptr);
      ASSERT_TRUE(fStructureDef->IsShown());
      IronComposition(fStructureDef);
      const std::string before = WorkStoresBut();
      plat.messages.clear();
      plat.AnswerInput(std::to_string(low), "Specify lowest point for normalizing f");
      plat.AnswerInput(std::to_string(high), "Specify highest point for normalizing f");
      plat.AnswerMsgBox(MsgResult::OK, "The points for normalizing f");
      fStructureDef->CmdScatter->click();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      ASSERT_FALSE(plat.messages.empty());
      EXPECT_EQ(plat.messages.back(), "The points for normalizing f, channels " + std::to_string(low) + " to " +
                                          std::to_string(high) + ", reach beyond the channels held, 1 to " +
                                          std::to_string(n) + ".\n=> No action");
      EXPECT_FALSE(plat.SawMessage("Subscript out of range"));
      EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), before), "");
      ++refused;
    }
  EXPECT_EQ(refused, 10 * 11 - 5 * 5);  // all but the pairs of five points within
  // A range within them is then taken.
  StartRoadWith("Gross");
  IronComposition(fStructureDef);
  plat.AnswerInput(std::to_string(n / 2), "Specify lowest point for normalizing f");
  plat.AnswerInput(std::to_string(n), "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
  fStructureDef->CmdScatter->click();
  EXPECT_TRUE(QiQCurve.Present);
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
  // One point against the trapezoid rule on the channels written out.
  const long k = 300;
  const double g = TrapezoidG(Rdim, 0.001 * k);
  EXPECT_NEAR(DSMemoryValues(k, 1), g, 1e-9 * (1 + std::abs(g)));

  // A Q*i(Q) holding a value that is no number (an old project may bring one) gives no G(r):
  // refused by the channel, memory 1 as it was.
  const VbArray2<double> before = DSMemoryValues;
  QiQCurve.Values(7) = std::numeric_limits<double>::infinity();
  plat.AnswerMsgBox(MsgResult::OK, "The sine transform needs numbers at every point: point 7 (Q = ");
  Item("mnuProcessGr")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(DSMemoryValues.Vector() == before.Vector());
}

// Q*i(Q) made again with a lower highest channel: "Calculate G(r)" transforms that run
// alone, nothing of the first run above its highest channel, and nothing drawn down to the 0
// of the channels above it, which hold no data.
TEST_F(PairCorrelationWindowTest, GOfRAfterALowerHighestChannelTransformsThePresentQiQAlone) {
  const long high = Rdim * 2 / 3;
  for (const long last : {static_cast<long>(Rdim), high}) {
    StartRoadWith("Gross");
    ASSERT_NE(fStructureDef, nullptr);
    IronComposition(fStructureDef);
    plat.AnswerInput(std::to_string(Rdim / 3), "Specify lowest point for normalizing f");
    plat.AnswerInput(std::to_string(last), "Specify highest point for normalizing f");
    plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
    fStructureDef->CmdScatter->click();
    ASSERT_EQ(plat.PendingAnswers(), 0u) << last;
    ASSERT_TRUE(QiQCurve.Present);
    if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
  }
  for (long i = high + 1; i <= Rdim; ++i) ASSERT_EQ(QiQCurve.Values(i), 0) << i;
  ASSERT_NE(QiQCurve.Values(high), 0);
  Item("mnuProcessGr")->trigger();
  ASSERT_TRUE(DSMemoryUsed(1));
  for (const long k : {150L, 1000L, 2500L}) {
    const double g = TrapezoidG(high, 0.001 * static_cast<double>(k));
    EXPECT_NEAR(DSMemoryValues(k, 1), g, 1e-9 * (1 + std::abs(g))) << k;
  }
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

// "Correct Intensity for Direct Beam": the structure factor drawn down to zero below the
// window's left boundary is adjusted on the chart with the fine knot spacing; "OK" makes
// the direct-beam correction from it.
TEST_F(PairCorrelationWindowTest, DirectBeamCorrectionAdjustedOnTheChart) {
  ModelAmplitudes();
  for (long i = 1; i <= Rdim; ++i) {
    StructureFactorCurve.Values(i) = 1 + 0.2 * std::sin(0.3 * static_cast<double>(i));
    BaseLineCurve.Values(i) = 1;
  }
  StructureFactorCurve.Present = QiQCurve.Present = true;
  WindowLeftChannel = 10;
  WindowRightChannel = static_cast<int16_t>(Rdim - 10);
  DecayLengthRight = 10;
  fChart->RefreshChartMenus();
  const VbArray<double> s = StructureFactorCurve.Values;

  Item("mnuProcessDirect")->trigger();
  ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_TRUE(DirectBeamCorrectionModeFlag);
  EXPECT_TRUE(SplineForCorrectionFlag && SplineShownFlag);
  EXPECT_EQ(SplineKnotSpacing, SplineKnotSpacingFor(Rdim, true));
  EXPECT_EQ(SplineInstructionText, "Define a smooth curve from the foot of the leftmost peak down to zero (at Q=0) !");
  EXPECT_DOUBLE_EQ(SplineCurveX(4), 0.4 * s(10));
  EXPECT_DOUBLE_EQ(SplineCurveX(30), s(30));
  EXPECT_DOUBLE_EQ(SplineCurveY(30), QAxis(30));
  EXPECT_FALSE(XAxisAuto);
  EXPECT_DOUBLE_EQ(XMaxR, 20);

  // A knot walked to: the spline serves up to it, the start curve above it.
  SelectKnot(3);
  const long reached = SplineKnotChannel(3);
  fChart->CmdOKSpline->click();
  EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_FALSE(DirectBeamCorrectionModeFlag);
  ASSERT_TRUE(DirectBeamCorrectionCurve.Present);
  EXPECT_TRUE(QiQCurve.Shown);
  // The window damps Q*i(Q) alone; S(Q) keeps the adjusted values.
  for (long i : {reached, 30L, static_cast<long>(Rdim - 10)}) {
    SCOPED_TRACE(i);
    const double iq = s(i) - 1;
    EXPECT_NEAR(StructureFactorCurve.Values(i), 1 + iq, 1e-9);
    EXPECT_NEAR(QiQCurve.Values(i), QAxis(i) * iq * TransmissionWindowWeight(i), 1e-9);
    EXPECT_NEAR(DirectBeamCorrectionCurve.Values(i), Gross(i) - iq - 2, 1e-9);
  }
  EXPECT_NEAR(QiQCurve.Values(Rdim - 10), QAxis(Rdim - 10) * (s(Rdim - 10) - 1) / 2, 1e-12);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// "Correct BaseLine with Spline (next Iteration)": refused without Q*i'(Q); with it the raw
// base line (the present one where Q*i(Q) and Q*i'(Q) agree) is adjusted with the coarse
// knot spacing, and "OK" applies the drawn line.
TEST_F(PairCorrelationWindowTest, BaseLineCorrectionAdjustedOnTheChart) {
  ModelAmplitudes();
  plat.AnswerMsgBox(MsgResult::OK, "This operation needs QiQPrime");
  Item("mnuProcessBaseline")->trigger();
  EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_FALSE(BaseLineModeFlag);

  for (long i = 1; i <= Rdim; ++i) {
    BaseLineCurve.Values(i) = 4;
    QiQCurve.Values(i) = QiQPrimeCurve.Values(i) = std::sin(QAxis(i));
  }
  QiQPrimeCurve.Present = QiQCurve.Present = true;
  WindowRightChannel = 0;
  Item("mnuProcessBaseline")->trigger();
  ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_TRUE(BaseLineModeFlag);
  EXPECT_FALSE(DirectBeamCorrectionModeFlag);
  EXPECT_EQ(SplineKnotSpacing, SplineKnotSpacingFor(Rdim, false));
  EXPECT_EQ(SplineInstructionText,
            "Draw a smooth (monotonic) line in the middle of maxima and minima (avoid undulations) !");
  for (long i : {1L, 25L, static_cast<long>(Rdim)}) {
    EXPECT_NEAR(SplineCurveX(i), 4, 1e-12) << i;
    EXPECT_DOUBLE_EQ(SplineCurveY(i), QAxis(i)) << i;
  }

  // No transmission window: the reminder follows "OK".
  plat.AnswerMsgBox(MsgResult::OK, "UseUptoChannel = 0");
  fChart->CmdOKSpline->click();
  EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_TRUE(BaseLineModeFlag) << "stays on after OK";
  ASSERT_TRUE(BaseLineCurve.Present);
  EXPECT_TRUE(QiQCurve.Shown);
  for (long i : {1L, 25L, static_cast<long>(Rdim)}) {
    SCOPED_TRACE(i);
    const double iq = (Gross(i) - 2 * 4) / 4;
    EXPECT_NEAR(BaseLineCurve.Values(i), 4, 1e-9);
    EXPECT_NEAR(InterferenceFunction(i), iq, 1e-9);
    EXPECT_NEAR(StructureFactorCurve.Values(i), iq + 1, 1e-9);
    EXPECT_NEAR(QiQCurve.Values(i), QAxis(i) * iq, 1e-8);
  }
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// The reference of the windowed Q*i(Q) road, from tools/gen_windowed_qiq_expected.py
// (numpy): the channel grid, and per step the memory, window, Q*i(Q) and G(r).
struct WindowedStep {
  std::string memory;
  int c = 0, w = 0;
  std::vector<double> qiq, g;
};
struct WindowedReference {
  long channels = 0;
  std::vector<double> grid;
  std::vector<long> r;
  std::vector<WindowedStep> steps;
};
std::string TestData() {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::string(data ? data : "../../tests/data");
}
WindowedReference ReadWindowedReference() {
  std::ifstream in(TestData() + "/distribution/windowed_qiq.txt");
  WindowedReference ref;
  std::string line;
  auto numbers = [](std::istringstream& s, auto& out) {
    for (typename std::decay_t<decltype(out)>::value_type v; s >> v;) out.push_back(v);
  };
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "channels") s >> ref.channels;
    if (tag == "grid") numbers(s, ref.grid);
    if (tag == "r") numbers(s, ref.r);
    if (tag == "step") {
      ref.steps.emplace_back();
      s >> ref.steps.back().memory >> ref.steps.back().c >> ref.steps.back().w;
    }
    if (tag == "qiq") numbers(s, ref.steps.back().qiq);
    if (tag == "g") numbers(s, ref.steps.back().g);
  }
  return ref;
}

// "Apply Window" from a compare memory into "Qi(Q)", then "Calculate G(r)": Q*i(Q) is the
// windowed memory alone on the distribution's channels (0 above a shorter memory, nothing
// of the run before; a memory on a Q grid of its own interpolated onto the channels), and
// G(r) is numpy's transform of it over the channels within the memory's Q range (the 0
// outside is no data: nothing is drawn down to it). A memory whose Q lies beyond the channels is refused and
// leaves Q*i(Q) as it was.
TEST_F(PairCorrelationWindowTest, WindowedMemoryBecomesTheWholeQiQOnTheChannels) {
  const WindowedReference ref = ReadWindowedReference();
  ASSERT_EQ(ref.steps.size(), 3u);
  // The premise of the reference: the channels' Q.
  ASSERT_EQ(Rdim, ref.channels);
  for (long i = 1; i <= Rdim; ++i) ASSERT_NEAR(QAxis(i), ref.grid[size_t(i - 1)], 1e-12 * ref.grid[size_t(i - 1)]) << i;

  const char* const names[] = {"full", "short", "other", "outside"};
  for (int m = 1; m <= 4; ++m) {
    plat.AnswerFile(TestData() + "/distribution/qiq_" + names[m - 1] + "_k-QiQ.dat", 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", m)->trigger();
  }
  ASSERT_EQ(NCompareMemories, 4);
  ASSERT_EQ(NPointsInMemory(2), 126);

  // The window on memory m with its right edge at channel c and decay length w, into Qi(Q).
  auto windowInto = [&](int memory, int c, int w) {
    Item("mnuMath")->trigger();
    frmMath* math = fMath;
    ASSERT_NE(math, nullptr);
    math->OptApplyWindow->click();
    const std::string prefix = "Memory " + std::to_string(memory) + ": ";
    int row = -1;
    for (int i = 0; i < math->LstDist1->count(); ++i)
      if (math->LstDist1->item(i)->text().toStdString().rfind(prefix, 0) == 0) row = i;
    ASSERT_GE(row, 0) << prefix;
    math->LstDist1->setCurrentRow(row);
    const auto result = math->LstResult->findItems("Qi(Q)", Qt::MatchExactly);
    ASSERT_EQ(result.size(), 1);
    math->LstResult->setCurrentItem(result.first());
    math->CmdApplyMath->click();
    ASSERT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
    bool cancel = false;
    for (int channel : {5, c}) emit fChart->Chart()->PointActivated(1, channel, 0, cancel);
    ASSERT_EQ(WindowRightChannel, c);
    fChart->TxtRightDecayLength->setText(QString::number(w));
    fChart->CmdOKDecay->click();
    EXPECT_FALSE(fChart->FrmDecayWindow->isVisibleTo(fChart));
  };

  for (size_t step = 0; step < ref.steps.size(); ++step) {
    const WindowedStep& s = ref.steps[step];
    SCOPED_TRACE(s.memory);
    windowInto(static_cast<int>(step) + 1, s.c, s.w);
    ASSERT_TRUE(QiQCurve.Present);
    double scale = 0;
    for (double v : s.qiq) scale = std::max(scale, std::abs(v));
    for (long i = 1; i <= Rdim; ++i)
      ASSERT_NEAR(QiQCurve.Values(i), s.qiq[size_t(i - 1)], 1e-9 * scale) << i;
    ASSERT_TRUE(Item("mnuProcessGr")->isEnabled());
    Item("mnuProcessGr")->trigger();
    double gScale = 0;
    for (double v : s.g) gScale = std::max(gScale, std::abs(v));
    for (size_t k = 0; k < ref.r.size(); ++k)
      EXPECT_NEAR(DSMemoryValues(ref.r[k], 1), s.g[k], 1e-9 * gScale) << ref.r[k];
  }

  // Beyond the channels: refused with the reason, Q*i(Q) as it was.
  const VbArray<double> before = QiQCurve.Values;
  plat.AnswerMsgBox(MsgResult::OK, "they have no Q in common, and Q*i(Q) is left as it was.");
  windowInto(4, 60, 5);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(QiQCurve.Values.Vector() == before.Vector());
}

// The files and the values of tools/gen_gofr_grids_expected.py (numpy).
struct GridsReference {
  std::vector<long> r;
  struct Ft {
    std::string name;
    long points = 0;
    std::vector<double> g;
  };
  std::vector<Ft> ft;
};
GridsReference ReadGridsReference() {
  std::ifstream in(TestData() + "/distribution/gofr_grids.txt");
  GridsReference ref;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "r")
      for (long k; s >> k;) ref.r.push_back(k);
    if (tag == "ft") {
      GridsReference::Ft f;
      s >> f.name >> f.points;
      for (double v; s >> v;) f.g.push_back(v);
      ref.ft.push_back(f);
    }
  }
  return ref;
}

// The row of a list whose text begins with `prefix` (-1: none).
int RowStarting(const QListWidget* list, const std::string& prefix) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().toStdString().rfind(prefix, 0) == 0) return i;
  return -1;
}

// "FT =>" of the arithmetic window from memories loaded from files whose Q grids do not
// start at one step: 10..200 and 100..200 1/nm, and an X-ray 2-theta scan whose steps shrink
// with Q. Every point weighs its own interval: G(r) is numpy's (2/pi) trapz(Q i(Q) sin(Q r), Q)
// on the memory's points (a step taken as Q(n)/n gave 1.05 and 2 times it, and a distorted
// G(r) from the scan).
TEST_F(PairCorrelationWindowTest, FourierTransformOfAMemoryWeighsEachPointByItsOwnInterval) {
  const GridsReference ref = ReadGridsReference();
  ASSERT_EQ(ref.ft.size(), 3u);
  for (size_t c = 0; c < ref.ft.size(); ++c) {
    const GridsReference::Ft& f = ref.ft[c];
    SCOPED_TRACE(f.name);
    const int m = static_cast<int>(c) + 1;
    LoadIntoMemory(m, "gofr_" + f.name + "_k-QiQ.dat");
    ASSERT_EQ(NPointsInMemory(m), f.points);
    Item("mnuMath")->trigger();
    frmMath* math = fMath;
    ASSERT_NE(math, nullptr);
    math->OptFT->click();
    const int row = RowStarting(math->LstDist1, "Memory " + std::to_string(m) + ": ");
    ASSERT_GE(row, 0);
    math->LstDist1->setCurrentRow(row);
    const int ds = RowStarting(math->LstResult, "DS Memory 3: ");
    ASSERT_GE(ds, 0);
    math->LstResult->setCurrentRow(ds);
    math->CmdApplyMath->click();
    ASSERT_TRUE(DSMemoryUsed(3));
    EXPECT_EQ(DSMemoryDescriptions(3), " FT => ");
    double scale = 0;
    for (double v : f.g) scale = std::max(scale, std::abs(v));
    for (size_t k = 0; k < ref.r.size(); ++k)
      EXPECT_NEAR(DSMemoryValues(ref.r[k], 3), f.g[k], 1e-9 * scale) << ref.r[k];
  }
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// A compare memory as the source of Q*i(Q): the same measured curve on the channels' grid
// and on a grid 1.2 times their Q gives the same Q*i(Q) and the same G(r) maxima (read by
// point index, the second moved them 1.2 times out); a memory whose Q lies beyond the
// channels is refused naming both grids, and Q*i(Q) stays as it was.
TEST_F(PairCorrelationWindowTest, AMemoryOverItsOwnGridAsTheSourceIsReadAtTheChannelsQ) {
  LoadIntoMemory(1, "gofr_source_channels_k-Gross.dat");
  LoadIntoMemory(2, "gofr_source_wide_k-Gross.dat");
  LoadIntoMemory(3, "qiq_outside_k-QiQ.dat");
  ASSERT_EQ(NCompareMemories, 3);
  auto road = [&](const char* source, const char* told = nullptr) {
    StartRoadWith(source);
    ASSERT_NE(fStructureDef, nullptr);
    IronComposition(fStructureDef);
    plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
    plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
    if (told) plat.AnswerMsgBox(MsgResult::OK, told);
    plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
    fStructureDef->CmdScatter->click();
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
    Item("mnuProcessGr")->trigger();
  };
  auto maximumNear = [](double r) {
    long best = 0;
    for (long k = 1; k <= kDSPoints; ++k)
      if (std::abs(DSMemoryR(k, 1) - r) <= 0.04 && (best == 0 || DSMemoryValues(k, 1) > DSMemoryValues(best, 1)))
        best = k;
    return DSMemoryR(best, 1);
  };
  road("Memory-1");
  const VbArray<double> onChannels = QiQCurve.Values;
  const double first = maximumNear(0.2), second = maximumNear(0.35);

  // Channel 1 lies below the wide memory's first point: it holds no data of it (0), as the
  // user is told.
  road("Memory-2", "Memory-2 begins at Q = ");
  double scale = 0;
  for (long i = 1; i <= Rdim; ++i) scale = std::max(scale, std::abs(onChannels(i)));
  EXPECT_EQ(QiQCurve.Values(1), 0);
  for (long i = 2; i <= Rdim; ++i) ASSERT_NEAR(QiQCurve.Values(i), onChannels(i), 1e-3 * scale) << i;
  EXPECT_NEAR(maximumNear(0.2), first, 0.0015);
  EXPECT_NEAR(maximumNear(0.35), second, 0.0015);

  const VbArray<double> before = QiQCurve.Values;
  StartRoadWith("Memory-3");
  IronComposition(fStructureDef);
  plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
  plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::OK, "Memory-3 lies at Q = 60.00 to 80.00 1/nm, the channels of the distribution at Q = " +
                                       FormatNumber(QAxis(1), "0.00") + " to " + FormatNumber(QAxis(Rdim), "0.00") +
                                       " 1/nm: they have no Q in common.");
  fStructureDef->CmdScatter->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(QiQCurve.Values.Vector() == before.Vector());
}

// The reference of a memory that begins late, from tools/gen_late_memory_expected.py (numpy).
struct LateReference {
  long first = 0;             // the first channel within the memory's Q range
  std::vector<double> back;  // "<= FT" of "FT =>" of gofr_q10_200 at the channels' Q
};
LateReference ReadLateReference() {
  std::ifstream in(TestData() + "/distribution/late_memory.txt");
  LateReference ref;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "first") s >> ref.first;
    if (tag == "bt")
      for (double v; s >> v;) ref.back.push_back(v);
  }
  return ref;
}

// A compare memory from a scan that begins at 37 1/nm (to 290 1/nm), above the first channel,
// as the source of Q*i(Q): on every road that reads it onto the channels (the normalisation,
// the base-line correction; the double-scattering and direct-beam corrections refuse) the
// channels below its first Q hold no data of it: Q*i(Q) and i(Q) are 0 there, the
// corrections take nothing there, and the normalisation range begins at its first channel.
// Above, Q*i(Q) is that of the same curve on the channels' own grid normalised over the same
// channels. The user is told once where it begins. (Its first point's value held below gave
// Q*i(Q) where there are no data.)
TEST_F(PairCorrelationWindowTest, AMemoryThatBeginsLateHoldsNoDataBelowItsFirstQ) {
  const LateReference ref = ReadLateReference();
  const long first = ref.first;
  ASSERT_GT(first, Rdim / 2);
  ASSERT_LT(QAxis(first - 1), 37.0);
  ASSERT_GE(QAxis(first), 37.0);
  LoadIntoMemory(1, "late_source_k-Gross.dat");
  LoadIntoMemory(2, "gofr_source_channels_k-Gross.dat");
  ASSERT_EQ(NPointsInMemory(1), 1013);
  const std::string told = "Memory-1 begins at Q = 37.00 1/nm, above the first channel of the distribution (Q = " +
                           FormatNumber(QAxis(1), "0.00") + " 1/nm): channels 1 to " + std::to_string(first - 1) +
                           " hold no data of it. They hold 0 and are left out of the fit ranges.";
  auto scatter = [&](const char* source, long lowest, const std::vector<std::string>& answers) {
    StartRoadWith(source);
    ASSERT_NE(fStructureDef, nullptr);
    IronComposition(fStructureDef);
    plat.AnswerInput(std::to_string(lowest), "Specify lowest point for normalizing f");
    plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
    for (const std::string& a : answers)
      plat.AnswerMsgBox(a == "Do you want to subtract it ?" ? MsgResult::No : MsgResult::OK, a);
    fStructureDef->CmdScatter->click();
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
  };
  auto noDataBelow = [&] {
    for (long i = 1; i < first; ++i) {
      ASSERT_EQ(DirectBeamCorrectionCurve.Values(i), 0.0) << i;
      ASSERT_EQ(QiQCurve.Values(i), 0.0) << i;
      ASSERT_EQ(InterferenceFunction(i), 0.0) << i;
    }
    for (long i = first; i <= Rdim; ++i) ASSERT_TRUE(std::isfinite(QiQCurve.Values(i))) << i;
    EXPECT_NE(QiQCurve.Values(first), 0.0);
  };

  // The same curve on the channels' own grid, normalised over the late memory's channels.
  scatter("Memory-2", first, {"Do you want to subtract it ?"});
  const VbArray<double> reference = QiQCurve.Values;
  double scale = 0;
  for (long i = first; i <= Rdim; ++i) scale = std::max(scale, std::abs(reference(i)));

  const struct {
    const char* road;
    std::function<void()> run;
  } roads[] = {
      {"normalisation from below its first channel",
       [&] {
         scatter("Memory-1", Rdim / 2, {told, "Do you want to subtract it ?"});
         for (long i = first; i <= Rdim; ++i) ASSERT_NEAR(QiQCurve.Values(i), reference(i), 1e-3 * scale) << i;
       }},
      // S(Q) drawn from the window's left boundary (below the memory's first channel) down to
      // Q = 0 would lie wholly where it holds no data: refused in words, nothing changes.
      {"direct-beam correction",
       [&] {
         const VbArray<double> before = QiQCurve.Values;
         plat.AnswerMsgBox(MsgResult::OK, "and Q*i(Q), calculated from Memory-1, holds no data below channel " +
                                              std::to_string(first) + " (Q = ");
         Item("mnuProcessDirect")->trigger();
         EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
         EXPECT_TRUE(QiQCurve.Values.Vector() == before.Vector());
       }},
      {"base-line correction",
       [&] {
         ASSERT_NO_FATAL_FAILURE(BaseLineFromLinearStart());
         for (long i = 1; i < first; ++i) ASSERT_EQ(StructureFactorCurve.Values(i), 1.0) << i;
       }},
      // The self-convolution reads the source from the first channel on: refused in words
      // before any range is asked (it was fitted to the missing channels taken as zeros), and
      // nothing changes.
      {"double-scattering correction",
       [&] {
         Item("mnuPairDoubleScattering")->trigger();
         ASSERT_TRUE(TestfWithoutNormalizationFlag);
         const VbArray<double> before = QiQCurve.Values;
         StartRoadWith("Memory-1");
         IronComposition(fStructureDef);
         plat.AnswerMsgBox(MsgResult::OK, "The doubly scattered component is the self-convolution of the source from "
                                          "the first channel on, and the source Memory-1 holds no data below channel " +
                                              std::to_string(first));
         fStructureDef->CmdScatter->click();
         Item("mnuPairDoubleScattering")->trigger();
         EXPECT_TRUE(QiQCurve.Values.Vector() == before.Vector());
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    r.run();
    noDataBelow();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
  long notices = 0;
  for (const std::string& m : plat.messages) notices += m.find(" begins at Q = ") != std::string::npos;
  EXPECT_EQ(notices, 1);
}

// "<= FT" of a direct-space memory with two compare memories on different grids about (two
// files): it integrates the direct-space memory onto the channels' Q and reads neither, so
// it is computed, not refused, and equals numpy's trapz(G(r) sin(Q r), r) at each channel.
TEST_F(PairCorrelationWindowTest, BackTransformIsNotRefusedForMemoriesItDoesNotRead) {
  const LateReference ref = ReadLateReference();
  ASSERT_EQ(ref.back.size(), static_cast<size_t>(Rdim));
  LoadIntoMemory(1, "gofr_q10_200_k-QiQ.dat");
  LoadIntoMemory(2, "gofr_q100_200_k-QiQ.dat");
  ASSERT_NE(NPointsInMemory(1), NPointsInMemory(2));
  Item("mnuMath")->trigger();
  frmMath* math = fMath;
  ASSERT_NE(math, nullptr);
  math->OptFT->click();
  math->LstDist1->setCurrentRow(RowStarting(math->LstDist1, "Memory 1: "));
  math->LstResult->setCurrentRow(RowStarting(math->LstResult, "DS Memory 3: "));
  math->CmdApplyMath->click();
  ASSERT_TRUE(DSMemoryUsed(3));

  math->OptFTBack->click();
  const int ds = RowStarting(math->LstDist1, "DS-Memory 3: ");
  ASSERT_GE(ds, 0);
  math->LstDist1->setCurrentRow(ds);
  math->LstResult->setCurrentRow(RowStarting(math->LstResult, "Memory 3"));
  math->CmdApplyMath->click();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(NCompareMemories, 3);
  EXPECT_EQ(NPointsInMemory(3), Rdim);
  double scale = 0;
  for (double v : ref.back) scale = std::max(scale, std::abs(v));
  for (long i = 1; i <= Rdim; ++i) ASSERT_NEAR(CompareI(i, 3), ref.back[static_cast<size_t>(i - 1)], 1e-8 * scale) << i;
}

// The transmission window damps Q*i(Q), the Fourier input, once: after "Apply Window", two
// direct-beam corrections, and a base-line correction followed by a direct-beam correction,
// Q*i(Q) is Q (S(Q) - 1) w at every step, half of Q (S - 1) at the window's right channel
// (it was w^2, a quarter, after the second), while S(Q) and i(Q) stay undamped. A second
// "Apply Window" on the windowed Q*i(Q) is refused.
TEST_F(PairCorrelationWindowTest, TheWindowDampsQiQOnceThroughEveryCorrection) {
  // The ring pattern's outermost channels hold no counts, where no base line can be drawn
  // (it would be 0): they take the counts of the last channel that has some.
  long last = Rdim;
  while (last > 1 && Gross(last) == 0) --last;
  ASSERT_GT(last, Rdim - 5);
  for (long i = last + 1; i <= Rdim; ++i) Gross(i) = Gross(last);
  StartRoadWith("Gross");
  IronComposition(fStructureDef);
  plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
  plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
  fStructureDef->CmdScatter->click();
  ASSERT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
  const long c = Rdim - 40;
  bool cancel = false;
  emit fChart->Chart()->PointActivated(1, 12, 0, cancel);
  emit fChart->Chart()->PointActivated(1, static_cast<int>(c), 0, cancel);
  ASSERT_EQ(WindowRightChannel, c);
  fChart->CmdOKDecay->click();
  EXPECT_TRUE(QiQWindowFlag);
  const VbArray<double> s0 = StructureFactorCurve.Values;
  // Q*i(Q) once windowed, S(Q) as the normalisation made it, at the right channel and one
  // decay length above it.
  auto windowedOnce = [&](const VbArray<double>& s, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_NEAR(QiQCurve.Values(c), QAxis(c) * (s(c) - 1) / 2, 1e-9 * (1 + std::abs(QiQCurve.Values(c))));
    const long above = c + static_cast<long>(DecayLengthRight);
    EXPECT_NEAR(QiQCurve.Values(above), QAxis(above) * (s(above) - 1) / (1 + std::exp(1.0)),
                1e-9 * (1 + std::abs(QiQCurve.Values(above))));
    EXPECT_NEAR(InterferenceFunction(c), StructureFactorCurve.Values(c) - 1, 1e-12);
  };
  windowedOnce(s0, "Apply Window");

  for (const char* step : {"first direct-beam correction", "second direct-beam correction"}) {
    Item("mnuProcessDirect")->trigger();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart)) << step;
    fChart->CmdOKSpline->click();
    ASSERT_TRUE(DirectBeamCorrectionCurve.Present);
    // Above the left boundary the structure factor is the start curve: the one before.
    EXPECT_EQ(StructureFactorCurve.Values(c), s0(c)) << step;
    windowedOnce(s0, step);
  }

  // A base-line correction (from Q*i'(Q) of the linearised G(r)), then the direct beam.
  ASSERT_NO_FATAL_FAILURE(BaseLineFromLinearStart());
  ASSERT_TRUE(BaseLineCurve.Present);
  const VbArray<double> s1 = StructureFactorCurve.Values;
  windowedOnce(s1, "base-line correction");
  Item("mnuProcessDirect")->trigger();
  fChart->CmdOKSpline->click();
  EXPECT_EQ(StructureFactorCurve.Values(c), s1(c));
  windowedOnce(s1, "direct-beam correction after the base line");

  // "Apply Window" on the windowed Q*i(Q): refused, Q*i(Q) as it was.
  const VbArray<double> before = QiQCurve.Values;
  Item("mnuMath")->trigger();
  fMath->OptApplyWindow->click();
  ASSERT_TRUE(fMath->Selec1("Qi(Q)") && fMath->SelecRes("Qi(Q)"));
  fMath->CmdApplyMath->click();
  ASSERT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
  emit fChart->Chart()->PointActivated(1, 12, 0, cancel);
  emit fChart->Chart()->PointActivated(1, static_cast<int>(c - 5), 0, cancel);
  plat.AnswerMsgBox(MsgResult::OK, "Q*i(Q) already carries the transmission window: a second one would damp it twice.");
  fChart->CmdOKDecay->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(QiQCurve.Values.Vector() == before.Vector());
}

// The cosine bench from the menu on memory 1 loaded on the channels' grid into memory 2
// loaded on a grid 1.2 times their Q: the back transform of memory 1 is drawn at memory 1's
// points, where it is compared with memory 1 (at memory 2's own Q it lay 1.2 times out).
TEST_F(PairCorrelationWindowTest, TheCosineBenchDrawsTheBackTransformAtMemory1sPoints) {
  LoadIntoMemory(1, "memgrid_channels_k-Gross.dat");
  LoadIntoMemory(2, "memgrid_wide_k-Gross.dat");
  ASSERT_EQ(NCompareMemories, 2);
  const long N = NPointsInMemory(1);
  ASSERT_EQ(NPointsInMemory(2), N);
  ASSERT_NE(CompareX(N, 2), CompareX(N, 1));
  plat.AnswerMsgBox(MsgResult::OK, "Even1(0)=");
  Item("mnuCreateEven1")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  Item("mnucos1")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  Item("mnucosM1")->trigger();
  Item("mnucopyEven1toMem2")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(MemoryName(2), "Back Transformed");
  // The chart's columns of the two curves: X, then Y.
  QtChartControl* chart = fChart->Chart();
  int one = 0, two = 0;
  for (int s = 1; s <= chart->SeriesCount(); s += 2) {
    const std::string legend = chart->Series(s).LegendText;
    if (legend.rfind("Mem-1:", 0) == 0) one = s;
    if (legend.rfind("Mem-2:", 0) == 0) two = s;
  }
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  for (long k = 1; k <= N; ++k) {
    ASSERT_EQ(CompareX(k, 2), CompareX(k, 1)) << k;
    ASSERT_EQ(Tomb(k, two), Tomb(k, one)) << k;
    ASSERT_EQ(CompareI(k, 2), Even2(k)) << k;
  }
}

}  // namespace
}  // namespace qv::test
