// The compare memories through the distribution window as a user drives them: a calibrated
// ring pattern integrated, its gross intensity copied into a memory from the Compare menu,
// saved and loaded back from the File menu, exported as ".chi", deleted one by one and all.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

class CompareMemoriesWindowTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    InstallWindowServices();
    InstallDocumentWindows();
    DValuesHintShownFlag = true;
    InitForms();
    ResetChartMenusToEmpryProject();
    MultiCompClear();
    // A calibrated ring pattern, integrated.
    OpenFromFileMenu(WriteRingBmp());
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    MenuItem(w, "mnuProcessRadial")->trigger();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    Drive_distribution.clear();
    Path_distribution = TempDir();
  }
  void ResetHooks() override {
    ApplyMemoryMenusHook = nullptr;
    ChartMenuRefreshHook = nullptr;
    MultiCompClear();
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
  }

  QAction* Item(const char* name, int index = -1) {
    QAction* a = fChart->MenuEntry(name, index);
    EXPECT_NE(a, nullptr) << name << " " << index;
    return a;
  }
  // The legend texts of the curves the chart draws.
  std::vector<std::string> Legends() {
    std::vector<std::string> v;
    QtChartControl* c = fChart->Chart();
    for (int s = 1; s <= c->SeriesCount(); s += 2) v.push_back(c->Series(s).LegendText);
    return v;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& text) {
    return std::find(v.begin(), v.end(), text) != v.end();
  }
};

TEST_F(CompareMemoriesWindowTest, CopySaveLoadExportAndDelete) {
  const std::string title = PatternTitle;
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_EQ(Item("mnuCompareDeleteIndividual", 1)->text().toStdString(), "Memory 1 : " + title + " : Gross");
  EXPECT_EQ(Item("mnuFileSaveAsFromIndividualMemory", 1)->text().toStdString(),
            "From Compare Memory 1 : " + title + " : Gross");
  EXPECT_TRUE(Item("mnuFileSaveAsFromIndividualMemory", 1)->isEnabled());
  EXPECT_TRUE(Item("mnuFileLoadToIndividualMemory", 2)->isEnabled());
  EXPECT_FALSE(Item("mnuFileLoadToIndividualMemory", 3)->isEnabled());
  EXPECT_TRUE(Item("mnuCompareDelete")->isEnabled());
  EXPECT_TRUE(Has(Legends(), "Mem-1: " + title + " : Gross")) << "the chart draws memory 1";

  // File > Save Distribution Data > From Compare Memory 1: the proposed name, then a save.
  const std::string file = TempDir() + "saved.dat";
  plat.AnswerFile(file, 2, "Save as ... ");
  Item("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
  ASSERT_FALSE(plat.fileRequests.empty());
  EXPECT_EQ(plat.fileRequests.back().fileName, title + "_k-Gross.dat");
  EXPECT_EQ(plat.fileRequests.back().initDir, TempDir());
  EXPECT_TRUE(fChart->isEnabled());
  {
    std::ifstream in(file, std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.substr(0, 12), "\"[Quorvane_V");
  }

  // File > Load Distribution Data > To Compare Memory 2.
  plat.AnswerFile(file, 1, "Open ... ");
  Item("mnuFileLoadToIndividualMemory", 2)->trigger();
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryTitle(2), "saved");
  EXPECT_EQ(NPointsInMemory(2), NPointsInMemory(1));
  EXPECT_NEAR(CompareI(40, 2), CompareI(40, 1), 1e-12 * std::abs(CompareI(40, 1)));
  EXPECT_EQ(Item("mnuFileLoadToIndividualMemory", 2)->text().toStdString(), "To Compare Memory 2 : saved : ");
  EXPECT_TRUE(Has(Legends(), "Mem-2: saved : "));

  // File > Save Distribution from Memory-1 in .chi format.
  const std::string chi = TempDir() + "m1.chi";
  plat.AnswerFile(chi, 2, "Save as ... ");
  Item("mnuFileSaveZidaza")->trigger();
  EXPECT_EQ(plat.fileRequests.back().fileName, title + "_Distribution.chi");
  {
    std::ifstream in(chi, std::ios::binary);
    std::string line;
    long count = 0;
    while (std::getline(in, line)) ++count;
    EXPECT_EQ(count, NPointsInMemory(1) + 2);
  }

  // Compare > Delete Compare Memory > Memory 1: memory 2 moves down.
  Item("mnuCompareDeleteIndividual", 1)->trigger();
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MemoryTitle(1), "saved");
  EXPECT_FALSE(Item("mnuCompareDeleteIndividual", 2)->isVisible());
  EXPECT_EQ(Item("mnuCompareDeleteIndividual", 1)->text().toStdString(), "Memory 1 : saved : ");

  Item("mnuCompareDeleteAll")->trigger();
  EXPECT_EQ(NCompareMemories, 0);
  EXPECT_FALSE(Item("mnuCompareDelete")->isEnabled());
  EXPECT_FALSE(Item("mnuFileSaveAsFromIndividualMemory", 1)->isEnabled());
  EXPECT_TRUE(Item("mnuFileLoadToIndividualMemory", 1)->isEnabled());
  EXPECT_FALSE(Item("mnuFileLoadToIndividualMemory", 2)->isEnabled());
}

