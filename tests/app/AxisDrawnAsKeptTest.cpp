// The distribution chart's axes draw what the axis dialog keeps, in every unit of the X axis
// (R, Q, 2ThetaB) and on both axes: manual ends over a generated range (ends between the
// ticks, below 0, ranges of millionths and ranges far from 0) and every number of divisions
// the chart draws, applied through the dialog opened by a double-click on an axis and moved by
// the navigation buttons, are drawn as kept, and drawn the same by a redraw from the stores. A
// number of divisions the chart cannot draw, and a text no box takes, are refused in words
// naming the box, with every store as it was, in the distribution chart's and the
// direct-space chart's axis dialogs alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/RichProjectFixture.h"
#include "chart/ChartControlModel.h"
#include "chart/frmAxis.h"
#include "common/NumberText.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSAxis.h"
#include "distribution/ArithmeticSteps.h"
#include "distribution/frmDSChart.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "support/ProgramState.h"
#include "support/TypedNumbers.h"

namespace qv::test {
namespace {

class AxisDrawnAsKeptTest : public RichProjectTest {
 protected:
  void SetUp() override {
    RichProjectTest::SetUp();
    if (HasFatalFailure()) return;
    OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
    if (HasFatalFailure()) return;
    chart = fChart->Chart();
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);  // the double-click on the axis
    ASSERT_NE(fAxis, nullptr);
    ASSERT_TRUE(fAxis->isVisible());
  }

  static std::string Work() { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); }

  // The manual ends and divisions kept for an axis in the unit in force.
  static ChartScale Kept(bool xAxis) {
    ChartScale s;
    if (!xAxis) {
      s.Minimum = YMinManual, s.Maximum = YMaxManual, s.MajorDivision = YDivManual;
      return s;
    }
    switch (ChartXUnit) {
      case 1: s.Minimum = XMinR, s.Maximum = XMaxR, s.MajorDivision = XDivR; break;
      case 2: s.Minimum = XMinQ, s.Maximum = XMaxQ, s.MajorDivision = XDivQ; break;
      default: s.Minimum = XMin2Theta, s.Maximum = XMax2Theta, s.MajorDivision = XDiv2Theta; break;
    }
    return s;
  }
  ChartScale Drawn(bool xAxis) const { return chart->ScaleInUse(xAxis ? ChartAxisX : ChartAxisY); }

  // The chart draws the axis as kept, and a redraw from the stores draws it the same.
  void ExpectDrawnAsKept(bool xAxis) {
    const ChartScale kept = Kept(xAxis), drawn = Drawn(xAxis);
    EXPECT_FALSE(xAxis ? XAxisAuto : YAxisAuto);
    EXPECT_EQ(drawn.Minimum, kept.Minimum);
    EXPECT_EQ(drawn.Maximum, kept.Maximum);
    EXPECT_EQ(drawn.MajorDivision, kept.MajorDivision);
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
    const ChartScale again = Drawn(xAxis);
    EXPECT_EQ(again.Minimum, drawn.Minimum);
    EXPECT_EQ(again.Maximum, drawn.Maximum);
    EXPECT_EQ(again.MajorDivision, drawn.MajorDivision);
  }

  void SwitchTo(int unit) {
    fAxis->OptXunit[static_cast<size_t>(unit)]->click();
    ASSERT_EQ(ChartXUnit, unit);
  }

  QtChartControl* chart = nullptr;
};

