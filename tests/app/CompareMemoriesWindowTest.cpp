// The compare memories through the distribution window as a user drives them: a calibrated
// ring pattern integrated, its gross intensity copied into a memory from the Compare menu,
// saved and loaded back from the File menu, exported as ".chi", deleted one by one and all.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/PatternGeometry.h"
#include "common/NumberInput.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "state/DirectSpaceState.h"
#include <QRadioButton>
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PolarState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "support/ProgramState.h"
#include "support/TypedNumbers.h"
#include "support/RefusedFiles.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

class CompareMemoriesWindowTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    // A calibrated ring pattern, integrated.
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    Drive_distribution.clear();
    Path_distribution = TempDir();
  }
  void ResetHooks() override {
    // What the corrected pattern and the polar grid of a test leave behind.
    GrossFromCorrectedExistFlag = ShowGrossFromCorrected = false;
    GrossFromCorrectedMax = 0;
    PolarExistFlag = false;
    NumberOfSectors = 0;
    BKGExists = false;
    BKGFitted.Erase();
    ForgetDistributionWindow();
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
  EXPECT_EQ(Item("mnuFileLoadToIndividualMemory", 2)->text().toStdString(), "To Compare Memory 2 : saved : Gross");
  EXPECT_TRUE(Has(Legends(), "Mem-2: saved : Gross"));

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
  // It is written for other programs: loaded into the next memory, it is refused naming the
  // file whole and what a memory loads, and no memory changes.
  plat.messages.clear();
  plat.AnswerFile(chi, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "File : " + chi + "\r\nIt is not a Quorvane distribution file");
  Item("mnuFileLoadToIndividualMemory", 3)->trigger();
  EXPECT_EQ(NCompareMemories, 2);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("A .chi file (menu 'File' 'Save Distribution from Memory-1 in .chi format') is "
                                  "written for other programs"),
            std::string::npos)
      << plat.messages[0];

  // Compare > Delete Compare Memory > Memory 1: memory 2 moves down.
  Item("mnuCompareDeleteIndividual", 1)->trigger();
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MemoryTitle(1), "saved");
  EXPECT_FALSE(Item("mnuCompareDeleteIndividual", 2)->isVisible());
  EXPECT_EQ(Item("mnuCompareDeleteIndividual", 1)->text().toStdString(), "Memory 1 : saved : Gross");

  Item("mnuCompareDeleteAll")->trigger();
  EXPECT_EQ(NCompareMemories, 0);
  EXPECT_FALSE(Item("mnuCompareDelete")->isEnabled());
  EXPECT_FALSE(Item("mnuFileSaveAsFromIndividualMemory", 1)->isEnabled());
  EXPECT_TRUE(Item("mnuFileLoadToIndividualMemory", 1)->isEnabled());
  EXPECT_FALSE(Item("mnuFileLoadToIndividualMemory", 2)->isEnabled());
}

