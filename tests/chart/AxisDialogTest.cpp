// The axis dialog of the distribution chart on screen: the boxes applied to the chart and
// kept as manual limits, a malformed number that stops the apply, Cancel, the defaults, the
// logarithmic Y axis and the switch of the X unit.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "ChartEngineFixture.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/frmAxis.h"
#include "common/NumberInput.h"

namespace qv {
namespace {

class AxisDialogTest : public test::ChartEngineTest {
 protected:
  void SetUp() override {
    ChartEngineTest::SetUp();
    MakePattern(500, true);
    GrossExistFlag = ShowGross = true;
    ChartInUseFlag = true;
    ControlEventsEnabled = true;
    QAxisValidFlag = true;
    XMinR = XMaxR = XMinQ = XMaxQ = XMin2Theta = XMax2Theta = 0;
    XDivR = XDivQ = XDiv2Theta = 5;
    dlg = new frmAxis();
    FillTomb();
    ShowTomb();
    dlg->OpenFromChart();
  }
  void TearDown() override {
    delete dlg;
    SelectXUnitOptionHook = nullptr;
    UserAbort = false;
    ChartEngineTest::TearDown();
  }
  void Type(QLineEdit* box, const char* text) { box->setText(text); }
  ChartControlModel& Chart() { return view.chart; }

