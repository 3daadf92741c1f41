// The distribution chart's X unit switched to 2Theta from a manual channel axis that ends past
// the last channel (widened by "Horizontal Compress"): the angle axis ends at the angle of the
// last channel, as it does from a channel axis typed to end there, never at 0.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "app/RichProjectFixture.h"
#include "chart/ChartControlModel.h"
#include "chart/frmAxis.h"
#include "state/ChartState.h"
#include "state/ProjectSaveQuestion.h"

namespace qv::test {
namespace {

class AngleAxisFromChannelsTest : public RichProjectTest {
 protected:
  void OpenAxisDialog() {
    bool cancel = false;
    emit fChart->Chart()->AxisActivated(0, 1, 0, cancel);
    ASSERT_NE(fAxis, nullptr);
    ASSERT_TRUE(fAxis->isVisible());
  }
  void Open(const std::string& project) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(project, 1, "Open");
    plat.answerUnscripted = true;
    Pattern("mnuFileOpenWorking");
    plat.answerUnscripted = false;
  }
};

TEST_F(AngleAxisFromChannelsTest, AChannelAxisPastTheLastChannelGivesTheAngleOfTheLast) {
  // A short camera length: the last channel lies at about 40 in 2Theta.
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  Pattern("mnuEditSampleInfo");
  ASSERT_NE(fSampleInfo, nullptr);
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("100");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  Pattern("mnuProcessRadial");
  ASSERT_TRUE(ChartInUseFlag);
  const std::string project = TempDir() + "short.qve";
  plat.AnswerFile(project, 1, "Save As");
  plat.answerUnscripted = true;
  Pattern("mnuFileSaveWorking");
  plat.answerUnscripted = false;
  const std::string last = std::to_string(Rdim);

  // The angle axis of a channel axis typed to end at the last channel, and of one widened past
  // it by a generated number of clicks, up to the farthest the chart draws.
  const auto angleAxis = [&](int clicks) -> ChartScale {
    Open(project);
    OpenAxisDialog();
    fAxis->OptXunit[1]->click();
    fAxis->OptXmanual->click();
    fAxis->TxtXMin->setText("0");
    fAxis->TxtXMax->setText(QString::fromStdString(last));
    fAxis->CmdOK->click();
    plat.answerUnscripted = true;
    for (int k = 0; k < clicks; ++k) fChart->CmdHCompress->click();
    plat.answerUnscripted = false;
    EXPECT_GE(XMaxR, clicks == 0 ? Rdim : Rdim + 1) << clicks;
    OpenAxisDialog();
    fAxis->OptXunit[3]->click();
    EXPECT_EQ(ChartXUnit, 3);
    return fChart->Chart()->ScaleInUse(ChartAxisX);
  };
  const ChartScale typed = angleAxis(0);
  ASSERT_GE(typed.Maximum, 30);
  for (int clicks : {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 100}) {
    SCOPED_TRACE(std::to_string(clicks) + " clicks");
    const ChartScale widened = angleAxis(clicks);
    EXPECT_EQ(widened.Minimum, typed.Minimum);
    EXPECT_EQ(widened.Maximum, typed.Maximum);
  }
}

}  // namespace
}  // namespace qv::test