// Ends typed and applied over a generated range of widths from millionths to 1E+15: from 0,
// to 0, about 0, and far from 0 either side, with divisions from 1 to 100 in turn. Each is
// kept and drawn as typed; then the navigation button of its axis moves both ends by a
// division, kept and drawn alike (or is refused in words with the axis as it was).
TEST_F(AxisDrawnAsKeptTest, ManualEndsAreDrawnAsKeptInEveryUnit) {
  std::vector<std::pair<std::string, std::string>> ranges;
  for (int e = -6; e <= 12; e += 3)
    for (double m : {1.0, 3.7}) {
      const double w = m * std::pow(10.0, e);
      for (const auto& [lo, hi] : {std::pair{0.0, w}, {-w, 0.0}, {-w, 1.3 * w}, {1000 * w, 1001 * w},
                                   {-1001 * w, -1000 * w}})
        ranges.emplace_back(NumText(lo), NumText(hi));
    }
  int divisions = 0, moved = 0;
  for (int unit : {1, 2, 3}) {
    SwitchTo(unit);
    if (HasFatalFailure()) return;
    for (bool xAxis : {true, false}) {
      QLineEdit* minBox = xAxis ? fAxis->TxtXMin : fAxis->TxtYMin;
      QLineEdit* maxBox = xAxis ? fAxis->TxtXMax : fAxis->TxtYMax;
      QLineEdit* divBox = xAxis ? fAxis->TxtXNumDiv : fAxis->TxtYNumDiv;
      for (const auto& [lo, hi] : ranges) {
        SCOPED_TRACE("unit " + std::to_string(unit) + (xAxis ? " X " : " Y ") + lo + " .. " + hi);
        divisions = divisions % kMaxAxisDivisions + 1;
        minBox->setText(Q(lo));
        maxBox->setText(Q(hi));
        divBox->setText(QString::number(divisions));
        plat.messages.clear();
        fAxis->CmdApply->click();
        ASSERT_EQ(plat.messages, std::vector<std::string>{});
        const ChartScale kept = Kept(xAxis);
        EXPECT_EQ(kept.Minimum, std::strtod(lo.c_str(), nullptr));
        EXPECT_EQ(kept.Maximum, std::strtod(hi.c_str(), nullptr));
        EXPECT_EQ(kept.MajorDivision, divisions);
        ExpectDrawnAsKept(xAxis);

        // A division further along.
        const std::string before = Work();
        plat.answerUnscripted = true;
        (xAxis ? fChart->CmdLeft : fChart->CmdDown)->click();
        plat.answerUnscripted = false;
        if (!plat.messages.empty()) {
          EXPECT_EQ(plat.messages.size(), 1u);
          EXPECT_NE(plat.messages.back().find("The axis stays as it is."), std::string::npos) << plat.messages.back();
          EXPECT_EQ(StoreTextDifferences(Work(), before), "");
          continue;
        }
        ++moved;
        const ChartScale now = Kept(xAxis);
        const double step = (kept.Maximum - kept.Minimum) / divisions;
        const double near = 2e-7 * (std::fabs(kept.Minimum) + std::fabs(kept.Maximum)) + 1e-6 * step;
        EXPECT_NEAR(now.Minimum - kept.Minimum, step, near);
        EXPECT_NEAR(now.Maximum - kept.Maximum, step, near);
        EXPECT_EQ(now.MajorDivision, divisions);
        ExpectDrawnAsKept(xAxis);
      }
    }
  }
  EXPECT_GT(moved, 100);
}

// A manual channel axis from 0 to a generated range of maxima, switched to Q and to 2ThetaB
// where those units hold no manual range (a new work's equal ends, which the dialog's Cancel
// puts back): the maximum converted is kept and drawn, to tens only where that leaves the
// axis a width (a few mrad, a few 1/nm).
TEST_F(AxisDrawnAsKeptTest, AUnitSwitchedToDrawsTheMaximumItTakes) {
  ASSERT_EQ(XMinQ, XMaxQ);
  ASSERT_EQ(XMin2Theta, XMax2Theta);
  int checked = 0;
  for (int m = 2; m <= Rdim + 10; m += 3) {
    SCOPED_TRACE("R 0 .. " + std::to_string(m));
    SwitchTo(1);
    if (HasFatalFailure()) return;
    fAxis->TxtXMin->setText("0");
    fAxis->TxtXMax->setText(QString::number(m));
    plat.messages.clear();
    fAxis->CmdApply->click();
    ASSERT_EQ(plat.messages, std::vector<std::string>{});
    for (int unit : {2, 3}) {
      SwitchTo(unit);
      if (HasFatalFailure()) return;
      EXPECT_GT(Kept(true).Maximum, 0);
      ExpectDrawnAsKept(true);
      ++checked;
      SwitchTo(1);
      if (HasFatalFailure()) return;
    }
    // The Cancel puts back the ranges found at the opening: none in Q and 2ThetaB.
    fAxis->CmdCancel->click();
    ASSERT_EQ(XMinQ, XMaxQ);
    ASSERT_EQ(XMin2Theta, XMax2Theta);
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);
    ASSERT_TRUE(fAxis->isVisible());
  }
  EXPECT_GT(checked, 10);
}