  frmAxis* dlg = nullptr;
};

TEST_F(AxisDialogTest, OpensWithTheChartsLimits) {
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_EQ(dlg->TxtXMin->text().toDouble(), Chart().Minimum(ChartAxisX));
  EXPECT_EQ(dlg->TxtYMax->text().toDouble(), Chart().Maximum(ChartAxisY));
  EXPECT_EQ(dlg->TxtYNumDiv->text().toInt(), Chart().MajorDivision(ChartAxisY));
  EXPECT_TRUE(dlg->OptXauto->isChecked());
  EXPECT_TRUE(dlg->OptXunit[1]->isChecked());
}

TEST_F(AxisDialogTest, TheEntryPointOpensTheProgramsDialog) {
  ShowAxisDialog();
  ASSERT_NE(fAxis, nullptr);
  EXPECT_TRUE(fAxis->isVisible());
  EXPECT_EQ(fAxis->TxtXMax->text().toDouble(), Chart().Maximum(ChartAxisX));
  fAxis->CmdCancel->click();
  EXPECT_FALSE(fAxis->isVisible());
  UnloadInstance<frmAxis>();
  fAxis = nullptr;
}

// Empty boxes apply their defaults, and the axes keep what they draw: the manual X axis its
// defaults, the automatic Y axis given other ends than its own becomes manual with them.
TEST_F(AxisDialogTest, EmptyBoxesApplyTheDefaultsKeptAsDrawn) {
  for (QLineEdit* b : {dlg->TxtXMin, dlg->TxtXMax, dlg->TxtXNumDiv, dlg->TxtYMin, dlg->TxtYMax, dlg->TxtYNumDiv})
    b->clear();
  dlg->OptXmanual->click();
  EXPECT_FALSE(XAxisAuto);
  XMaxR = 77;
  dlg->CmdApply->click();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Chart().Minimum(ChartAxisX), 0);
  EXPECT_EQ(Chart().Maximum(ChartAxisX), 10);
  EXPECT_EQ(Chart().MajorDivision(ChartAxisX), 5);
  EXPECT_EQ(Chart().Maximum(ChartAxisY), 10);
  EXPECT_EQ(Chart().MajorDivision(ChartAxisY), 5);
  EXPECT_EQ(XMinR, 0);
  EXPECT_EQ(XMaxR, 10);
  EXPECT_EQ(XDivR, 5);
  EXPECT_FALSE(YAxisAuto);
  EXPECT_TRUE(dlg->OptYmanual->isChecked());
  EXPECT_EQ(YMinManual, 0);
  EXPECT_EQ(YMaxManual, 10);
  EXPECT_TRUE(dlg->isVisible());  // Apply keeps the dialog open
  // A redraw from the stores draws the same.
  FillTomb();
  ShowTomb();
  EXPECT_EQ(Chart().Maximum(ChartAxisX), 10);
  EXPECT_EQ(Chart().Maximum(ChartAxisY), 10);
}

TEST_F(AxisDialogTest, ManualLimitsAreKeptAsTypedPerUnit) {
  ChartXUnit = 2;
  dlg->OptXmanual->click();
  dlg->OptYmanual->click();
  struct Case {
    const char *min, *max, *div;
    double storedMin, storedMax;
    int storedDiv;
  };
  const Case cases[] = {
      {"0.2", "0.8", "6", 0.2, 0.8, 6},  // a Q range below 1/nm
      {"1", "2.6", "2.0", 1, 2.6, 2},    // divisions: a whole number in any form
      {"-1", "3.5", "1E2", -1, 3.5, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    Type(dlg->TxtXMin, c.min);
    Type(dlg->TxtXMax, c.max);
    Type(dlg->TxtXNumDiv, c.div);
    Type(dlg->TxtYMin, "5");
    Type(dlg->TxtYMax, "1e3");
    Type(dlg->TxtYNumDiv, "4");
    dlg->CmdApply->click();
    EXPECT_DOUBLE_EQ(Chart().Maximum(ChartAxisX), c.storedMax);
    EXPECT_DOUBLE_EQ(XMinQ, c.storedMin);
    EXPECT_DOUBLE_EQ(XMaxQ, c.storedMax);
    EXPECT_EQ(XDivQ, c.storedDiv);
    EXPECT_EQ(XMaxR, 0);  // only the present unit's limits
    EXPECT_EQ(YMinManual, 5);
    EXPECT_EQ(YMaxManual, 1000);
    EXPECT_EQ(YDivManual, 4);
  }
  // The next redraw in Q uses the stored range.
  FillTomb();
  ShowTomb();
  EXPECT_DOUBLE_EQ(Chart().Maximum(ChartAxisX), 3.5);
}

TEST_F(AxisDialogTest, AMalformedNumberStopsTheApplyWithNothingChanged) {
  dlg->OptXmanual->click();  // the ends drawn are the manual ends
  const double keptXMax = XMaxR;
  EXPECT_EQ(keptXMax, Chart().Maximum(ChartAxisX));
  const double xMax = Chart().Maximum(ChartAxisX), yMax = Chart().Maximum(ChartAxisY);
  Type(dlg->TxtXMax, "123");
  Type(dlg->TxtYMax, "12abc");
  plat.AnswerMsgBox(MsgResult::OK, "'12abc' is not taken for \"Y-Axis Maximum\": incorrect character");
  dlg->CmdOK->click();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(Chart().Maximum(ChartAxisX), xMax);  // the X box before it was not applied either
  EXPECT_EQ(Chart().Maximum(ChartAxisY), yMax);
  EXPECT_EQ(XMaxR, keptXMax);
  EXPECT_TRUE(dlg->isVisible());  // OK waits for the box to be mended

  // A number beyond what a number can hold is the user's to mend, told in words.
  for (const char* huge : {"1E+39", "-2e400"}) {
    Type(dlg->TxtYMax, huge);
    plat.AnswerMsgBox(MsgResult::OK, "'" + std::string(huge) + "' is not taken for \"Y-Axis Maximum\": ");
    dlg->CmdOK->click();
    EXPECT_TRUE(ErrorOccurred) << huge;
    EXPECT_EQ(Chart().Maximum(ChartAxisY), yMax) << huge;
    EXPECT_EQ(XMaxR, keptXMax) << huge;
    EXPECT_TRUE(dlg->isVisible()) << huge;
  }
  EXPECT_EQ(plat.messages.size(), 3u);

  Type(dlg->TxtYMax, "50");
  Type(dlg->TxtXNumDiv, "0");
  plat.AnswerMsgBox(MsgResult::OK, AxisDivisionsRefusal(AxisBoxLabel(ChartAxisX, "Number of divisions"), "0"));
  dlg->CmdApply->click();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(Chart().Maximum(ChartAxisY), yMax);

  Type(dlg->TxtXNumDiv, "5");
  dlg->CmdOK->click();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Chart().Maximum(ChartAxisY), 50);
  EXPECT_EQ(XMaxR, 123);
  EXPECT_FALSE(dlg->isVisible());
}

// A limit typed is the number typed, to the last digit, over the whole range the chart draws
// an axis for (within 1E+30 either side); a number beyond it, or nearer to 0 than a limit can
// hold and not 0, is refused in words with the limits as they were and the dialog open.
TEST_F(AxisDialogTest, ALimitIsTheNumberTypedOrRefusedInWords) {
  dlg->OptYmanual->click();
  Type(dlg->TxtYMin, "-7");
  dlg->CmdApply->click();
  ASSERT_EQ(YMinManual, -7);
  std::vector<std::string> texts;
  for (const char* m : {"1", "9,99", "100", "0.01", "123456789", "3.4028234663852886", "1.401298464324817", "3.4028235",
                        "3.40282357", "1.401298", "7.006", "8"})
    for (int e = -52; e <= 42; ++e)
      if (e <= -35 || e >= 30) texts.push_back(std::string(m) + "E" + std::to_string(e));
  for (const char* t : {"100E-46", "3E-45", "0.01E40", "1E-46", "3.4028235E38", "0E-99"}) texts.push_back(t);
  const size_t n = texts.size();
  for (size_t i = 0; i < n; ++i) texts.push_back("-" + texts[i]);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string c = text;
    ComaToPoint(c);
    const double exact = std::strtod(c.c_str(), nullptr);
    // Read where the nearest single is neither 0 nor infinite, or the number is 0.
    const float single = std::strtof(c.c_str(), nullptr);
    const bool read = exact == 0 ? c.substr(0, c.find('E')).find_first_of("123456789") == std::string::npos
                                 : single != 0 && std::isfinite(single);
    // A number read at or beyond 1E+30 is no end the chart draws an axis for.
    const bool taken = read && std::fabs(exact) < 1e30;
    const double before = YMinManual;
    const size_t shown = plat.messages.size();
    if (!read) plat.AnswerMsgBox(MsgResult::OK, "'" + text + "' is not taken for \"Y-Axis Minimum\": ");
    else if (!taken) plat.AnswerMsgBox(MsgResult::OK, TypedAxisEndRefusal("Y-Axis Minimum", text));
    Type(dlg->TxtYMin, text.c_str());
    dlg->CmdOK->click();
    EXPECT_EQ(plat.messages.size(), shown + (taken ? 0 : 1));
    EXPECT_EQ(YMinManual, taken ? exact : before);
    EXPECT_EQ(dlg->isVisible(), !taken);
    if (taken) dlg->OpenFromChart();
  }
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

TEST_F(AxisDialogTest, CancelAppliesNothing) {
  const double xMax = Chart().Maximum(ChartAxisX);
  Type(dlg->TxtXMax, "77");
  dlg->CmdCancel->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg->isEnabled());
  EXPECT_EQ(Chart().Maximum(ChartAxisX), xMax);
}

