// A Q*i(Q) that the arithmetic window stores says what it is made of: Q*i(Q) windowed itself
// stays made of the distribution it was calculated from, a Q*i(Q) stored of any other operand
// (a compare memory, the gross distribution) was calculated from no distribution, and every
// correction that reads the measured intensity of Q*i(Q)'s source refuses it in words, here,
// in the project saved and opened again, and in a freshly started program that opens it.
// It kept the record of the Q*i(Q) before it, so that "Correct Gross-Above-Black with Diff"
// offered to modify the distribution of the earlier Q*i(Q) and the direct-beam and base-line
// corrections rebuilt Q*i(Q) from it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/QtChartControl.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

constexpr const char* kFreshRunVariable = "QV_TEST_QIQ_MADE_OF_PROJECT";  // the project a fresh run opens
constexpr const char* kFreshChildTest = "QiQStoredByTheArithmeticFreshRun.OpensAndTriesTheCorrections";
// What the project and the stores say a Q*i(Q) calculated from no distribution is made of.
constexpr const char* kNoDistribution = "No Distribution";
const std::string kRefusal =
    "Q*i(Q) was stored by the arithmetic window, not calculated from a distribution: no measured intensity belongs "
    "to it. Calculate Q*i(Q) from a distribution first. No action";

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string FileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class QiQStoredByTheArithmetic : public QiQWindowsTest {
 protected:
  // The ring picture calibrated and integrated, two copies of the gross distribution in
  // memories 1 and 2, Q*i(Q) of Memory-1 and its Q*i'(Q).
  void QiQOfMemory1() {
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    plat.answerUnscripted = true;  // the memories' notes
    for (int m = 1; m <= 2; ++m) Chart("mnuDistributionGross")->trigger();
    plat.answerUnscripted = false;
    ASSERT_EQ(NCompareMemories, 2);
    QiQFrom("Memory-1", Rdim / 2, {});
    if (HasFatalFailure()) return;
    QiQPrime();
    if (HasFatalFailure()) return;
    ASSERT_EQ(QiQMadeOf.Source, "Memory-1");
  }
  // "Apply Window" of the arithmetic window, the operand whose entry begins with `operand`
  // into "Qi(Q)", the borders double-clicked on the chart.
  void WindowIntoQiQ(const std::string& operand) {
    Chart("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    fMath->OptApplyWindow->click();
    bool chosen = false;
    for (int r = 0; r < fMath->LstDist1->count() && !chosen; ++r)
      if (fMath->LstDist1->item(r)->text().toStdString().rfind(operand, 0) == 0) {
        fMath->LstDist1->setCurrentRow(r);
        chosen = true;
      }
    ASSERT_TRUE(chosen) << operand;
    ASSERT_TRUE(fMath->SelecRes("Qi(Q)"));
    fMath->CmdApplyMath->click();
    ASSERT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
    bool cancel = false;
    emit fChart->Chart()->PointActivated(1, 10, 0, cancel);
    emit fChart->Chart()->PointActivated(1, Rdim - 10, 0, cancel);
    plat.messages.clear();
    fChart->CmdOKDecay->click();
    if (fMath->IsShown()) fMath->CmdCancelMath->click();
    ASSERT_EQ(plat.messages, std::vector<std::string>{});
    ASSERT_EQ(plat.PendingAnswers(), 0u);
  }
  // Each correction that reads the measured intensity of Q*i(Q)'s source, tried on a Q*i(Q)
  // calculated from no distribution: what each said (a question answered No, a frame it
  // opened left by its Cancel), and that it left every store as it was; "Get Diff from
  // QiQPrime" refused leaves the difference all 0, as every refusal of it does.
  std::string TriedCorrections() {
    std::string said;
    for (const char* command :
         {"mnuCorrectGrosswithDiff", "mnuDiifFromQiQPrime", "mnuProcessDirect", "mnuProcessBaseline"}) {
      const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "DiffFromQiQPrime"}); };
      const std::string before = stores();
      plat.messages.clear();
      plat.answerUnscripted = true;
      Chart(command)->trigger();
      for (auto [frame, button] : {std::pair<QWidget*, QPushButton*>{fChart->FrmSpline, fChart->CmdCancelSpline},
                                   {fChart->FrmDecayWindow, fChart->CmdCancelDecay}})
        if (frame->isVisibleTo(fChart)) {
          said += std::string(command) + " opened its frame\n";
          button->click();
        }
      plat.answerUnscripted = false;
      for (const std::string& m : plat.messages) said += std::string(command) + ": " + m + "\n";
      const std::string changed = StoreTextDifferences(stores(), before);
      if (!changed.empty()) said += std::string(command) + " changed:\n" + changed;
      if (DiffFromQiQPrime.IsAllocated())
        for (long i = DiffFromQiQPrime.LBound(); i <= DiffFromQiQPrime.UBound(); ++i)
          if (DiffFromQiQPrime(i) != 0) {
            said += std::string(command) + " made a difference at channel " + std::to_string(i) + "\n";
            break;
          }
    }
    return said;
  }
  static std::string Refusals() {
    std::string expected;
    for (const char* command :
         {"mnuCorrectGrosswithDiff", "mnuDiifFromQiQPrime", "mnuProcessDirect", "mnuProcessBaseline"})
      expected += std::string(command) + ": " + kRefusal + "\n";
    return expected;
  }
};