// Manual X ranges applied in Q and in 2ThetaB over a generated range of ends (below 0, about
// 0, reversed, fractions of a unit, far from 0), then the unit switched to R, another range
// applied there, and switched back: each unit keeps and draws what the user applied in it,
// and R its own.
TEST_F(AxisDrawnAsKeptTest, EachUnitKeepsTheRangeAppliedInIt) {
  std::vector<std::pair<double, double>> ranges;
  for (double w : {0.25, 1.0, 7.0, 80.0, 3000.0})
    for (double at : {-10.0, -1.0, -0.5, 0.0, 0.5, 2.0})
      for (const auto& [lo, hi] : {std::pair{at * w, at * w + w}, {at * w - w, at * w}, {at * w + w, at * w - w}})
        ranges.emplace_back(lo, hi);
  int checked = 0;
  for (int unit : {2, 3})
    for (const auto& [lo, hi] : ranges) {
      SCOPED_TRACE("unit " + std::to_string(unit) + " " + NumText(lo) + " .. " + NumText(hi));
      SwitchTo(unit);
      if (HasFatalFailure()) return;
      fAxis->OptXmanual->click();
      fAxis->TxtXMin->setText(Q(NumText(lo)));
      fAxis->TxtXMax->setText(Q(NumText(hi)));
      plat.messages.clear();
      fAxis->CmdApply->click();
      ASSERT_EQ(plat.messages, std::vector<std::string>{});
      SwitchTo(1);
      if (HasFatalFailure()) return;
      fAxis->TxtXMin->setText("3");
      fAxis->TxtXMax->setText("17");
      fAxis->CmdApply->click();
      ASSERT_EQ(plat.messages, std::vector<std::string>{});
      SwitchTo(unit);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Q(NumText(lo)), fAxis->TxtXMin->text());
      EXPECT_EQ(Q(NumText(hi)), fAxis->TxtXMax->text());
      const ChartScale kept = Kept(true);
      EXPECT_EQ(kept.Minimum, lo);
      EXPECT_EQ(kept.Maximum, hi);
      // Drawn from the lower end to the higher, by a redraw too.
      for (int redraw = 0; redraw < 2; ++redraw) {
        EXPECT_FALSE(XAxisAuto);
        EXPECT_EQ(Drawn(true).Minimum, std::min(lo, hi));
        EXPECT_EQ(Drawn(true).Maximum, std::max(lo, hi));
        ErrorOccurred = false;
        FillTomb();
        ShowTomb();
      }
      SwitchTo(1);
      if (HasFatalFailure()) return;
      EXPECT_EQ(XMinR, 3);
      EXPECT_EQ(XMaxR, 17);
      ++checked;
    }
  EXPECT_EQ(checked, 2 * 90);
}