TEST_F(AxisDialogTest, BackToDefaultsAndTheLogarithmicAxis) {
  dlg->OptXmanual->click();
  dlg->OptYmanual->click();
  Type(dlg->TxtXMax, "77");
  dlg->CmdApply->click();
  dlg->CmdBackToDef->click();
  EXPECT_TRUE(XAxisAuto);
  EXPECT_TRUE(YAxisAuto);
  EXPECT_TRUE(dlg->OptXauto->isChecked());
  EXPECT_EQ(dlg->TxtXMax->text().toDouble(), Chart().Maximum(ChartAxisX));
  EXPECT_NE(Chart().Maximum(ChartAxisX), 77);

  // In the normalised display the Y axis stays manual, 0 to the full scale.
  ShowNormalizedFlag = true;
  dlg->OptYmanual->click();
  dlg->CmdBackToDef->click();
  EXPECT_FALSE(YAxisAuto);
  EXPECT_EQ(YMaxManual, FullScaleValue);
  EXPECT_EQ(dlg->TxtYMax->text().toDouble(), Chart().Maximum(ChartAxisY));
  ShowNormalizedFlag = false;

  // A manual Y axis from 0 draws nothing logarithmic: refused in words, the axis linear.
  plat.AnswerMsgBox(MsgResult::OK, LogarithmicAxisRefusal("0"));
  dlg->OptLog->click();
  EXPECT_EQ(Chart().AxisScaleType(ChartAxisY), ChartScaleLinear);
  EXPECT_TRUE(dlg->OptLin->isChecked());
  dlg->OptYauto->click();
  dlg->OptLog->click();
  EXPECT_EQ(Chart().AxisScaleType(ChartAxisY), ChartScaleLog);
  EXPECT_EQ(Chart().LogBase(ChartAxisY), 10);
  ShowTomb();
  EXPECT_EQ(Chart().AxisScaleType(ChartAxisY), ChartScaleLog);
  // An end typed at or below 0 for the logarithmic axis: refused naming its box, nothing applied.
  for (const auto& [box, label, text] : {std::tuple{dlg->TxtYMin, "Y-Axis Minimum", "-1"},
                                         {dlg->TxtYMax, "Y-Axis Maximum", "0"}}) {
    SCOPED_TRACE(label);
    dlg->OptYmanual->click();
    const double yMax = YMaxManual;
    Type(dlg->TxtYMin, "1");
    Type(dlg->TxtYMax, "1000");
    Type(box, text);
    plat.AnswerMsgBox(MsgResult::OK, LogarithmicEndRefusal(label, text));
    dlg->CmdApply->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(YMaxManual, yMax);
    dlg->OptYauto->click();
  }
  dlg->OptLin->click();
  EXPECT_EQ(Chart().AxisScaleType(ChartAxisY), ChartScaleLinear);
}

