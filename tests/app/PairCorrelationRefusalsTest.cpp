// Every command of the pair-correlation road (the "Pair Correlation" menu, the copies of its
// curves into a compare memory and the parts of the direct-space window) that ends without
// doing its job leaves the work as it was: each is driven through the menus on four works
// saved and opened again from the File menu (nothing integrated; a distribution alone; Q*i(Q)
// of the gross distribution with Q*i'(Q) and its direct-beam correction, and all
// five compare memories in use; the same made from a compare memory that begins above the
// first channel, whose notice is not told yet), every question answered No and again Cancel,
// every frame it opens left by its "Cancel", and every long step cancelled at its first step.
// Each refuses in words, and every store of the work (the once-only notices and the changed
// mark among them) and the project saved again are as before.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <qcustomplot.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "background/ManualPoints.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "crystal/CrystalWindows.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "chart/QtChartControl.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"
#include "state/SplineState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class PairCorrelationRefusals : public QiQWindowsTest {
 protected:
  // The ring picture opened from the File menu and calibrated, nothing integrated.
  void FreshPicture() {
    OpenFromFileMenu(WriteRingBmp());
    if (HasFatalFailure()) return;
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
  }
  // The ring picture calibrated and integrated, Q*i(Q) of Gross at half its channels and its
  // prime step, saved as the project the tests open again (its text in *text).
  void SaveQiQPrime(const std::string& project, std::string* text = nullptr) {
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    QiQFrom("Gross", Rdim / 2, {});
    if (HasFatalFailure()) return;
    QiQPrime();
    if (HasFatalFailure()) return;
    const std::string saved = Saved(project);
    if (text) *text = saved;
  }
};

// Every command of a menu (the entries of its submenus) by its object name and index.
void Commands(const QList<QAction*>& actions, std::vector<QAction*>& out) {
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    if (QMenu* sub = a->menu()) {
      if (a->isEnabled()) Commands(sub->actions(), out);  // a submenu never enabled offers nothing
    } else {
      out.push_back(a);
    }
  }
}