// Every number of divisions from -2 to 102, and far beyond, typed into the divisions box of
// either axis in every unit: one the chart draws (1 to 100) is kept and drawn; any other is
// refused in words naming the box and the range, every store as it was, and "OK" keeps the
// dialog open.
TEST_F(AxisDrawnAsKeptTest, ADivisionCountIsDrawnAsKeptOrRefusedInWords) {
  std::vector<int> counts;
  for (int n = -2; n <= 102; ++n) counts.push_back(n);
  for (int n : {1000, 32767, 32768, 100000}) counts.push_back(n);
  int refused = 0;
  for (int unit : {1, 2, 3}) {
    SwitchTo(unit);
    if (HasFatalFailure()) return;
    for (bool xAxis : {true, false}) {
      (xAxis ? fAxis->OptXmanual : fAxis->OptYmanual)->click();
      QLineEdit* divBox = xAxis ? fAxis->TxtXNumDiv : fAxis->TxtYNumDiv;
      const std::string box = AxisBoxLabel(xAxis ? ChartAxisX : ChartAxisY, xAxis ? "Number of divisions" : "Divisions");
      for (int n : counts) {
        SCOPED_TRACE("unit " + std::to_string(unit) + (xAxis ? " X " : " Y ") + std::to_string(n));
        const std::string text = std::to_string(n);
        const ChartScale drawn = Drawn(xAxis);
        const std::string before = Work();
        divBox->setText(Q(text));
        plat.messages.clear();
        plat.answerUnscripted = true;
        fAxis->CmdOK->click();
        plat.answerUnscripted = false;
        if (n >= 1 && n <= kMaxAxisDivisions) {
          ASSERT_EQ(plat.messages, std::vector<std::string>{});
          EXPECT_FALSE(fAxis->isVisible());
          EXPECT_EQ(Kept(xAxis).MajorDivision, n);
          ExpectDrawnAsKept(xAxis);
          bool cancel = false;
          emit chart->AxisActivated(0, 1, 0, cancel);
          ASSERT_TRUE(fAxis->isVisible());
          continue;
        }
        ++refused;
        EXPECT_EQ(plat.messages, std::vector<std::string>{AxisDivisionsRefusal(box, text)});
        EXPECT_TRUE(fAxis->isVisible());
        EXPECT_EQ(StoreTextDifferences(Work(), before), "");
        EXPECT_EQ(Drawn(xAxis).MajorDivision, drawn.MajorDivision);
      }
      fAxis->CmdCancel->click();
      bool cancel = false;
      emit chart->AxisActivated(0, 1, 0, cancel);
    }
  }
  EXPECT_EQ(refused, 3 * 2 * 9);
}

