// The steps that open the frames waiting on the distribution chart, as a user takes them:
// an operation of the arithmetic window begun on Gross, a point of its operand or a knot of
// an adjustment picked, the background frame's points double-clicked.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "state/SplineState.h"
#include "support/CurveClick.h"
#include "support/ScaledGross.h"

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
    PickThreeBackgroundPoints();
  }
  // Three points of Gross double-clicked in the open background frame, each on a channel the
  // curve has (the last but one lies beyond the ring picture's corners, at 0), so that each is
  // listed.
  static void PickThreeBackgroundPoints() {
    ASSERT_LE(181, Rdim) << "the points lie beyond the curve";
    for (int c : {40, 60, 181}) DoubleClickOnCurve("Gross", c);
    ASSERT_EQ(fChart->LstBKGX->count(), 3) << "not every point picked was taken";
  }
  // The ring picture integrated, a straight background fitted to the points picked, and
  // Q*i(Q) of Gross with its Q*i'(Q): the work every frame can be opened on.
  void RingWithBackgroundAndQiQ() {
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    plat.answerUnscripted = true;
    BackgroundPicked();
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_TRUE(BKGExistFlag);
    QiQFrom("Gross", Rdim / 2, {});
    if (HasFatalFailure()) return;
    QiQPrime();
  }
  // The same with memory 1 a file of twice Gross, Gross and the memories shown, saved as
  // `project`: every frame opens on it.
  void RingWithAMemorySaved(const std::string& project) {
    RingWithBackgroundAndQiQ();
    if (HasFatalFailure()) return;
    const std::string twice = TempDir() + "twice_k-Gross.dat";
    WriteScaledGross(twice, "twice_k-Gross.dat", 2);
    plat.answerUnscripted = true;
    plat.AnswerFile(twice, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", 1)->trigger();
    plat.answerUnscripted = false;
    ASSERT_EQ(NCompareMemories, 1);
    ShowGrossToo();
    if (HasFatalFailure()) return;
    Saved(project);
  }
  // Gross shown beside what the chart shows, through Show > Select.
  void ShowGrossToo() {
    Chart("mnuShowSelect")->trigger();
    ASSERT_NE(fShow, nullptr);
    if (!fShow->Check1[0]->isChecked()) fShow->Check1[0]->click();
    fShow->CmdOKShow->click();
    ASSERT_TRUE(ShowGross);
  }

  // Every frame that waits on the distribution chart: the command that opens it, the picks
  // made on it once open, the buttons that end it.
  struct WaitingFrame {
    const char* name;
    QGroupBox* frmChart::*frame;
    QPushButton* frmChart::*ok;
    QPushButton* frmChart::*cancel;
    std::function<void()> start;
    std::function<void()> pick;
    void Open() const {
      start();
      pick();
    }
  };
  std::vector<WaitingFrame> WaitingFrames() {
    return {
        {"the arithmetic's spline", &frmChart::FrmSpline, &frmChart::CmdOKSpline, &frmChart::CmdCancelSpline,
         [this] { Arithmetic(&frmMath::OptSpline); }, [this] { RaiseAKnot(); }},
        {"the direct-beam correction", &frmChart::FrmSpline, &frmChart::CmdOKSpline, &frmChart::CmdCancelSpline,
         [this] { Chart("mnuProcessDirect")->trigger(); }, [this] { RaiseAKnot(); }},
        {"the baseline correction", &frmChart::FrmSpline, &frmChart::CmdOKSpline, &frmChart::CmdCancelSpline,
         [this] { Chart("mnuProcessBaseline")->trigger(); }, [this] { RaiseAKnot(); }},
        {"the arithmetic's polynomial", &frmChart::FrmPolyFit, &frmChart::CmdOKPolySelection,
         &frmChart::CmdCancelPolySelection, [this] { Arithmetic(&frmMath::OptPolynom); },
         [] { PickOnTheOperand(20); }},
        {"the arithmetic's transmission window", &frmChart::FrmDecayWindow, &frmChart::CmdOKDecay,
         &frmChart::CmdCancelDecay, [this] { Arithmetic(&frmMath::OptApplyWindow); },
         [] {
           PickOnTheOperand(30);
           PickOnTheOperand(120);
         }},
        {"the calibration by a memory", &frmChart::FrmSelect, &frmChart::CmdStartCalibrate,
         &frmChart::CmdCancelCalibrate, [this] { Chart("mnuCalibrateByMemory")->trigger(); },
         [] {
           DoubleClickOnCurve("Memory 1", 120);
           DoubleClickOnCurve("Gross", 118);
         }},
        {"the amorphous peaks", &frmChart::FrmAmorphousDefinition, &frmChart::CmdOKAmorphousDefinition,
         &frmChart::CmdCancelAmorphous, [this] { Chart("mnuQuantifyModelAmorphous")->trigger(); },
         [] {
           for (int c : {110, 125, 140}) DoubleClickOnCurve("Gross", c);
         }},
        {"the background points", &frmChart::FrmBkg, &frmChart::CmndOKBKG, &frmChart::CmdCancelBkg,
         [this] { Chart("mnuProcessBackground")->trigger(); },
         [] {
           Choose(fChart->LstBKGShape, "Polinomial");
           fChart->LstN_orderBKG->setCurrentRow(0);
           Choose(fChart->LstFitBKGTo, "Gross");
           PickThreeBackgroundPoints();
         }},
        {"the peak and valley of the centre refinement", &frmChart::FrmPB, &frmChart::CmdRefine,
         &frmChart::CmdCancelRefine, [this] { Chart("mnuProcessRefine")->trigger(); },
         [] {
           DoubleClickOnCurve("Gross", 80);
           DoubleClickOnCurve("Gross", 100);
         }},
    };
  }
  // The frame left by `button` where it is still open, and the arithmetic window with it.
  static void Leave(const WaitingFrame& f, QPushButton* frmChart::*button) {
    if ((fChart->*f.frame)->isVisibleTo(fChart)) (fChart->*button)->click();
    QApplication::processEvents();
    if (fMath) fMath->CmdCancelMath->click();
  }
};

}  // namespace qv::test