TEST_F(PairCorrelationRefusals, EveryCommandEndedWithoutItsJobLeavesTheWork) {
  // The works, built through the windows and saved.
  const std::string distribution = TempDir() + "distribution.qve", gross = TempDir() + "gross.qve",
                    late = TempDir() + "late.qve";
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  Saved(distribution);
  // Memory 1 from a scan that begins at 37 1/nm, four copies of the gross distribution.
  LoadIntoMemory(1, "late_source_k-Gross.dat");
  plat.answerUnscripted = true;  // the memories' notes
  for (int m = 2; m <= 5; ++m) Chart("mnuDistributionGross")->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NCompareMemories, 5);
  QiQFrom("Gross", Rdim / 2, {});
  if (HasFatalFailure()) return;
  QiQPrime();
  if (HasFatalFailure()) return;
  Chart("mnuProcessDirect")->trigger();
  ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
  fChart->CmdOKSpline->click();
  ASSERT_TRUE(DirectBeamCorrectionCurve.Present);
  Saved(gross);
  QiQFrom("Memory-1", Rdim / 2, {"Memory-1 begins at Q = "});
  if (HasFatalFailure()) return;
  QiQPrime();
  if (HasFatalFailure()) return;
  Saved(late);

  // The commands: the pair-correlation menu but its switch, the copies of its curves, and
  // the parts of the direct-space window's analysis.
  const auto commands = [] {
    std::vector<QAction*> all, out;
    for (QAction* a : fChart->Menus()->actions())
      if (a->objectName() == "mnuPairCorrelation") Commands(a->menu()->actions(), all);
    for (const char* copy : {"mnuDistributionfAvSq", "mnuDistributionfSqAv", "mnuDistributionQiQ",
                             "mnuDistributionDirectBeamCorrection", "mnuDistributionBaseLine",
                             "mnuDistributionStructFactor", "mnuDistributionQiQPrime"})
      all.push_back(fChart->MenuEntry(copy));
    for (QAction* a : all)
      if (a && a->objectName() != "mnuPairDoubleScattering") out.push_back(a);
    return out;
  };
  struct Work {
    const char* name;
    std::string project;  // empty: a fresh picture from the program's reset, nothing integrated
    // The commands that do their job whatever is answered (a command without a question on
    // what it needs), with the answer that lets them (empty: both).
    std::set<std::string> jobs;
  };
  const Work works[] = {
      {"a distribution alone", distribution, {}},
      {"Q*i(Q) of the gross distribution", gross, {"mnuCreateEven1", "mnuCorrectGrosswithDiff No"}},
      {"Q*i(Q) of a memory that begins late", late, {"mnuCreateEven1", "mnuCorrectGrosswithDiff No"}},
      // Last: each of its commands starts from the program's reset, which clears the test's folder.
      {"nothing integrated", "", {}},
  };
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  size_t refused = 0;
  for (const Work& work : works) {
    const size_t count = commands().size();
    for (size_t k = 0; k < count; ++k)
      for (const bool cancel : {false, true}) {
        // Cancel beside No: the questions that offer it.
        const std::string asked = commands()[k]->objectName().toStdString();
        if (cancel && (work.project.empty() || (asked != "mnuProcessQiQ" && asked != "mnuCorrectGrosswithDiff")))
          continue;
        if (work.project.empty()) {
          TearDown();
          ResetProgramState();
          SetUp();
          std::filesystem::create_directories(TempDir());
          FreshPicture();
          if (HasFatalFailure()) return;
        } else {
          Open(work.project);
        }
        ASSERT_EQ(plat.PendingAnswers(), 0u);
        if (!work.project.empty()) ASSERT_TRUE(GrossExistFlag) << plat.messages.back();
        QAction* action = commands()[k];
        const std::string name = action->objectName().toStdString();
        SCOPED_TRACE(std::string(work.name) + ": " + action->text().toStdString() + " (" + name + "), answered " +
                     (cancel ? "Cancel" : "No"));
        if (!action->isEnabled() || !action->isVisible()) continue;
        if (work.jobs.count(name) || work.jobs.count(name + (cancel ? " Cancel" : " No"))) continue;
        const std::string file = work.project.empty() ? std::string() : Saved(work.project);
        const std::string before = stores();
        plat.messages.clear();
        std::string status;
        plat.onStatusText = [&status](StatusPanel, const std::string& text) { status += text + "\n"; };
        // The questions with a Cancel beside No, answered Cancel.
        if (cancel)
          plat.AnswerMsgBox(MsgResult::Cancel, name == "mnuProcessQiQ" ? "Calculate QiQ" : "Result will modify");
        plat.answerUnscripted = true;
        plat.onDoEvents = [] { UserAbort = true; };
        action->trigger();
        plat.onDoEvents = nullptr;
        // A frame the command opened, left by its Cancel.
        bool framed = false;
        for (auto [frame, button] : {std::pair<QWidget*, QPushButton*>{fChart->FrmSpline, fChart->CmdCancelSpline},
                                     {fChart->FrmDecayWindow, fChart->CmdCancelDecay}})
          if (frame->isVisibleTo(fChart)) {
            framed = true;
            button->click();
          }
        if (fDSChart && fDSChart->FrmRoNull->isVisibleTo(fDSChart)) {
          framed = true;
          fDSChart->CmdCancelRoNull->click();
        }
        const bool listed = fChart->FrmSelectQiQSource->isVisibleTo(fChart);
        plat.answerUnscripted = false;
        EXPECT_EQ(plat.PendingAnswers(), 0u);
        plat.onStatusText = nullptr;
        UserAbort = false;
        std::string said = status;
        for (const std::string& m : plat.messages) said += m + "\n";
        if (!framed)
          EXPECT_TRUE(!plat.messages.empty() || status.find("Operation terminated by User") != std::string::npos)
              << "ended without a word: " << said;
        EXPECT_FALSE(listed) << "the source list stands open";
        // Before an integration Q*i(Q) refuses as the commands on the distribution do, not
        // with its question over a distribution that does not exist.
        if (work.project.empty() && name == "mnuProcessQiQ")
          EXPECT_EQ(said.rfind("There is no distribution yet.", 0), 0u) << said;
        EXPECT_EQ(said.find("Inform Program Developer"), std::string::npos) << said;
        // "Get Diff from QiQPrime" refused leaves the difference all 0 (what the correction
        // with it then subtracts), made anew for the channels.
        if (name == "mnuDiifFromQiQPrime" && DiffFromQiQPrime.IsAllocated()) {
          ASSERT_EQ(DiffFromQiQPrime.UBound(), Rdim);
          for (long i = 1; i <= Rdim; ++i) ASSERT_EQ(DiffFromQiQPrime(i), 0) << i;
          DiffFromQiQPrime.Erase();  // as every work opens
        }
        EXPECT_EQ(StoreTextDifferences(stores(), before), "") << said;

        if (!work.project.empty()) EXPECT_TRUE(Saved(work.project) == file) << "the project saved again differs";
        ++refused;
      }
  }
  EXPECT_GT(refused, 40u);
}