// Texts generated about the ends of the single and double ranges, and others no number reads
// whole, typed into each box of the distribution chart's and the direct-space chart's axis
// dialogs: a box takes the number strtod reads (a comma read as the point; a division count a
// whole number from 1 to 100) and the chart draws it, or refuses the text in words naming the
// box, with every store and the chart as they were.
TEST_F(AxisDrawnAsKeptTest, EveryTypedTextIsTakenAsItReadsOrRefusedNamingItsBox) {
  // A transform into direct space, for the direct-space chart.
  FirstDistributionIntoDirectSpace();
  if (HasFatalFailure()) return;

  std::vector<std::string> texts = TypedNumberTexts();
  for (const char* t : {"1E39", "abc", "-1", "2.5", "1,5", "0", "1E1", "5.0", "100", "101", "100.5", "-0"})
    texts.emplace_back(t);

  struct Dialog {
    const char* name;
    QtChartControl* chart;
    QWidget* window;
    QLineEdit* boxes[2][3];
    QPushButton* apply;
    const char* labels[2][3];
    double* ends[2][2];             // the ends kept of a manual axis
    int16_t* divisions[2];          // the divisions kept, if any
    double emptyEnd[2];             // what an empty minimum and maximum are taken for
  };
  // Both axes manual, R on the distribution chart.
  fAxis->OptXmanual->click();
  fAxis->OptYmanual->click();
  SwitchTo(ChartXUnit == 1 ? 2 : 1);
  SwitchTo(1);
  bool cancel = false;
  emit fDSChart->DSChart->AxisActivated(0, 1, 0, cancel);
  ASSERT_NE(fDSAxis, nullptr);
  ASSERT_TRUE(fDSAxis->isVisible());
  fDSAxis->OptXmanual->click();
  fDSAxis->OptYmanual->click();
  const Dialog dialogs[] = {
      {"distribution",
       chart,
       fAxis,
       {{fAxis->TxtXMin, fAxis->TxtXMax, fAxis->TxtXNumDiv}, {fAxis->TxtYMin, fAxis->TxtYMax, fAxis->TxtYNumDiv}},
       fAxis->CmdApply,
       {{"Minimum", "Maximum", "Number of divisions"}, {"Minimum", "Maximum", "Divisions"}},
       {{&XMinR, &XMaxR}, {&YMinManual, &YMaxManual}},
       {&XDivR, &YDivManual},
       {0, 10}},
      {"direct-space",
       fDSChart->DSChart,
       fDSAxis,
       {{fDSAxis->TxtXMin, fDSAxis->TxtXMax, fDSAxis->TxtXNumDiv}, {fDSAxis->TxtYMin, fDSAxis->TxtYMax, fDSAxis->TxtYNumDiv}},
       fDSAxis->CmdApply,
       {{"Minimum", "Maximum", "Number of divisions"}, {"Minimum", "Maximum", "Number of divisions"}},
       {{&DSAxisXMin, &DSAxisXMax}, {&DSAxisYMin, &DSAxisYMax}},
       {nullptr, nullptr},
       {0, 0}},
  };
  for (const Dialog& d : dialogs) {
    int taken = 0, refused = 0;
    // What an Apply may change: the ends and divisions kept and drawn.
    const auto axes = [&d] {
      std::string text;
      for (int a = 0; a < 2; ++a) {
        const ChartScale s = d.chart->ScaleInUse(a);
        text += NumText(*d.ends[a][0]) + " " + NumText(*d.ends[a][1]) + " " +
                (d.divisions[a] ? NumText(*d.divisions[a]) : std::string("-")) + " drawn " + NumText(s.Minimum) +
                " " + NumText(s.Maximum) + " " + NumText(s.MajorDivision) + "; ";
      }
      return text;
    };
    for (int axis = 0; axis < 2; ++axis)
      for (int k = 0; k < 3; ++k) {
        const std::string box = AxisBoxLabel(axis, d.labels[axis][k]);
        // Every store for the divisions boxes, those an Apply may change for the others.
        const auto stores = [&] { return k == 2 ? Work() : axes(); };
        std::string before = stores();
        for (const std::string& text : texts) {
          SCOPED_TRACE(std::string(d.name) + " " + box + ": '" + text + "'");
          // The other boxes hold ends and divisions no text here equals.
          for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 3; ++b) d.boxes[a][b]->setText(b == 0 ? "-7.25" : b == 1 ? "7.25" : "4");
          d.boxes[axis][k]->setText(Q(text));
          std::string point = text;
          for (char& c : point)
            if (c == ',') c = '.';
          const std::optional<double> reading = text.empty() ? std::optional<double>(k == 2 ? 5 : d.emptyEnd[k])
                                                             : StrtodReading(point);
          plat.messages.clear();
          plat.answerUnscripted = true;
          d.apply->click();
          plat.answerUnscripted = false;
          if (plat.messages.empty()) {
            ++taken;
            ASSERT_TRUE(reading.has_value()) << "taken, though no number reads it";
            const ChartScale now = d.chart->ScaleInUse(axis);
            if (k == 2) {
              EXPECT_EQ(now.MajorDivision, *reading);
              if (d.divisions[axis]) {
                EXPECT_EQ(*d.divisions[axis], *reading);
              }
            } else {
              EXPECT_EQ(*d.ends[axis][k], *reading);
              EXPECT_EQ(k == 0 ? std::min(now.Minimum, now.Maximum) : std::max(now.Minimum, now.Maximum),
                        k == 0 ? std::min(*reading, 7.25) : std::max(*reading, -7.25));
            }
            before = stores();
            continue;
          }
          ++refused;
          ASSERT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
          if (k == 2) {
            EXPECT_EQ(plat.messages[0], AxisDivisionsRefusal(box, text));
          } else {
            // The box named before the reader's words, or before the words of an end the chart
            // draws no axis for (1E+30 either side).
            if (const std::optional<double> read = DecimalReading(text); read && !DrawableAxisEnd(*read)) {
              EXPECT_EQ(plat.messages[0], TypedAxisEndRefusal(box, text));
            } else {
              EXPECT_EQ(plat.messages[0].rfind("'" + text + "' is not taken for \"" + box + "\": ", 0), 0u)
                  << plat.messages[0];
            }
          }
          EXPECT_TRUE(d.window->isVisible());
          if (k == 2) {
            EXPECT_EQ(StoreTextDifferences(stores(), before), "");
          } else {
            EXPECT_EQ(stores(), before);
          }
        }
      }
    EXPECT_GT(taken, 100) << d.name;
    EXPECT_GT(refused, 500) << d.name;
  }
}

