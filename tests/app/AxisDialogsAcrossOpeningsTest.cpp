// The distribution chart's axis dialog left open while a project is opened goes back at its
// Cancel to nothing of the project before: the project opened is exactly its file, also when
// its axes are those the dialog's options had set (the project saved with the dialog open,
// then opened again).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "app/RichProjectFixture.h"
#include "chart/frmAxis.h"
#include "state/ProjectSaveQuestion.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class AxisDialogsAcrossOpeningsTest : public RichProjectTest {
 protected:
  void Save(const std::string& project) {
    plat.AnswerFile(project, 1, "Save As");
    plat.answerUnscripted = true;
    Pattern("mnuFileSaveWorking");
    plat.answerUnscripted = false;
  }
  void Open(const std::string& project) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(project, 1, "Open");
    plat.answerUnscripted = true;  // the notes of the opening
    Pattern("mnuFileOpenWorking");
    plat.answerUnscripted = false;
  }
  static void DoubleClick(QtChartControl* chart) {
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);
  }
};

// The dialog opened by a double-click on an axis of the chart, a generated sequence of one or
// two of its options clicked, the project saved and opened again through the File menu, then
// the dialog's Cancel: every store as the opening left it.
TEST_F(AxisDialogsAcrossOpeningsTest, TheCancelAfterAnOpeningLeavesTheProjectOpened) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const std::string first = TempDir() + "first.qve", second = TempDir() + "second.qve";
  Save(first);
  const char* const options[] = {"OptXmanual", "OptXauto", "OptYmanual", "OptYauto", "OptLog"};
  std::vector<std::vector<const char*>> sequences;
  for (const char* a : options) {
    sequences.push_back({a});
    for (const char* b : options) sequences.push_back({a, b});
  }
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  for (const auto& sequence : sequences) {
    std::string trace = "options:";
    for (const char* o : sequence) trace += std::string(" ") + o;
    SCOPED_TRACE(trace);
    Open(first);
    DoubleClick(fChart->Chart());
    ASSERT_NE(fAxis, nullptr);
    ASSERT_TRUE(fAxis->isVisible());
    for (const char* o : sequence) {
      auto* b = fAxis->findChild<QAbstractButton*>(o);
      ASSERT_NE(b, nullptr) << o;
      plat.answerUnscripted = true;  // a logarithmic axis refused for a manual axis from 0
      b->click();
      plat.answerUnscripted = false;
    }
    Save(second);
    Open(second);
    const std::string opened = work();
    fAxis->CmdCancel->click();
    EXPECT_EQ(StoreTextDifferences(work(), opened), "") << "the Cancel changed the project opened";
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
}

}  // namespace
}  // namespace qv::test