// The window of the arithmetic window picked on the chart and its OK refused (Q*i(Q) windowed
// already, no result chosen, ...) is a window not applied: the borders and decay lengths the
// project holds stay as they were, as after the frame's Cancel. Every operand and result of
// "Apply Window" over a Q*i(Q) that carries the window (no result chosen, the first and the
// last), with the borders double-clicked at channels across the distribution: either the result is stored, or the OK says why and
// every store of the work and the project saved again are as before.
TEST_F(PairCorrelationRefusals, WindowRefusedAfterItsBordersWerePickedKeepsTheBorders) {
  const std::string project = TempDir() + "windowed.qve";
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  plat.answerUnscripted = true;
  Chart("mnuDistributionGross")->trigger();  // a memory to choose as operand and result
  plat.answerUnscripted = false;
  QiQFrom("Gross", Rdim / 2, {});
  if (HasFatalFailure()) return;
  // The window applied to Q*i(Q) once, from the arithmetic window.
  bool cancel = false;
  Chart("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  fMath->OptApplyWindow->click();
  ASSERT_TRUE(fMath->Selec1("Qi(Q)") && fMath->SelecRes("Qi(Q)"));
  fMath->CmdApplyMath->click();
  ASSERT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
  emit fChart->Chart()->PointActivated(1, 10, 0, cancel);
  emit fChart->Chart()->PointActivated(1, Rdim - 10, 0, cancel);
  fChart->CmdOKDecay->click();
  ASSERT_TRUE(QiQWindowFlag);
  const int16_t left = WindowLeftChannel, right = WindowRightChannel;
  ASSERT_EQ(left, 10);
  ASSERT_EQ(right, Rdim - 10);
  if (fMath->IsShown()) fMath->CmdCancelMath->click();
  const std::string file = Saved(project);

  const auto work = [] {
    return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "MathOperation",
                          "PolyRequestedFlag", "WindowRequestedFlag", "SplineRequestedFlag", "SelectedSeries",
                          "SelectedPoint", "PolyLeftBoundary"});
  };
  Chart("mnuMath")->trigger();
  fMath->OptApplyWindow->click();
  const int operands = fMath->LstDist1->count(), results = fMath->LstResult->count();
  fMath->CmdCancelMath->click();
  ASSERT_GT(operands, 1);
  ASSERT_GT(results, 1);
  size_t refused = 0, stored = 0;
  bool opened = true;  // a refusal leaves the work as it was: only a stored result needs the project again
  for (int operand = 0; operand < operands; ++operand)
    for (const int result : {-1, 0, results - 1}) {
        const long pickLeft = 1 + (operand * 7 + result * 3 + 3) % (Rdim - 1);
        if (!opened) Open(project);
        opened = true;
        ASSERT_EQ(plat.PendingAnswers(), 0u);
        const std::string before = work();
        Chart("mnuMath")->trigger();
        fMath->OptApplyWindow->click();
        fMath->LstDist1->setCurrentRow(operand);
        if (result >= 0) fMath->LstResult->setCurrentRow(result);
        SCOPED_TRACE(fMath->LstDist1->item(operand)->text().toStdString() + " into " +
                     (result >= 0 ? fMath->LstResult->item(result)->text().toStdString() : "nothing chosen") +
                     ", borders picked at " + std::to_string(pickLeft) + " and " + std::to_string(Rdim));
        plat.messages.clear();
        plat.answerUnscripted = true;
        fMath->CmdApplyMath->click();
        if (fChart->FrmDecayWindow->isVisibleTo(fChart)) {
          emit fChart->Chart()->PointActivated(1, static_cast<int>(pickLeft), 0, cancel);
          emit fChart->Chart()->PointActivated(1, Rdim, 0, cancel);
          fChart->CmdOKDecay->click();
        }
        plat.answerUnscripted = false;
        EXPECT_FALSE(fChart->FrmDecayWindow->isVisibleTo(fChart));
        if (fMath && fMath->IsShown()) fMath->CmdCancelMath->click();
        if (plat.messages.empty()) {
          opened = false;
          ++stored;  // applied: the borders picked are the project's now
          EXPECT_EQ(WindowRightChannel, Rdim);
          continue;
        }
        ++refused;
        EXPECT_EQ(WindowLeftChannel, left);
        EXPECT_EQ(WindowRightChannel, right);
        EXPECT_EQ(StoreTextDifferences(work(), before), "") << plat.messages.back();
        EXPECT_TRUE(Saved(project) == file) << "the project saved again differs";
    }
  EXPECT_GT(refused, 0u);
  EXPECT_GT(stored, 0u);
}