TEST_F(AxisDialogTest, SwitchingTheXUnit) {
  // Automatic: the limits of the displayed channels in the new unit, maxima to tens.
  UserAbort = true;  // left over from an earlier cancelled operation: not an abort here
  dlg->OptXunit[2]->click();
  EXPECT_EQ(ChartXUnit, 2);
  // An automatic axis shows the ends it draws in the new unit.
  const double qEnd = Q1pernmfromRpixel(20, 1000, RautoMax, 0.0251);
  EXPECT_EQ(dlg->TxtXMax->text().toDouble(), std::ceil(qEnd / 10) * 10);
  EXPECT_EQ(dlg->TxtXMax->text().toDouble(), Chart().Maximum(ChartAxisX));
  EXPECT_EQ(dlg->TxtXNumDiv->text(), "5");
  EXPECT_TRUE(dlg->isEnabled());

  // Manual without a stored Q maximum: taken from the R maximum.
  XAxisAuto = false;
  XMaxR = 300;
  XMaxQ = 0;
  dlg->OptXunit[1]->click();
  dlg->OptXunit[2]->click();
  EXPECT_EQ(XMaxQ, std::floor(Q1pernmfromRpixel(20, 1000, 300, 0.0251) / 10 + 0.5) * 10);
  EXPECT_EQ(dlg->TxtXMax->text().toDouble(), XMaxQ);

  // Without the calibration: the message, and back to R.
  CurrentPictureInfo.ResolutionGiven = false;
  plat.AnswerMsgBox(MsgResult::OK, kXUnitNeedsCalibrationText);
  dlg->OptXunit[3]->click();
  EXPECT_EQ(ChartXUnit, 1);
  EXPECT_TRUE(dlg->OptXunit[1]->isChecked());
}

}  // namespace
}  // namespace qv