// A distribution file chosen in another folder for the next compare memory and refused (a
// .chi file, no distribution file, an empty one, one cut short, one that cannot be read)
// leaves the distribution folder of the settings where it was, as the dialog's Cancel does;
// it moved to the refused file's folder. A file read and stored from there then moves it.
TEST_F(CompareMemoriesWindowTest, ADistributionFileRefusedLeavesTheDistributionFolder) {
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  const std::string settled = TempDir(), elsewhere = TempDir() + "elsewhere/";
  std::filesystem::create_directories(elsewhere);
  const std::string good = elsewhere + "kept.dat", chi = elsewhere + "kept.chi";
  plat.AnswerFile(good, 2, "Save as ... ");
  Item("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
  plat.AnswerFile(chi, 2, "Save as ... ");
  Item("mnuFileSaveZidaza")->trigger();
  Drive_distribution.clear();
  Path_distribution = settled;
  std::string whole;
  {
    std::ifstream in(good, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto files = RefusedFiles(elsewhere, ".dat", {{"no distribution file", "a picture, say\r\n"}, {"an empty file", ""}},
                                  whole, {whole.size() / 8, whole.size() / 2}, {{"a .chi file", chi}});
  ExpectEachRefused(
      plat, files, 1, "Open ... ", [this] { Item("mnuFileLoadToIndividualMemory", 2)->trigger(); },
      [&] {
        EXPECT_EQ(NCompareMemories, 1);
        EXPECT_EQ(Drive_distribution + Path_distribution, settled);
      });
  plat.AnswerFile(good, 1, "Open ... ");
  Item("mnuFileLoadToIndividualMemory", 2)->trigger();
  EXPECT_EQ(NCompareMemories, 2);
  EXPECT_EQ(Drive_distribution + Path_distribution, elsewhere);
}

// A memory's save given a name in another folder that is refused (dots in the name, another
// extension), the dialog opening again there, and then cancelled: no file, and the
// distribution folder of the settings where it was before the first dialog; it stayed in
// the refused name's folder.
TEST_F(CompareMemoriesWindowTest, ASaveCancelledAfterARefusedNameLeavesTheDistributionFolder) {
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  const std::string settled = TempDir(), elsewhere = TempDir() + "elsewhere/";
  std::filesystem::create_directories(elsewhere);
  const std::pair<const char*, const char*> refused[] = {
      {"memory.old.dat", "dot can only be used to separate Extension in the Filename"},
      {"memory.txt", "DAT can only be accepted here as extension"}};
  for (const auto& [name, message] : refused) {
    SCOPED_TRACE(name);
    Drive_distribution.clear();
    Path_distribution = settled;
    plat.AnswerFile(elsewhere + name, 2, "Save as ... ");
    plat.AnswerMsgBox(MsgResult::OK, message);
    plat.CancelFile("Save as ... ");
    Item("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(Drive_distribution + Path_distribution, settled);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  }
}

// A sector copied into a compare memory goes through the same store as every other copy:
// the memories keep one shape with their deviations, deleting, copying, saving and loading
// afterwards keep every memory's values and deviations, and the free count never goes
// below zero.
TEST_F(CompareMemoriesWindowTest, SectorMemoriesKeepEveryMemoryWhole) {
  const std::string title = PatternTitle;
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  // The polar grid from the corrected pattern (a flat background of 10).
  BKGFitted.ReDim(1, Rdim);
  BKGFitted.Fill(10);
  BKGExists = true;
  fChart->RefreshChartMenus();
  plat.CancelFile();  // the rendering of the corrected pattern is not saved
  Item("mnuProcessCorrectPAtternForBKG")->trigger();
  Item("mnuProcessRecalculateGrossFromCorrected")->trigger();
  Item("mnuProcessReMapToPolar")->trigger();
  ASSERT_TRUE(PolarExistFlag);

  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::string("0"), "Select starting angle");
  plat.AnswerInput(std::string("2"), "which Sector to Show");
  Item("mnuProcessShowSectors")->trigger();
  ASSERT_EQ(NCompareMemories, 2);
  const std::string kind = MemoryName(2);
  EXPECT_EQ(MemoryTitle(2), title);
  EXPECT_EQ(kind.substr(0, 19), " Sector_2 [90.0-180");
  EXPECT_EQ(NPointsInMemory(2), Rdim);
  EXPECT_NEAR(CompareI(kRing, 2), 240, 1e-9);
  EXPECT_EQ(CompareSigma.UBound(1), CompareX.UBound(1));
  EXPECT_EQ(CompareSigma.UBound(2), CompareX.UBound(2));
  EXPECT_EQ(CompareI.UBound(2), CompareX.UBound(2));
  bool drawn = false;
  for (const std::string& l : Legends()) drawn = drawn || l.rfind("Mem-2: " + title, 0) == 0;
  EXPECT_TRUE(drawn) << "the chart draws the sector memory";

  // Values and deviations of memories m, point by point.
  auto snapshot = [](long m) {
    std::vector<double> v;
    for (long i = 1; i <= NPointsInMemory(m); ++i) {
      v.push_back(CompareX(i, m));
      v.push_back(CompareI(i, m));
      v.push_back(CompareSigma(i, m));
    }
    return v;
  };
  const auto sector = snapshot(2);
  // Delete memory 1: the sector moves down whole.
  Item("mnuCompareDeleteIndividual", 1)->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_EQ(snapshot(1), sector);
  // Copy > from Gross Intensity: its deviations are the gross ones, the sector keeps its own.
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(snapshot(1), sector);
  for (long i = 1; i <= Rdim; ++i) ASSERT_EQ(CompareSigma(i, 2), GrossSigma(i)) << i;
  EXPECT_GT(GrossSigma(kRing), 0);

  // Save the sector memory and load it into memory 3.
  const std::string file = TempDir() + "sector.dat";
  plat.AnswerFile(file, 2, "Save as ... ");
  Item("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
  // The sector display's own kind proposes the sector's name, without a question first.
  EXPECT_EQ(plat.fileRequests.back().fileName, title + "Sector_2.dat");
  plat.AnswerFile(file, 1, "Open ... ");
  Item("mnuFileLoadToIndividualMemory", 3)->trigger();
  ASSERT_EQ(NCompareMemories, 3);
  ASSERT_EQ(NPointsInMemory(3), NPointsInMemory(1));
  for (long i = 1; i <= NPointsInMemory(1); ++i) {
    EXPECT_NEAR(CompareX(i, 3), CompareX(i, 1), 1e-12 * std::abs(CompareX(i, 1))) << i;
    EXPECT_NEAR(CompareI(i, 3), CompareI(i, 1), 1e-12 * std::abs(CompareI(i, 1))) << i;
  }
  EXPECT_EQ(snapshot(1), sector);

  // Two more sector copies fill the set; the next is refused and the count stays 5.
  for (int k = 0; k < 2; ++k) {
    plat.AnswerMsgBox(MsgResult::No, "Do you want to change the present sectors?");
    plat.AnswerInput(std::string("1"), "which Sector to Show");
    Item("mnuProcessShowSectors")->trigger();
  }
  ASSERT_EQ(NCompareMemories, 5);
  EXPECT_FALSE(CompareMemoryFree);
  plat.AnswerMsgBox(MsgResult::No, "Do you want to change the present sectors?");
  plat.AnswerInput(std::string("1"), "which Sector to Show");
  plat.AnswerMsgBox(MsgResult::OK, "The maximum number of compare memories is 5");
  Item("mnuProcessShowSectors")->trigger();
  EXPECT_EQ(NCompareMemories, 5);
  EXPECT_EQ(snapshot(1), sector);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// A memory that reaches past the channels of the pattern widens the automatic X range to its
// last point.
TEST_F(CompareMemoriesWindowTest, TheAutomaticRangeReachesAStoredMemory) {
  EXPECT_EQ(RautoMax, Rdim);
  const PictureInfo& p = CurrentPictureInfo;
  StoredDistribution d;
  d.Title = "far";
  for (long r = 1; r <= 2 * Rdim; ++r) {
    d.X.push_back(Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, double(r),
                                    p.ExperimentalInfo.LambdaA));
    d.I.push_back(1.0);
  }
  ASSERT_TRUE(StoreInMemory(1, d));
  EXPECT_EQ(RautoMax, 2 * Rdim);
  Item("mnuCompareDeleteAll")->trigger();
  RefreshRautoMax();
  EXPECT_EQ(RautoMax, Rdim);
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

// A later merge's window typed with an end that is no channel (no number, a number beyond
// what a single holds, or beyond every channel): refused in words naming the box and why,
// where "Error in MergeUnprocessed: 13" was shown; nothing merged, the window as it was.
TEST_F(CompareMemoriesWindowTest, AMergeWindowEndThatIsNoChannelIsRefusedNamingTheBox) {
  Item("mnuDistributionGross")->trigger();
  Item("mnuMergeWith")->trigger();
  QListWidget* list = fChart->LstMergeSource;
  plat.AnswerMsgBox(MsgResult::OK, "OK. Present distribution will be merged with the next one.");
  emit list->itemClicked(list->item(0));
  ASSERT_TRUE(MergedExistFlag);
  const int16_t start = MergeNormStartChannel, end = MergeNormEndChannel;
  const std::pair<const char*, const char*> typed[] = {
      {"x", "incorrect character; a single decimal number (either sign) is anticipated"},
      {"1E400", "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)"},
      {"-1E-400", "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)"},
      {"4E38", "it lies beyond what a number can hold (3.402823E+38 either side of 0)"},
      {"40000", "it lies beyond every channel (32767 either side of 0)"},
  };
  for (const auto& [text, why] : typed) {
    SCOPED_TRACE(text);
    plat.messages.clear();
    Item("mnuMergeWith")->trigger();
    plat.AnswerInput(std::string("5"), "Enter Starting channel number for nomalization");
    plat.AnswerInput(std::string(text), "Enter Ending channel number for nomalization");
    plat.AnswerMsgBox(MsgResult::OK, "'" + std::string(text) +
                                         "' is not taken for \"Enter Ending channel number for nomalization\": " + why +
                                         ". Nothing was merged.");
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(fChart->LstAlreadyMerged->count(), 1);
    EXPECT_EQ(MergeNormStartChannel, start);
    EXPECT_EQ(MergeNormEndChannel, end);
  }
}

// With four memories the source list shows its five sources at once, the list of those
// already merged and the button below it, the frame inside the window.
TEST_F(CompareMemoriesWindowTest, TheMergeSourcesShowAllAtOnce) {
  for (int m = 1; m <= 4; ++m) Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 4);
  Item("mnuMergeWith")->trigger();
  QGroupBox* frame = fChart->FrmMergeSource;
  ASSERT_TRUE(frame->isVisibleTo(fChart));
  QListWidget* list = fChart->LstMergeSource;
  ASSERT_EQ(list->count(), 5);
  for (int r = 0; r < list->count(); ++r)
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(r)))) << r;
  EXPECT_TRUE(fChart->rect().contains(frame->geometry()));
  for (QWidget* w : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->objectName().isEmpty()) continue;
    EXPECT_TRUE(frame->rect().contains(w->geometry())) << w->objectName().toStdString();
    if (w != list) {
      EXPECT_FALSE(w->geometry().intersects(list->geometry())) << w->objectName().toStdString();
    }
  }
}

// Row of the entry in a list; -1 when it is not there.
int Row(QListWidget* list, const std::string& text) {
  const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
  return found.isEmpty() ? -1 : list->row(found.first());
}

// Opened without a compare memory, the arithmetic window makes memory 1 for its lists;
// "Cancel" (or closing it) leaves the memories, the chart and the project as they were,
// whereas a calculation keeps what it used.
// A new pattern opened after a calibrated one, with no calibration of its own: its chart
// runs over pixels, and the arithmetic window, which works over Q, refuses it instead of
// taking the previous pattern's constant.
TEST_F(CompareMemoriesWindowTest, ANewPatternWithoutCalibrationIsNotTakenAsCalibrated) {
  ASSERT_GT(R_to_QConst, 0);
  // The program's own reset of the project ends the calibrated one.
  ProjectChanged = false;
  plat.AnswerFile(WriteRingBmp(), 1, "Open");
  MenuItem(w, "mnuFileOpen")->trigger();
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  ASSERT_FALSE(CurrentPictureInfo.ScannerResolution > 0 && CurrentPictureInfo.ExperimentalInfo.Llambda > 0);
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  EXPECT_FALSE(QAxisValidFlag);
  EXPECT_EQ(R_to_QConst, 0) << "the previous pattern's calibration";
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Math operations are performed in calibrated k-space");
  Item("mnuMath")->trigger();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_TRUE(fMath == nullptr || !fMath->isVisible());
  EXPECT_EQ(NCompareMemories, 0);
}

TEST_F(CompareMemoriesWindowTest, CancelledArithmeticWindowChangesNothing) {
  ASSERT_EQ(NCompareMemories, 0);
  ProjectChanged = false;
  const std::vector<std::string> before = Legends();
  const bool shownBefore = ShowCompareMemories;
  // The work, but which window was last active.
  const auto work = [] { return test::WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const std::string stores = work();

  Item("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  ASSERT_EQ(NCompareMemories, 1);  // listed in the three lists while the window is open
  fMath->CmdCancelMath->click();
  QApplication::processEvents();
  EXPECT_EQ(NCompareMemories, 0);
  EXPECT_EQ(Legends(), before) << "no empty memory curve on the chart";
  EXPECT_EQ(ShowCompareMemories, shownBefore);
  EXPECT_FALSE(ProjectChanged);
  EXPECT_FALSE(Item("mnuCompareDelete")->isEnabled());
  // Every store as before, the memories' arrays unmade and their names empty as they were.
  EXPECT_EQ(test::StoreTextDifferences(work(), stores), "");

  // The window's own close button is a cancel as well.
  Item("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  ASSERT_EQ(NCompareMemories, 1);
  fMath->close();
  QApplication::processEvents();
  EXPECT_EQ(NCompareMemories, 0);
  EXPECT_EQ(test::StoreTextDifferences(work(), stores), "");

  // A calculation refused (nothing chosen, or one operand of two) stores nothing: leaving the
  // window after it, by Cancel, by its close button or by "OK" refused in turn, changes nothing.
  const std::string storesButChoice =
      test::WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "MathOperation"});
  QRadioButton* frmMath::*const operations[] = {nullptr, &frmMath::OptAdd, &frmMath::OptSubtract};
  for (int way = 0; way < 3; ++way)
    for (int leave = 0; leave < 3; ++leave) {
      SCOPED_TRACE(std::to_string(way) + " left by " + std::to_string(leave));
      Item("mnuMath")->trigger();
      ASSERT_NE(fMath, nullptr);
      ASSERT_EQ(NCompareMemories, 1);
      if (operations[way]) {
        (fMath->*operations[way])->click();
        if (way == 2 && fMath->LstDist1->count() > 0) fMath->LstDist1->setCurrentRow(0);
      }
      plat.answerUnscripted = true;  // the refusals' words
      fMath->CmdApplyMath->click();
      if (leave == 0) fMath->CmdCancelMath->click();
      if (leave == 1 && fMath) fMath->close();
      if (leave == 2 && fMath) {
        fMath->CmdOKMath->click();
        if (fMath && fMath->isVisible()) fMath->CmdCancelMath->click();
      }
      plat.answerUnscripted = false;
      QApplication::processEvents();
      EXPECT_EQ(NCompareMemories, 0);
      // The operation chosen stays the window's choice, as the user left it.
      const auto workButChoice = [] {
        return test::WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "MathOperation"});
      };
      EXPECT_EQ(test::StoreTextDifferences(workButChoice(), storesButChoice), "");
    }

  // A memory that was there before the window opened stays through a cancel.
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  Item("mnuMath")->trigger();
  fMath->CmdCancelMath->click();
  QApplication::processEvents();
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_NE(MemoryName(1), "Empty");
}