// The knots of a correction ("Correct Intensity for Direct Beam", "Correct BaseLine with
// Spline") clicked and moved with the keys, with or without a memory copied from the Compare
// menu while the frame is open, then the frame's Cancel: every store is as the copy alone
// leaves it, the step of the keys and the point and curve selected as the correction found
// them, and the memories shown by the copy.
TEST_F(PairCorrelationRefusals, ACorrectionsKnotsCancelledLeaveWhatACopyBesideDid) {
  const std::string project = TempDir() + "qiq.qve";
  SaveQiQPrime(project);
  if (HasFatalFailure()) return;
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  // A click on the point of a row of a series of the chart, as the mouse gives it.
  const auto click = [](int series, int row) {
    QtChartControl* c = fChart->Chart();
    c->Refresh();
    QApplication::processEvents();
    const QPoint p(qRound(c->Plot()->xAxis->coordToPixel(c->Data(row, series))),
                   qRound(c->Plot()->yAxis->coordToPixel(c->Data(row, series + 1))));
    QTest::mousePress(c->Plot(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(c->Plot(), Qt::LeftButton, Qt::NoModifier, p);
  };
  // The first curve selected on the chart.
  const auto selectCurve = [click] {
    QTest::mouseClick(fChart->Chart()->Plot(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // off the curves
    click(1, 20);
    ASSERT_EQ(fChart->Chart()->SelectedSeries(), 1);
  };
  for (const char* correction : {"mnuProcessDirect", "mnuProcessBaseline"})
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(std::string(correction) + (copy ? ", a memory copied meanwhile" : ""));
      Open(project);
      selectCurve();
      if (HasFatalFailure()) return;
      if (copy) Chart("mnuDistributionGross")->trigger();
      const std::string alone = stores();
      const int chartSelection = fChart->Chart()->SelectedSeries();

      Open(project);
      selectCurve();
      if (HasFatalFailure()) return;
      Chart(correction)->trigger();
      ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
      const int knots = NTombRows;
      // Knot 3 selected as the chart reports a click on it (the working curve, drawn through
      // the knots, lies nearer the mouse on the plot).
      bool cancel = false;
      emit fChart->Chart()->PointSelected(knots, 3, 0, cancel);
      ASSERT_EQ(SelectedSeries, knots);
      const double at = SplineKnotX(3);
      for (Qt::Key k : {Qt::Key_PageUp, Qt::Key_Shift, Qt::Key_PageUp, Qt::Key_Control, Qt::Key_Control,
                        Qt::Key_End, Qt::Key_End, Qt::Key_PageDown})
        QTest::keyClick(fChart->Chart()->Plot(), k);
      ASSERT_NE(SplineKnotX(3), at);
      if (copy) Chart("mnuDistributionGross")->trigger();
      fChart->CmdCancelSpline->click();
      QApplication::processEvents();
      EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(StoreTextDifferences(stores(), alone), "");
      EXPECT_EQ(fChart->Chart()->SelectedSeries(), chartSelection);
    }
}

// A correction asked for from the menu while the knots of the arithmetic's spline wait on the
// chart (one of them moved) is refused in words, and the knots wait on as they were: their own
// Cancel then leaves what it leaves without the correction. Ended for the correction, the knots
// were lost to it, and to its refusal too (the electron scattering not calculated).
TEST_F(PairCorrelationRefusals, ACorrectionAskedForOverTheArithmeticsKnotsIsRefusedAndKeepsThem) {
  const std::string project = TempDir() + "qiq.qve";
  SaveQiQPrime(project);
  if (HasFatalFailure()) return;
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  // The spline on the first distribution calculated and a knot raised with a key.
  const auto knotMoved = [this] {
    Open(TempDir() + "qiq.qve");
    Chart("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    fMath->OptSpline->click();
    fMath->LstDist1->setCurrentRow(0);
    fMath->LstResult->setCurrentRow(0);
    fMath->CmdApplyMath->click();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    bool cancel = false;
    emit fChart->Chart()->PointSelected(NTombRows, 3, 0, cancel);
    QTest::keyClick(fChart->Chart()->Plot(), Qt::Key_PageUp);
    ASSERT_FALSE(SplineKnotMoves.empty());
  };
  // What the knots' own Cancel leaves.
  knotMoved();
  if (HasFatalFailure()) return;
  fChart->CmdCancelSpline->click();
  const std::string cancelled = stores();
  const std::string refusal =
      "The knots of the spline of the distribution arithmetic wait on the chart: end them with OK or Cancel first. "
      "No action";
  // Each correction, with the scattering calculated and without it (where the correction's own
  // check would refuse it too).
  for (const bool scattering : {true, false})
    for (const char* correction : {"mnuProcessDirect", "mnuProcessBaseline"}) {
      SCOPED_TRACE(std::string(correction) + (scattering ? "" : ", the scattering not calculated"));
      knotMoved();
      if (HasFatalFailure()) return;
      if (!scattering) fExistFlag = false;
      const std::string waiting = stores();
      plat.messages.clear();
      plat.AnswerMsgBox(MsgResult::OK, refusal);
      Chart(correction)->trigger();
      QApplication::processEvents();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(plat.messages.size(), 1u);
      ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart)) << "the arithmetic's knots were ended";
      EXPECT_FALSE(SplineForCorrectionFlag);
      EXPECT_FALSE(SplineKnotMoves.empty()) << "the knot moved was lost";
      EXPECT_EQ(StoreTextDifferences(stores(), waiting), "");
      fChart->CmdCancelSpline->click();
      QApplication::processEvents();
      if (!scattering) fExistFlag = true;
      EXPECT_EQ(StoreTextDifferences(stores(), cancelled), "");
    }
}

// File > Save Project while a correction's knots wait on the chart ("Correct Intensity for
// Direct Beam", "Correct BaseLine with Spline"), nothing picked yet, a knot picked, a knot
// moved: the file is the one saved after the frame's Cancel, the frame goes on as it was, and
// its OK then leaves what it leaves without the save. The file held the correction's view: the
// X axis manual with the correction's limits, the base line's mode on.
TEST_F(PairCorrelationRefusals, AProjectSavedWhileACorrectionsKnotsWaitHoldsTheWork) {
  const std::string project = TempDir() + "qiq.qve", during = TempDir() + "during.qve",
                    after = TempDir() + "after.qve";
  SaveQiQPrime(project);
  if (HasFatalFailure()) return;
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  enum Step { kNothing, kPicked, kMoved };
  for (const char* correction : {"mnuProcessDirect", "mnuProcessBaseline"})
    for (const Step step : {kNothing, kPicked, kMoved}) {
      SCOPED_TRACE(std::string(correction) + " step " + std::to_string(step));
      const auto start = [&] {
        Open(project);
        Chart(correction)->trigger();
        ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
        if (step == kNothing) return;
        bool cancel = false;
        emit fChart->Chart()->PointSelected(NTombRows, 3, 0, cancel);
        ASSERT_EQ(SelectedSeries, NTombRows);
        if (step == kMoved) {
          QTest::keyClick(fChart->Chart()->Plot(), Qt::Key_PageUp);
          ASSERT_FALSE(SplineKnotMoves.empty());
        }
      };
      // The knot picked moved once more after the save, as the keys move it.
      const auto more = [&] {
        if (step != kNothing) QTest::keyClick(fChart->Chart()->Plot(), Qt::Key_PageUp);
      };
      // The OK, with what it says (the base line of this work is refused at a channel).
      const auto ok = [&] {
        plat.messages.clear();
        plat.answerUnscripted = true;
        fChart->CmdOKSpline->click();
        plat.answerUnscripted = false;
        return plat.messages;
      };
      // Without the save: the file after the Cancel, the work after the OK.
      start();
      if (HasFatalFailure()) return;
      fChart->CmdCancelSpline->click();
      const std::string cancelled = Saved(during);
      start();
      if (HasFatalFailure()) return;
      more();
      const auto said = ok();
      const bool ended = !fChart->FrmSpline->isVisibleTo(fChart);
      const std::string okFile = Saved(after), okStores = stores();

      start();
      if (HasFatalFailure()) return;
      EXPECT_EQ(StoreTextDifferences(Saved(during), cancelled), "") << "the file holds the correction's view";
      ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart)) << "the save ended the frame";
      more();
      EXPECT_EQ(ok(), said);
      EXPECT_EQ(!fChart->FrmSpline->isVisibleTo(fChart), ended);
      EXPECT_EQ(StoreTextDifferences(Saved(after), okFile), "") << "the OK after the save leaves another work";
      EXPECT_EQ(StoreTextDifferences(stores(), okStores), "");
    }
}

