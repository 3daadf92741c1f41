// The Show dialog on screen: its boxes follow the data and the flags, a click sets the
// flag at once, "Show selected items" redraws and closes, "Cancel" closes without a redraw
// and puts back the boxes clicked since the dialog opened.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "ChartEngineFixture.h"
#include "chart/frmShow.h"
#include "state/ProjectState.h"

namespace qv {
namespace {

class ShowDialogTest : public test::ChartEngineTest {
 protected:
  void SetUp() override {
    ChartEngineTest::SetUp();
    MakePattern(200, true);
    GrossExistFlag = NetExistFlag = BKGExistFlag = true;
    ShowGross = true;
    dlg = new frmShow();
    ChartView = &view;  // the dialog installed the distribution window's view
    ProjectChanged = false;
  }
  void TearDown() override {
    delete dlg;
    ChartEngineTest::TearDown();
  }
  QCheckBox* Box(int i) { return dlg->findChild<QCheckBox*>(QString("Check1_%1").arg(i)); }
  // A click on the box itself (a check box takes clicks on its mark and its caption only).
  void Click(int i) { QTest::mouseClick(Box(i), Qt::LeftButton, {}, QPoint(6, Box(i)->height() / 2)); }

  frmShow* dlg = nullptr;
};

TEST_F(ShowDialogTest, OpensWithTheBoxesOfTheDataAndTheFlags) {
  EXPECT_EQ(dlg->windowTitle(), "Show: Quorvane");
  EXPECT_FALSE(dlg->isEnabled());
  dlg->OpenShow();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->isEnabled());
  ASSERT_NE(Box(0), nullptr);
  EXPECT_EQ(Box(0)->text(), " Gross Intensity");
  EXPECT_TRUE(Box(0)->isChecked() && Box(0)->isEnabled());
  EXPECT_TRUE(Box(4)->isEnabled());
  EXPECT_FALSE(Box(4)->isChecked());
  EXPECT_FALSE(Box(12)->isEnabled());  // no scattering amplitudes
  for (int i : {21, 25, 26}) EXPECT_FALSE(Box(i)->isVisible()) << i;
}

TEST_F(ShowDialogTest, ShowSelectedItemsRedrawsAndCloses) {
  dlg->OpenShow();
  Click(4);  // Net
  EXPECT_TRUE(ShowNet);
  Click(0);  // Gross off
  EXPECT_FALSE(ShowGross);
  EXPECT_EQ(view.chart.ColumnCount(), 0);  // nothing drawn yet

  QTest::mouseClick(dlg->CmdOKShow, Qt::LeftButton);
  EXPECT_TRUE(ProjectChanged);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg->isEnabled());
  ASSERT_EQ(view.chart.ColumnCount(), 2);
  EXPECT_EQ(view.chart.LabelOfColumn(1), "Net");
  EXPECT_EQ(view.chart.Data(200, 2), 200);
  EXPECT_TRUE(ShowNet);
  EXPECT_FALSE(ShowGross);
}

TEST_F(ShowDialogTest, CancelKeepsTheChoiceAndTheChart) {
  dlg->OpenShow();
  Click(4);
  Click(0);
  ASSERT_TRUE(ShowNet);
  ASSERT_FALSE(ShowGross);

  QTest::mouseClick(dlg->CmdCancel, Qt::LeftButton);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(ShowNet);
  EXPECT_TRUE(ShowGross);
  EXPECT_FALSE(ProjectChanged);
  EXPECT_EQ(view.chart.ColumnCount(), 0);  // no redraw

  // The next opening shows the choice as it was.
  dlg->OpenShow();
  EXPECT_TRUE(Box(0)->isChecked());
  EXPECT_FALSE(Box(4)->isChecked());
}

TEST_F(ShowDialogTest, ABoxSetFromCodeRunsTheClick) {
  RefreshShowCheckBoxes();
  Box(2)->setChecked(true);
  EXPECT_TRUE(ShowBKG);
  // Untick everything and show one curve, as the background-source choice does.
  for (int i = 0; i <= 26; ++i) Box(i)->setChecked(false);
  Box(4)->setChecked(true);
  dlg->CmdOKShow_Click();
  EXPECT_FALSE(ShowGross || ShowBKG);
  EXPECT_TRUE(ShowNet);
  EXPECT_EQ(view.chart.LabelOfColumn(1), "Net");
}

// Nothing ticked: the dialog closes all the same, and the chart drawn before shows nothing.
TEST_F(ShowDialogTest, ShowingNothingClosesAllTheSame) {
  dlg->OpenShow();
  QTest::mouseClick(dlg->CmdOKShow, Qt::LeftButton);
  ASSERT_EQ(view.chart.ColumnCount(), 2);  // Gross
  dlg->OpenShow();
  Click(0);
  QTest::mouseClick(dlg->CmdOKShow, Qt::LeftButton);
  EXPECT_EQ(plat.beeps, 1);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(view.chart.ColumnCount(), 0);
  EXPECT_EQ(view.chart.SeriesCount(), 0);
}

}  // namespace
}  // namespace qv