TEST_F(CompareMemoriesWindowTest, ChiExportWithoutMemorySaysSo) {
  const size_t dialogs = plat.fileRequests.size();
  ASSERT_TRUE(Item("mnuFileSaveZidaza")->isEnabled());
  plat.AnswerMsgBox(MsgResult::OK, "Compare memory 1 holds no distribution");
  Item("mnuFileSaveZidaza")->trigger();
  EXPECT_EQ(plat.fileRequests.size(), dialogs);
}

TEST_F(CompareMemoriesWindowTest, CancelledSaveWritesNothingAndEnablesTheWindows) {
  Item("mnuDistributionGross")->trigger();
  plat.CancelFile("Save as ... ");
  Item("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_TRUE(w->isEnabled());
}

TEST_F(CompareMemoriesWindowTest, MergeFromTheSourceFrameAndReset) {
  const std::string title = PatternTitle;
  Item("mnuDistributionGross")->trigger();
  Item("mnuMergeWith")->trigger();
  ASSERT_TRUE(fChart->FrmMergeSource->isVisibleTo(fChart));
  QListWidget* list = fChart->LstMergeSource;
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), "Gross");
  EXPECT_EQ(list->item(1)->text().toStdString(), "Memory-1");
  plat.AnswerMsgBox(MsgResult::OK, "OK. Present distribution will be merged with the next one.");
  emit list->itemClicked(list->item(0));
  EXPECT_FALSE(fChart->FrmMergeSource->isVisibleTo(fChart));
  ASSERT_TRUE(MergedExistFlag);
  ASSERT_EQ(fChart->LstAlreadyMerged->count(), 1);
  EXPECT_EQ(fChart->LstAlreadyMerged->item(0)->text().toStdString(), title + "Gross");
  EXPECT_TRUE(Has(Legends(), "Merged: " + title)) << "the chart draws the merged distribution";

  // The same distribution again: refused, nothing changes.
  Item("mnuMergeWith")->trigger();
  plat.AnswerInput(std::string("20"));
  plat.AnswerInput(std::string("60"));
  plat.AnswerMsgBox(MsgResult::OK, "The present distribution is identical with the one to be merged");
  emit list->itemClicked(list->item(0));
  EXPECT_EQ(fChart->LstAlreadyMerged->count(), 1);

  // Copied into a memory: the merged points.
  Item("mnuDistributionMerged")->trigger();
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryName(2), "Merged");

  plat.AnswerMsgBox(MsgResult::Yes, "You are going to erase Merged data. Are you sure?");
  Item("mnuProcessMergeReset")->trigger();
  EXPECT_FALSE(MergedExistFlag);
  EXPECT_EQ(fChart->LstAlreadyMerged->count(), 0);
  EXPECT_FALSE(Has(Legends(), "Merged: " + title));
}

}  // namespace
}  // namespace qv::test