// A correction asked for while another correction's knots wait (each order of the two, a knot
// moved or not) is refused in words, the knots waiting on as they were; a project saved then,
// and the work after their Cancel, are the project as it was opened. The second correction took
// the first one's view for its start: its Cancel left the first one's axes and modes in the work,
// and a project saved meanwhile held them.
TEST_F(PairCorrelationRefusals, ACorrectionAskedForOverAnotherCorrectionsKnotsIsRefused) {
  const std::string project = TempDir() + "qiq.qve", during = TempDir() + "during.qve";
  SaveQiQPrime(project);
  if (HasFatalFailure()) return;
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const std::string refusal =
      "The knots of a correction wait on the chart: end them with OK or Cancel first. No action";
  for (const char* first : {"mnuProcessDirect", "mnuProcessBaseline"})
    for (const char* second : {"mnuProcessDirect", "mnuProcessBaseline"})
      for (const bool moved : {false, true}) {
        SCOPED_TRACE(std::string(first) + " then " + second + (moved ? ", a knot moved" : ""));
        Open(project);
        // Saved under the name the saves below use: the stores then differ by nothing but the work.
        const std::string asOpened = Saved(during), openedStores = stores();
        Chart(first)->trigger();
        ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
        if (moved) {
          bool cancel = false;
          emit fChart->Chart()->PointSelected(NTombRows, 3, 0, cancel);
          QTest::keyClick(fChart->Chart()->Plot(), Qt::Key_PageUp);
          ASSERT_FALSE(SplineKnotMoves.empty());
        }
        const std::string waiting = stores();
        QAction* again = Chart(second);
        if (auto* menu = qobject_cast<QMenu*>(again->parent())) emit menu->aboutToShow();
        ASSERT_TRUE(again->isEnabled());
        plat.messages.clear();
        plat.AnswerMsgBox(MsgResult::OK, refusal);
        again->trigger();
        QApplication::processEvents();
        EXPECT_EQ(plat.PendingAnswers(), 0u);
        EXPECT_EQ(plat.messages.size(), 1u);
        ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart)) << "the first correction's knots were ended";
        EXPECT_EQ(SplineKnotMoves.empty(), !moved);
        EXPECT_EQ(StoreTextDifferences(stores(), waiting), "");
        EXPECT_EQ(StoreTextDifferences(Saved(during), asOpened), "") << "the file holds a correction's view";
        fChart->CmdCancelSpline->click();
        QApplication::processEvents();
        EXPECT_EQ(StoreTextDifferences(Saved(during), asOpened), "") << "the Cancel left a correction's view";
        EXPECT_EQ(StoreTextDifferences(stores(), openedStores), "");
      }
}