// The direct-space chart: every number of divisions from 1 to 100 applied to a manual axis
// through its axis dialog (Apply and OK in turn) is drawn, by the chart's redraw ("Apply" of
// its memories) and after a navigation button too, while the other, automatic axis draws its
// 5; "Show All" draws both automatic with 5 again.
TEST_F(AxisDrawnAsKeptTest, TheDirectSpaceChartKeepsTheDivisionsOfAManualAxis) {
  Chart("mnuMath");
  ASSERT_NE(fMath, nullptr);
  fMath->OptFT->click();
  fMath->LstDist1->setCurrentRow(0);
  fMath->LstResult->setCurrentRow(0);
  fMath->CmdOKMath->click();
  ASSERT_NE(fDSChart, nullptr);
  QtChartControl* ds = fDSChart->DSChart;
  const auto openDialog = [ds] {
    bool cancel = false;
    emit ds->AxisActivated(0, 1, 0, cancel);
    ASSERT_NE(fDSAxis, nullptr);
    ASSERT_TRUE(fDSAxis->isVisible());
  };
  for (int axis = 0; axis < 2; ++axis) {
    fDSChart->CmdShowAll->click();
    for (int n = 1; n <= kMaxAxisDivisions; ++n) {
      SCOPED_TRACE((axis == 0 ? "X " : "Y ") + std::to_string(n));
      if (!fDSAxis || !fDSAxis->isVisible()) openDialog();
      if (HasFatalFailure()) return;
      (axis == 0 ? fDSAxis->OptXmanual : fDSAxis->OptYmanual)->click();
      (axis == 0 ? fDSAxis->TxtXNumDiv : fDSAxis->TxtYNumDiv)->setText(QString::number(n));
      plat.messages.clear();
      (n % 2 ? fDSAxis->CmdApply : fDSAxis->CmdOK)->click();
      ASSERT_EQ(plat.messages, std::vector<std::string>{});
      EXPECT_EQ(ds->MajorDivision(axis), n);
      fDSChart->CmdApplyDSShow->click();
      EXPECT_EQ(ds->MajorDivision(axis), n) << "redrawn";
      EXPECT_EQ(ds->MajorDivision(1 - axis), 5) << "the automatic axis, redrawn";
      plat.answerUnscripted = true;
      (axis == 0 ? fDSChart->CmdLeft : fDSChart->CmdDown)->click();
      plat.answerUnscripted = false;
      EXPECT_EQ(ds->MajorDivision(axis), n) << "moved";
      fDSChart->CmdApplyDSShow->click();
      EXPECT_EQ(ds->MajorDivision(axis), n) << "moved and redrawn";
    }
  }
  fDSChart->CmdShowAll->click();
  EXPECT_EQ(ds->MajorDivision(0), 5);
  EXPECT_EQ(ds->MajorDivision(1), 5);
  // Divisions applied to an automatic axis hold until the next drawing; the axis made manual
  // then keeps those it draws.
  if (!fDSAxis || !fDSAxis->isVisible()) openDialog();
  if (HasFatalFailure()) return;
  fDSAxis->OptXauto->click();
  fDSAxis->TxtXNumDiv->setText("9");
  fDSAxis->CmdApply->click();
  EXPECT_EQ(ds->MajorDivision(0), 9);
  fDSAxis->OptXmanual->click();
  fDSChart->CmdApplyDSShow->click();
  EXPECT_EQ(ds->MajorDivision(0), 9);
  fDSAxis->OptXauto->click();
  fDSChart->CmdApplyDSShow->click();
  EXPECT_EQ(ds->MajorDivision(0), 5);
}