// Every operation of the window, opened with no memory, applied with and without its first entries
// chosen; a frame of the chart the calculation opens (polynomial, window, spline) is cancelled, and
// the window then left: nothing was calculated, so nothing changed, the empty memory its lists
// needed gone with the frame.
TEST_F(CompareMemoriesWindowTest, EveryOperationLeftThroughItsFrameChangesNothing) {
  ASSERT_EQ(NCompareMemories, 0);
  ProjectChanged = false;
  // The operation chosen, with the frame it would start next, stays the window's choice; the
  // point last double-clicked stays the chart's selection, and the polynomial's boundary the
  // boundary its frame offers next (the project does not keep it).
  const auto work = [] {
    return test::WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "MathOperation",
                                "PolyRequestedFlag", "WindowRequestedFlag", "SplineRequestedFlag", "SelectedSeries",
                                "SelectedPoint", "PolyLeftBoundary"});
  };
  const std::string stores = work();
  QRadioButton* frmMath::*const operations[] = {
      &frmMath::OptScale,    &frmMath::OptIntegrate, &frmMath::OptAdd,     &frmMath::OptReplace,
      &frmMath::OptConvolute, &frmMath::OptSubtract, &frmMath::OptMultiply, &frmMath::OptDivide,
      &frmMath::OptFT,       &frmMath::OptFTBack,    &frmMath::OptPolynom, &frmMath::OptSpline,
      &frmMath::OptReduceByConst, &frmMath::OptApplyWindow};
  const std::set<size_t> withFrame = {10, 11, 13};  // polynomial, spline, window
  int framesCancelled = 0;
  for (size_t k = 0; k < std::size(operations); ++k)
    for (int pick = 0; pick < 2; ++pick)
      for (int chartPicks = 0; chartPicks < (withFrame.count(k) ? 3 : 1); ++chartPicks) {
      SCOPED_TRACE("operation " + std::to_string(k) + (pick ? " with its first entries" : " with nothing chosen") +
                   ", " + std::to_string(chartPicks) + " points double-clicked in its frame");
      Item("mnuMath")->trigger();
      ASSERT_NE(fMath, nullptr);
      plat.answerUnscripted = true;  // the refusals' words
      (fMath->*operations[k])->click();
      if (pick && fMath->LstDist1->count() > 0) fMath->LstDist1->setCurrentRow(0);
      if (pick && fMath->LstDist2->count() > 0) fMath->LstDist2->setCurrentRow(0);
      fMath->CmdApplyMath->click();
      QApplication::processEvents();
      for (QPushButton* b : {fChart->CmdCancelPolySelection, fChart->CmdCancelDecay, fChart->CmdCancelSpline})
        if (b->isVisible()) {
          ++framesCancelled;
          EXPECT_EQ(NCompareMemories, 1) << "the frame works on the lists the window made";
          bool cancel = false;
          for (int c = 0; c < chartPicks; ++c) emit fChart->Chart()->PointActivated(1, 20 + 20 * c, 0, cancel);
          b->click();
          QApplication::processEvents();
        }
      if (fMath && fMath->isVisible()) fMath->CmdCancelMath->click();
      plat.answerUnscripted = false;
      QApplication::processEvents();
      EXPECT_EQ(NCompareMemories, 0);
      ASSERT_EQ(test::StoreTextDifferences(work(), stores), "");
    }
  EXPECT_GE(framesCancelled, 3) << "the polynomial, the window and the spline each opened their frame";
}