// The arithmetic window's "Spline" asked for (its "Calculate" or its OK) while knots wait on the
// chart, a correction's ("Correct Intensity for Direct Beam", "Correct BaseLine with Spline")
// or the arithmetic's own spline's, one of them moved: refused in words, every store as before
// and the knots waiting on; the knots' Cancel and the window's then leave the work and the
// project saved as they leave them without the second spline. Begun over them, the second
// spline took the waiting knots' view for its start: its Cancel left the spline-only view and
// the step of the keys in the work.
TEST_F(PairCorrelationRefusals, TheArithmeticsSplineAskedForOverWaitingKnotsIsRefused) {
  const std::string project = TempDir() + "qiq.qve", saved = TempDir() + "saved.qve";
  SaveQiQPrime(project);
  if (HasFatalFailure()) return;
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  // The arithmetic window opened from the distribution window's menu, "Spline" on the first
  // distribution into the first destination chosen.
  const auto splineChosen = [this] {
    Chart("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    fMath->OptSpline->click();
    fMath->LstDist1->setCurrentRow(0);
    fMath->LstResult->setCurrentRow(0);
  };
  const struct {
    const char* name;
    std::function<void()> start;
    const char* refusal;
  } waiting[] = {
      {"the direct-beam correction's knots", [this] { Chart("mnuProcessDirect")->trigger(); },
       "The knots of a correction wait on the chart: end them with OK or Cancel first. No action"},
      {"the baseline correction's knots", [this] { Chart("mnuProcessBaseline")->trigger(); },
       "The knots of a correction wait on the chart: end them with OK or Cancel first. No action"},
      {"the arithmetic's knots",
       [&] {
         splineChosen();
         fMath->CmdApplyMath->click();
       },
       "The knots of the spline of the distribution arithmetic wait on the chart: end them with OK or Cancel "
       "first. No action"},
  };
  // The knots begun and one of them raised with a key.
  const auto knotMoved = [](const std::function<void()>& start) {
    start();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    bool cancel = false;
    emit fChart->Chart()->PointSelected(NTombRows, 3, 0, cancel);
    QTest::keyClick(fChart->Chart()->Plot(), Qt::Key_PageUp);
    ASSERT_FALSE(SplineKnotMoves.empty());
  };
  // The knots' Cancel, then the arithmetic window's where it is open.
  const auto cancelled = [] {
    if (fChart->FrmSpline->isVisibleTo(fChart)) fChart->CmdCancelSpline->click();
    QApplication::processEvents();
    if (fMath) fMath->CmdCancelMath->click();
    QApplication::processEvents();
  };
  for (const auto& w : waiting)
    for (QPushButton* frmMath::*button : {&frmMath::CmdApplyMath, &frmMath::CmdOKMath}) {
      SCOPED_TRACE(std::string(w.name) + (button == &frmMath::CmdOKMath ? ", OK" : ", Calculate"));
      // Without the second spline.
      Open(project);
      knotMoved(w.start);
      if (HasFatalFailure()) return;
      cancelled();
      const std::string alone = stores(), file = Saved(saved);

      Open(project);
      knotMoved(w.start);
      if (HasFatalFailure()) return;
      const bool correction = SplineForCorrectionFlag;
      splineChosen();
      if (HasFatalFailure()) return;
      const std::string before = stores();
      plat.messages.clear();
      plat.AnswerMsgBox(MsgResult::OK, w.refusal);
      (fMath->*button)->click();
      QApplication::processEvents();
      EXPECT_EQ(plat.PendingAnswers(), 0u) << "not refused";
      EXPECT_EQ(plat.messages.size(), 1u);
      ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart)) << "the waiting knots were ended";
      EXPECT_EQ(SplineForCorrectionFlag, correction);
      EXPECT_FALSE(SplineKnotMoves.empty()) << "the knot moved was lost";
      EXPECT_EQ(StoreTextDifferences(stores(), before), "");
      cancelled();
      EXPECT_EQ(StoreTextDifferences(stores(), alone), "");
      EXPECT_EQ(StoreTextDifferences(Saved(saved), file), "");
    }
}

