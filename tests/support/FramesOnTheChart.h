// The steps that open the frames waiting on the distribution chart, as a user takes them:
// an operation of the arithmetic window begun on Gross, a point of its operand or a knot of
// an adjustment picked, the background frame's points double-clicked.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QRadioButton>
#include <string>

#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "state/SplineState.h"
#include "support/CurveClick.h"

namespace qv::test {

class FramesOnTheChartTest : public QiQWindowsTest {
 protected:
  static void Choose(QListWidget* list, const std::string& text) {
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  }
  // The arithmetic window's operation on Gross into Qi(Q) where it may go there, else into
  // memory 1, begun: its frame opens.
  void Arithmetic(QRadioButton* frmMath::*option) {
    Chart("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    (fMath->*option)->click();
    fMath->LstDist1->setCurrentRow(0);
    const bool qiq = !fMath->LstResult->findItems("Qi(Q)", Qt::MatchExactly).isEmpty();
    Choose(fMath->LstResult, qiq ? "Qi(Q)" : "Memory 1");
    if (HasFatalFailure()) return;
    fMath->CmdApplyMath->click();
  }
  // A point of the operand, drawn alone, double-clicked.
  static void PickOnTheOperand(int channel) {
    bool cancel = false;
    emit fChart->Chart()->PointActivated(1, channel, 0, cancel);
  }
  // A knot of the adjustment raised with the keys.
  void RaiseAKnot() {
    bool cancel = false;
    emit fChart->Chart()->PointSelected(NTombRows, 3, 0, cancel);
    emit fChart->Chart()->KeyDown(33, 0);
  }
  // A straight background through three points of Gross, picked in the background frame.
  void BackgroundPicked() {
    Chart("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, "Gross");
    for (int c : {40, 60, 250}) DoubleClickOnCurve("Gross", c);
  }
};

}  // namespace qv::test