TEST_F(CompareMemoriesWindowTest, ArithmeticWindowCombinesAndStores) {
  const std::string t = PatternTitle;
  Item("mnuDistributionGross")->trigger();
  Item("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  frmMath* m = fMath;
  EXPECT_TRUE(m->IsShown());
  EXPECT_EQ(Row(m->LstDist1, "Gross: " + t), 0);
  EXPECT_GE(Row(m->LstDist1, "Memory 1: " + t + " : Gross"), 1);
  EXPECT_GE(Row(m->LstDist1, "Q     "), 1);
  ASSERT_EQ(m->LstResult->count(), 2);
  EXPECT_EQ(m->LstResult->item(1)->text().toStdString(), "Memory 2");

  // Gross + Gross into a new memory.
  m->OptAdd->click();
  m->LstDist1->setCurrentRow(0);
  m->LstDist2->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 2"));
  m->CmdApplyMath->click();
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryTitle(2), t + "_Gross_Plus_" + t + "_Gross");
  EXPECT_EQ(MemoryName(2), "MathResult");
  EXPECT_DOUBLE_EQ(CompareI(30, 2), 2 * Gross(30));
  EXPECT_EQ(CompareSigma(30, 2), 0);
  EXPECT_GE(Row(m->LstResult, "Memory 3"), 0) << "the lists are refilled";
  EXPECT_TRUE(Has(Legends(), "Mem-2: " + MemoryTitle(2) + " : MathResult"));

  // Gross times 2.
  m->OptScale->click();
  m->TxtScaleFactor->setText("2");
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 3"));
  m->CmdApplyMath->click();
  ASSERT_EQ(NCompareMemories, 3);
  EXPECT_EQ(MemoryTitle(3), t + "_Gross_Times_2");

  // The running sum: its last point is the sum of all.
  m->OptIntegrate->click();
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 4"));
  m->CmdApplyMath->click();
  ASSERT_EQ(NCompareMemories, 4);
  double sum = 0;
  for (long i = 1; i <= Rdim; ++i) sum += Gross(i);
  EXPECT_NEAR(CompareI(NPointsInMemory(4), 4), sum, 1e-9 * sum);
  EXPECT_EQ(CompareI(1, 4), Gross(1));

  // Gross - Gross into the fifth memory: zeros; then Gross divided by them, over memory 1.
  m->OptSubtract->click();
  m->LstDist1->setCurrentRow(0);
  m->LstDist2->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 5"));
  m->CmdApplyMath->click();
  ASSERT_EQ(NCompareMemories, 5);
  EXPECT_FALSE(Item("mnuCompareAdd")->isEnabled()) << "the fifth memory closes the copy menu";
  EXPECT_EQ(Row(m->LstResult, "Memory 6"), -1);
  m->OptDivide->click();
  m->LstDist1->setCurrentRow(0);
  m->LstDist2->setCurrentRow(Row(m->LstDist2, "Memory 5: " + MemoryTitle(5) + " : MathResult"));
  m->LstResult->setCurrentRow(0);
  m->CmdApplyMath->click();
  EXPECT_EQ(plat.statusText, "Divison by zero is attempted. Result is set to ZERO");
  EXPECT_EQ(MemoryName(1), "MathResult");
  for (long i : {1L, 40L, static_cast<long>(NPointsInMemory(1))}) EXPECT_EQ(CompareI(i, 1), 0);

  // Nothing selected: the window stays open with its message.
  m->LstDist1->clearSelection();
  m->LstDist1->setCurrentRow(-1);
  plat.AnswerMsgBox(MsgResult::OK, "First select distribution(s) for the operation!");
  m->CmdOKMath->click();
  EXPECT_TRUE(m->IsShown());

  // FT => into direct-space memory 1.
  m->OptFT->click();
  ASSERT_EQ(m->LstResult->count(), 6);
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(0);
  m->CmdOKMath->click();
  EXPECT_FALSE(m->IsShown());
  EXPECT_TRUE(DSMemoryUsed(1));
  EXPECT_EQ(DSMemoryDescriptions(1), " FT => ");
  EXPECT_EQ(DSMemoryR(4000, 1), 4);
  ASSERT_NE(fDSChart, nullptr);
  EXPECT_TRUE(fDSChart->IsShown());
}