TEST_F(QiQStoredByTheArithmetic, SaysWhatItIsMadeOfAndTheCorrectionsFollow) {
  if (!Environment(kFreshRunVariable).empty()) GTEST_SKIP() << "the fresh run opens the project";
  const struct {
    const char* operand;  // the entry of the operand list
    const char* madeOf;   // what the Q*i(Q) stored is made of
  } cases[] = {{"Qi(Q)", "Memory-1"}, {"Memory 2", kNoDistribution}, {"Gross", kNoDistribution}};
  const std::string base = TempDir() + "memory1.qve", project = TempDir() + "windowed.qve";
  QiQOfMemory1();
  if (HasFatalFailure()) return;
  Saved(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Apply Window of ") + c.operand + " into Qi(Q)");
    Open(base);
    ASSERT_EQ(QiQMadeOf.Source, "Memory-1");
    WindowIntoQiQ(c.operand);
    if (HasFatalFailure()) return;
    EXPECT_EQ(QiQMadeOf.Source, c.madeOf);
    const std::string file = Saved(project);
    if (std::string(c.madeOf) == "Memory-1") {
      // The correction with the difference still names the distribution Q*i(Q) was made of.
      plat.messages.clear();
      plat.AnswerMsgBox(MsgResult::Cancel, "Result will modify >>Memory-1<<");
      Chart("mnuCorrectGrosswithDiff")->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(Saved(project), file);
      continue;
    }
    EXPECT_EQ(TriedCorrections(), Refusals());
    EXPECT_EQ(Saved(project), file) << "the project saved again differs";

    // The project opened again here, and in a freshly started program.
    Open(project);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(QiQMadeOf.Source, kNoDistribution);
    EXPECT_EQ(TriedCorrections(), Refusals());
    EXPECT_EQ(Saved(project), file) << "the project opened and saved again differs";

    const std::string fresh = project + ".fresh";
    std::filesystem::remove(fresh);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kFreshRunVariable, QString::fromStdString(project));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kFreshChildTest});
    EXPECT_TRUE(child.waitForFinished(300000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_EQ(FileText(fresh), std::string("made of ") + kNoDistribution + "\n" + Refusals()) << output;
  }
}

// The fresh run of the test above: started with the project's name, it opens the project
// from the pattern window and writes down what Q*i(Q) is made of and what each correction
// said. In any other run it starts nothing.
class QiQStoredByTheArithmeticFreshRun : public QiQStoredByTheArithmetic {
 protected:
  void SetUp() override {
    if (Environment(kFreshRunVariable).empty()) {
      skipped_ = true;
      GTEST_SKIP() << "run by SaysWhatItIsMadeOfAndTheCorrectionsFollow";
    }
    QiQStoredByTheArithmetic::SetUp();
  }
  void TearDown() override {
    if (!skipped_) QiQStoredByTheArithmetic::TearDown();
  }

 private:
  bool skipped_ = false;
};

TEST_F(QiQStoredByTheArithmeticFreshRun, OpensAndTriesTheCorrections) {
  const std::string project = Environment(kFreshRunVariable);
  Open(project);
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_NE(fChart, nullptr);
  const std::string said = "made of " + QiQMadeOf.Source + "\n" + TriedCorrections();
  std::ofstream(project + ".fresh", std::ios::binary | std::ios::trunc) << said;
}

}  // namespace
}  // namespace qv::test
