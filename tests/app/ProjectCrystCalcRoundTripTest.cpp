// A calculator window opened from the pattern window is saved with the project and comes
// back, with its data, when the project is opened again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/ShellFixture.h"
#include "chart/QtChartWindow.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/PatternLabels.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/CrystCalcState.h"
#include "state/ImageFilesState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class ProjectCrystCalcRoundTripTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    fs::copy_file(ExeFolder() + "libSVelmar.so", program + "libSVelmar.so");
    ForgetConvLibBindings();
    RegisterChartWindow();
    RegisterRadialWindows();
    RegisterProjectFile();
    RegisterCrystCalcWindows();
    StartQuietly();
    ASSERT_TRUE(plat.messages.empty());
    ASSERT_NE(fSAED, nullptr);
  }
  void TearDown() override {
    ShellTest::TearDown();
    ForgetConvLibBindings();
    ImageFilesHooks = {};
    RadialHooks = {};
    ReaderWindows = {};
    SAEDHooks = {};
    CrystCalcHooks = {};
    LabelledCrystCalc = 0;
  }

  std::string SpotsBmp(const std::string& name, int width, int height) {
    std::vector<Bytes> rows(height, Bytes(width, 10));
    rows[height / 2][width / 2] = 250;
    rows[height / 2 - 5][width / 2 + 7] = 200;
    const Bytes bytes = MakeBmp(width, height, rows, IdentityPalette());
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void Pattern(const char* name) { MenuItem(fSAED, name)->trigger(); }
};

TEST_F(ProjectCrystCalcRoundTripTest, TheCalculatorWindowComesBackWithItsData) {
  plat.AnswerFile(SpotsBmp("spots.bmp", 48, 40), 1, "Open");
  Pattern("mnuFileOpen");
  Pattern("mnuCrystCalc");
  ASSERT_EQ(NCrystCalc, 1);
  frmCrystCalc* w = CrystCalcWindows(1);
  ASSERT_NE(w, nullptr);
  w->TxtOrder5->setText("3");
  int16_t one = 1;
  w->RefreshSingleCrystalInfoFromForm(one);
  SingleCrystalInfo& r = CrystCalcPictureInfo(1);
  ASSERT_EQ(r.Order1, 3);
  static_cast<PictureInfo&>(r) = CurrentPictureInfo;  // measured on the open pattern
  r.Spot1X = 31.25;
  r.Measuredd1 = 0.1 + 0.2;
  r.MeasuredAngle34 = 60.5f;
  r.ReferencePointX = 24;
  r.PositionsFromCursorFlag = true;
  r.Solutions.resize(1);
  r.Solutions[0].SolutionText = "[1 1 0], (1 -1 1)";
  r.Solutions[0].Zone[0] = 1;
  ChosenSolutionIndex = 1;
  plat.messages.clear();

  const std::string project = TempDir() + "spots.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(project));

  // Another picture in hand; the project opened next closes the calculators open then.
  plat.AnswerFile(SpotsBmp("other.bmp", 40, 30), 1, "Open");
  Pattern("mnuFileOpen");
  plat.messages.clear();

  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(NCrystCalc, 1);
  frmCrystCalc* back = CrystCalcWindows(1);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isVisible());
  EXPECT_EQ(back->TxtOrder5->text().toStdString(), "3");
  EXPECT_EQ(back->TxtOrder3->text().toStdString(), "1");
  const SingleCrystalInfo& b = CrystCalcPictureInfo(1);
  EXPECT_EQ(b.InputFile.Name, "spots");
  EXPECT_EQ(b.Spot1X, 31.25);
  EXPECT_EQ(b.Measuredd1, 0.1 + 0.2);
  EXPECT_EQ(b.MeasuredAngle34, 60.5f);
  EXPECT_TRUE(b.PositionsFromCursorFlag);
  ASSERT_EQ(b.Solutions.size(), 1u);
  EXPECT_EQ(b.Solutions[0].SolutionText, "[1 1 0], (1 -1 1)");
  EXPECT_EQ(LabelledCrystCalc, 1);
}

TEST_F(ProjectCrystCalcRoundTripTest, TwoCalculatorsAreSavedFromACalculatorAfterTheQuestion) {
  plat.AnswerFile(SpotsBmp("spots.bmp", 48, 40), 1, "Open");
  Pattern("mnuFileOpen");
  Pattern("mnuCrystCalc");
  Pattern("mnuCrystCalc");
  ASSERT_EQ(NCrystCalc, 2);
  CrystCalcPictureInfo(1).Solutions.resize(2);
  CrystCalcPictureInfo(1).Solutions[1].SolutionText = "second";
  CrystCalcWindows(2)->Txtd5->setText("1.75");
  CrystCalcWindows(2)->TxtOrder3->setText("2");
  int16_t two = 2;
  CrystCalcWindows(2)->RefreshSingleCrystalInfoFromForm(two);
  plat.messages.clear();

  const std::string project = TempDir() + "two.qve";
  const char* question = "There are more than one active CrystCalc";
  plat.AnswerMsgBox(MsgResult::No, question);
  MenuItem(CrystCalcWindows(2), "mnuSaveProject")->trigger();
  EXPECT_FALSE(fs::exists(project));
  plat.AnswerMsgBox(MsgResult::Yes, question);
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(CrystCalcWindows(1), "mnuSaveProject")->trigger();
  ASSERT_TRUE(fs::exists(project));
  plat.messages.clear();

  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(NCrystCalc, 2);
  ASSERT_NE(CrystCalcWindows(2), nullptr);
  EXPECT_EQ(CrystCalcWindows(2)->TxtOrder3->text().toStdString(), "2");
  EXPECT_EQ(CrystCalcPictureInfo(2).Measuredd1, 1.75);
  ASSERT_EQ(CrystCalcPictureInfo(1).Solutions.size(), 2u);
  EXPECT_EQ(CrystCalcPictureInfo(1).Solutions[1].SolutionText, "second");
  EXPECT_TRUE(CrystCalcPictureInfo(2).Solutions.empty());
  EXPECT_EQ(LabelledCrystCalc, 1);
}

}  // namespace
}  // namespace qv::test