// A scan read into a compare memory and transformed into direct space titles the direct-space
// chart, which shows it; G(r) of the pattern beside it gives the chart the pattern's name.
// The scaling factor and the constant to subtract typed as the user may (texts generated about
// the ends of the single and double ranges, with a comma or a point, and the decimal reader's
// own faults), then Apply: a text the reader takes is the factor the calculation uses (0 and
// an empty box refused by it as before); any other is refused in the words of every box,
// naming it by its label and saying why, with every store as it was.
TEST_F(CompareMemoriesWindowTest, AFactorTypedIsTakenAsItReadsOrRefusedNamingItsBox) {
  const auto work = [] { return test::WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  Item("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  frmMath* m = fMath;
  int taken = 0, refused = 0;
  for (QRadioButton* option : {m->OptScale, m->OptReduceByConst}) {
    const bool scale = option == m->OptScale;
    const std::string label = scale ? "Scaling factor" : "Constant to subtract";
    for (const std::string& text : test::DecimalBoxTexts()) {
      SCOPED_TRACE(label + ": '" + text + "'");
      if (!m->isVisible()) Item("mnuMath")->trigger();
      option->click();
      ASSERT_EQ(m->LblInput2->text().toStdString(), label);
      m->LstDist1->setCurrentRow(0);
      m->LstResult->setCurrentRow(0);
      m->TxtScaleFactor->setText(QString::fromStdString(text));
      const std::optional<double> reading = text.empty() ? std::optional<double>(0) : test::DecimalReading(text);
      const std::string before = work();
      plat.messages.clear();
      plat.answerUnscripted = true;
      m->CmdApplyMath->click();
      plat.answerUnscripted = false;
      if (reading && *reading != 0) {
        ++taken;
        EXPECT_EQ(plat.messages, std::vector<std::string>{});
        EXPECT_EQ(ScaleFactor, *reading);
        continue;
      }
      ASSERT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
      if (reading) {
        EXPECT_EQ(plat.messages[0].rfind("First specify a non-zero ", 0), 0u) << plat.messages[0];
      } else {
        ++refused;
        EXPECT_EQ(plat.messages[0], TypedDecimalRefusal(label, text));
        EXPECT_NE(TypedDecimalRefusal(label, text), "");
      }
      EXPECT_EQ(test::StoreTextDifferences(work(), before), "");
    }
  }
  EXPECT_GT(taken, 100);
  EXPECT_GT(refused, 300);
}

TEST_F(CompareMemoriesWindowTest, TheDirectSpaceChartIsTitledByWhatItShows) {
  const std::string t = PatternTitle;
  Item("mnuDistributionGross")->trigger();
  const std::string file = TempDir() + "scan7.dat";
  plat.AnswerFile(file, 2, "Save as ... ");
  Item("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
  plat.AnswerFile(file, 1, "Open ... ");
  Item("mnuFileLoadToIndividualMemory", 2)->trigger();
  ASSERT_EQ(MemoryTitle(2), "scan7");
  const auto transform = [this](const std::string& source, int memory) {
    Item("mnuMath")->trigger();
    frmMath* m = fMath;
    ASSERT_NE(m, nullptr);
    m->OptFT->click();
    const auto found = m->LstDist1->findItems(QString::fromStdString(source), Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty()) << source;
    m->LstDist1->setCurrentItem(found.first());
    m->LstResult->setCurrentRow(memory - 1);
    m->CmdOKMath->click();
    ASSERT_NE(fDSChart, nullptr);
    ASSERT_TRUE(DSMemoryUsed(memory));
  };
  transform("Memory 2", 1);
  EXPECT_EQ(fDSChart->DSChart->TitleText(), "scan7");
  transform("Gross", 2);
  const std::string& project = CurrentPictureInfo.EnvironmentFile.Name;
  EXPECT_EQ(fDSChart->DSChart->TitleText(), project.empty() ? t : project);
}

TEST_F(CompareMemoriesWindowTest, PolynomialAndWindowTakeTheirChannelsFromTheDistributionWindow) {
  const std::string t = PatternTitle;
  Item("mnuDistributionGross")->trigger();
  Item("mnuMath")->trigger();
  frmMath* m = fMath;
  ASSERT_NE(m, nullptr);

  // "Fit Polynomial": the first "Calculate" opens the frame and hides the window.
  m->OptPolynom->click();
  EXPECT_TRUE(PolyRequestedFlag);
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 2"));
  m->CmdApplyMath->click();
  EXPECT_FALSE(m->IsShown());
  ASSERT_TRUE(fChart->FrmPolyFit->isVisibleTo(fChart));
  EXPECT_TRUE(PolySelectionFlag);
  bool cancel = false;
  emit fChart->Chart()->PointActivated(1, 20, 0, cancel);  // the left boundary
  EXPECT_EQ(PolyLeftBoundary, 20);
  fChart->TxtOrderOfPoly->setText("2");
  fChart->CmdOKPolySelection->click();
  EXPECT_FALSE(fChart->FrmPolyFit->isVisibleTo(fChart));
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryName(2), "Gross2 Poly");
  EXPECT_EQ(MathOperation, "Scale");
  // A quadratic in Q: three points fix it, a fourth lies on it.
  auto q = [](long i) { return CompareX(i, 2); };
  auto y = [](long i) { return CompareI(i, 2); };
  const double d1 = (y(30) - y(10)) / (q(30) - q(10)), d2 = (y(60) - y(30)) / (q(60) - q(30));
  const double c2 = (d2 - d1) / (q(60) - q(10)), c1 = d1 - c2 * (q(30) + q(10)), c0 = y(10) - c1 * q(10) - c2 * q(10) * q(10);
  EXPECT_NEAR(y(90), c0 + c1 * q(90) + c2 * q(90) * q(90), 1e-6 * std::max(1.0, std::abs(y(90))));

  // "Apply Window": the frame needs both channels before its OK calculates.
  m->OptApplyWindow->click();
  EXPECT_EQ(m->LstResult->item(m->LstResult->count() - 1)->text().toStdString(), "Qi(Q)");
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 3"));
  WindowLeftChannel = WindowRightChannel = 0;
  m->CmdApplyMath->click();
  ASSERT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
  plat.AnswerMsgBox(MsgResult::OK, "Selection of window borders has not been finished.");
  fChart->CmdOKDecay->click();
  EXPECT_EQ(NCompareMemories, 2);
  WindowLeftChannel = 5;
  WindowRightChannel = 50;
  DecayLengthRight = 10;
  fChart->CmdOKDecay->click();
  ASSERT_EQ(NCompareMemories, 3);
  EXPECT_EQ(MemoryName(3), "Gross Windowed ");
  EXPECT_DOUBLE_EQ(CompareI(50, 3), Gross(50) / 2);
}

// Saving the memories from the File menu, whatever made them: the program's own kinds (a copy
// loaded back from its file, an X-ray scan, a scaled memory) propose a name the Save dialog
// accepts without a question first, and keep their kind and intensity title through the
// file; a kind from elsewhere is told in words; a name with a second dot is refused, nothing
// is written under it and the dialog opens again with a name it takes.
TEST_F(CompareMemoriesWindowTest, SavedMemoriesProposeNamesTheDialogAccepts) {
  const std::string t = PatternTitle;
  const std::string dir = TempDir();
  auto lines = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l.substr(0, l.find('\r')));
    return v;
  };
  auto save = [&](int m, const std::string& file) {
    plat.AnswerFile(file, 2, "Save as ... ");
    Item("mnuFileSaveAsFromIndividualMemory", m)->trigger();
  };
  auto load = [&](int m, const std::string& file) {
    plat.AnswerFile(file, 1, "Open ... ");
    Item("mnuFileLoadToIndividualMemory", m)->trigger();
  };

  // A copy saved, loaded back and saved again: "Gross" all the way.
  Item("mnuDistributionGross")->trigger();
  save(1, dir + t + "_k-Gross.dat");
  load(2, dir + t + "_k-Gross.dat");
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryName(2), "Gross");
  plat.messages.clear();
  save(2, dir + "again.dat");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(plat.fileRequests.back().fileName, t + "_k-Gross.dat");
  EXPECT_EQ(lines(dir + "again.dat")[7], "\" k\",\"Gross\",\" Standard Deviation\"");

  // An X-ray scan of 729 points: its kind names its file and comes back with it.
  {
    std::ofstream scan(dir + "scan.dat", std::ios::binary);
    scan << "\"[Source = XRD]\"\r\n\"[X-axis type = None]\"\r\n\"[Lambda = 1.5406]\"\r\n10,0.1,82.8,\"Si powder\"\r\n";
    for (int i = 0; i < 729; ++i) scan << 100 + (i % 50) << "\r\n";
  }
  load(3, dir + "scan.dat");
  ASSERT_EQ(NCompareMemories, 3);
  ASSERT_EQ(NPointsInMemory(3), 729);
  EXPECT_EQ(MemoryName(3), "XRD 2Theta");
  save(3, dir + "scan_k.dat");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(plat.fileRequests.back().fileName, "Si powder_k-XRD2Theta.dat");
  EXPECT_EQ(lines(dir + "scan_k.dat")[7], "\" k\",\"XRD 2Theta\",\" Standard Deviation\"");
  load(4, dir + "scan_k.dat");
  ASSERT_EQ(NCompareMemories, 4);
  EXPECT_EQ(MemoryName(4), "XRD 2Theta");
  EXPECT_EQ(NPointsInMemory(4), 729);
  EXPECT_NEAR(CompareI(700, 4), CompareI(700, 3), 1e-13 * CompareI(700, 3));

  // Gross minus the scan, on their different grids: an ordinary operation, no word.
  Item("mnuMath")->trigger();
  frmMath* m = fMath;
  ASSERT_NE(m, nullptr);
  m->OptSubtract->click();
  m->LstDist1->setCurrentRow(0);
  m->LstDist2->setCurrentRow(Row(m->LstDist2, "Memory 3: Si powder : XRD 2Theta"));
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 5"));
  m->CmdApplyMath->click();
  ASSERT_EQ(NCompareMemories, 5);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  // Title and kind apart in the result's name and in its entry (not "Si powderXRD 2Theta").
  EXPECT_EQ(MemoryTitle(5), t + "_Gross - Si powder_XRD 2Theta");
  EXPECT_GE(Row(m->LstDist1, "Memory 5: " + t + "_Gross - Si powder_XRD 2Theta : MathResult"), 0);

  // Memory 1 times 2.5, over memory 1: its name holds the factor's dot.
  m->OptScale->click();
  m->TxtScaleFactor->setText("2.5");
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(0);
  m->CmdOKMath->click();
  ASSERT_FALSE(m->IsShown());
  ASSERT_EQ(MemoryTitle(1), t + "_Gross_Times_2.5");
  EXPECT_EQ(MemoryName(1), "MathResult");
  // Proposed without the dot and without a question; a second dot typed is refused, nothing
  // is written, and the dialog opens again.
  plat.AnswerFile(dir + "scaled.v2.dat", 2, "Save as ... ");
  plat.AnswerMsgBox(MsgResult::OK, "A dot can only be used");
  plat.AnswerFile(dir + "scaled_v2.dat", 2, "Save as ... ");
  plat.messages.clear();
  const size_t asked = plat.fileRequests.size();
  Item("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
  ASSERT_EQ(plat.fileRequests.size(), asked + 2);
  EXPECT_EQ(plat.fileRequests[asked].fileName, t + "_Gross_Times_2p5_k-DerivedData.dat");
  EXPECT_EQ(plat.fileRequests[asked + 1].fileName, dir + "scaled_v2.dat");
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "A dot can only be used to separate Extension in the Filename. Please correct!\r\n" + dir +
                                  "scaled.v2.dat was not saved. The Save dialog opens again with " + dir +
                                  "scaled_v2.dat.");
  EXPECT_FALSE(std::filesystem::exists(dir + "scaled.v2.dat"));
  EXPECT_TRUE(std::filesystem::exists(dir + "scaled_v2.dat"));

  // A file written elsewhere, its intensity titled "Counts": told in words before the dialog.
  {
    std::ofstream other(dir + "other.dat", std::ios::binary);
    other << "\"[Quorvane_V1.0.0]\"\r\n\"[Date : x]\"\r\n\"[File : y]\"\r\n\"[Source = TEM]\"\r\n"
             "\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"\r\n\"[Number of columns = 2]\"\r\n\"[Number of lines = 2 ]\"\r\n"
             "\" k\",\"Counts\"\r\n5,10\r\n6,12\r\n";
  }
  ProjectChanged = false;  // the question before replacing a memory has tests of its own
  load(2, dir + "other.dat");
  EXPECT_EQ(MemoryName(2), "Counts");
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected data type in Compare Memory 2");
  save(2, dir + "other_saved.dat");
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "Unexpected data type in Compare Memory 2 (other): \"Counts\" has no file name of its "
                              "own.\r\nThe name proposed ends in >>_k-DerivedData.dat<<; you can change it in the Save "
                              "dialog that follows.");
  EXPECT_EQ(plat.fileRequests.back().fileName, "other_k-DerivedData.dat");
  for (const std::string& message : plat.messages)
    EXPECT_EQ(message.find("Inform Program Developer"), std::string::npos) << message;
}

}  // namespace
}  // namespace qv::test