// The direct-space axis dialog opened on manual axes (divisions applied, ends moved by the
// navigation buttons), its "Back to defaults" clicked and then its Cancel or its close box:
// every store and the chart as before the dialog opened, ends and divisions alike.
TEST_F(AxisDrawnAsKeptTest, TheDirectSpaceDialogsCancelPutsBackTheScalingItRedrew) {
  Chart("mnuMath");
  ASSERT_NE(fMath, nullptr);
  fMath->OptFT->click();
  fMath->LstDist1->setCurrentRow(0);
  fMath->LstResult->setCurrentRow(0);
  fMath->CmdOKMath->click();
  ASSERT_NE(fDSChart, nullptr);
  QtChartControl* ds = fDSChart->DSChart;
  const auto drawn = [ds] {
    std::string text;
    for (int a = 0; a < 2; ++a) {
      const ChartScale s = ds->ScaleInUse(a);
      text += NumText(s.Minimum) + " " + NumText(s.Maximum) + " " + NumText(s.MajorDivision) + "; ";
    }
    return text;
  };
  for (int manual = 1; manual < 4; ++manual)
    for (bool closeBox : {false, true}) {
      SCOPED_TRACE("manual axes " + std::to_string(manual) + (closeBox ? ", the close box" : ", Cancel"));
      fDSChart->CmdShowAll->click();
      bool cancel = false;
      emit ds->AxisActivated(0, 1, 0, cancel);
      ASSERT_NE(fDSAxis, nullptr);
      if (manual & 1) {
        fDSAxis->OptXmanual->click();
        fDSAxis->TxtXNumDiv->setText("7");
      }
      if (manual & 2) {
        fDSAxis->OptYmanual->click();
        fDSAxis->TxtYNumDiv->setText("3");
      }
      plat.messages.clear();
      fDSAxis->CmdOK->click();
      ASSERT_EQ(plat.messages, std::vector<std::string>{});
      if (manual & 1) fDSChart->CmdLeft->click();
      if (manual & 2) fDSChart->CmdDown->click();
      const std::string before = Work(), drawnBefore = drawn();

      emit ds->AxisActivated(0, 1, 0, cancel);
      ASSERT_TRUE(fDSAxis->isVisible());
      fDSAxis->CmdBackToDef->click();
      EXPECT_TRUE(AuxChartXAuto);
      if (closeBox) {
        if (fDSAxis->SubWindow()) fDSAxis->SubWindow()->close();
        else fDSAxis->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
      } else {
        fDSAxis->CmdCancel->click();
      }
      EXPECT_EQ(StoreTextDifferences(Work(), before), "");
      EXPECT_EQ(drawn(), drawnBefore);
      fDSChart->CmdApplyDSShow->click();
      EXPECT_EQ(ds->MajorDivision(0), manual & 1 ? 7 : 5);
      EXPECT_EQ(ds->MajorDivision(1), manual & 2 ? 3 : 5);
    }
}

}  // namespace
}  // namespace qv::test