// A correction ended by its OK with its curves changed marks the project changed, so that File >
// Exit or another project opened asks to save it; the OK of "Correct Intensity for Direct Beam"
// left the project as unchanged and its work went without a question.
TEST_F(PairCorrelationRefusals, ACorrectionEndedByItsOKMarksTheProjectChanged) {
  const std::string project = TempDir() + "qiq.qve", after = TempDir() + "after.qve";
  std::string asOpened;
  SaveQiQPrime(project, &asOpened);
  if (HasFatalFailure()) return;
  int changedByTheOK = 0;
  for (const char* correction : {"mnuProcessDirect", "mnuProcessBaseline"})
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(std::string(correction) + (moved ? ", a knot moved" : ""));
      Open(project);
      ASSERT_FALSE(ProjectChanged);
      Chart(correction)->trigger();
      ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
      if (moved) {
        bool cancel = false;
        emit fChart->Chart()->PointSelected(NTombRows, 3, 0, cancel);
        QTest::keyClick(fChart->Chart()->Plot(), Qt::Key_PageUp);
      }
      plat.answerUnscripted = true;
      fChart->CmdOKSpline->click();
      plat.answerUnscripted = false;
      QApplication::processEvents();
      const bool changed = ProjectChanged;
      const bool ended = !fChart->FrmSpline->isVisibleTo(fChart);
      if (!ended) {  // refused at a channel: as it was
        fChart->CmdCancelSpline->click();
        continue;
      }
      if (StoreTextDifferences(Saved(after), asOpened) == "") continue;
      ++changedByTheOK;
      EXPECT_TRUE(changed) << "the correction's work is not marked";
    }
  EXPECT_GT(changedByTheOK, 0) << "no correction of this work changed it";
}

}  // namespace
}  // namespace qv::test
